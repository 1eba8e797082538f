// How --port names are taken on Windows: a COM port in any form it is typed,
// named as the port list names it.

#include <gtest/gtest.h>

#include "cli/port_argument.h"

namespace {

TEST(PortArgument, ComPortsInEveryForm) {
  EXPECT_TRUE(cli::ResolvePortArgument("auto").automatic);
  struct Row {
    const char* typed;
    const char* name;
  };
  const Row rows[] = {{"COM3", "COM3"},
                      {"com3", "COM3"},
                      {"\\\\.\\COM10", "COM10"},
                      {"\\\\?\\COM4", "COM4"},
                      {"CNCA0", "CNCA0"}};
  for (const Row& row : rows) {
    const cli::PortArgument port = cli::ResolvePortArgument(row.typed);
    EXPECT_FALSE(port.automatic) << row.typed;
    EXPECT_EQ(port.name, row.name) << row.typed;
  }
}

}  // namespace
