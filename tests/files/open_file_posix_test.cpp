// POSIX: every file is opened close-on-exec, whatever its mode, so a program
// started later (a browser the window opens) inherits none of them.

#include <fcntl.h>
#include <gtest/gtest.h>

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
  for (const char* mode : {"wb", "rb", "ab", "r+b", "r", "w"}) {
    std::FILE* file = OpenFile(path, mode);
    ASSERT_NE(file, nullptr) << mode;
    EXPECT_TRUE(CloseOnExec(fileno(file))) << mode;
    std::fclose(file);
  }
}

}  // namespace
}  // namespace files
