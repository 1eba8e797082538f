// Windows: every file is opened without handle inheritance, whatever its
// mode, so a program started later inherits none of them.

#include <windows.h>
// After <windows.h>:
#include <gtest/gtest.h>
#include <io.h>

#include <cstdio>

#include "files/open_file.h"
#include "tests/temp_folder.h"

namespace files {
namespace {

bool Inheritable(std::FILE* file) {
  DWORD flags = 0;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  return GetHandleInformation(handle, &flags) && (flags & HANDLE_FLAG_INHERIT) != 0;
}

TEST(OpenFile, EveryModeOpensNotInheritable) {
  TempFolder folder;
  const std::filesystem::path path = folder.Path() / "image.bin";
  for (const char* mode : {"wb", "rb", "ab", "r+b", "r", "w"}) {
    std::FILE* file = OpenFile(path, mode);
    ASSERT_NE(file, nullptr) << mode;
    EXPECT_FALSE(Inheritable(file)) << mode;
    std::fclose(file);
  }
}

// A mode fopen refuses is refused before anything is created.
TEST(OpenFile, AModeFopenRefusesFails) {
  TempFolder folder;
  errno = 0;
  EXPECT_EQ(OpenFile(folder.Path() / "x", "q"), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "x"));
}

}  // namespace
}  // namespace files
