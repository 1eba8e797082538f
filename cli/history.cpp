/*
 * Keeps and shows the upgrade history as JSON lines. RecordUpgradeRun stamps the local time and
 * port on upgrade-mode runs and passes the entry to AppendHistory. AppendHistory rotates a file
 * that has reached kHistoryFileLimit and appends one whole line. The history command reads the
 * older file and then the current one, keeps only the last N rows, and prints them as text or as
 * the stored JSON. Lines that are too long or are not a JSON object stay in the rows as null
 * entries, so they can be counted or named by line number.
 */
#include "cli/history.h"

#include <fmt/core.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <iostream>
#include <memory>
#include <vector>

#include "cli/command_help.h"
#include "cli/json_line.h"
#include "cli/line_reader.h"
#include "cli/option_checks.h"
#include "cli/platform.h"
#include "cli/upgrade_session.h"
#include "files/open_file.h"
#include "store/local_clock.h"
#include "text/display_text.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// A history line holds a port path and three device texts of at most 80
// bytes each; anything longer is no line this program wrote.
constexpr std::size_t kMaxHistoryLine = 8192;

// Writes `line` whole to the end of `file`; the write counts only once the
// close succeeded.
bool AppendLine(const fs::path& file, const std::string& line, std::string& error) {
  // In append mode every write lands at the file's current end.
  std::FILE* out = files::OpenFile(file, "ab", files::NewFile::OwnerOnly);
  if (out == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  // One buffer for the whole line, so it goes out in one write.
  std::setvbuf(out, nullptr, _IOFBF, line.size() + 1);
  const bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
  // errno is saved now because fclose may change it. The error reported is fwrite's when the write
  // fell short, and fclose's otherwise.
  const int writeError = errno;
  if (std::fclose(out) != 0 || !written) {
    error = std::strerror(written ? errno : writeError);
    return false;
  }
  return true;
}

// `file` with ".1" after its name: the older history.
fs::path OlderFile(const fs::path& file) {
  // For example, history.jsonl becomes history.jsonl.1.
  fs::path older = file;
  older += ".1";
  return older;
}

struct HistoryRow {
  // The line number within its own file, counted afresh for the current file after the older one.
  std::size_t line = 0;
  Json entry;  // null: the line is no entry
};

// The entries of `file` (the older file first when there is one), at most
// the last `limit` of them (0: all).
std::deque<HistoryRow> ReadHistory(const fs::path& file, std::size_t limit, std::string& error) {
  std::deque<HistoryRow> shown;
  // The older file is read first, so rows come in time order and trimming from the front drops the
  // oldest.
  for (const fs::path& path : {OlderFile(file), file}) {
    struct Closer {
      void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> in(files::OpenFile(path, "rb"));
    if (!in) {
      // A missing file is normal. Any other open failure is recorded and the other file is still
      // read; only the last error is kept.
      if (errno != ENOENT) error = files::PathToUtf8(path) + ": " + std::strerror(errno);
      continue;
    }
    LineReader reader(in.get(), kMaxHistoryLine);
    while (reader.Next()) {
      // Too-long lines are not parsed. With exceptions off, bad JSON parses to a discarded value,
      // which becomes null here just like a non-object.
      Json entry = reader.TooLong() ? Json() : Json::parse(reader.Line(), nullptr, false);
      if (entry.is_discarded() || !entry.is_object()) entry = nullptr;
      shown.push_back({reader.Number(), std::move(entry)});
      // Trimming happens while reading: with a limit of 20 and 25 rows, rows 6 to 25 remain.
      if (limit > 0 && shown.size() > limit) shown.pop_front();
    }
    if (reader.Failed()) error = files::PathToUtf8(path) + ": " + std::strerror(reader.Error());
  }
  return shown;
}

std::string Text(const Json& entry, const char* key) {
  const auto it = entry.find(key);
  // A missing or non-string field shows as "-"; every other text passes through DisplayText.
  if (it == entry.end() || !it->is_string()) return "-";
  return text::DisplayText(it->get<std::string>());
}

void PrintHistory(const std::deque<HistoryRow>& shown, bool json, bool verbose, std::ostream& out) {
  std::size_t unreadable = 0;
  for (const HistoryRow& s : shown) {
    if (s.entry.is_null()) {
      ++unreadable;
      if (verbose && !json) out << fmt::format("(line {} is no history entry)\n", s.line);
      continue;
    }
    if (json) {
      WriteJsonLine(out, s.entry);
      continue;
    }
    std::string time = Text(s.entry, "time");
    // A time of 19 or more characters is cut to its first 10, a space, and the 8 after the
    // separator, which drops the offset.
    if (!verbose && time.size() >= 19) time = time.substr(0, 10) + " " + time.substr(11, 8);
    const auto code = s.entry.find("exit_code");
    std::string line = fmt::format("{}  {}  serial {}  {} -> {}  {}", time, Text(s.entry, "port"),
                                   Text(s.entry, "serial"), Text(s.entry, "running"),
                                   Text(s.entry, "new"), Text(s.entry, "outcome"));
    if (verbose && code != s.entry.end() && code->is_number_integer()) {
      line += fmt::format(" (exit {})", code->get<int>());
    }
    out << line << '\n';
  }
  // Plain text mode gives a count, verbose mode names each line, and JSON mode says nothing of
  // unreadable lines.
  if (!json && unreadable > 0 && !verbose) {
    out << fmt::format("({} line{} of the history could not be read)\n", unreadable,
                       unreadable == 1 ? "" : "s");
  }
  out.flush();
}

}  // namespace

fs::path HistoryFile() {
  const fs::path state = UserStateFolder();
  // An empty path means there is nowhere to keep a history; both callers check for it.
  return state.empty() ? state : state / "aisfw" / "history.jsonl";
}

bool AppendHistory(const fs::path& file, const HistoryEntry& entry, std::string& error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  fs::permissions(file.parent_path(), fs::perms::owner_all, fs::perm_options::replace, ec);
  // Bounded: the full file becomes the older one.
  if (fs::file_size(file, ec) >= kHistoryFileLimit && !ec) {
    fs::rename(file, OlderFile(file), ec);
  }
  // OrNull stores empty fields as null; the offered version is kept under "new".
  const Json line = {{"time", entry.time},
                     {"port", entry.port},
                     {"serial", OrNull(entry.serial)},
                     {"running", OrNull(entry.running)},
                     {"new", OrNull(entry.offered)},
                     {"outcome", entry.outcome},
                     {"exit_code", entry.exitCode}};
  return AppendLine(file, JsonLine(line) + "\n", error);
}

void RecordUpgradeRun(const UpgradeOptions& options, HistoryEntry entry, Console& console) {
  if (options.mode != UpgradeOptions::Mode::Upgrade) return;
  entry.time = store::LocalTimeIso8601(std::time(nullptr));
  if (entry.port.empty()) entry.port = options.port;
  const fs::path file = HistoryFile();
  // The text is preset for the empty-path case; AppendHistory replaces it when its own write
  // fails.
  std::string error = "no home folder to keep it in";
  if (file.empty() || !AppendHistory(file, entry, error)) {
    console.Err(fmt::format("aisfw: the run could not be added to the history {}: {}",
                            text::DisplayText(files::PathToUtf8(file)), error));
  }
}

void AddHistoryCommand(CLI::App& app, int& exitCode) {
  auto* cmd = app.add_subcommand(
      "history",
      "Show the upgrades run on this account: time, port, device serial number, the version "
      "it ran and the one offered, and how each run ended");
  struct Options {
    std::size_t last = 20;
    bool json = false;
    bool verbose = false;
  };
  auto opt = std::make_shared<Options>();
  // Defaults to 20; 0 passes a limit of 0 to ReadHistory, which means all rows.
  cmd->add_option("-n,--last", opt->last, "Show the last N runs (0: all)")
      ->type_name("N")
      ->check(CountCheck())
      ->capture_default_str();
  cmd->add_flag("--json", opt->json, "One JSON object per run, as kept");
  cmd->add_flag("-v,--verbose", opt->verbose,
                "Full times and exit codes, and lines that are no entry");
  SetExitCodes(cmd, {{0, "the history was shown (an empty one included)"},
                     {1, "usage error, or the history could not be read"}});
  cmd->callback([opt, &exitCode] {
    const fs::path file = HistoryFile();
    if (file.empty()) {
      fmt::print(stderr, "aisfw history: no home folder, so no history\n");
      exitCode = 1;
      return;
    }
    std::string error;
    const std::deque<HistoryRow> shown = ReadHistory(file, opt->last, error);
    // This note appears only when nothing was read and no error occurred; in JSON mode an empty
    // history prints nothing.
    if (shown.empty() && error.empty() && !opt->json) {
      std::cout << fmt::format("No upgrade has been recorded yet ({}).\n",
                               text::DisplayText(files::PathToUtf8(file)));
    }
    PrintHistory(shown, opt->json, opt->verbose, std::cout);
    // Rows read before an error are still printed, and the run then exits with 1.
    if (!error.empty()) {
      fmt::print(stderr, "aisfw history: cannot read {}\n", text::DisplayText(error));
      exitCode = 1;
    }
  });
}

}  // namespace cli
