#pragma once
// What the command line needs of its system besides the serial port and
// the machine's facts (system_view.h): the standard streams, the program's
// own folder and arguments. One source file per system: platform_posix.cpp,
// platform_win32.cpp.

#include <filesystem>
#include <string>
#include <vector>

namespace cli {

// Readies the standard streams once, at the start: on Windows, standard
// input from a file or pipe read as bytes, UTF-8 on the console and its
// virtual-terminal mode (so the status line can be redrawn in place);
// nothing on POSIX.
void PrepareStandardStreams();

// The program's arguments in UTF-8: Windows hands main() its ANSI code
// page, so they are taken from the wide command line there.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// A reader that closes its end of a pipe makes later writes fail, not end
// the program (with a port left open). POSIX ignores SIGPIPE; Windows has
// none.
void IgnoreBrokenPipe();

// Standard input is a terminal the user types at.
bool InputIsTerminal();
// Standard output is a terminal that takes the status line's escape
// sequences (a console in virtual-terminal mode on Windows).
bool OutputIsTerminal();
// The width of standard output's terminal in columns; 80 when unknown.
int TerminalWidth();

// The folder of the running program (the firmware folder Bin/ sits there);
// the current folder when the system does not say.
std::filesystem::path ProgramFolder();

// The folder where this user's state is kept (the upgrade history):
// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state on POSIX;
// %LOCALAPPDATA% on Windows. Empty when the system names none.
std::filesystem::path UserStateFolder();

// How --port is written on this system, for the help texts: with 'auto'
// (kPortHelp), and the ways a port is named (kPortNames).
extern const char* const kPortHelp;
extern const char* const kPortNames;
// What `aisfw ports` lists, in the system's own words.
extern const char* const kPortsSummary;

}  // namespace cli
