// Windows: the console's input buffer, its pending key presses counted and
// then emptied with FlushConsoleInputBuffer. Input from a file or a pipe
// is left alone: it was not typed ahead.

#include <windows.h>

#include <iterator>

#include "cli/terminal_input.h"

namespace cli {

std::size_t DiscardTypedAhead() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (in == INVALID_HANDLE_VALUE || GetConsoleMode(in, &mode) == 0) return 0;
  // Only key presses that give a character count: the buffer also holds
  // key releases, focus and mouse events.
  std::size_t typed = 0;
  INPUT_RECORD records[64];
  DWORD pending = 0;
  if (GetNumberOfConsoleInputEvents(in, &pending) != 0 && pending > 0) {
    DWORD read = 0;
    if (PeekConsoleInputW(in, records, static_cast<DWORD>(std::size(records)), &read) != 0) {
      for (DWORD i = 0; i < read; ++i) {
        const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
        if (records[i].EventType == KEY_EVENT && key.bKeyDown && key.uChar.UnicodeChar != 0) {
          typed += key.wRepeatCount;
        }
      }
    }
  }
  FlushConsoleInputBuffer(in);
  return typed;
}

}  // namespace cli
