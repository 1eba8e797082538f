// The text-line watcher, line by line.

#include "upgrade/line_watcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace upgrade {
namespace {

// Tests WatchTextLine, which reads one text line from the device and, depending on the wizard
// stage, updates the shared WizardState and tells its consumers through WatcherActions. Actions
// counts each reset of the info collector and records each progress value, so the tests can check
// how many times each happened. The Watcher fixture keeps one state and one Actions across calls,
// so each test sets the stage and any counters first, then feeds lines in order and checks the
// state after each.
struct Actions final : public WatcherActions {
  void ResetInfoCollector() override { ++collectorResets; }
  void SetProgress(int percent) override { progress.push_back(percent); }
  int collectorResets = 0;
  std::vector<int> progress;
};

class Watcher : public ::testing::Test {
 protected:
  // Passes the same state and recorder on every call, so what an earlier line did carries over to
  // later lines.
  void Line(const char* text) { WatchTextLine(state_, consumers_, text); }
  WizardState state_;
  Actions consumers_;
};

TEST_F(Watcher, StageTwoDetectsTheDeviceAtTheEndOfItsStaticData) {
  // These preset values are expected to be cleared by the GPS sentence, except StageTicks, which
  // becomes the detection tick.
  state_.WizardStage = Stage::Connecting;
  state_.StageTicks = 9;
  state_.DeviceReady = true;
  state_.CountdownHits = 2;
  Line("$GPRMC,120000.00,A*00\r\n");
  EXPECT_TRUE(state_.SeenGpsSentence);
  EXPECT_FALSE(state_.DeviceDetected);
  EXPECT_FALSE(state_.DeviceReady);
  EXPECT_EQ(state_.CountdownHits, 0);

  Line("[END OF STATIC DATA]\r\n");
  EXPECT_TRUE(state_.SeenStaticDataEnd);
  EXPECT_TRUE(state_.DeviceDetected);
  EXPECT_EQ(state_.DetectedTick, 9);
  EXPECT_EQ(consumers_.collectorResets, 1);
  EXPECT_EQ(consumers_.progress, std::vector<int>{100});

  // Detected: further lines change no marker and detect nothing again.
  state_.StageTicks = 12;
  // StageTicks is now 12, so a DetectedTick still at 9 and a single collector reset show that
  // neither line was acted on.
  Line("!AIVDM,1,1,,A,15M67FC000G?ufbE`FepT@3n00Sa,0*5C\r\n");
  Line("[END OF STATIC DATA]\r\n");
  EXPECT_FALSE(state_.SeenAisSentence);
  EXPECT_EQ(state_.DetectedTick, 9);
  EXPECT_EQ(consumers_.collectorResets, 1);
}

TEST_F(Watcher, StageTwoMarkersAreExclusiveInOrder) {
  state_.WizardStage = Stage::Connecting;
  // A line holding all three markers sets only the AIS flag, so nothing is detected.
  Line("!AI [END OF STATIC DATA] $GP\r\n");
  EXPECT_TRUE(state_.SeenAisSentence);
  EXPECT_FALSE(state_.SeenGpsSentence);
  EXPECT_FALSE(state_.DeviceDetected);
  Line(nullptr);  // no line: nothing
  EXPECT_FALSE(state_.DeviceDetected);
}

TEST_F(Watcher, StageOneClearsTheMarkersEvenWithoutALine) {
  state_.WizardStage = Stage::Starting;
  state_.SeenAisSentence = state_.SeenGpsSentence = state_.SeenStaticDataEnd = true;
  Line(nullptr);
  EXPECT_FALSE(state_.SeenAisSentence || state_.SeenGpsSentence || state_.SeenStaticDataEnd);
}

// During a transfer, and during the final check, where a countdown means
// the device restarted.
TEST_F(Watcher, TransferAndFinalCheckTakeTheThirdCountdownLineOrTheWaitLine) {
  for (const Stage stage : {Stage::Transfer, Stage::FinalCheck}) {
    SCOPED_TRACE(StageNumber(stage));
    state_ = {};
    state_.WizardStage = stage;
    Line("5\r\n");
    Line("5 \r\n");  // a blank before the line end does not count
    Line("4\r\n");
    EXPECT_FALSE(state_.DeviceReady);
    Line("3\r\n");
    EXPECT_TRUE(state_.DeviceReady);
    EXPECT_EQ(state_.CountdownHits, 0);

    state_.DeviceReady = false;
    // The wait line alone also sets readiness, and the hit count stays at zero.
    Line("wait for firmware upgrade\r\n");
    EXPECT_TRUE(state_.DeviceReady);
    EXPECT_EQ(state_.CountdownHits, 0);
  }
}

TEST_F(Watcher, OtherStagesLookForNothing) {
  // Each stage is given by number and cast, and none of them reacts to the detection, countdown or
  // wait lines.
  for (int stage : {0, 3, 4, 7}) {
    state_ = {};
    state_.WizardStage = static_cast<Stage>(stage);
    Line("[END OF STATIC DATA]\r\n");
    Line("5\r\n");
    Line("4\r\n");
    Line("3\r\n");
    Line("wait for firmware upgrade\r\n");
    EXPECT_FALSE(state_.DeviceDetected || state_.DeviceReady || state_.SeenStaticDataEnd) << stage;
  }
}

}  // namespace
}  // namespace upgrade
