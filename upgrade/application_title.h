#pragma once
// The program's name as every front end shows it: window and message-box
// captions, the console title, and the command line's error prefix.

#include <string_view>

namespace upgrade {

inline constexpr std::string_view kApplicationTitle = "ZELO AIS Class A Firmware Update";

}  // namespace upgrade
