/*
 * Main window of the upgrade wizard. It builds Qt widgets bound to the core's Control ids and
 * creates a wizard::Wizard, which drives them through ControlChanged, TimerChanged, AppendLog and
 * ShowMessage. Button clicks, list edits, timer ticks and port hot-plug notices are passed back
 * into the core. Around the core it keeps the firmware folder (given, remembered in settings, or
 * searched for). It also tracks the transfer for the progress display and the exit warning, and
 * saves the log panes when a run fails. MakeCore rebuilds the core when the folder changes, while
 * the widgets and their handlers stay.
 */
#include "app/form1.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSettings>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

#include "app/contrast.h"
#include "app/firmware_folder.h"
#include "app/firmware_folder_dialog.h"
#include "app/pictures.h"
#include "app/qt_dispatcher.h"
#include "app/run_summary.h"
#include "app/widgets.h"
#include "comm/system_ports.h"
#include "text/display_text.h"

namespace app {

using upgrade::Control;
using upgrade::ControlState;
using upgrade::Stage;
using upgrade::WizardOutcome;

namespace {

// Settings key of the remembered firmware folder: read once in the constructor, written by
// UseFirmwareFolder when asked to remember.
const char* const kFolderKey = "firmwareFolder";

QString Text(std::string_view text) {
  // The length is passed explicitly, so the view need not be null-terminated.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString PathText(const std::filesystem::path& path) {
  return QString::fromStdString(text::DisplayText(path.string()));
}

// A colour as the core stores it (0x00BBGGRR); black is the control's own
// text colour.
QColor TextColour(upgrade::Colour colour, const QColor& base) {
  if (colour == upgrade::kBlack) return base;
  // Example: 0x000080FF gives red 0xFF, green 0x80, blue 0x00.
  return {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
          static_cast<int>((colour >> 16) & 0xFF)};
}

// Sets a label's text colour, made readable on what is behind it; greyed
// (disabled) text stays readable too.
void SetTextColour(QWidget* widget, const QColor& colour, const QColor& backdrop) {
  // Without a valid backdrop the colour is used as given, and the disabled colour is left alone.
  const QColor shown = backdrop.isValid() ? ReadableOn(colour, backdrop) : colour;
  QPalette palette = widget->palette();
  // No palette change when the active colour already matches, so a state the core sends again
  // costs no repaint.
  if (palette.color(QPalette::Active, QPalette::WindowText) == shown) return;
  palette.setColor(QPalette::Active, QPalette::WindowText, shown);
  palette.setColor(QPalette::Inactive, QPalette::WindowText, shown);
  if (backdrop.isValid()) {
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     ReadableOn(QColor(0x9A, 0xA5, 0xB1), backdrop));
  }
  widget->setPalette(palette);
}

// `selected`: the entry the core selected when last shown. True when the
// items were rebuilt.
bool MirrorList(QComboBox* combo, const ControlState& state, int& selected) {
  // The list is rebuilt only when its texts differ, so a repeated state neither clears the combo
  // nor loses an edit in progress.
  QStringList items;
  for (const std::string& item : state.items) items << Text(item);
  QStringList shown;
  for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
  const bool rebuilt = items != shown;
  if (rebuilt) {
    combo->clear();
    combo->addItems(items);
  }
  const QString text = Text(state.text);
  if (combo->isEditable()) {
    // A pick or an edit of the user's own changes the text only; the
    // selection follows the core's when the core selects.
    const bool select = rebuilt || state.value != selected;
    // A value outside the list is not applied to an editable combo; only its text is set.
    if (select && state.value >= 0 && state.value < combo->count()) {
      combo->setCurrentIndex(state.value);
    }
    if (combo->currentText() != text) combo->setEditText(text);
  } else {
    // A value at or past the item count clears the selection.
    combo->setCurrentIndex(state.value < combo->count() ? state.value : -1);
    // The stored text shows while nothing is selected (the list is empty
    // until Start).
    combo->setPlaceholderText(text);
  }
  // Remembered so the next call reselects only when the core's value has moved.
  selected = state.value;
  return rebuilt;
}

// Outcomes after which the log is worth keeping: the run failed.
bool IsFailure(WizardOutcome outcome) {
  // Any value outside the listed outcomes falls through to the final return and counts as a
  // failure.
  switch (outcome) {
    case WizardOutcome::None:
    case WizardOutcome::ForceDeclined:
    case WizardOutcome::Declined:
    case WizardOutcome::Cancelled:
    case WizardOutcome::Finished:
      return false;
    case WizardOutcome::NoPorts:
    case WizardOutcome::DetectFailed:
    case WizardOutcome::OpenFailed:
    case WizardOutcome::ConnectTimeout:
    case WizardOutcome::InfoTimeout:
    case WizardOutcome::Identification:
    case WizardOutcome::MissingImage:
    case WizardOutcome::InvalidImage:
    case WizardOutcome::MissingCatalogue:
    case WizardOutcome::TransmissionErrors:
    case WizardOutcome::IncorrectBlockCount:
    case WizardOutcome::SendFailed:
    case WizardOutcome::ProgrammingFailed:
    case WizardOutcome::ChecksumError:
    case WizardOutcome::HungUp:
    case WizardOutcome::UnexpectedPart:
      return true;
  }
  return true;
}

std::unique_ptr<QSettings> OpenSettings(const QString& file) {
  // A file given in the setup is used as an INI file; otherwise a per-user INI file is used, under
  // "aisfw" / "aisfw-gui".
  if (!file.isEmpty()) return std::make_unique<QSettings>(file, QSettings::IniFormat);
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "aisfw",
                                     "aisfw-gui");
}

}  // namespace

// Each dependency comes from the setup when given; otherwise the form makes and owns one (the own*
// members), and the plain pointer points at whichever exists. The pointers read the own* members,
// so those must be declared before them.
TForm1::TForm1(FormSetup setup)
    : setup_(std::move(setup)),
      ownPorts_(setup_.ports == nullptr ? SystemPortEnumerator() : nullptr),
      ports_(setup_.ports != nullptr ? setup_.ports : ownPorts_.get()),
      ownDescriber_(setup_.describer == nullptr ? SystemPortDescriber() : nullptr),
      describer_(setup_.describer != nullptr ? setup_.describer : ownDescriber_.get()),
      ownClock_(setup_.clock == nullptr ? std::make_unique<upgrade::SystemWizardClock>() : nullptr),
      clock_(setup_.clock != nullptr ? setup_.clock : ownClock_.get()),
      settings_(OpenSettings(setup_.settingsFile)),
      openUrl_(setup_.openUrl ? setup_.openUrl
                              : [](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      dispatcher_(std::make_unique<QtDispatcher>()) {
  // 1. The controls, as stored, and the timers the core switches.
  BuildControls();
  // Timers and actions must exist before MakeCore: ControlChanged switches folderAction_, and the
  // core switches timers from the start.
  BuildTimers();
  BuildActions();
  // 9. The program folder: the executable's, unless the caller chose one.
  if (setup_.folders.ProgramFolder.empty()) {
    setup_.folders.ProgramFolder = QCoreApplication::applicationDirPath().toStdString();
  }
  // The firmware folder: given, else remembered, else found.
  std::error_code ec;
  // A folder given in the setup wins and is made absolute. A remembered folder is taken only while
  // it is still a directory. Otherwise the candidates are searched.
  if (!setup_.folders.BinFolder.empty()) {
    firmwareFolder_ = std::filesystem::absolute(setup_.folders.BinFolder, ec);
  } else if (const QString chosen = settings_->value(kFolderKey).toString();
             !chosen.isEmpty() && std::filesystem::is_directory(chosen.toStdString(), ec)) {
    firmwareFolder_ = chosen.toStdString();
  } else {
    firmwareFolder_ = FindFirmwareFolder(
        FirmwareFolderCandidates(setup_.folders.ProgramFolder, std::filesystem::current_path(ec)));
  }
  // 2.-8. The core: status texts, the serial port (its event hand-over goes
  // through the dispatcher), the port lists, the pages reset to the
  // checklist, the wizard state reset, the sentence library with its AIS
  // tables. It shows its controls as it sets them.
  MakeCore();
  // Handlers are connected once and reach the core through wizard_, so they keep working after
  // MakeCore replaces it.
  ConnectHandlers();
  if (setup_.watchHotplug) {
    // Hot-plug notices arrive through the dispatcher and go to OnDeviceChange; hotplug_ holds the
    // watch.
    hotplug_ = WatchPorts(*dispatcher_, *ports_, [this] { OnDeviceChange(); },
                          {setup_.hotplugMode, setup_.hotplugRescan});
  }
  // 10. The caption (the title texts and the logo came with the controls).
  setWindowTitle(Text(upgrade::kWindowCaption));
  // No maximise button; together with the fixed size from ShowLogPanes, the window cannot be
  // enlarged.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // 11. The client height that leaves the log area out of view; the window
  // cannot be resized.
  ShowLogPanes(false);
}

TForm1::~TForm1() = default;

upgrade::FirmwareFolders TForm1::Folders() const {
  // The setup's folders, with BinFolder replaced by the chosen firmware folder. Both the core and
  // ImageBlockCount resolve images through this.
  upgrade::FirmwareFolders folders = setup_.folders;
  folders.BinFolder = firmwareFolder_;
  return folders;
}

void TForm1::MakeCore() {
  // The old core is destroyed before the new one is built on the same dispatcher, ports and view.
  wizard_.reset();
  wizard_ = std::make_unique<wizard::Wizard>(
      wizard::WizardSetup{*dispatcher_, *ports_, *this, *clock_, Folders(), nullptr, this});
  // Every control shows the core's state, including those it did not change.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const auto control = static_cast<Control>(i);
    // Relies on controls_ holding one binding per Control, in enum order.
    ControlChanged(control, wizard_->Screen().State(control));
  }
  // A new core starts with no progress, and the folder label is brought up to date.
  progress_.Reset();
  ShowFirmwareFolder();
}

QWidget* TForm1::ControlWidget(Control control) const {
  // Indexed by the enum value, with no bounds check.
  return controls_[static_cast<std::size_t>(control)].widget;
}

QTimer* TForm1::Timer(upgrade::TimerId timer) const {
  return timers_[static_cast<std::size_t>(timer)];
}

// ---- the core's view ---------------------------------------------------------

void TForm1::ControlChanged(Control control, const ControlState& state) {
  Binding& binding = controls_[static_cast<std::size_t>(control)];
  QWidget* widget = binding.widget;
  // What the core shows is no user action: no handler may run for it.
  const QSignalBlocker block(widget);
  // Visibility and enabling apply to every widget; the rest depends on its kind, and a kind not
  // listed gets nothing more.
  widget->setVisible(state.visible);
  widget->setEnabled(state.enabled);
  const QString text = Text(state.text);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
    SetTextColour(label, TextColour(state.colour, binding.base), binding.backdrop);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
    if (button->isCheckable()) button->setChecked(state.down);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // The describer is asked only when the port list was rebuilt, not on every state.
    if (MirrorList(combo, state, binding.selected) && control == Control::cbxComPort) {
      DescribePorts();
    }
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    if (edit->text() != text) edit->setText(text);
  } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
    // Held within the bar's range.
    bar->setValue(std::clamp(state.value, bar->minimum(), bar->maximum()));
  } else if (auto* pages = qobject_cast<QStackedWidget*>(widget)) {
    pages->setCurrentIndex(state.value);
    if (control == Control::PageControlFirmwareUpgradeStage) {
      // The firmware folder is chosen between runs, on the checklist.
      const bool checklist = state.value == static_cast<int>(upgrade::Page::TabSheetStart);
      // Matches UseFirmwareFolder, which refuses a folder off the checklist page.
      folderAction_->setEnabled(checklist);
    }
  } else if (auto* picture = qobject_cast<PictureBox*>(widget)) {
    picture->SetImage(state.value);
  }
}

void TForm1::AppendLog(upgrade::LogPane pane, std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  QString shown = Text(text::DisplayText(line));
  // Lines longer than kLogLineLength characters are cut to that length, and " [...]" is added.
  if (shown.size() > kLogLineLength) shown = shown.left(kLogLineLength) + " [...]";
  const auto index = static_cast<std::size_t>(pane);
  // The pane keeps its newest kLogLines lines (setMaximumBlockCount).
  logPanes_[index]->appendPlainText(QTime::currentTime().toString("HH:mm:ss.zzz ") + shown);
  // Counts every line appended, including those the pane later drops; SaveLogPanes reports the
  // difference.
  ++logLinesWritten_[index];
}

upgrade::MessageAnswer TForm1::ShowMessage(const upgrade::MessageBox& box) {
  QMessageBox dialog(this);
  // An empty caption shows the application's name.
  dialog.setWindowTitle(box.caption.empty() ? QCoreApplication::applicationName()
                                            : Text(box.caption));
  dialog.setTextFormat(Qt::PlainText);
  // NotesFor clears the flags it reads, so it runs once per box.
  dialog.setText(Text(box.text) + NotesFor(box));
  switch (box.icon) {
    case upgrade::MessageIcon::None:
      dialog.setIcon(QMessageBox::NoIcon);
      break;
    case upgrade::MessageIcon::Error:
      dialog.setIcon(QMessageBox::Critical);
      break;
    case upgrade::MessageIcon::Warning:
      dialog.setIcon(QMessageBox::Warning);
      break;
  }
  // Only OkCancel offers Cancel. Any result other than Ok, such as closing the box, answers
  // Cancel.
  dialog.setStandardButtons(box.buttons == upgrade::MessageButtons::OkCancel
                                ? QMessageBox::Ok | QMessageBox::Cancel
                                : QMessageBox::Ok);
  dialog.setDefaultButton(QMessageBox::Ok);
  // Modal, in a nested event loop: the timers and the port's events go on
  // being handled while the box is open, as the core expects.
  return dialog.exec() == QMessageBox::Ok ? upgrade::MessageAnswer::Ok
                                          : upgrade::MessageAnswer::Cancel;
}

QString TForm1::NotesFor(const upgrade::MessageBox& box) {
  QString notes;
  // The exit question is the first box after the window asked to close.
  if (std::exchange(askingToExit_, false)) {
    const QString left = DeviceLeftNote();
    if (!left.isEmpty()) notes += "\n\n" + left;
    return notes;
  }
  // Questions carry no notes and leave a pending failure for the next box.
  if (box.buttons == upgrade::MessageButtons::OkCancel) return notes;  // a question
  // A failure's box comes right after the core told the run's end.
  if (!failureToNote_) return notes;
  // Taking the failure clears it, so the log is saved once per failure. RunEnded's queued reset
  // drops it when no box follows in the same turn of the event loop.
  const WizardOutcome outcome = std::exchange(failureToNote_, std::nullopt)->outcome;
  if (outcome == WizardOutcome::MissingImage || outcome == WizardOutcome::MissingCatalogue) {
    // The searched folder is named only for a missing image or catalogue.
    notes += "\nFirmware folder searched: " + PathText(firmwareFolder_);
  }
  // The log as it stands, for a bug report.
  const QString folder =
      !setup_.logFolder.isEmpty()
          ? setup_.logFolder
          : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                "/aisfw-gui/logs";
  // The name is stamped to the second, so two failures within one second write to the same path.
  const QString path = QDir(folder).filePath(
      QString("aisfw-gui-%1.log").arg(QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss")));
  QString error;
  // When mkpath fails the error stays empty, and the note says the folder cannot be made;
  // lastSavedLog_ records a saved path.
  if (QDir().mkpath(folder) && SaveLogPanes(path, error)) {
    lastSavedLog_ = path;
    notes += "\n\nThe log was saved to " + path;
  } else {
    notes += "\n\nThe log could not be saved to " + path + ": " +
             (error.isEmpty() ? QString("the folder cannot be made") : error);
  }
  return notes;
}

QString TForm1::DeviceLeftNote() const {
  // With no transfer in progress the note is empty, and the exit box is left as the core wrote it.
  if (!transfer_.active) return {};
  QString where;
  // betweenParts is set when part 1 finishes. Part 2 is named the application, and any other part
  // the kernel: part 1, block 40 of 120, reads "part-way through its kernel (block 40 of 120)".
  if (transfer_.betweenParts) {
    where = "with its new kernel and no application";
  } else {
    where = QString("part-way through its %1 (block %2 of %3)")
                .arg(transfer_.part == 2 ? "application" : "kernel")
                .arg(transfer_.block)
                .arg(transfer_.total);
  }
  return "The upgrade is not finished: exiting now leaves the device " + where +
         ", and it must be upgraded again.";
}

void TForm1::TimerChanged(upgrade::TimerId timer, bool enabled) {
  QTimer* t = Timer(timer);
  Tick& tick = ticks_[static_cast<std::size_t>(timer)];
  // The new generation makes any tick already queued stale, and clearing `queued` lets the next
  // timeout queue afresh.
  ++tick.generation;
  tick.queued = false;
  if (enabled) {
    // The interval is divided by timerSpeedUp: 1000 ms with a speed-up of 10 becomes 100 ms.
    t->start(upgrade::TimerInterval(timer) / setup_.timerSpeedUp);  // a fresh interval
  } else {
    t->stop();
  }
}

void TForm1::QueueTick(upgrade::TimerId timer) {
  Tick& tick = ticks_[static_cast<std::size_t>(timer)];
  // At most one tick per timer waits in the queue; timeouts that come while one waits are merged
  // into it.
  if (tick.queued) return;
  tick.queued = true;
  // The core's TimerFired runs later from the event loop, not inside the timeout signal, and
  // carries the generation it was queued under.
  QMetaObject::invokeMethod(
      this, [this, timer, generation = tick.generation] { RunTick(timer, generation); },
      Qt::QueuedConnection);
}

void TForm1::RunTick(upgrade::TimerId timer, unsigned generation) {
  Tick& tick = ticks_[static_cast<std::size_t>(timer)];
  if (generation != tick.generation) return;  // stopped or restarted since
  tick.queued = false;
  // TimerFired may itself stop or restart timers, which bumps the generation again.
  wizard_->TimerFired(timer);
  if (timer == upgrade::TimerId::TimerUpgrade) {
    // The elapsed time moves on while the device is waited for.
    progress_.Refresh(UpgradeProgress::Clock::now());
    ShowTransferDetails();
  }
}

// ---- the core's events -----------------------------------------------------------

void TForm1::Connected(const upgrade::ConnectionPoint&) { connected_ = true; }

void TForm1::QuestionReady(const upgrade::VersionQuestion& question) {
  // A question whose version is not known is ignored.
  if (!question.known) return;
  // The application's size is known before the kernel starts, so the
  // overall progress counts both parts from the first block.
  progress_.SetApplicationBlocks(question.part == 2
                                     ? std::optional(question.blocks)
                                     : ImageBlockCount(Folders().Resolve(question.imageName)));
}

void TForm1::BlockSent(const upgrade::SentBlock& block) {
  AppendLog(upgrade::LogPane::MemoTX, SentBlockLine(block));
  // The block is held at the total, so the exit note never names a block past it; betweenParts is
  // false while blocks are sent.
  transfer_ = {true, block.part, std::min(block.block, block.total), block.total, false};
  progress_.BlockSent(block, UpgradeProgress::Clock::now());
  ShowTransferDetails();
}

void TForm1::PartFinished(int part) {
  if (part == 1) transfer_.betweenParts = true;
  progress_.PartFinished(part);
  ShowTransferDetails();
}

void TForm1::RunEnded(const upgrade::RunEnd& end) {
  // With the transfer cleared, exiting no longer warns, and Open port may clear the next run's
  // view.
  transfer_ = {};
  connected_ = false;
  progress_.RunEnded(end);
  ShowTransferDetails();
  runSummary_->setText(QString::fromStdString(RunSummaryLine(end)));
  runSummary_->setToolTip(runSummary_->text());
  // Kept only for failures that carry a message, and only until the queued reset runs, so just a
  // box the core shows straight after this picks it up.
  if (IsFailure(end.outcome) && !end.message.empty()) {
    failureToNote_ = end;
    QMetaObject::invokeMethod(
        this, [this] { failureToNote_.reset(); }, Qt::QueuedConnection);
  }
}

void TForm1::ForgetLastRun() {
  progress_.Reset();
  transfer_ = {};
  runSummary_->clear();
  runSummary_->setToolTip({});
  ShowTransferDetails();
}

void TForm1::ShowTransferDetails() {
  transferTime_->setText(QString::fromStdString(progress_.TimeText()));
  const std::optional<int> overall = progress_.OverallPercent();
  // Caption, bar and percent are shown or hidden together, depending on whether an overall percent
  // is known.
  for (QWidget* w : {static_cast<QWidget*>(overallCaption_), static_cast<QWidget*>(overallBar_),
                     static_cast<QWidget*>(overallPercent_)}) {
    w->setVisible(overall.has_value());
  }
  if (overall) {
    overallBar_->setValue(*overall);
    overallPercent_->setText(QString("%1%").arg(*overall));
  }
}

// ---- the user's actions ---------------------------------------------------------

void TForm1::ConnectHandlers() {
  const auto button = [this](Control control) {
    return qobject_cast<QAbstractButton*>(ControlWidget(control));
  };
  connect(button(Control::SpeedButtonStart), &QAbstractButton::clicked, this, [this] {
    // The last run is cleared before the core starts, and the user's port and baud are reapplied
    // after it has rebuilt its lists.
    ForgetLastRun();
    wizard_->SpeedButtonStartClick();
    KeepUserChoice();
  });
  connect(button(Control::SpeedButtonCancel), &QAbstractButton::clicked, this,
          [this] { wizard_->SpeedButtonCancelClick(); });
  connect(button(Control::SpeedButtonFrmUpgFinish), &QAbstractButton::clicked, this,
          [this] { wizard_->SpeedButtonFrmUpgFinishClick(); });
  connect(button(Control::SpeedButtonFrmVerWantToContinueYes), &QAbstractButton::clicked, this,
          [this] { wizard_->SpeedButtonFrmVerWantToContinueYesClick(); });
  connect(button(Control::SpeedButtonFrmVerWantToContinueNo), &QAbstractButton::clicked, this,
          [this] { wizard_->SpeedButtonFrmVerWantToContinueNoClick(); });
  // Both Exit buttons close the window, which asks first.
  for (const Control exit : {Control::SpeedButtonExit1, Control::SpeedButtonExit}) {
    // close() goes through closeEvent, so the core's exit question is asked.
    connect(button(exit), &QAbstractButton::clicked, this, &QWidget::close);
  }
  for (const auto& mode : {std::pair{Control::RadioButtonConnectionModeManual, false},
                           std::pair{Control::RadioButtonConnectionModeAuto, true}}) {
    // A named copy: clang 14 cannot capture a structured binding.
    const bool automatic = mode.second;
    connect(button(mode.first), &QAbstractButton::clicked, this, [this, automatic] {
      // Both radios are resynced, because the core decides which one is down. A manual choice
      // reapplies the user's port and baud.
      wizard_->RadioButtonConnectionModeAutoClick(automatic);
      Resync(Control::RadioButtonConnectionModeManual);
      Resync(Control::RadioButtonConnectionModeAuto);
      if (!automatic) KeepUserChoice();
    });
  }
  connect(button(Control::OpenPort), &QAbstractButton::clicked, this, [this] {
    // The last run is cleared only while not connected. OpenPort is resynced because a click may
    // have toggled it on its own.
    if (!connected_) ForgetLastRun();
    wizard_->OpenPortClick();
    Resync(Control::OpenPort);
  });

  // Signals are blocked while the core shows its state: what arrives here
  // is the user's.
  auto* port = qobject_cast<QComboBox*>(ControlWidget(Control::cbxComPort));
  connect(port, &QComboBox::editTextChanged, this, [this](const QString& text) {
    // userPort_ and userBaud_ keep the user's latest choices, so KeepUserChoice can restore them
    // after the core rewrites the lists.
    userPort_ = text;
    wizard_->cbxComPortChange(text.toStdString());
  });
  auto* baud = qobject_cast<QComboBox*>(ControlWidget(Control::cbxBaudRate));
  connect(baud, &QComboBox::currentIndexChanged, this, [this](int entry) {
    userBaud_ = entry;
    wizard_->cbxBaudRateChange(entry);
  });

  for (std::size_t i = 0; i < timers_.size(); ++i) {
    const auto timer = static_cast<upgrade::TimerId>(i);
    // Timeouts only queue ticks; RunTick does the work.
    connect(timers_[i], &QTimer::timeout, this, [this, timer] { QueueTick(timer); });
  }
}

// Puts the widget back to the core's state, undoing any change the click made that the core did
// not.
void TForm1::Resync(Control control) { ControlChanged(control, wizard_->Screen().State(control)); }

void TForm1::KeepUserChoice() {
  // Only on the serial-port page, before Continue is pressed.
  const upgrade::WizardScreen& screen = wizard_->Screen();
  // Nothing is changed off the connect page or once the port is open (OpenPort down).
  if (screen.CurrentPage() != upgrade::Page::TabSheetConnectDevice ||
      screen.State(Control::OpenPort).down)
    return;
  // In automatic mode the core chooses the port.
  if (screen.State(Control::RadioButtonConnectionModeAuto).down) return;
  // The user's port is applied only when it is non-empty and differs from the shown one. It must
  // also still be listed or exist as a device file.
  if (userPort_ && !userPort_->isEmpty() &&
      screen.Text(Control::cbxComPort) != userPort_->toStdString()) {
    // Still valid: listed, or a device file that is there (a typed path).
    const std::string port = userPort_->toStdString();
    const auto& items = screen.State(Control::cbxComPort).items;
    std::error_code ec;
    if (std::find(items.begin(), items.end(), port) != items.end() ||
        std::filesystem::exists(comm::PortDevicePath(port), ec)) {
      wizard_->cbxComPortChange(port);
      Resync(Control::cbxComPort);
    }
  }
  const ControlState& baud = screen.State(Control::cbxBaudRate);
  // The baud entry is applied only when it is within the list and differs from the core's.
  if (userBaud_ && *userBaud_ >= 0 && *userBaud_ < static_cast<int>(baud.items.size()) &&
      baud.value != *userBaud_) {
    wizard_->cbxBaudRateChange(*userBaud_);
  }
}

void TForm1::DescribePorts() {
  auto* combo = qobject_cast<QComboBox*>(ControlWidget(Control::cbxComPort));
  auto* model = qobject_cast<QStandardItemModel*>(combo->model());
  // Asked once per rebuild of the list.
  const std::map<std::string, PortDescription> known = describer_->Describe();
  bool any = false;
  for (int row = 0; row < combo->count(); ++row) {
    const std::string name = combo->itemText(row).toStdString();
    auto found = known.find(name);
    // When the listed text matches no port name, a port whose device path equals it is used; if
    // several match, the last wins.
    if (found == known.end()) {
      for (auto it = known.begin(); it != known.end(); ++it) {
        if (comm::PortDevicePath(it->first) == name) found = it;
      }
    }
    QString detail;
    QString tip;
    if (found != known.end()) {
      const QString product = QString::fromStdString(found->second.product);
      const QString byId = QString::fromStdString(found->second.byId);
      detail = product;
      if (!byId.isEmpty()) {
        const QString link = byId.section('/', -1);
        // The detail is the product, then the last part of the by-id path after three spaces; the
        // tooltip puts them on two lines.
        detail = detail.isEmpty() ? link : detail + "   " + link;
      }
      tip = product.isEmpty() ? byId : (byId.isEmpty() ? product : product + "\n" + byId);
      any = true;
    }
    // Without a standard item model there is no second column, and no tooltips are set.
    if (model != nullptr) {
      auto* item = new QStandardItem(detail);
      item->setEditable(false);
      item->setToolTip(tip);
      model->setItem(row, 1, item);
      if (QStandardItem* first = model->item(row, 0)) first->setToolTip(tip);
    }
  }
  if (auto* view = combo->view(); view != nullptr && any) {
    // The popup is widened only when at least one port was described.
    view->setMinimumWidth(kClientWidth - 120);
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The core asks "Are you sure to exit?" and closes the port on OK.
  askingToExit_ = true;
  const bool close = wizard_->FormClose();
  askingToExit_ = false;
  if (close) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm1::OpenMakerWebAddress() {
  const QString address = Text(upgrade::kMakerWebAddress);
  // openUrl_ may come from the setup; a false result shows the address instead.
  if (openUrl_(QUrl(address))) return;
  // No browser: the address, to copy.
  QMessageBox box(this);
  box.setWindowTitle(QCoreApplication::applicationName());
  box.setIcon(QMessageBox::Information);
  box.setTextFormat(Qt::PlainText);
  box.setText("No web browser could be opened. The maker's web address is:\n\n" + address);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.exec();
}

void TForm1::OnDeviceChange() {
  // Only the serial-port page shows the list (a run keeps its lists: the
  // core ignores the notice then).
  if (wizard_->Screen().CurrentPage() != upgrade::Page::TabSheetConnectDevice) return;
  wizard_->OnDeviceChange();
  // The core may have rebuilt the list, so the user's port and baud are applied again.
  KeepUserChoice();
}

// ---- the firmware folder ---------------------------------------------------------

bool TForm1::UseFirmwareFolder(const std::filesystem::path& folder, bool remember) {
  // The checklist shows only between runs.
  if (wizard_->Screen().CurrentPage() != upgrade::Page::TabSheetStart) return false;
  std::error_code ec;
  // On error, absolute gives an empty path.
  firmwareFolder_ = std::filesystem::absolute(folder, ec);
  if (remember) settings_->setValue(kFolderKey, QString::fromStdString(firmwareFolder_.string()));
  // Settings are synced even when the folder is not remembered.
  settings_->sync();
  // The core reads its folders once: it starts afresh, as at start-up.
  MakeCore();
  return true;
}

void TForm1::ChooseFirmwareFolder() {
  // The dialog opens without blocking and deletes itself on close. If the page has left the
  // checklist before it is accepted, UseFirmwareFolder leaves the folder unchanged.
  auto* dialog = new FirmwareFolderDialog(firmwareFolder_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this,
          [this, dialog] { UseFirmwareFolder(dialog->Folder(), true); });
  dialog->open();
}

void TForm1::ShowFirmwareFolder() {
  const FolderReport report = DescribeFirmwareFolder(firmwareFolder_);
  const QString path = PathText(firmwareFolder_);
  QString state;
  if (!report.catalogueFound) {
    state = "no catalogue Firmware.csv here";
  } else {
    int valid = 0;
    for (const CatalogueEntry& entry : report.entries)
      valid += entry.state == CatalogueEntry::State::Valid ? 1 : 0;
    // For example, "3 of 4 images valid".
    state = QString("%1 of %2 images valid").arg(valid).arg(report.entries.size());
  }
  const QFontMetrics metrics(folderLabel_->font());
  const QString prefix = "Firmware: ";
  const QString suffix = " (" + state + ")";
  // room is the label's current width minus that of the prefix and suffix; the path is elided in
  // the middle to fit.
  const int room = folderLabel_->width() - metrics.horizontalAdvance(prefix + suffix);
  folderLabel_->setText(prefix + metrics.elidedText(path, Qt::ElideMiddle, room) + suffix);
  // The tooltip lists each entry: image and version, then its block count, or its problem when it
  // is not valid.
  QString tip = path;
  for (const CatalogueEntry& entry : report.entries) {
    tip += "\n" + QString::fromStdString(entry.image) + "  " +
           QString::fromStdString(entry.version) + "  " +
           (entry.state == CatalogueEntry::State::Valid ? QString("%1 blocks").arg(entry.blocks)
                                                        : QString::fromStdString(entry.problem));
  }
  folderLabel_->setToolTip(tip);
}

// ---- the log panes ----------------------------------------------------------------

void TForm1::ShowLogPanes(bool show) {
  // The window is taller only while the panes show, and fixed either way.
  setFixedSize(kClientWidth, show ? kLogClientHeight : kClientHeight);
  logPanesAction_->setChecked(show);
}

bool TForm1::SaveLogPanes(const QString& path, QString& error) const {
  QString text;
  const struct {
    upgrade::LogPane pane;
    const char* heading;
  } panes[] = {{upgrade::LogPane::MemoTX, "Sent"}, {upgrade::LogPane::MemoRX, "Received"}};
  for (const auto& p : panes) {
    const auto index = static_cast<std::size_t>(p.pane);
    if (!text.isEmpty()) text += "\n\n";
    text += QString(p.heading) + "\n";
    // Lines written minus lines kept: 1200 written into a pane that holds 1000 notes 200 dropped.
    // An empty pane still counts one block, hence the emptiness check.
    const long long dropped = logLinesWritten_[index] - logPanes_[index]->blockCount();
    if (dropped > 0 && !logPanes_[index]->toPlainText().isEmpty()) {
      text += QString("(%1 earlier lines are not kept: the pane holds the newest %2)\n")
                  .arg(dropped)
                  .arg(kLogLines);
    }
    text += logPanes_[index]->toPlainText();
  }
  text += "\n";
  // Written beside the target and renamed over it only once it is complete.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return false;
  }
  file.write(text.toUtf8());
  // If commit fails, the target file is left as it was.
  if (!file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

void TForm1::SaveLogPanesAs() {
  const QString suggested =
      QString("aisfw-log-%1.txt").arg(QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss"));
  const QString path = QFileDialog::getSaveFileName(this, "Save log panes", suggested,
                                                    "Text files (*.txt);;All files (*)");
  // A cancelled dialog saves nothing.
  if (path.isEmpty()) return;
  QString error;
  if (!SaveLogPanes(path, error)) {
    QMessageBox::warning(this, "Save log panes",
                         QString("The log panes were not saved to %1:\n%2").arg(path, error));
  }
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(logPanesAction_);
  menu.addAction(saveLogAction_);
  menu.addSeparator();
  // The folder action is enabled only on the checklist page, as ControlChanged sets it.
  menu.addAction(folderAction_);
  menu.exec(event->globalPos());
}

}  // namespace app
