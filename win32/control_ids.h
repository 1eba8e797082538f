#pragma once
// The window's child-window ids: each control of the core by its place in
// upgrade::Control, the window's own parts after them. Automation (and the
// tests) find a control with GetDlgItem(window, ControlId(control)).

#include <cstddef>

#include "upgrade/controls.h"

namespace win32gui {

inline constexpr int kFirstControlId = 1000;
constexpr int ControlId(upgrade::Control control) {
  return kFirstControlId + static_cast<int>(control);
}

// The window's own parts.
enum ExtraId : int {
  kFirstExtraId = kFirstControlId + static_cast<int>(upgrade::kControlCount),
  kLogoId = kFirstExtraId,
  kStatusBarId,
  kFirmwareFolderLabelId,
  kFirmwareFolderButtonId,
  kTransferTimeId,
  kOverallCaptionId,
  kOverallBarId,
  kOverallPercentId,
  kLastRunId,
  kMemoTxId,
  kMemoRxId,
};

// The menu's and the keys' commands.
enum CommandId : int {
  kShowLogPanesCommand = 3000,
  kSaveLogPanesCommand,
  kChooseFolderCommand,
};

// The window's class name, for FindWindow.
inline constexpr wchar_t kWindowClass[] = L"TForm1";

}  // namespace win32gui
