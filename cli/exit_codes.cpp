#include "cli/exit_codes.h"

#include <vector>

#include "cli/command_help.h"

namespace cli {

// The shell's rule: 128 + the signal's number (event_loop_posix.cpp holds
// the rows to the system's numbers). Any other stop counts as Ctrl-C.
ExitCode ExitCodeOfSignal(int number) {
  for (const ExitCode code : {ExitCode::HungUpTerminal, ExitCode::Terminated}) {
    if (static_cast<int>(code) == 128 + number) return code;
  }
  return ExitCode::Interrupted;
}

std::string_view ExitCodeMeaning(ExitCode code) {
  for (const ExitCodeRow& row : kExitCodes) {
    if (row.code == code) return row.meaning;
  }
  return "unknown";
}

ExitCodeText ExitCodeRowOf(ExitCode code) {
  return {static_cast<int>(code), ExitCodeMeaning(code)};
}

std::string ExitCodeHelp() {
  std::vector<ExitCodeText> rows;
  for (const ExitCodeRow& row : kExitCodes)
    rows.push_back({static_cast<int>(row.code), row.meaning});
  return ExitCodeFooter(rows);
}

}  // namespace cli
