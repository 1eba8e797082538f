// POSIX: every file is opened close-on-exec, whatever its mode, so a program
// started later (a browser the window opens) inherits none of them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "files/input_file.h"
#include "files/open_file.h"
#include "tests/temp_folder.h"

namespace files {
namespace {

bool CloseOnExec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

TEST(OpenFile, EveryModeOpensCloseOnExec) {
  TempFolder folder;
  const std::filesystem::path path = folder.Path() / "image.bin";
  for (const NewFile access : {NewFile::Shared, NewFile::OwnerOnly}) {
    for (const char* mode : {"wb", "rb", "ab", "r+b", "r", "w"}) {
      std::FILE* file = OpenFile(path, mode, access);
      ASSERT_NE(file, nullptr) << mode;
      EXPECT_TRUE(CloseOnExec(fileno(file))) << mode;
      std::fclose(file);
    }
  }
}

// A private file (the upgrade history) is created for its owner alone,
// whatever the umask lets, and appends as "ab" does.
TEST(OpenFile, OwnerOnlyCreatesMode0600) {
  TempFolder folder;
  const std::filesystem::path path = folder.Path() / "history.jsonl";
  const mode_t previous = umask(0);
  for (const char* line : {"one\n", "two\n"}) {
    std::FILE* file = OpenFile(path, "ab", NewFile::OwnerOnly);
    ASSERT_NE(file, nullptr);
    std::fputs(line, file);
    EXPECT_EQ(std::fclose(file), 0);
  }
  umask(previous);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::FILE* in = OpenFile(path, "rb");
  char text[16] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, in), 8u);
  std::fclose(in);
  EXPECT_STREQ(text, "one\ntwo\n");
  EXPECT_EQ(OpenFile(path, "x", NewFile::OwnerOnly), nullptr) << "no mode fopen refuses";
}

}  // namespace
}  // namespace files
