#pragma once
// Opening a file by path on every system: the path as the system spells it
// (wide on Windows), and a descriptor that no program started later
// inherits (close-on-exec on POSIX, not inheritable on Windows). Every file
// the programs open goes through here.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace files {

// A path from UTF-8 text, and its UTF-8 text: the program's texts are UTF-8
// on every system, while a narrow path on Windows would be read in the ANSI
// code page.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string PathToUtf8(const std::filesystem::path& path);
// A path for the user to read, in UTF-8 with the system's own separators: a
// relative Bin/App_700.SBIN joined to C:\aisfw reads C:\aisfw\Bin\App_700.SBIN
// on Windows, not C:\aisfw\Bin/App_700.SBIN (the same path to the system, but
// not as Windows writes it). Unchanged on POSIX.
std::string PathForDisplay(std::filesystem::path path);

// Who may use a file that OpenFile creates: whoever the umask lets, or its
// owner alone (mode 0600 on POSIX; on Windows a new file takes the access
// of its folder).
enum class NewFile { Shared, OwnerOnly };

// std::fopen's modes ("rb", "wb", "ab", "r+b", ...). Null on failure, with
// errno saying why.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode,
                    NewFile access = NewFile::Shared);

}  // namespace files
