// The block transfer tick by tick: which block each device reply brings
// out, when repetitions abandon the upgrade, and the final check.

#include "upgrade/sequencer.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include "firmware/image_validation.h"
#include "firmware/image_writer.h"
#include "tests/temp_folder.h"
#include "tests/upgrade/engine_bench.h"

namespace upgrade_test {
namespace {

using upgrade::Stage;

class SequencerTest : public EngineBench {
 protected:
  SequencerTest() : folder_(temp_.Path()) {}

  void SetUp() override { OpenPort(); }

  // An image of `total` blocks, the end block included, ready to go as the
  // preparation leaves it; `shortEnd` stores the end block cut short.
  void Start(std::uint32_t total, bool shortEnd = false) {
    std::vector<std::uint8_t> code((total - 1) * 256);
    for (std::size_t i = 0; i < code.size(); ++i)
      code[i] = static_cast<std::uint8_t>(i * 31 + i / 256);
    image_ = firmware::PackImage(code);
    if (shortEnd) image_.resize(image_.size() - 100);
    const auto path = folder_ / "image.SBIN";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image_.data()),
               static_cast<std::streamsize>(image_.size()));
    std::string error;
    ASSERT_EQ(transfer_.ImageFile.Load(path, error), upgrade::ImageStream::LoadResult::Loaded)
        << error;
    std::uint32_t count = 0;
    ASSERT_TRUE(
        firmware::ValidateImage(transfer_.ImageFile.Bytes(), count, transfer_.ImageSum, {}));
    ASSERT_EQ(count, total);
    transfer_.ImageValidated = true;
    transfer_.BlockTotal = total;
    transfer_.StartPart();
    transfer_.Step = upgrade::SequencerStep::Start;
    channel_.SetAside(upgrade::ReplyCode::Block);
    state_.WizardStage = Stage::Transfer;
    state_.UpgradeRunning = true;
    state_.UpgradePart = 1;
  }

  // One tick; what it sent: "B<n>" for block n of the image, a sentence
  // without its line end, or "" for nothing.
  std::string Tick() {
    sequencer_.TimerUpgradeTimer();
    return Decode(Sent());
  }
  // Reads every chunk once: bytes that are neither a block nor a line
  // (what a broken sequencer might write) are shown as they are, and end
  // the reading.
  std::string Decode(const std::string& bytes) {
    std::string out;
    std::size_t at = 0;
    while (at < bytes.size()) {
      if (!out.empty()) out += " ";
      if (bytes.compare(at, 4, "C0DE") == 0) {
        const std::size_t size = info_.Records[0].classDigit == 1 ? 264 : 263;
        out += "B" + BlockNumber(bytes.substr(at, 263));
        at += size;
        continue;
      }
      const std::size_t end = bytes.find("\r\n", at);
      if (end == std::string::npos) {
        out += "?" + bytes.substr(at);
        break;
      }
      out += bytes.substr(at, end - at);
      at = end + 2;
    }
    return out;
  }
  // The block count as the sequencer announces it, `times` in a row (with
  // the letter of the replies the device has sent).
  std::string BlockCount(std::uint32_t total, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
      out += (i ? " " : "") +
             Decode(Sentence("PZLX,R,DBG,103," + std::to_string(total) + ",,0,,0,,0"));
    return out;
  }
  // A sentence of the device's idle output.
  void IdleSentence() {
    Receive(Sentence("GPRMC,120000.00,A,5956.4200,N,01043.5100,E,0.0,0.0,100626,,,A"));
  }
  // Ticks until something is sent; how many ticks it took and what was sent.
  std::pair<int, std::string> TickUntilSent(int limit) {
    for (int n = 1; n <= limit; ++n) {
      std::string sent = Tick();
      if (!sent.empty() || events_.LastOutcome() != upgrade::WizardOutcome::None) return {n, sent};
    }
    return {limit, ""};
  }
  std::string BlockNumber(const std::string& block) {
    for (std::size_t b = 0; b * 263 < image_.size(); ++b) {
      const std::size_t stored = std::min<std::size_t>(262, image_.size() - b * 263);
      if (block.compare(0, stored, reinterpret_cast<const char*>(&image_[b * 263]), stored) == 0) {
        return std::to_string(b + 1);
      }
    }
    return "?";
  }
  void Reply(long value) {
    Receive(Sentence("PZLX,R,DBG,104," + std::to_string(value) + ",,,,,,"));
  }

  TempFolder temp_;
  std::filesystem::path folder_;
  std::vector<std::uint8_t> image_;
  upgrade::WizardState state_;
  upgrade::TransferState transfer_;
  upgrade::DeviceInformation info_;
  upgrade::EventRecorder events_;
  upgrade::RunEnding ending_{state_, transfer_, screen_, events_};
  upgrade::UpgradeSequencer sequencer_{state_, transfer_, info_, channel_, screen_, ending_};
};

TEST_F(SequencerTest, EachAcknowledgementBringsTheNextBlockThenTheFinalCheck) {
  Start(3);
  EXPECT_EQ(Tick(), "B1");
  EXPECT_EQ(Tick(), "");  // waiting for the reply
  Reply(1);
  EXPECT_EQ(Tick(), "B2");
  EXPECT_EQ(screen_.Text(upgrade::Control::LabelDebugFrmUpg), "2/3");
  EXPECT_EQ(screen_.Text(upgrade::Control::lbl2ndAISUpgradeStatus), "Upgrade AIS Kernel");
  Reply(2);
  EXPECT_EQ(Tick(), "B3");  // the end block
  Reply(-8889);
  EXPECT_EQ(Tick(), "");  // past the last block
  char sum[9];
  std::snprintf(sum, sizeof sum, "%08X", transfer_.ImageSum);
  const std::string tps = Sentence(std::string("PTPS,040,") + sum);
  EXPECT_EQ(Tick(), tps.substr(0, tps.size() - 2));
  EXPECT_EQ(state_.WizardStage, Stage::FinalCheck);
  EXPECT_EQ(Tick(), "");  // waiting for the verdict
  EXPECT_EQ(screen_.Text(upgrade::Control::lblUpgradeStatus), "System Programming, Please Wait...");
  Reply(-8888);
  // Kernel done: the application is asked for, with the letter the device uses.
  EXPECT_EQ(Tick(), "$PZLX,R,DBG,107,2,,0,,0,,0*39");
  EXPECT_EQ(state_.WizardStage, Stage::Transfer);
  EXPECT_EQ(state_.UpgradePart, 2);
  EXPECT_TRUE(state_.PartRequestPending);
  EXPECT_FALSE(state_.UpgradeRunning);
  EXPECT_FALSE(transfer_.ImageFile.IsOpen());
  EXPECT_EQ(screen_.Text(upgrade::Control::lbl2ndAISUpgradeStatus), "Kernel Upgrade Finished");
  EXPECT_EQ(screen_.Progress(), 100);
}

// A reply counts only when it came in after the block went out; a value
// that is neither a block number nor a request takes the block as received,
// whatever the value (-10 and -1000 too: the device's words, not markers).
TEST_F(SequencerTest, OnlyAReplyAfterTheBlockCountsAndOddValuesAcknowledge) {
  for (const long odd : {-7L, -10L, -1000L, -8888L}) {
    SCOPED_TRACE(odd);
    Reply(5);  // before the start: forgotten, block 1 goes
    Start(4);
    EXPECT_EQ(Tick(), "B1");
    EXPECT_EQ(Tick(), "");  // nothing since: still waiting
    Reply(odd);
    EXPECT_EQ(Tick(), "B2");
    EXPECT_EQ(Tick(), "");
  }
  // A reply that comes between the start and block 1 is judged.
  Start(4);
  Reply(3);
  EXPECT_EQ(Tick(), "");
  EXPECT_EQ(events_.LastOutcome(), upgrade::WizardOutcome::IncorrectBlockCount);
}

// Repetitions abandon the upgrade once they pass 100 per cent of the blocks
// sent, counted up to a quarter of the image as that quarter: a slow start
// has its retries, a device that never takes a block does not stall it.
TEST_F(SequencerTest, RepetitionsAreJudgedFromTheFirstBlock) {
  Start(10);
  EXPECT_EQ(Tick(), "B1");
  for (int block = 1; block <= 3; ++block) {
    Reply(block - 1);  // not received
    EXPECT_EQ(Tick(), "B" + std::to_string(block)) << block;
    Reply(block);
    EXPECT_EQ(Tick(), "B" + std::to_string(block + 1)) << block;
  }
  EXPECT_EQ(transfer_.Retransmissions, 3u);
  EXPECT_EQ(transfer_.ErrorBlocks, 3u);

  struct Row {
    std::uint32_t total;
    std::uint32_t block;    // the block the device never takes
    std::uint32_t allowed;  // repetitions of it before the upgrade is abandoned
  };
  const Row rows[] = {
      {10, 1, 2},                  // the first quarter counts as 2 blocks
      {10, 2, 2},                  //
      {40, 1, 10},                 // as 10
      {40, 10, 10}, {40, 12, 12},  // past the quarter: the blocks sent
      {3, 1, 1},                   // a quarter of nothing: the block itself
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.total) + " blocks, block " + std::to_string(row.block));
    const std::size_t messages = view_.Messages().size();
    Start(row.total);
    Tick();
    for (std::uint32_t b = 1; b < row.block; ++b) {
      Reply(b);
      ASSERT_EQ(Tick(), "B" + std::to_string(b + 1));
    }
    for (std::uint32_t i = 0; i < row.allowed; ++i) {
      Reply(row.block - 1);
      ASSERT_EQ(Tick(), "B" + std::to_string(row.block)) << i;
    }
    Reply(row.block - 1);
    EXPECT_EQ(Tick(), "");
    EXPECT_EQ(state_.WizardStage, Stage::Idle);
    ASSERT_EQ(view_.Messages().size(), messages + 1);
    EXPECT_EQ(MessageTexts().back().substr(0, 30), "Too many transmission errors!\n");
  }
}

// A repeat asked for again and again is a transmission error like any other:
// it is counted, and the upgrade ends instead of sending block 5 for ever.
TEST_F(SequencerTest, ARepeatRequestedForEverAbandons) {
  Start(20);
  Tick();
  for (int block = 1; block < 5; ++block) {
    Reply(block);
    Tick();
  }
  for (int i = 0; i < 5; ++i) {
    Reply(-1);
    ASSERT_EQ(Tick(), "B5") << i;
  }
  EXPECT_EQ(transfer_.Retransmissions, 5u);
  EXPECT_EQ(transfer_.ErrorBlocks, 1u);
  Reply(-1);
  EXPECT_EQ(Tick(), "");
  EXPECT_EQ(state_.WizardStage, Stage::Idle);
  EXPECT_EQ(state_.Outcome, upgrade::WizardOutcome::TransmissionErrors);
  ASSERT_EQ(MessageTexts().size(), 1u);
  EXPECT_EQ(MessageTexts()[0].substr(0, 30), "Too many transmission errors!\n");
}

TEST_F(SequencerTest, ASecondRepetitionOfBlockThreeAfterOneEachAbandons) {
  Start(10);
  Tick();
  for (int block = 1; block <= 2; ++block) {
    Reply(block - 1);
    Tick();
    Reply(block);
    Tick();
  }
  Reply(2);
  EXPECT_EQ(Tick(), "B3");  // P = Q = 3 / 3: exactly 100, still fine
  Reply(2);
  EXPECT_EQ(Tick(), "");  // P = 4 / 3
  ASSERT_EQ(MessageTexts().size(), 1u);
  EXPECT_EQ(MessageTexts()[0].substr(0, 30), "Too many transmission errors!\n");
  EXPECT_EQ(state_.WizardStage, Stage::Idle);
  EXPECT_FALSE(state_.UpgradeRunning);
  EXPECT_FALSE(transfer_.ImageFile.IsOpen());
}

TEST_F(SequencerTest, ReplyRulesForTheCurrentBlock) {
  struct Row {
    long reply;        // to block 5
    const char* sent;  // at the next tick
    std::uint32_t retransmissions;
    bool abandons;  // "Incorrect block count! (5 -> reply)"
  };
  const Row rows[] = {
      {5, "B6", 0, false},
      {4, "B5", 1, false},
      {-1, "B5", 1, false},
      {0, "B6", 0, false},
      {-8889, "B6", 0, false},
      {-4444, "B6", 0, false},
      {-7, "B6", 0, false},
      // Any other block number, however small, is a wrong one.
      {1, "", 0, true},
      {2, "", 0, true},
      {3, "", 0, true},
      {7, "", 0, true},
      {100000, "", 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply);
    const std::size_t shown = view_.Messages().size();
    events_.Clear();
    Start(20);
    Tick();
    for (int block = 1; block < 5; ++block) {
      Reply(block);
      Tick();
    }
    Reply(row.reply);
    EXPECT_EQ(Tick(), row.sent);
    EXPECT_EQ(transfer_.Retransmissions, row.retransmissions);
    EXPECT_EQ(events_.LastOutcome() == upgrade::WizardOutcome::IncorrectBlockCount, row.abandons);
    if (row.abandons) {
      ASSERT_EQ(view_.Messages().size(), shown + 1);
      EXPECT_EQ(view_.Messages().back().box.text,
                "Incorrect block count! (5 -> " + std::to_string(row.reply) + ")");
    }
  }
}

TEST_F(SequencerTest, ZeroForBlockOneRepeatsItAndCounts) {
  Start(10);
  Tick();
  Reply(0);
  EXPECT_EQ(Tick(), "B1");
  EXPECT_EQ(transfer_.Retransmissions, 1u);
}

TEST_F(SequencerTest, AnUnexpectedBlockNumberAbandons) {
  Start(20);
  Tick();
  for (int block = 1; block < 5; ++block) {
    Reply(block);
    Tick();
  }
  Reply(7);
  EXPECT_EQ(Tick(), "");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Incorrect block count! (5 -> 7)"});
  EXPECT_EQ(view_.Messages()[0].box.caption, "Error");
  EXPECT_EQ(state_.WizardStage, Stage::Idle);
  EXPECT_FALSE(transfer_.ImageFile.IsOpen());
}

// Before block 1 has gone out there is nothing to repeat: a stale repeat
// request brings block 1, never a block that was not read from the image.
TEST_F(SequencerTest, ARepeatRequestBeforeTheFirstBlockSendsBlockOne) {
  Start(5);
  Reply(-1);
  EXPECT_EQ(Tick(), "B1");
  EXPECT_EQ(transfer_.Retransmissions, 0u);
}

TEST_F(SequencerTest, AShortEndBlockGoesToTheFinalCheckWhateverTheReply) {
  Start(3, true);
  Tick();
  Reply(1);
  Tick();
  Reply(2);
  EXPECT_EQ(Tick(), "B3");  // read short, sent whole (the rest zeros)
  Reply(3);
  EXPECT_EQ(Tick(), "");
  EXPECT_EQ(state_.WizardStage, Stage::FinalCheck);
}

TEST_F(SequencerTest, TheDeviceCountingDownAgainRestartsThePartInTheSameTick) {
  Start(10);
  Tick();
  Reply(1);
  Tick();
  state_.DeviceReady = true;
  EXPECT_EQ(Tick(), Decode(Sentence("PZLX,R,DBG,103,10,,0,,0,,0")) + " B1");
  EXPECT_FALSE(state_.DeviceReady);
  EXPECT_EQ(transfer_.BlockIndex, 1u);
}

TEST_F(SequencerTest, ReadinessWhileNoTransferRunsWaitsForTheNextTransfer) {
  Start(10);
  state_.UpgradeRunning = false;
  state_.PartRequestPending = true;  // an application prepared, not started yet
  state_.DeviceReady = true;
  EXPECT_EQ(Tick(), "");
  EXPECT_TRUE(state_.DeviceReady);
  EXPECT_TRUE(transfer_.ImageFile.IsOpen());  // the prepared image stays open
  state_.UpgradeRunning = true;
  EXPECT_EQ(Tick(), Decode(Sentence("PDBG,103,10,,0,,0,,0")) + " B1");
}

TEST_F(SequencerTest, AClassOneDeviceGetsBlocksWithTheirSum) {
  info_.Records[0].classDigit = 1;
  Start(3);
  sequencer_.TimerUpgradeTimer();
  const std::string block = Sent();
  ASSERT_EQ(block.size(), 264u);
  unsigned sum = 0;
  for (int i = 0; i < 256; ++i)
    sum += static_cast<std::uint8_t>(block[6 + static_cast<std::size_t>(i)]);
  EXPECT_EQ(static_cast<std::uint8_t>(block[262]) | static_cast<std::uint8_t>(block[263]) << 8,
            sum & 0xFFFF);
}

TEST_F(SequencerTest, TheDevicesVerdicts) {
  struct Row {
    long verdict;
    int part;
    std::string message;
    std::string status;
  };
  const std::string cable =
      "Please check the RS-232 cableline is serviceable     \n"
      "or try to use another PC to upgrade your AIS         \n"
      "and try again.";
  const Row rows[] = {
      {-4444, 1, "Firmware Upgrade Failure (Error Code=-4444)",
       "Firmware Upgrade Failure (Error Code=-4444)"},
      {-4445, 2, cable, "Firmware Check Sum Error (Error Code=-4445)"},
      {-8888, 2, "", ""},
  };
  for (const Row& row : rows) {
    const std::size_t before = view_.Messages().size();
    Start(2);
    state_.UpgradePart = row.part;
    Tick();
    Reply(1);
    Tick();
    Reply(-8889);
    Tick();
    Tick();  // the sum goes out
    Reply(row.verdict);
    Tick();
    const std::vector<std::string> all = MessageTexts();
    const std::vector<std::string> shown(all.begin() + static_cast<std::ptrdiff_t>(before),
                                         all.end());
    EXPECT_EQ(shown, row.message.empty() ? std::vector<std::string>{} : std::vector{row.message});
    EXPECT_EQ(screen_.Text(upgrade::Control::lblUpgradeStatus), row.status);
    EXPECT_FALSE(transfer_.ImageFile.IsOpen());
    if (row.verdict == -8888) {
      EXPECT_TRUE(state_.UpgradeFinished);
      EXPECT_EQ(screen_.Text(upgrade::Control::StaticTextFrmUpgMessage1),
                "Firmware upgrade finished.");
      EXPECT_EQ(Tick(), "");  // from now on nothing moves
    } else {
      EXPECT_EQ(state_.WizardStage, Stage::Idle);
    }
  }
}

// The progress is the position in the image, not the share of blocks sent:
// with the end block stored short (263 + 263 + 163 bytes), block 1 is 38 %.
TEST_F(SequencerTest, ProgressIsThePositionInTheImage) {
  Start(3, true);
  std::vector<int> progress;
  Tick();
  progress.push_back(screen_.Progress());
  for (long block = 1; block <= 2; ++block) {
    Reply(block);
    Tick();
    progress.push_back(screen_.Progress());
  }
  EXPECT_EQ(progress, (std::vector<int>{263 * 100 / 689, 526 * 100 / 689, 100}));
}

// A write that fails, of a block or of the image sum, ends the transfer: the
// wizard is idle, the device no longer counts as identified, the image is
// let go, and the user is told.
TEST_F(SequencerTest, AFailedWriteEndsTheTransfer) {
  struct Row {
    const char* point;
    std::function<void()> before;  // the steps up to the write that fails
    std::vector<std::string> messages;
    std::vector<std::string> captions;
  };
  const Row rows[] = {
      {"block 2",
       [this] {
         Tick();
         Reply(1);
       },
       {"Command sending fail!"},
       {"Error"}},
      {"the image sum",
       [this] {
         Tick();
         Reply(1);
         Tick();
         Reply(-8889);
         Tick();  // past the last block
       },
       {"Command sending fail!"},
       {""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.point);
    line_ = ports_.Replace("ttyV0");
    port_.Close();
    OpenPort();
    const std::size_t shown = view_.Messages().size();
    Start(2);
    state_.DeviceIdentified = true;
    row.before();
    line_->HangUp();  // writes fail from now on
    EXPECT_EQ(Tick(), "");
    std::vector<std::string> texts, captions;
    for (std::size_t i = shown; i < view_.Messages().size(); ++i) {
      texts.push_back(view_.Messages()[i].box.text);
      captions.push_back(view_.Messages()[i].box.caption);
    }
    EXPECT_EQ(texts, row.messages);
    EXPECT_EQ(captions, row.captions);
    EXPECT_EQ(state_.WizardStage, Stage::Idle);
    EXPECT_FALSE(state_.DeviceIdentified);
    EXPECT_FALSE(state_.UpgradeRunning);
    EXPECT_EQ(state_.Outcome, upgrade::WizardOutcome::SendFailed);
    EXPECT_FALSE(transfer_.HoldsImage());
  }
}

// A device that restarts during the final check (it counts down again after
// the image sum) has the part sent again; the sum it was given before counts
// for nothing, so a "programmed" before the next sum does not finish it.
TEST_F(SequencerTest, ARestartDuringTheFinalCheckSendsThePartAgainAndForgetsTheSum) {
  Start(2);
  state_.UpgradePart = 2;
  EXPECT_EQ(Tick(), "B1");
  Reply(1);
  EXPECT_EQ(Tick(), "B2");
  Reply(-8889);
  EXPECT_EQ(Tick(), "");
  EXPECT_EQ(Tick().substr(0, 10), "$PTPS,040,");
  ASSERT_TRUE(transfer_.SumSent);
  ASSERT_EQ(state_.WizardStage, Stage::FinalCheck);

  state_.DeviceReady = true;  // its countdown, seen during the final check
  EXPECT_EQ(Tick(), BlockCount(2, 1) + " B1");
  EXPECT_EQ(state_.WizardStage, Stage::Transfer);
  Reply(1);
  EXPECT_EQ(Tick(), "B2");
  Reply(-8888);  // to the end block, before any sum was asked for
  EXPECT_EQ(Tick(), "");
  EXPECT_EQ(Tick(), "");
  EXPECT_FALSE(state_.UpgradeFinished);
  EXPECT_TRUE(state_.UpgradeRunning);
  EXPECT_EQ(events_.LastOutcome(), upgrade::WizardOutcome::None);
  Reply(-8889);
  EXPECT_EQ(Tick().substr(0, 10), "$PTPS,040,");
  Reply(-8888);
  Tick();
  EXPECT_TRUE(state_.UpgradeFinished);
}

// Each countdown in mid-part starts it again; one that follows the device's
// first countdown line before it has answered anything (its wait line) is
// the same restart. A device that restarts at block 3 every time is given up
// after a few restarts, saying where it was left and why.
TEST_F(SequencerTest, APartThatKeepsRestartingIsGivenUp) {
  Start(10);
  EXPECT_EQ(Tick(), "B1");
  for (std::uint32_t pass = 0;; ++pass) {
    SCOPED_TRACE(pass);
    for (long block = 1; block <= 2; ++block) {
      Reply(block);
      ASSERT_EQ(Tick(), "B" + std::to_string(block + 1));
    }
    Reply(3);
    state_.DeviceReady = true;  // the third countdown line
    const std::string sent = Tick();
    if (pass == upgrade::kMaxRestarts) {
      EXPECT_EQ(sent, "");
      break;
    }
    ASSERT_EQ(sent, BlockCount(10, 1) + " B1");
    EXPECT_EQ(transfer_.Recovery.Restarts(), pass + 1);
    state_.DeviceReady = true;  // its wait line
    ASSERT_EQ(Tick(), BlockCount(10, 1) + " B1");
    EXPECT_EQ(transfer_.Recovery.Restarts(), pass + 1);
  }
  EXPECT_EQ(state_.Outcome, upgrade::WizardOutcome::TransmissionErrors);
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{std::string("Too many transmission errors!\n") +
                                     upgrade::kCheckCable});
  ASSERT_EQ(events_.ends.size(), 1u);
  const upgrade::DeviceLeft& left = events_.ends[0].left;
  EXPECT_EQ(left.part, 1);
  EXPECT_EQ(left.block, 3u);
  EXPECT_EQ(left.restarts, upgrade::kMaxRestarts);
  EXPECT_EQ(left.restartCause, upgrade::RestartCause::DeviceRestarted);
  EXPECT_FALSE(transfer_.HoldsImage());
}

// A block, the sum request or the verdict that never comes (lost on the
// line, or garbled and dropped): the block count goes again as at the start,
// then block 1, a few times; then the run ends. Blocks carry no number, so a
// block is never sent again on a guess.
TEST_F(SequencerTest, AnAnswerThatNeverComesStartsThePartAgainThenEndsTheRun) {
  constexpr int kAnswerTicks = 62;  // 8 s in ticks of 130 ms
  struct Row {
    const char* awaited;
    std::uint32_t total;
    std::function<void()> upTo;
    int ticks;  // until the first restart
  };
  const Row rows[] = {
      {"the answer to block 2", 10,
       [this] {
         Tick();
         Reply(1);
         ASSERT_EQ(Tick(), "B2");
       },
       kAnswerTicks},
      {"the sum request after the end block", 2,
       [this] {
         Tick();
         Reply(1);
         ASSERT_EQ(Tick(), "B2");
       },
       kAnswerTicks},
      {"the verdict, while the device programs", 2,
       [this] {
         Tick();
         Reply(1);
         Tick();
         Reply(-8889);
         Tick();
         ASSERT_EQ(Tick().substr(0, 10), "$PTPS,040,");
       },
       231},  // 30 s
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.awaited);
    events_.Clear();
    Start(row.total);
    row.upTo();
    int first = row.ticks;
    for (std::uint32_t restart = 1; restart <= upgrade::kMaxRestarts; ++restart) {
      const auto [ticks, sent] = TickUntilSent(400);
      EXPECT_EQ(ticks, first);
      EXPECT_EQ(sent, BlockCount(row.total, 5) + " B1");
      EXPECT_EQ(state_.WizardStage, Stage::Transfer);
      first = kAnswerTicks;  // then block 1 is what is awaited
    }
    const auto [ticks, sent] = TickUntilSent(400);
    EXPECT_EQ(ticks, kAnswerTicks);
    EXPECT_EQ(sent, "");
    EXPECT_EQ(state_.Outcome, upgrade::WizardOutcome::TransmissionErrors);
    ASSERT_EQ(events_.ends.size(), 1u);
    EXPECT_EQ(events_.ends[0].left.restarts, upgrade::kMaxRestarts);
    EXPECT_EQ(events_.ends[0].left.restartCause, upgrade::RestartCause::NoAnswer);
    EXPECT_EQ(events_.ends[0].left.block, 1u);
  }
}

// A device that gives the part up goes back to its idle output: two of its
// sentences with no answer between them take the part back to block 1 at
// once. What it said before it heard the last block does not count.
TEST_F(SequencerTest, ADeviceBackAtItsIdleOutputIsTakenBackToBlockOne) {
  Start(10);
  Tick();
  Reply(1);
  ASSERT_EQ(Tick(), "B2");
  IdleSentence();
  IdleSentence();
  for (int tick = 1; tick <= 7; ++tick) EXPECT_EQ(Tick(), "") << tick;  // 910 ms
  IdleSentence();
  EXPECT_EQ(Tick(), "");  // one sentence heard since: not yet plain
  IdleSentence();
  EXPECT_EQ(Tick(), BlockCount(10, 5) + " B1");
  EXPECT_EQ(transfer_.Recovery.Restarts(), 1u);
  EXPECT_EQ(transfer_.Recovery.LastCause(), upgrade::RestartCause::DeviceIdle);
}

// A device that counts down again and again and never takes block 1: its
// countdowns are no answer, so the wait for one runs on through them.
TEST_F(SequencerTest, ACountdownWithoutEndIsGivenUp) {
  Start(10);
  EXPECT_EQ(Tick(), "B1");
  int ticks = 0;
  while (events_.ends.empty() && ticks < 2000) {
    if (++ticks % 9 == 0) state_.DeviceReady = true;
    Tick();
  }
  EXPECT_EQ(ticks, 4 * 62);  // three restarts, each after 8 s without an answer
  EXPECT_EQ(state_.Outcome, upgrade::WizardOutcome::TransmissionErrors);
  ASSERT_EQ(events_.ends.size(), 1u);
  EXPECT_EQ(events_.ends[0].left.restartCause, upgrade::RestartCause::NoAnswer);
}

// The wire form of a block with its 16-bit sum is prepared from what is in
// memory; a buffer that holds no code block (no magic: what validation
// refuses, put there afterwards) cannot have it, and the run ends with the
// plain message.
TEST_F(SequencerTest, ABlockThatCannotBePreparedForTheLineEndsTheRun) {
  for (const int classDigit : {1, 0}) {
    SCOPED_TRACE(classDigit);
    info_.Records[0].classDigit = classDigit;
    events_.Clear();
    const std::size_t shown = view_.Messages().size();
    Start(3);
    std::vector<std::uint8_t> damaged = image_;
    damaged[263] = 'X';  // block 2's magic
    const auto path = folder_ / "damaged.SBIN";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()),
               static_cast<std::streamsize>(damaged.size()));
    std::string error;
    ASSERT_EQ(transfer_.ImageFile.Load(path, error), upgrade::ImageStream::LoadResult::Loaded);
    transfer_.ImageFile.MeasureAndRewind();
    EXPECT_EQ(Tick(), "B1");
    Reply(1);
    if (classDigit == 0) {
      // As stored: nothing to prepare; the device judges the block.
      sequencer_.TimerUpgradeTimer();
      EXPECT_EQ(Sent().size(), 263u);
      EXPECT_EQ(view_.Messages().size(), shown);
      continue;
    }
    EXPECT_EQ(Tick(), "");
    ASSERT_EQ(view_.Messages().size(), shown + 1);
    EXPECT_EQ(view_.Messages().back().box.text, "Codeblock Preprocess error!");
    EXPECT_EQ(view_.Messages().back().box.caption, "");
    EXPECT_EQ(state_.Outcome, upgrade::WizardOutcome::InvalidImage);
    EXPECT_FALSE(state_.UpgradeRunning);
    EXPECT_FALSE(transfer_.HoldsImage());
    EXPECT_EQ(events_.ends.back().left.part, 1);
  }
}

}  // namespace
}  // namespace upgrade_test
