// The sweep over every single fault of the line. A clean upgrade in virtual
// time gives the conversation: every write of the host (a sentence or a code
// block) and every line of the device, in order. Then, for each item on each
// side, the upgrade runs again with that one item lost, garbled, cut short,
// sent twice, or held up for 5 s with all behind it; and for each item from
// the first block count to the last verdict, with the device restarting
// (counting down again) right after it. Each run must end by itself within
// kBoundMs of virtual time, and then be one of
//   recovered  both parts programmed, each byte for byte the image;
//   failed     a failure, with where the device was left as it was;
// never
//   stuck      no end within the bound;
//   lied       success with a part that differs, a block count before the
//              Yes, something sent after the end, an ending that is no
//              failure (a No nobody gave), or where the device was left
//              told wrong.
// Prints the counts by kind of item and fault; exits 1 when any run is stuck
// or lied.
//
//   line_sweep [--form 263|264] [--shard K/N] [--verbose] [--items]
//
// --form: the block form (the device's class digit 0 or 1); both without it.
// --shard K/N: only the runs whose number is K modulo N, so that CTest runs
// the sweep as several cases at once. --verbose: every run's verdict;
// --items: the clean conversation, item by item.

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "firmware/catalogue.h"
#include "firmware/image_writer.h"
#include "harness/line_relay.h"
#include "harness/virtual_rig.h"

namespace {

namespace fs = std::filesystem;
using harness::LineFault;
using harness::LineItem;
using harness::LineRelay;
using harness::LineSide;
using upgrade::WizardOutcome;

// Every run ends within this much virtual time, or it is stuck. The longest
// a run may take: the part request asked four times (40 s), and each part
// begun again three times after the longest wait (the verdict's 30 s).
constexpr std::int64_t kBoundMs = 5 * 60 * 1000;
// After its end, a run is watched this long for anything more sent.
constexpr std::int64_t kAfterEndMs = 3000;
constexpr const char* kPort = "ttyV0";
// Code blocks of the images (their end blocks come on top): small, so that
// the conversation is short and every item of it is tried.
constexpr int kKernelBlocks = 3;
constexpr int kApplicationBlocks = 4;
constexpr int kApplication = 702;  // the image the device's languages choose

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The images 700 to 704 and the catalogue, in `folder`.
void WriteFirmware(const fs::path& folder) {
  fs::create_directories(folder / "Bin");
  std::ofstream catalogue(folder / firmware::kCataloguePath, std::ios::binary);
  for (int number = firmware::kKernelImage; number <= firmware::kLastApplicationImage; ++number) {
    const int blocks = number == firmware::kKernelImage ? kKernelBlocks : kApplicationBlocks;
    std::vector<std::uint8_t> code(static_cast<std::size_t>(blocks) * 256 - 70);
    for (std::size_t i = 0; i < code.size(); ++i)
      code[i] = static_cast<std::uint8_t>(i * 13 + number);
    const std::vector<std::uint8_t> image = firmware::PackImage(code);
    std::ofstream(folder / firmware::ImagePath(number), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    catalogue << firmware::ImagePath(number) << ",V3.0." << number << '\n';
  }
}

enum class Verdict { Recovered, Failed, Stuck, Lied };
constexpr std::array<const char*, 4> kVerdictNames = {"recovered", "failed", "stuck", "lied"};

// The faults tried on every item, in the table's order.
struct FaultColumn {
  LineFault fault;
  const char* name;
};
constexpr std::array<FaultColumn, 5> kItemFaults = {{
    {LineFault::Lost, "lost"},
    {LineFault::Garbled, "garbled"},
    {LineFault::Cut, "cut"},
    {LineFault::Doubled, "doubled"},
    {LineFault::Delayed, "delayed"},
}};

// One run's fault: on which item, and what.
struct Plan {
  int form = 263;
  LineSide side = LineSide::ToDevice;
  std::size_t index = 0;
  LineFault fault = LineFault::None;
  std::string row;  // the table's row: the kind of item, or the stage of a restart
};

struct Outcome {
  Verdict verdict = Verdict::Recovered;
  std::string why;
  std::int64_t endedAtMs = 0;
};

const char* Text(const std::string& bytes, const char* needle) {
  return std::strstr(bytes.c_str(), needle);
}

// What an item of the clean conversation is, by its bytes; `application`:
// it came after the host asked for the application.
std::string KindOf(const LineItem& item, bool application) {
  const std::string& b = item.bytes;
  const char* part = application ? " (application)" : " (kernel)";
  if (item.side == LineSide::ToDevice) {
    if (b.compare(0, 4, "C0DE") == 0) return std::string("host: block") + part;
    if (Text(b, "DBG,700,") || Text(b, "$PTST,")) return "host: probe";
    if (Text(b, "DBG,106,")) return "host: information request";
    if (Text(b, "DBG,107,")) return std::string("host: part request") + part;
    if (Text(b, "DBG,103,")) return std::string("host: block count") + part;
    if (Text(b, "$PTPS,")) return std::string("host: image sum") + part;
    return "host: other";
  }
  if (b[0] == '$' && Text(b, "DBG,003,")) return std::string("device: part answer") + part;
  if (Text(b, "DBG,104,-8889")) return std::string("device: sum request") + part;
  if (Text(b, "DBG,104,-8888") || Text(b, "DBG,104,-444"))
    return std::string("device: verdict") + part;
  if (Text(b, "DBG,104,")) return std::string("device: block answer") + part;
  if (b[0] == '$' || b[0] == '!') return "device: idle output";
  if (b.size() <= 3 || Text(b, "wait for firmware upgrade"))
    return std::string("device: countdown") + part;
  return "device: information block";
}

const char* StageOf(sim::VirtualTransponder::Phase phase, bool kernelProgrammed) {
  using Phase = sim::VirtualTransponder::Phase;
  switch (phase) {
    case Phase::Countdown:
      return "restart while erasing";
    case Phase::Blocks:
      return "restart while taking blocks";
    case Phase::FinalCheck:
      return "restart at the sum request";
    case Phase::Programming:
      return "restart while programming";
    case Phase::Idle:
      return kernelProgrammed ? "restart between the parts" : "restart while idle";
    default:
      return "restart (other)";
  }
}

class Sweep {
 public:
  Sweep(bool verbose, bool listItems) : verbose_(verbose), listItems_(listItems) {
    char pattern[] = "/tmp/aisfw-sweep-XXXXXX";
    folder_ = mkdtemp(pattern);
    WriteFirmware(folder_);
    kernel_ = ReadFile(folder_ / firmware::ImagePath(firmware::kKernelImage));
    application_ = ReadFile(folder_ / firmware::ImagePath(kApplication));
  }
  ~Sweep() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The runs of one block form: every item with every fault, and a restart
  // after every item of the transfer.
  std::vector<Plan> Plans(int form) {
    std::vector<LineItem> items;
    Plan none;
    none.form = form;
    const Outcome clean = Run(none, &items);
    if (clean.verdict != Verdict::Recovered) {
      std::fprintf(stderr, "line sweep: the clean %d upgrade did not finish: %s\n", form,
                   clean.why.c_str());
      std::exit(1);
    }
    std::int64_t applicationFrom = INT64_MAX, transferFrom = INT64_MAX, transferTo = 0;
    for (const LineItem& item : items) {
      if (item.side == LineSide::ToDevice && Text(item.bytes, "DBG,107,2,"))
        applicationFrom = std::min(applicationFrom, item.atMs);
      if (item.side == LineSide::ToDevice && Text(item.bytes, "DBG,103,"))
        transferFrom = std::min(transferFrom, item.atMs);
      if (item.side == LineSide::ToHost && Text(item.bytes, "DBG,104,-8888"))
        transferTo = std::max(transferTo, item.atMs);
    }
    std::vector<Plan> plans;
    for (const LineItem& item : items) {
      const std::string kind = KindOf(item, item.atMs >= applicationFrom);
      if (listItems_) {
        std::string shown;
        for (const char c : item.bytes.substr(0, 60))
          shown += c >= ' ' && c <= '~' ? std::string(1, c) : "\\x" + Hex(c);
        std::printf("%d %s %3zu %7.3f s  %-38s %s\n", form,
                    item.side == LineSide::ToDevice ? "host  " : "device", item.index,
                    static_cast<double>(item.atMs) / 1000, kind.c_str(), shown.c_str());
      }
      for (const FaultColumn& column : kItemFaults)
        plans.push_back({form, item.side, item.index, column.fault, kind});
      if (item.atMs >= transferFrom && item.atMs < transferTo)
        plans.push_back({form, item.side, item.index, LineFault::Restart, "restart"});
    }
    return plans;
  }

  // One upgrade from the checklist page, Yes when asked, with `plan`'s fault.
  // `items`: the conversation, as the line carried it before any fault.
  Outcome Run(const Plan& plan, std::vector<LineItem>* items = nullptr,
              std::string* restartStage = nullptr) {
    LineRelay relay(plan.side, plan.index, plan.fault);
    if (items != nullptr) relay.tap = [items](const LineItem& item) { items->push_back(item); };
    harness::VirtualRig rig(harness::RigOptions{folder_, {}});
    sim::TransponderConfig config;
    config.classDigit = plan.form == 264 ? 1 : 0;
    harness::VirtualDevice& device = rig.AddDevice(kPort, config);
    device.SetRelay(&relay);
    const upgrade::EventRecorder& events = rig.Events();
    const auto& tx = rig.View().Log(upgrade::LogPane::MemoTX);
    std::optional<std::size_t> txAtYes;
    if (restartStage != nullptr) *restartStage = "restart (not reached)";
    device.SetRestartWatch([&](sim::VirtualTransponder::Phase phase) {
      if (restartStage != nullptr)
        *restartStage = StageOf(phase, device.Transponder().ReceivedPart(1) == kernel_);
    });

    rig.PressStart();
    rig.ChooseManual(kPort);
    rig.PressContinue();
    const bool ended = rig.RunUntil(
        [&] {
          if (!txAtYes && events.Asked()) {
            txAtYes = tx.size();
            rig.Wizard().SpeedButtonFrmVerWantToContinueYesClick();
          }
          return !events.ends.empty();
        },
        kBoundMs);
    Outcome out;
    out.endedAtMs = rig.Now();
    if (!ended) return {Verdict::Stuck, "no end after " + std::to_string(kBoundMs / 1000) + " s"};
    const upgrade::RunEnd end = events.ends.front();
    const std::size_t txAtEnd = tx.size();
    const std::size_t blocksAtEnd = events.blocks.size();
    rig.RunFor(kAfterEndMs);

    const auto lie = [&](std::string why) {
      return Outcome{Verdict::Lied, std::move(why), out.endedAtMs};
    };
    const auto sent = [&](std::size_t from, std::size_t to, const char* text) {
      return std::any_of(tx.begin() + static_cast<std::ptrdiff_t>(from),
                         tx.begin() + static_cast<std::ptrdiff_t>(std::min(to, tx.size())),
                         [text](const std::string& line) { return line.find(text) != line.npos; });
    };
    if (sent(0, txAtYes.value_or(tx.size()), "DBG,103,"))
      return lie("a block count before the Yes");
    if (tx.size() > txAtEnd || events.blocks.size() > blocksAtEnd)
      return lie("sent after the run ended");
    const sim::VirtualTransponder& d = device.Transponder();
    if (end.outcome == WizardOutcome::Finished) {
      if (d.ReceivedPart(1) != kernel_ || d.ReceivedPart(2) != application_)
        return lie("finished with a part that is not its image");
      return {Verdict::Recovered, "", out.endedAtMs};
    }
    if (end.outcome == WizardOutcome::None || end.outcome == WizardOutcome::Declined ||
        end.outcome == WizardOutcome::Cancelled) {
      return lie(std::string("ended as ") + upgrade::OutcomeName(end.outcome));
    }
    // Where the device was left, against what it was given.
    const upgrade::DeviceLeft& left = end.left;
    const bool kernelDone = !events.partsFinished.empty() && d.ReceivedPart(1) == kernel_;
    const bool applicationSent =
        std::any_of(events.blocks.begin(), events.blocks.end(),
                    [](const upgrade::SentBlock& b) { return b.part == 2; });
    std::string wrong;
    if (left.part == 0) {
      if (sent(0, txAtEnd, "DBG,103,")) wrong = "before the transfer, but a block count went out";
    } else if (left.betweenParts) {
      if (!kernelDone || applicationSent) wrong = "between the parts";
    } else if (left.part == 1) {
      if (!events.partsFinished.empty() || applicationSent) wrong = "in the kernel";
    } else if (!kernelDone) {
      wrong = "in the application, without a programmed kernel";
    }
    if (left.part != 0 && left.block > left.total) wrong = "past the last block";
    if (!wrong.empty())
      return lie(std::string(upgrade::OutcomeName(end.outcome)) + ", left " + wrong);
    return {Verdict::Failed, upgrade::OutcomeName(end.outcome), out.endedAtMs};
  }

  void Record(const Plan& plan, const std::string& row, const Outcome& outcome) {
    const std::string column =
        plan.fault == LineFault::Restart ? "restart" : kItemFaults[ColumnOf(plan.fault)].name;
    auto& cell = table_[std::to_string(plan.form) + " " + row][column];
    ++cell[static_cast<std::size_t>(outcome.verdict)];
    ++totals_[static_cast<std::size_t>(outcome.verdict)];
    longestMs_ = std::max(longestMs_, outcome.endedAtMs);
    if (outcome.verdict == Verdict::Stuck || outcome.verdict == Verdict::Lied || verbose_) {
      std::printf("%s %d, %s item %zu, %s: %s%s%s\n",
                  kVerdictNames[static_cast<std::size_t>(outcome.verdict)], plan.form,
                  plan.side == LineSide::ToDevice ? "host" : "device", plan.index, column.c_str(),
                  row.c_str(), outcome.why.empty() ? "" : ": ", outcome.why.c_str());
    }
  }

  int Report(double seconds) const {
    std::printf("%-44s %-9s %s\n", "item (block form)", "fault", "recovered/failed/stuck/lied");
    for (const auto& [row, columns] : table_) {
      for (const auto& [column, cell] : columns) {
        std::printf("%-44s %-9s %d/%d/%d/%d\n", row.c_str(), column.c_str(), cell[0], cell[1],
                    cell[2], cell[3]);
      }
    }
    const int runs = totals_[0] + totals_[1] + totals_[2] + totals_[3];
    std::printf(
        "line sweep: %d runs: %d recovered, %d failed, %d stuck, %d lied; the longest ended after "
        "%.1f s of virtual time (bound %lld s); %.1f s\n",
        runs, totals_[0], totals_[1], totals_[2], totals_[3],
        static_cast<double>(longestMs_) / 1000, static_cast<long long>(kBoundMs / 1000), seconds);
    return totals_[2] == 0 && totals_[3] == 0 ? 0 : 1;
  }

 private:
  static std::size_t ColumnOf(LineFault fault) {
    for (std::size_t i = 0; i < kItemFaults.size(); ++i)
      if (kItemFaults[i].fault == fault) return i;
    return 0;
  }

  static std::string Hex(char c) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned char>(c));
    return text;
  }

  bool verbose_;
  bool listItems_;
  fs::path folder_;
  std::vector<std::uint8_t> kernel_, application_;
  std::map<std::string, std::map<std::string, std::array<int, 4>>> table_;
  std::array<int, 4> totals_{};
  std::int64_t longestMs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> forms = {263, 264};
  int shard = 0, shards = 1;
  bool verbose = false, listItems = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--form" && i + 1 < argc) {
      forms = {std::atoi(argv[++i])};
    } else if (arg == "--shard" && i + 1 < argc &&
               std::sscanf(argv[++i], "%d/%d", &shard, &shards) == 2 && shards > 0 && shard >= 0 &&
               shard < shards) {
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--items") {
      listItems = true;
    } else {
      std::fprintf(stderr,
                   "usage: line_sweep [--form 263|264] [--shard K/N] [--verbose] [--items]\n");
      return 2;
    }
  }
  const auto start = std::chrono::steady_clock::now();
  Sweep sweep(verbose, listItems);
  std::size_t number = 0;
  for (const int form : forms) {
    for (const Plan& plan : sweep.Plans(form)) {
      if (number++ % static_cast<std::size_t>(shards) != static_cast<std::size_t>(shard)) continue;
      std::string stage;
      const Outcome outcome = sweep.Run(plan, nullptr, &stage);
      sweep.Record(plan, plan.fault == LineFault::Restart ? stage : plan.row, outcome);
    }
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return sweep.Report(took.count());
}
