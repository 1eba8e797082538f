// The device's information block: collecting it line by line, the keys it
// carries, and the two readings that identify the device.

#include "upgrade/device_info.h"

#include "tests/upgrade/engine_bench.h"

namespace upgrade_test {
namespace {

using upgrade::DeviceInfoRecord;
using upgrade::InfoCollector;

// The record is cleared first, then every line is parsed in order into the same record. A key seen
// twice keeps the later value.
DeviceInfoRecord Parsed(const std::vector<std::string>& lines) {
  DeviceInfoRecord record;
  upgrade::ClearDeviceInfo(record);
  for (const std::string& line : lines) upgrade::ParseInfoLine(line.c_str(), record);
  return record;
}

// Firmware keeps everything after the separator, CR LF included. The serial is the text inside the
// parentheses, the class is one character minus '0', and the language gives four digits.
TEST(ParseInfoLine, TakesEachKeyOfTheBlock) {
  const DeviceInfoRecord r =
      Parsed({"[STATIC DATA]\r\n", "Firmware=V1.2.3\r\n", "S/N:(1234567)\r\n", "[ClassA]=1\r\n",
              "[MKD]Language=1,2,3,5\r\n", "[DEVICE DATA END]\r\n"});
  EXPECT_STREQ(r.firmware, "V1.2.3\r\n");
  EXPECT_STREQ(r.serialNumber, "1234567");
  EXPECT_EQ(r.classDigit, 1);
  EXPECT_EQ(r.language, (std::array<std::uint8_t, 4>{1, 2, 3, 5}));
}

// A key is found anywhere in a line, and one character after it is always skipped as the
// separator. That is why "Firmware\r\n" leaves "\n". The class character is not checked:
// "[ClassA]=\r\n" gives '\r' - '0', which is -35. A key that is absent leaves "" or -1.
TEST(ParseInfoLine, ReadsEachKeyWhereverItStands) {
  struct Row {
    const char* line;
    const char* firmware;
    const char* serial;
    int classDigit;
  };
  const Row rows[] = {
      {"Firmware=V9\r\n", "V9\r\n", "", -1},
      {"Firmware: V9\r\n", " V9\r\n", "", -1},  // one separator character is skipped
      {"Firmware\r\n", "\n", "", -1},
      {"xFirmware", "", "", -1},                // nothing after the key
      {"S/N:(77)[ClassA]=0\r\n", "", "77", 0},  // two keys in one line
      {"S/N:(12345\r\n", "", "12345", -1},      // no ')': to the end of the line
      {"[ClassA]=\r\n", "", "", '\r' - '0'},
  };
  for (const Row& row : rows) {
    const DeviceInfoRecord r = Parsed({row.line});
    EXPECT_STREQ(r.firmware, row.firmware) << row.line;
    EXPECT_STREQ(r.serialNumber, row.serial) << row.line;
    EXPECT_EQ(r.classDigit, row.classDigit) << row.line;
  }
}

// With one digit, the following characters '\n' and '\0' are still read as digits (as uint8_t '\n'
// - '0' and '\0' - '0'). The record is copied into a new object because SelectImageFiles writes
// into the record it is given.
TEST(ParseInfoLine, AShortLanguageLineReadsNothingBeyondItsEnd) {
  const DeviceInfoRecord r = Parsed({"[MKD]Language=1\r\n"});
  EXPECT_EQ(r.language[0], 1);
  EXPECT_EQ(r.language[1], static_cast<std::uint8_t>('\n' - '0'));
  EXPECT_EQ(r.language[2], static_cast<std::uint8_t>('\0' - '0'));
  EXPECT_EQ(upgrade::SelectImageFiles(*std::make_unique<DeviceInfoRecord>(r)),
            -1);  // no class line either
}

// Class digits 7 and 0 both give 700, so only the presence of a class line counts. The language
// line changes the application path (App_703 here, App_701 without one). A class digit of -1
// returns -1 and clears the kernel path.
TEST(SelectImageFiles, NeedsAClassDigitButNotItsValue) {
  DeviceInfoRecord r = Parsed({"[ClassA]=7\r\n", "[MKD]Language=1,2,3,6\r\n"});
  EXPECT_EQ(upgrade::SelectImageFiles(r), 700);
  EXPECT_STREQ(r.kernelPath, "Bin/App_700.SBIN");
  EXPECT_STREQ(r.applicationPath, "Bin/App_703.SBIN");
  EXPECT_EQ(r.pathsChosen, 1);
  r.classDigit = -1;
  EXPECT_EQ(upgrade::SelectImageFiles(r), -1);
  EXPECT_STREQ(r.kernelPath, "");
}

// A line containing the start marker anywhere begins a block and is stored in slot 0. A null line
// is ignored without ending the block. After Complete the collector is idle, so later lines are
// ignored.
TEST(InfoCollector, CollectsFromTheStartLineToTheEndMarker) {
  InfoCollector c;
  EXPECT_EQ(c.CollectInfoLine("Firmware=V0\r\n", false), InfoCollector::Ignored);  // before a block
  EXPECT_EQ(c.CollectInfoLine("xx[STATIC DATA]\r\n", false), InfoCollector::Started);
  EXPECT_EQ(c.CollectInfoLine("Firmware=V1\r\n", false), InfoCollector::Stored);
  EXPECT_EQ(c.CollectInfoLine(nullptr, false), InfoCollector::Ignored);
  EXPECT_EQ(c.CollectInfoLine("[DEVICE DATA END]\r\n", false), InfoCollector::Complete);
  EXPECT_STREQ(c.Slot(0), "xx[STATIC DATA]\r\n");
  EXPECT_STREQ(c.Slot(1), "Firmware=V1\r\n");
  EXPECT_EQ(c.CollectInfoLine("S/N:(1)\r\n", false), InfoCollector::Ignored);  // idle again
}

// Any line containing a '$' or '!', wherever it stands, ends the block as Complete.
TEST(InfoCollector, ASentenceOrAnExclamationMarkEndsTheBlockEarly) {
  for (const char* ending : {"$GPRMC,1*00\r\n", "!AIVDM,1\r\n", "Error!\r\n", "a$b\r\n"}) {
    InfoCollector c;
    c.CollectInfoLine("[STATIC DATA]\r\n", false);
    EXPECT_EQ(c.CollectInfoLine(ending, false), InfoCollector::Complete) << ending;
    EXPECT_EQ(c.CollectInfoLine("S/N:(2)\r\n", false), InfoCollector::Ignored) << ending;
  }
}

// The start line plus 298 stored lines fill 299 slots, and the next line returns Overflow. After
// that the end marker is ignored. A call with nullptr and true drops the open block and empties
// the slots.
TEST(InfoCollector, ABlockOf300LinesOverflowsAndAResetDropsABlock) {
  InfoCollector c;
  c.CollectInfoLine("[STATIC DATA]\r\n", false);
  for (int i = 1; i < 299; ++i)
    ASSERT_EQ(c.CollectInfoLine("line\r\n", false), InfoCollector::Stored);
  EXPECT_EQ(c.CollectInfoLine("line\r\n", false), InfoCollector::Overflow);
  EXPECT_EQ(c.CollectInfoLine("[DEVICE DATA END]\r\n", false), InfoCollector::Ignored);

  c.CollectInfoLine("[STATIC DATA]\r\n", false);
  EXPECT_EQ(c.CollectInfoLine(nullptr, true), InfoCollector::Ignored);
  EXPECT_EQ(c.CollectInfoLine("[DEVICE DATA END]\r\n", false), InfoCollector::Ignored);
  EXPECT_STREQ(c.Slot(1), "");  // a new connection starts with empty slots
}

class Evaluation : public EngineBench {
 protected:
  void SetUp() override { OpenPort(); }
  // Block wraps the lines in the start and end markers and requires Complete, so every evaluation
  // sees a finished block.
  void Block(const std::vector<std::string>& lines) {
    info_.Collector.CollectInfoLine("[STATIC DATA]\r\n", false);
    for (const std::string& line : lines) info_.Collector.CollectInfoLine(line.c_str(), false);
    ASSERT_EQ(info_.Collector.CollectInfoLine("[DEVICE DATA END]\r\n", false),
              InfoCollector::Complete);
  }
  int Evaluate(upgrade::Stage stage) { return info_.EvaluateDeviceInfo(stage, channel_, screen_); }

  upgrade::DeviceInformation info_;
};

// The first reading sends the debug and test sentences, with a test value ending in 00016. A
// second reading equal to the first returns Identified and sends the test value as 00000.
TEST_F(Evaluation, TwoAgreeingReadingsIdentifyTheDeviceAndEndTheProbing) {
  Block({"Firmware=V1\r\n", "S/N:(5)\r\n", "[ClassA]=0\r\n"});
  EXPECT_EQ(Evaluate(upgrade::Stage::FirstReading), upgrade::DeviceInformation::FirstRead);
  EXPECT_EQ(Sent(), Sentence("PZLX,C,DBG,700,1,,,,,,") + Sentence("PTST,,,,,00016"));
  Block({"Firmware=V1\r\n", "S/N:(5)\r\n", "[ClassA]=0\r\n"});
  EXPECT_EQ(Evaluate(upgrade::Stage::SecondReading), upgrade::DeviceInformation::Identified);
  EXPECT_EQ(Sent(), Sentence("PZLX,C,DBG,700,1,,,,,,") + Sentence("PTST,,,,,00000"));
  EXPECT_STREQ(info_.Records[0].applicationPath, "Bin/App_701.SBIN");  // no language line
  EXPECT_TRUE(MessageTexts().empty());
}

// Readings are compared as stored text, so a single trailing blank fails the identification and
// shows an error box.
TEST_F(Evaluation, ReadingsThatDifferEvenInTrailingBlanksDoNotIdentify) {
  Block({"Firmware=V1\r\n", "S/N:(5)\r\n", "[ClassA]=0\r\n"});
  Evaluate(upgrade::Stage::FirstReading);
  Block({"Firmware=V1 \r\n", "S/N:(5)\r\n", "[ClassA]=0\r\n"});
  EXPECT_EQ(Evaluate(upgrade::Stage::SecondReading), upgrade::DeviceInformation::Failed);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Invalid hardware identification!"});
  EXPECT_EQ(view_.Messages()[0].box.caption, "Error");
}

// The readings agree on what chooses the images too: a language or class
// line lost from the first reading (the second still has it) would send
// another application than the device's own.
TEST_F(Evaluation, ReadingsThatChooseDifferentImagesDoNotIdentify) {
  // Each row uses a new DeviceInformation so earlier rows leave no records behind, and only the
  // second reading's result is checked.
  const std::vector<std::string> whole = {"Firmware=V1\r\n", "S/N:(5)\r\n", "[ClassA]=0\r\n",
                                          "[MKD]Language=1,2,3,5\r\n"};
  struct Row {
    const char* what;
    std::vector<std::string> first, second;
    int result;
  };
  const Row rows[] = {
      {"the language line lost from the first",
       {whole[0], whole[1], whole[2]},
       whole,
       upgrade::DeviceInformation::Failed},
      {"other language digits",
       whole,
       {whole[0], whole[1], whole[2], "[MKD]Language=1,2,3,6\r\n"},
       upgrade::DeviceInformation::Failed},
      {"another class digit",
       whole,
       {whole[0], whole[1], "[ClassA]=1\r\n", whole[3]},
       upgrade::DeviceInformation::Failed},
      {"the same", whole, whole, upgrade::DeviceInformation::Identified},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    upgrade::DeviceInformation info;
    for (const auto& [stage, lines] : {std::pair{upgrade::Stage::FirstReading, row.first},
                                       std::pair{upgrade::Stage::SecondReading, row.second}}) {
      info.Collector.CollectInfoLine("[STATIC DATA]\r\n", false);
      for (const std::string& line : lines) info.Collector.CollectInfoLine(line.c_str(), false);
      info.Collector.CollectInfoLine("[DEVICE DATA END]\r\n", false);
      const int result = info.EvaluateDeviceInfo(stage, channel_, screen_);
      if (stage == upgrade::Stage::SecondReading) {
        EXPECT_EQ(result, row.result);
      }
    }
  }
}

// Slots keep their text between blocks: a shorter second block leaves the
// first block's later lines in place, and their keys count again.
TEST_F(Evaluation, AShorterSecondBlockLeavesTheFirstBlocksLaterLines) {
  // The one-line second block overwrites slot 1 only. The first block's serial and class lines
  // stay in the later slots and are parsed again, so both readings agree.
  Block({"Firmware=V1\r\n", "S/N:(5)\r\n", "[ClassA]=0\r\n"});
  Evaluate(upgrade::Stage::FirstReading);
  Block({"Firmware=V1\r\n"});
  EXPECT_EQ(Evaluate(upgrade::Stage::SecondReading), upgrade::DeviceInformation::Identified);
  EXPECT_STREQ(info_.Records[1].serialNumber, "5");
}

// A block evaluated outside the two reading stages is ignored: both records stay empty and nothing
// is sent.
TEST_F(Evaluation, ABlockAfterTheSecondReadingHasNoRecordAndIsIgnored) {
  Block({"Firmware=V2\r\n"});
  for (const upgrade::Stage stage :
       {upgrade::Stage::Transfer, upgrade::Stage::FinalCheck, upgrade::Stage::Idle}) {
    EXPECT_EQ(Evaluate(stage), upgrade::DeviceInformation::Ignored);
  }
  EXPECT_STREQ(info_.Records[0].firmware, "");
  EXPECT_STREQ(info_.Records[1].firmware, "");
  EXPECT_EQ(Sent(), "");
}

}  // namespace
}  // namespace upgrade_test
