// POSIX: the terminal through isatty and TIOCGWINSZ, the program's folder
// through /proc/self/exe.

#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

#include "cli/platform.h"

namespace cli {

const char* const kPortHelp =
    "Serial port: a device name (ttyUSB0), a path (/dev/pts/3), a stable "
    "/dev/serial/by-id/... link, or 'auto' to scan every port that opens at every baud rate";

void PrepareStandardStreams() {}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

bool InputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool OutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

int TerminalWidth() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
  return 80;
}

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : self.parent_path();
}

}  // namespace cli
