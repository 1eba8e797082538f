#pragma once
// TForm1 on Windows: the wizard's window in plain Win32, on the same core
// as the Qt window. It owns the child windows, the three timers, the
// hand-over of the serial port's events and the device-change notices; the
// wizard core owns everything else and decides everything. The window
// mirrors the core's controls (upgrade::WizardView) and forwards what the
// user does to the core's handlers. Its places, fonts and colours are the
// shared layout's (layout/form_layout.h).
//
// A page is a set of child windows shown and hidden together. Texts and
// pictures are drawn by the window (owner-drawn) over a backdrop it paints
// itself, so they sit on the same pictures as in the Qt window.

#include <windows.h>

#include <array>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "app/upgrade_progress.h"
#include "layout/form_layout.h"
#include "upgrade/controls.h"
#include "upgrade/wizard_events.h"
#include "upgrade/wizard_view.h"
#include "win32/pictures.h"
#include "win32/window_dispatcher.h"
#include "wizard/wizard.h"

namespace win32gui {

struct FormSetup {
  // Where the images and the catalogue are: a BinFolder given here is used
  // as it is (--bin); without one the window takes the folder last chosen
  // in it, else the first of the usual places that has a catalogue.
  upgrade::FirmwareFolders folders;
};

class TForm1 final : public upgrade::WizardView, private upgrade::WizardEvents {
 public:
  // Each log pane keeps this many of its newest lines, each cut to
  // kLogLineLength characters.
  static constexpr std::size_t kLogLines = 5000;
  static constexpr std::size_t kLogLineLength = 1000;

  TForm1(HINSTANCE instance, FormSetup setup);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Window() const { return window_; }
  // The keys of the window (F12), for the message loop.
  HACCEL Accelerators() const { return accelerators_; }

  // upgrade::WizardView
  void ControlChanged(upgrade::Control control, const upgrade::ControlState& state) override;
  void AppendLog(upgrade::LogPane pane, std::string_view line) override;
  upgrade::MessageAnswer ShowMessage(const upgrade::MessageBox& box) override;
  void TimerChanged(upgrade::TimerId timer, bool enabled) override;

 private:
  // upgrade::WizardEvents
  void QuestionReady(const upgrade::VersionQuestion& question) override;
  void BlockSent(const upgrade::SentBlock& block) override;
  void PartFinished(int part) override;
  void RunEnded(const upgrade::RunEnd& end) override;

  enum class Kind : std::uint8_t {
    Label,
    Button,
    Toggle,
    Radio,
    PortList,
    BaudList,
    Edit,
    Progress,
    Pages,
    Picture,
    StatusPanel
  };
  struct Binding {
    HWND window = nullptr;
    Kind kind = Kind::Label;
    upgrade::ControlState state;
    int statusPart = 0;                  // StatusPanel
    const std::vector<Image>* images{};  // Picture
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);

  // Building the window (form1_layout.cpp).
  void BuildControls();
  HWND MakeChild(const wchar_t* windowClass, DWORD style, layout::Region region, int page,
                 layout::Rect rect, int id, DWORD exStyle = 0);
  void BuildLogPanes();
  void BuildMenu();
  // The backdrop of the page shown: the header, the background picture,
  // the frame, the page's own decorations, the log area.
  void PaintBackdrop();
  // The layout's font at the window's DPI.
  HFONT Font(layout::Font font, bool underline = false);
  // The layout's places, sizes and fonts at the window's DPI
  // (win32/dpi.h).
  int Scaled(int pixels) const;
  RECT ScaledRect(layout::Rect rect) const;
  // The pictures, the backdrop bitmap and every child made again at `dpi`,
  // the window moved to `suggested` (a move to a monitor of another DPI).
  void ChangeDpi(int dpi, const RECT& suggested);
  // Puts the children where the layout says, at the window's DPI.
  void PlaceChildren();
  void MakeBackdrop();
  HFONT MakeLogFont() const;

  // Drawing the owner-drawn children.
  void DrawItem(const DRAWITEMSTRUCT& item);
  void DrawLabel(const DRAWITEMSTRUCT& item, int id);
  void DrawButton(const DRAWITEMSTRUCT& item, int id);
  void DrawPicture(const DRAWITEMSTRUCT& item, int id);
  void CopyBackdrop(HDC dc, HWND child);
  // What is behind each control's text, at its darkest: the colour its
  // text is kept readable on.
  void FindBackdrops();
  HBRUSH ColourFor(HDC dc, HWND child);

  // The core, made for the firmware folder (again when it changes).
  void MakeCore();
  void ShowVisibility();
  bool RegionShown(layout::Region region, int page) const;
  void Resync(upgrade::Control control);
  void OnCommand(int id, int code);
  // The lists' text and selection, when set from outside (WM_SETTEXT,
  // CB_SETCURSEL) without a notice, told to the core before it uses them.
  void SyncLists();
  // Puts the user's own port and baud rate back after the core refilled
  // the lists (Start, the manual mode, a device plugged in or out), when
  // the port is still listed.
  void KeepUserChoice();
  void RunTimer(int index);
  void ShowTransferDetails();
  // Clears the transfer's details and the line on the last run: a new run
  // starts.
  void ForgetLastRun();
  void SetLastRunLine(const std::string& line);
  void OnDeviceChange();
  void OpenMakerWebAddress();
  void ShowLogPanes(bool show);
  bool LogPanesShown() const { return logPanesShown_; }
  void SaveLogPanesAs();
  bool SaveLogPanes(const std::filesystem::path& path, std::string& error) const;
  void ChooseFirmwareFolder();
  bool UseFirmwareFolder(const std::filesystem::path& folder, bool remember);
  void ShowFirmwareFolder();
  std::wstring NotesFor(const upgrade::MessageBox& box);
  std::wstring DeviceLeftNote() const;

  Binding& Bound(upgrade::Control control) { return controls_[static_cast<std::size_t>(control)]; }
  const Binding& Bound(upgrade::Control control) const {
    return controls_[static_cast<std::size_t>(control)];
  }

  HINSTANCE instance_;
  FormSetup setup_;
  HWND window_ = nullptr;
  HACCEL accelerators_ = nullptr;
  HMENU menu_ = nullptr;
  HDEVNOTIFY deviceNotice_ = nullptr;
  std::unique_ptr<comm::PortEnumerator> ports_;
  upgrade::SystemWizardClock clock_;

  std::array<Binding, upgrade::kControlCount> controls_{};
  std::array<layout::Rgb, upgrade::kControlCount> behind_{};
  std::array<bool, upgrade::kTimerCount> timerOn_{};
  std::array<HWND, 2> logPanes_{};
  std::array<std::deque<std::wstring>, 2> logLines_{};
  std::array<long long, 2> logLinesWritten_{};
  bool logPanesShown_ = false;
  HWND folderLabel_ = nullptr;
  HWND folderButton_ = nullptr;
  HWND transferTime_ = nullptr;
  HWND overallCaption_ = nullptr;
  HWND overallBar_ = nullptr;
  HWND overallPercent_ = nullptr;
  HWND lastRun_ = nullptr;
  bool overallShown_ = false;
  // Set while the window shows the core's state: no notice of a child is
  // the user's then.
  bool showingCore_ = false;
  bool askingToExit_ = false;
  bool failureArmed_ = true;

  // Where each child made from the layout goes (in client coordinates at
  // 96 DPI), so that a change of DPI can place it again.
  struct Placed {
    HWND window;
    layout::Rect rect;
    int itemHeight;  // a combo box's, else 0
  };
  std::vector<Placed> placed_;
  int dpi_ = 96;

  std::vector<Image> company_;
  std::vector<Image> toDevice_;
  std::vector<Image> twoWay_;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  HDC backdrop_ = nullptr;  // a memory DC of the whole client, log area included
  HBITMAP backdropBitmap_ = nullptr;
  HGDIOBJ backdropOld_ = nullptr;
  std::map<std::tuple<int, bool, bool>, HFONT> fonts_;
  HFONT logFont_ = nullptr;
  HBRUSH pageBrush_ = nullptr;
  HBRUSH readOnlyBrush_ = nullptr;
  HBRUSH skyBrush_ = nullptr;

  std::optional<std::string> userPort_;
  std::optional<int> userBaud_;
  std::filesystem::path firmwareFolder_;
  app::UpgradeProgress progress_;

  // Destroyed in reverse order: the core (which closes the port) before the
  // dispatcher it posts to.
  WindowDispatcher dispatcher_;
  std::unique_ptr<wizard::Wizard> wizard_;
};

}  // namespace win32gui
