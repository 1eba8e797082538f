// aisfw targets [FILE] [--json]: reads NMEA lines like `decode` and prints
// the AIS target table after the last one, as a readable table or as one
// JSON object per entry in use.

#include <fmt/core.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "cli/command_help.h"
#include "cli/commands.h"
#include "cli/line_reader.h"
#include "cli/sentence_json.h"
#include "cli/target_table.h"
#include "store/nmea_stack.h"

namespace cli {

// Registers the subcommand only; the callback runs after parsing and stores its result in
// exitCode, which the caller owns, so that int must outlive the parse. The clock is handed to the
// NmeaStack.
void AddTargetsCommand(CLI::App& app, int& exitCode, store::LocalClock* clock) {
  auto* cmd = app.add_subcommand(
      "targets", "Read NMEA lines from FILE (or standard input) and print the AIS stations heard");
  struct Options {
    std::string file;
    bool json = false;
    bool verbose = false;
  };
  // The options live behind a shared_ptr because the callback outlives this function; CLI11 writes
  // FILE and the flags into these fields during parsing.
  auto opt = std::make_shared<Options>();
  cmd->add_option("FILE", opt->file, "NMEA log to read; standard input when absent or -");
  cmd->add_flag("--json", opt->json, "One JSON object per station, in table order");
  cmd->add_flag("-v,--verbose", opt->verbose,
                "Also count the lines read and why lines were not decoded, on standard error");
  SetExitCodes(cmd, {{0, "every line was read (refused lines included)"},
                     {1, "usage error, or FILE could not be read"}});
  cmd->callback([opt, &exitCode, clock] {
    // The stack is large (rings, records, 2250 entries); keep it off the stack.
    const auto stack = std::make_unique<store::NmeaStack>(clock);
    StationMessages messages;
    std::size_t lines = 0;
    std::map<std::string, std::size_t> refused;
    // The exit code is whatever ReadInput returns, so an unreadable FILE gives its code while
    // refused lines leave it unchanged.
    exitCode = ReadInput(opt->file, "targets", [&](LineReader& in) {
      nmea::SentenceRecord record{};
      while (in.Next()) {
        ++lines;
        // Overlong lines are tallied even without --verbose and are neither parsed nor noted.
        if (in.TooLong()) {
          ++refused[nmea::FaultName(nmea::SentenceFault::TooLong)];
          continue;
        }
        if (!stack->library.ParseSentence(in.Line(), record) && opt->verbose) {
          ++refused[RefusalReason(in.Line(), stack->library.LastFault())];
        }
        // Noted after every line, decoded or not, so messages follows the table line by line.
        messages.Note(stack->ais.Targets());
      }
    });
    const store::AisTargetTable& table = stack->ais.Targets();
    if (opt->json) {
      for (const int index : StationsInUse(table)) {
        WriteJsonLine(std::cout, TargetJson(table, messages, index));
      }
    } else {
      PrintTargetTable(table, messages, std::cout);
    }
    // Flushed before the --verbose summary goes to standard error, so the table comes out first on
    // a shared terminal.
    std::cout.flush();
    if (opt->verbose) {
      std::string counts;
      // The map keeps reasons sorted; the first gets the "; not decoded: " prefix, the rest ", ",
      // e.g. counts 2 and 1 give "; not decoded: 2 A, 1 B".
      for (const auto& [reason, count] : refused) {
        counts += fmt::format("{}{} {}", counts.empty() ? "; not decoded: " : ", ", count, reason);
      }
      fmt::print(stderr, "aisfw targets: {} lines read{}\n", lines, counts);
    }
  });
}

}  // namespace cli
