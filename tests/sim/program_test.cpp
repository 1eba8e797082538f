// aisfw-sim as a program: started on its pseudo-terminal, talked to through
// the serial port component as the tool will, and stopped with SIGINT.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "comm/comm.h"
#include "comm/receive_lines.h"
#include "firmware/code_block.h"
#include "firmware/image_writer.h"
#include "sim/faults.h"
#include "sim/host_sentence.h"
#include "tests/process/child_process.h"

namespace sim {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
// One bound for every wait on the child process and for each RunUntil below; a wait that reaches
// it makes the assertion that checks it fail instead of hanging the test.
constexpr auto kDeadline = 20s;

using test_process::ChildProcess;

// The program with these options.
std::vector<std::string> Sim(std::vector<std::string> options) {
  // The program path goes ahead of the options, so the vector reads as a whole command line for
  // ChildProcess.
  options.insert(options.begin(), AISFW_SIM_PROGRAM);
  return options;
}

// Sends `signal` and waits for the exit; the exit status, or -1.
int Stop(ChildProcess& sim, int signal) {
  sim.Signal(signal);
  // An empty result from Wait, as when the child has not exited within kDeadline, becomes -1,
  // which no test accepts as an exit status.
  return sim.Wait(kDeadline).value_or(-1);
}

// The tool's receive path, recording what arrives.
struct Lines final : comm::ReceiveConsumers {
  void LogReceivedLine(std::string_view line) override { all.emplace_back(line); }
  void OnDeviceLine(const char* line) override {
    const std::string text(line);
    // The prefix is 16 characters long, so substr(16) starts at the value; stol stops at the first
    // character that is not part of a number, so a trailing checksum does not matter, e.g.
    // "-8889*.." gives -8889.
    if (text.rfind("$PZLX,R,DBG,104,", 0) == 0) replies.push_back(std::stol(text.substr(16)));
    // Only the latest 003 value is kept, unlike the 104 replies, which are all recorded in order.
    if (text.rfind("$PZLX,R,DBG,003,", 0) == 0) partReply = std::stoi(text.substr(16));
  }
  void WatchTextLine(const char*) override {}
  // Searches every line logged so far, so a match can come from any earlier point in the
  // conversation, not only from the last line.
  bool Seen(const std::string& line) const {
    return std::find(all.begin(), all.end(), line) != all.end();
  }

  std::vector<std::string> all;
  std::vector<long> replies;
  int partReply = 0;
};

TEST(SimProgram, UpgradesAKernelOverItsPseudoTerminalAndStopsOnSigint) {
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("aisfw-simprog-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path link = dir / "ttyAIS";

  // The short countdown and programming times let the upgrade finish quickly; the serial number
  // given here is what the information block must later show as S/N.
  ChildProcess sim(Sim({"--quiet", "--out", (dir / "parts").string(), "--link", link.string(),
                        "--countdown-ms", "50", "--programming-ms", "50", "--serial", "5550123"}));
  // The first line is "port: /dev/pts/N"; substr(6) drops "port: " to leave the device path, which
  // the link must point at.
  const std::string first = sim.FirstLine(kDeadline);
  ASSERT_EQ(first.rfind("port: /dev/pts/", 0), 0u) << first;
  ASSERT_EQ(fs::read_symlink(link).string(), first.substr(6));

  comm::LoopDispatcher loop;
  comm::TComm port(loop);
  Lines lines;
  comm::ReceiveLineAssembler assembler(lines);
  // Raw bytes go to the assembler, which cuts them into lines and calls the Lines methods above.
  port.OnRxChar = [&](comm::TThreadComm& sender, std::uint32_t count) {
    assembler.OnRxChar(sender, count);
  };
  port.SetDeviceName(link.string());
  const auto send = [&](const std::string& bytes) {
    ASSERT_EQ(port.Write(bytes.data(), static_cast<std::int32_t>(bytes.size())),
              static_cast<std::int32_t>(bytes.size()));
  };
  const auto probe = [&] {
    // The probe is two framed sentences; the device answers it with its information block only at
    // its own speed.
    send(FrameSentence("PZLX,C,DBG,700,1,,,,,,"));
    send(FrameSentence("PTST,,,,,00016"));
  };

  // At another speed the device does not understand the probe...
  port.SetBaudRate(comm::br57600);
  port.Open();
  ASSERT_TRUE(port.Connected()) << port.LastOpenError().Message;
  probe();
  // The predicate is never true, so the loop runs the full second, giving any answer time to
  // arrive before the check below.
  loop.RunUntil([] { return false; }, 1s);
  EXPECT_FALSE(lines.Seen("[END OF STATIC DATA]"));
  // ...and at its own it answers with its information block.
  port.SetBaudRate(comm::br115200);
  // The speed is changed on the open port, and the same probe is repeated.
  probe();
  ASSERT_TRUE(loop.RunUntil([&] { return lines.Seen("[DEVICE DATA END]"); }, kDeadline));
  EXPECT_TRUE(lines.Seen("S/N:(5550123)"));

  std::vector<std::uint8_t> code(9 * 256 + 17);
  // i * 7 + 3 gives bytes that vary along the code, so a block written to the wrong place changes
  // the stored file.
  for (std::size_t i = 0; i < code.size(); ++i) code[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const std::vector<std::uint8_t> image = firmware::PackImage(code);
  const long total = static_cast<long>(image.size() / firmware::kBlockSize);

  // Command 107 is answered under 003; the test goes on only once that reply carries 1.
  send(FrameSentence("PZLX,R,DBG,107,1,,0,,0,,0"));
  ASSERT_TRUE(loop.RunUntil([&] { return lines.partReply == 1; }, kDeadline));
  // The block count is sent five times before the device starts its countdown.
  for (int i = 0; i < 5; ++i)
    send(FrameSentence("PZLX,R,DBG,103," + std::to_string(total) + ",,0,,0,,0"));
  ASSERT_TRUE(loop.RunUntil([&] { return lines.Seen("wait for firmware upgrade"); }, kDeadline));
  for (long block = 1; block <= total; ++block) {
    // Block n is the image bytes from (n - 1) * 263 up to n * 263, sent raw rather than as a
    // framed sentence.
    send(std::string(image.begin() + (block - 1) * 263, image.begin() + block * 263));
    ASSERT_TRUE(loop.RunUntil(
        [&] { return lines.replies.size() == static_cast<std::size_t>(block); }, kDeadline));
    // Each block is acknowledged with its own number, except the last, whose reply is -8889.
    EXPECT_EQ(lines.replies.back(), block == total ? -8889 : block);
  }
  // The sum wraps modulo 2^32 and goes out as eight uppercase hex digits, e.g. a sum of 0x1A2B is
  // sent as "00001A2B".
  std::uint32_t sum = 0;
  for (std::uint8_t byte : code) sum += byte;
  char text[16];
  std::snprintf(text, sizeof text, "%08X", sum);
  send(FrameSentence(std::string("PTPS,040,") + text));
  ASSERT_TRUE(loop.RunUntil(
      [&] { return lines.replies.size() == static_cast<std::size_t>(total) + 1; }, kDeadline));
  // -8888 is the final reply, after the sum has been sent.
  EXPECT_EQ(lines.replies.back(), -8888);

  std::ifstream kernel(dir / "parts" / "kernel.bin", std::ios::binary);
  // The stored kernel must equal the packed image byte for byte, not only the raw code.
  EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(kernel), {}), image);

  port.Close();
  EXPECT_EQ(Stop(sim, SIGINT), 0);
  // symlink_status is used so that a link left dangling still counts as present.
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));  // its link goes with it
  fs::remove_all(dir);
}

TEST(SimProgram, StopsCleanlyOnSigterm) {
  ChildProcess sim(Sim({"--quiet"}));
  ASSERT_EQ(sim.FirstLine(kDeadline).rfind("port: /dev/pts/", 0), 0u);
  EXPECT_EQ(Stop(sim, SIGTERM), 0);
}

TEST(SimProgram, AHangUpLetsItsLastAnswerReachTheHostFirst) {
  // The hangup:2 fault hangs up at block 2; the test checks that the reply to that block reaches
  // the host before the hang-up.
  ChildProcess sim(Sim({"--quiet", "--fault", "hangup:2", "--countdown-ms", "20"}));
  const std::string first = sim.FirstLine(kDeadline);
  ASSERT_EQ(first.rfind("port: /dev/pts/", 0), 0u) << first;

  comm::LoopDispatcher loop;
  comm::TComm port(loop);
  Lines lines;
  comm::ReceiveLineAssembler assembler(lines);
  std::vector<std::int32_t> errors;
  port.OnRxChar = [&](comm::TThreadComm& sender, std::uint32_t count) {
    assembler.OnRxChar(sender, count);
  };
  port.OnError = [&](comm::TThreadComm&, std::int32_t e) { errors.push_back(e); };
  port.SetBaudRate(comm::br115200);
  port.SetDeviceName(first.substr(6));
  port.Open();
  ASSERT_TRUE(port.Connected()) << port.LastOpenError().Message;
  const auto send = [&](const std::string& bytes) {
    port.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  };

  std::vector<std::uint8_t> code(4 * 256);
  for (std::size_t i = 0; i < code.size(); ++i) code[i] = static_cast<std::uint8_t>(i * 5 + 1);
  const std::vector<std::uint8_t> image = firmware::PackImage(code);
  send(FrameSentence("PZLX,R,DBG,103,5,,0,,0,,0"));
  ASSERT_TRUE(loop.RunUntil([&] { return lines.Seen("wait for firmware upgrade"); }, kDeadline));
  // Only the first two blocks are sent; the hang-up comes before any more are needed.
  send(std::string(image.begin(), image.begin() + 263));
  ASSERT_TRUE(loop.RunUntil([&] { return lines.replies.size() == 1; }, kDeadline));
  send(std::string(image.begin() + 263, image.begin() + 526));
  // The answer to block 2 first, then the hang-up.
  ASSERT_TRUE(loop.RunUntil([&] { return !errors.empty(); }, kDeadline));
  EXPECT_EQ(lines.replies, (std::vector<long>{1, 2}));
  // OnError reports a bit mask; the hang-up bit must be set in the first error seen.
  EXPECT_TRUE(errors.front() & comm::kCeHangUp);
  port.Close();
  // No signal is sent, so the simulator must exit on its own after the hang-up.
  EXPECT_EQ(sim.Wait(kDeadline).value_or(-1), 0);
}

TEST(SimProgram, AHostThatDiesLeavesNoExclusiveFlagBehind) {
  ChildProcess sim(Sim({"--quiet"}));
  const std::string first = sim.FirstLine(kDeadline);
  ASSERT_EQ(first.rfind("port: /dev/pts/", 0), 0u) << first;
  const std::string path = first.substr(6);

  const auto exclusiveFlag = [&] {
    // Without root, open fails with EBUSY while the exclusive flag is set; O_NONBLOCK keeps the
    // open from waiting on the terminal.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EBUSY ? 1 : -1;  // not root: the flag keeps us out
    int flag = -1;
    // If the ioctl fails, the flag stays -1, which no expectation accepts.
    ioctl(fd, TIOCGEXCL, &flag);
    close(fd);
    return flag;
  };

  // While the tool holds the port its flag stays (only root gets in to look).
  comm::LoopDispatcher loop;
  comm::TComm tool(loop);
  tool.SetDeviceName(path);
  tool.Open();
  ASSERT_TRUE(tool.Connected()) << tool.LastOpenError().Message;
  EXPECT_EQ(exclusiveFlag(), 1);
  EXPECT_EQ(exclusiveFlag(), 1);
  tool.Close();

  // A tool killed while it held the port: the flag set, never cleared.
  const int killed = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(killed, 0);
  // The flag is set and the descriptor closed without clearing it, leaving the port as a killed
  // tool would.
  ASSERT_EQ(ioctl(killed, TIOCEXCL), 0);
  close(killed);
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (exclusiveFlag() != 0 && std::chrono::steady_clock::now() < deadline) usleep(10000);
  EXPECT_EQ(exclusiveFlag(), 0);
  EXPECT_EQ(Stop(sim, SIGTERM), 0);
}

TEST(SimProgram, OutputNobodyReadsIsDroppedNotKeptForTheNextHost) {
  ChildProcess sim(Sim({"--quiet"}));
  const std::string first = sim.FirstLine(kDeadline);
  ASSERT_EQ(first.rfind("port: /dev/pts/", 0), 0u) << first;
  // About six idle sentences go out while nobody has the port open.
  usleep(1500 * 1000);
  const int fd = open(first.substr(6).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  int unread = -1;
  // FIONREAD gives the count of bytes waiting to be read on the terminal.
  ASSERT_EQ(ioctl(fd, FIONREAD, &unread), 0);
  // Fewer than 70 bytes means nothing from before the open was kept.
  EXPECT_LT(unread, 70);  // no stale line (at most one fresh one)
  // What comes now is fresh output.
  pollfd arrived{fd, POLLIN, 0};
  // Up to 5 seconds are allowed for new output to arrive after the open.
  EXPECT_EQ(poll(&arrived, 1, 5000), 1);
  close(fd);
  EXPECT_EQ(Stop(sim, SIGTERM), 0);
}

TEST(SimProgram, HelpDocumentsEveryOptionAndFault) {
  // The literal is joined to the program path at compile time, and popen runs the whole command
  // through the shell.
  std::FILE* help = popen(AISFW_SIM_PROGRAM " --help", "r");
  ASSERT_NE(help, nullptr);
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, help) != nullptr) text += buffer;
  EXPECT_EQ(pclose(help), 0);
  for (const char* option : {"--baud", "--firmware", "--serial", "--class", "--language", "--out",
                             "--link", "--seed", "--quiet", "--fault", "--countdown-ms",
                             "--countdown", "--programming-ms", "--give-up-ms"}) {
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
  // The name of every fault listed in FaultDescriptions must appear in the help text.
  for (const FaultDescription& d : FaultDescriptions()) {
    EXPECT_NE(text.find(d.name), std::string::npos) << d.name;
  }
}

}  // namespace
}  // namespace sim
