// Windows: the console in UTF-8 and virtual-terminal mode, the arguments
// from the wide command line, the program's folder from its module, the
// user's state in %LOCALAPPDATA%.

#include <windows.h>
// After <windows.h>:
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "cli/platform.h"

namespace cli {
namespace {

// Set once by PrepareStandardStreams, before any other thread runs.
std::atomic<bool> outputTerminal{false};

std::string Narrow(const wchar_t* text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.pop_back();  // the terminating NUL
  return out;
}

bool IsConsole(DWORD stream) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

}  // namespace

const char* const kPortHelp =
    "Serial port: COM3, \\\\.\\COM10, or 'auto' to scan every port that opens at every baud rate";

const char* const kPortNames = "COM3 or \\\\.\\COM10";

// Device Manager's words: the Ports class and its problem codes.
const char* const kPortsSummary =
    "List the COM ports (Device Manager's Ports (COM & LPT)): driver, USB ids, product and "
    "serial number, whether each opens now, and USB serial adapters that have no COM port "
    "because their driver is missing, with the driver to install";

void PrepareStandardStreams() {
  // Input from a file or a pipe is bytes, as a file named on the command
  // line is: in text mode the C library would end it at a Ctrl-Z byte. At
  // a console, Ctrl-Z stays the user's end of input.
  if (!IsConsole(STD_INPUT_HANDLE)) _setmode(_fileno(stdin), _O_BINARY);
  // Text from the program is UTF-8; a console shows it as such.
  SetConsoleOutputCP(CP_UTF8);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  // The status line needs the escape sequences; a console that cannot take
  // them gets plain lines, as a pipe does.
  outputTerminal =
      GetConsoleMode(out, &mode) != 0 &&
      SetConsoleMode(out, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return arguments;
}

void IgnoreBrokenPipe() {}

bool InputIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }

bool OutputIsTerminal() { return outputTerminal; }

int TerminalWidth() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    if (width > 1) return width;
  }
  return 80;
}

std::filesystem::path ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::filesystem::current_path();
    if (n < path.size()) {
      path.resize(n);
      return std::filesystem::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

std::filesystem::path UserStateFolder() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || local[0] == L'\0') return {};
  const std::filesystem::path folder(local);
  return folder.is_absolute() ? folder : std::filesystem::path();
}

}  // namespace cli
