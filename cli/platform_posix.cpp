// POSIX: the terminal through isatty and TIOCGWINSZ, the program's folder
// through /proc/self/exe, the home folder from $HOME or the user database.

#include <pwd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "cli/platform.h"

namespace cli {

const char* const kPortHelp =
    "Serial port: a device name (ttyUSB0), a path (/dev/pts/3), a stable "
    "/dev/serial/by-id/... link, or 'auto' to scan every port that opens at every baud rate";

const char* const kPortNames = "a name, a path or a by-id link";

const char* const kPortsSummary =
    "List the serial ports: stable by-id name, driver, USB ids, product and serial number, "
    "whether each opens now or who holds it, and the system's console";

void PrepareStandardStreams() {}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // The arguments as main() got them, argv[0] included; their bytes are passed on unconverted.
  return std::vector<std::string>(argv, argv + argc);
}

// Set for the whole process, so a write to a closed pipe fails with EPIPE instead of ending the
// program.
void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

bool InputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool OutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

int TerminalWidth() {
  winsize size{};
  // A failed ioctl (output piped to a file, say) or a width of 0 or 1 gives 80.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
  return 80;
}

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  // Where /proc/self/exe is missing, read_symlink fails and the current folder is used instead.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : self.parent_path();
}

std::filesystem::path UserStateFolder() {
  // Only an absolute $XDG_STATE_HOME counts; an empty or relative one is ignored, as the XDG base
  // directory specification asks.
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') return xdg;
  std::filesystem::path home;
  // The same rule for $HOME; without it, the effective user's entry in the user database gives the
  // home folder.
  if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] == '/') {
    home = variable;
  } else {
    // If getpwuid_r fails or finds no entry, home stays empty.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir != nullptr) {
      home = found->pw_dir;
    }
  }
  // An empty home stays empty rather than becoming the relative .local/state; HOME=/home/u gives
  // /home/u/.local/state.
  return home.empty() ? home : home / ".local/state";
}

}  // namespace cli
