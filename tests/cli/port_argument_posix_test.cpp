// How --port names are taken on POSIX: device names, paths and the stable
// by-id links.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/port_argument.h"
#include "tests/temp_folder.h"

namespace {

class PortArgument : public ::testing::Test {
 protected:
  TempFolder temp_;
  std::filesystem::path folder_ = temp_.Path();
};

TEST_F(PortArgument, NamesPathsAndStableLinks) {
  namespace fs = std::filesystem;
  EXPECT_TRUE(cli::ResolvePortArgument("auto").automatic);
  EXPECT_EQ(cli::ResolvePortArgument("ttyUSB0").name, "ttyUSB0");
  EXPECT_EQ(cli::ResolvePortArgument("/dev/ttyUSB7").name, "ttyUSB7")
      << "a device straight under /dev is named as the port list names it";
  // A by-id link leads to its adapter's device.
  fs::create_symlink("/dev/null", folder_ / "usb-FTDI_FT232R_A1-if00-port0");
  EXPECT_EQ(cli::ResolvePortArgument((folder_ / "usb-FTDI_FT232R_A1-if00-port0").string()).name,
            "null");
  // Any other device keeps its path, followed through its links.
  std::ofstream(folder_ / "pty");
  fs::create_symlink(folder_ / "pty", folder_ / "link");
  EXPECT_EQ(cli::ResolvePortArgument((folder_ / "link").string()).name, (folder_ / "pty").string());
  // A link that leads nowhere stays as typed, so the error names it.
  fs::create_symlink(folder_ / "gone", folder_ / "dangling");
  EXPECT_EQ(cli::ResolvePortArgument((folder_ / "dangling").string()).name,
            (folder_ / "dangling").string());
}

}  // namespace
