// Opening files by path: what every system gives the same (the open's
// failure with its reason, a read error seen as one, UTF-8 names), and the
// descriptor no started program inherits (open_file_posix_test.cpp,
// open_file_win32_test.cpp).

#include "files/open_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "files/input_file.h"
#include "tests/temp_folder.h"

namespace files {
namespace {

TEST(OpenFile, WritesAndReadsBackByAPathWithANonAsciiName) {
  TempFolder folder;
  // "Fírmware Ø.csv" in UTF-8, as the command line hands it over.
  const std::filesystem::path path = folder.Path() / PathFromUtf8("F\xC3\xADrmware \xC3\x98.csv");
  std::FILE* out = OpenFile(path, "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_GE(std::fputs("Bin/App_701.SBIN,V1\r\n", out), 0);
  ASSERT_EQ(std::fclose(out), 0);

  InputFile in(path);
  ASSERT_TRUE(in.is_open());
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "Bin/App_701.SBIN,V1\r") << "binary: the reader sees the CR";
  EXPECT_EQ(PathToUtf8(path.filename()), "F\xC3\xADrmware \xC3\x98.csv");
}

TEST(OpenFile, AFileThatIsNotThereFailsWithItsReason) {
  TempFolder folder;
  errno = 0;
  EXPECT_EQ(OpenFile(folder.Path() / "absent", "rb"), nullptr);
  EXPECT_EQ(errno, ENOENT);

  errno = 0;
  InputFile in(folder.Path() / "absent");
  EXPECT_FALSE(in.is_open());
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(errno, ENOENT) << "the stream keeps the open's reason for the caller";
}

// A folder opens on POSIX but cannot be read: that is a read error (bad),
// not an empty file. Where the system refuses to open a folder at all, the
// open fails.
TEST(InputFile, AReadErrorIsBadNotAnEnd) {
  TempFolder folder;
  InputFile in(folder.Path());
  if (!in.is_open()) GTEST_SKIP() << "this system does not open a folder as a file";
  std::string line;
  EXPECT_FALSE(std::getline(in, line));
  EXPECT_TRUE(in.bad());
}

}  // namespace
}  // namespace files
