// Building TForm1's widgets: the header panel, the main panel with the four
// pages and the status area below them, the hidden status bar, and the log
// area below the visible client height. Every control of the core gets its
// widget, named as the core names it and showing its stored caption.

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>

#include "app/application.h"
#include "app/contrast.h"
#include "app/form1.h"
#include "app/pictures.h"
#include "app/widgets.h"
#include "layout/form_layout.h"

namespace app {

using upgrade::Control;

namespace {

// Converts a layout colour into a QColor. The overload below does the same for rectangles, so
// layout values can go straight to Qt's setters.
constexpr QColor Q(layout::Rgb c) { return {c.r, c.g, c.b}; }
constexpr QRect Q(layout::Rect r) { return {r.x, r.y, r.width, r.height}; }

// Colours of the window (layout/form_layout.h).
const QColor kSkyBlue = Q(layout::kSkyBlue);
// The navy of the header's rule line, and the colour the overall-progress caption and percent
// labels start from before ReadableOn is applied.
const QColor kTitleNavy = Q(layout::kTitleNavy);
// The fill of the rounded frame behind the pages. FindBackdrops gives it as the backdrop to every
// control that sits inside the page control.
const QColor kPageColour = Q(layout::kPageColour);
// The right-hand end of the header's gradient, where the gradient is darkest. FindBackdrops gives
// it to every control in the header.
const QColor kHeaderFade = Q(layout::kHeaderFade);

// The page controls' pages in the order of upgrade::Page and
// upgrade::ModePage.
constexpr std::array<const char*, 4> kPageNames = {
    "TabSheetStart", "TabSheetConnectDevice", "TabSheetFirmwareVersion", "TabSheetFirmwareUpgrade"};
// Checks only the count: there must be one name per Page value, up to TabSheetFirmwareUpgrade. The
// order of the names must match upgrade::Page by hand, because BuildMainPanel adds the pages in
// this order and a page's stack index must equal its Page value.
static_assert(kPageNames.size() ==
              static_cast<std::size_t>(upgrade::Page::TabSheetFirmwareUpgrade) + 1);
// Index 0 is the manual page and index 1 is the automatic one, matching the order in which
// BuildSerialPortPage adds them to PageControlDetectComPortMode.
constexpr std::array<const char*, 2> kModePageNames = {"TabSheetManualDetectComPort",
                                                       "TabSheetAutoConnectComPort"};
static_assert(kModePageNames.size() ==
              static_cast<std::size_t>(upgrade::ModePage::TabSheetAutoConnectComPort) + 1);

// Pages are this size, inside the rounded frame.
constexpr QSize kPageSize{layout::kPages.width, layout::kPages.height};

// Set once on the client area, this sheet reaches every push button and progress bar below it. The
// checked state is drawn like the pressed state, which is how the checkable OpenPort button shows
// that it is held down.
const char* const kButtonStyle = R"(
QPushButton {
  color: #14406e; font-weight: bold;
  border: 1px solid #5f86b8; border-radius: 5px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d7e6f7);
}
QPushButton:hover { border-color: #1f5fa8;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c4dbf5); }
QPushButton:pressed, QPushButton:checked { color: #ffffff; border-color: #14406e;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f6db3, stop:1 #1f5fa8); }
QPushButton:disabled { color: #6b7785; border-color: #b7c4d3; background: #eef2f6; }
QPushButton:focus { border: 2px solid #b35900; }
QProgressBar { border: 1px solid #5f86b8; border-radius: 4px; background: #ffffff; }
QProgressBar::chunk { border-radius: 3px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5fa8e8, stop:1 #1f5fa8); }
)";

// Starts from a copy of the widget's own font, so the family inherited from the window stays and
// only the pixel size and weight change.
QFont Sized(const QWidget* widget, int pixels, bool bold) {
  QFont font = widget->font();
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}
QFont Sized(const QWidget* widget, layout::Font font) {
  return Sized(widget, font.pixels, font.bold);
}

// Maps the layout's alignment to Qt flags. A value outside the four cases falls through the switch
// and gets the same result as LeftMiddle.
Qt::Alignment AlignmentOf(layout::Align align) {
  switch (align) {
    case layout::Align::LeftMiddle:
      return Qt::AlignLeft | Qt::AlignVCenter;
    case layout::Align::LeftTop:
      return Qt::AlignLeft | Qt::AlignTop;
    case layout::Align::Centre:
      return Qt::AlignCenter;
    case layout::Align::RightMiddle:
      return Qt::AlignRight | Qt::AlignVCenter;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// The new widget is created under `parent`, which then owns and deletes it. The geometry is in the
// parent's coordinates.
template <typename W>
W* Make(QWidget* parent, const char* name, QRect geometry) {
  auto* widget = new W(parent);
  widget->setObjectName(name);
  widget->setGeometry(geometry);
  return widget;
}

// The common base for every label the window builds. Without an explicit alignment, the text sits
// at the left and is centred vertically.
QLabel* MakeLabel(QWidget* parent, QRect geometry,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(parent);
  label->setGeometry(geometry);
  label->setTextFormat(Qt::PlainText);  // device texts are never markup
  label->setAlignment(alignment);
  return label;
}

// A label of the window's own in a fixed text colour.
void SetLabelColour(QLabel* label, const QColor& colour) {
  // Only the palette's WindowText role changes, so the label keeps its inherited font and
  // background.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

// A widget of the core's control at its place.
template <typename W>
W* Placed(QWidget* parent, Control control) {
  // The rectangle comes from the layout's place for `control`. The object name is left to Bind,
  // which names the widget as the core does.
  auto* widget = new W(parent);
  widget->setGeometry(Q(layout::PlaceOf(control).rect));
  return widget;
}

// A label of the core's control at its place, in its font.
QLabel* PlacedLabel(QWidget* parent, Control control) {
  // The font is replaced only when the place asks for a pixel size other than layout::kFontPixels,
  // or for bold. Ordinary labels therefore keep the window font that BuildControls set.
  const layout::Place& place = layout::PlaceOf(control);
  QLabel* label = MakeLabel(parent, Q(place.rect), AlignmentOf(place.align));
  label->setWordWrap(place.wrap);
  if (place.font.pixels != layout::kFontPixels || place.font.bold) {
    label->setFont(Sized(label, place.font));
  }
  return label;
}

// A label of the window's own.
QLabel* ExtraLabel(QWidget* parent, const layout::Extra& extra) {
  // These labels are named from their layout entry and always get its font. They are never passed
  // to Bind, so the core never changes them; only the window does.
  QLabel* label = MakeLabel(parent, Q(extra.rect), AlignmentOf(extra.align));
  label->setObjectName(QString::fromUtf8(extra.name.data(), extra.name.size()));
  label->setFont(Sized(label, extra.font));
  return label;
}

// A page of a page control: transparent, so the frame shows through.
QWidget* MakePage(const char* name) {
  // Created without a parent; adding it to a QStackedWidget later reparents it. The fixed size
  // matters because the geometry of each control on the page is in the page's coordinates.
  auto* page = new QWidget;
  page->setObjectName(name);
  page->resize(kPageSize);
  return page;
}

}  // namespace

// Records which widget shows the core's control, and which layout colour stands for the core's
// black. A default (invalid) backdrop leaves the choice to FindBackdrops. The object name becomes
// the core's name for the control, so findChild with that name finds it.
void TForm1::Bind(Control control, QWidget* widget, const QColor& backdrop) {
  Binding& binding = controls_[static_cast<std::size_t>(control)];
  binding.widget = widget;
  binding.base = Q(layout::PlaceOf(control).colour);
  binding.backdrop = backdrop;
  widget->setObjectName(QString::fromUtf8(upgrade::ControlName(control)));
}

void TForm1::BuildControls() {
  // Set before any child exists, so every widget built below inherits this font unless it is given
  // its own.
  setFont(WindowFont());
  setWindowIcon(ApplicationIcon());

  // The client area carries the sky-blue fill behind everything, and it carries the style sheet
  // that all descendant buttons and bars pick up.
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  client->setAutoFillBackground(true);
  QPalette sky = client->palette();
  sky.setColor(QPalette::Window, kSkyBlue);
  client->setPalette(sky);
  client->setStyleSheet(kButtonStyle);
  setCentralWidget(client);

  BuildHeader(client);
  BuildMainPanel(client);
  BuildLogArea(client);
  BuildStatusBar();

  // Every control of the core must have been bound by the Build functions above. A control left
  // without a widget stops the program at start-up with qFatal, rather than failing later when the
  // core first changes that control.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (controls_[i].widget == nullptr) {
      qFatal("control %s has no widget",
             std::string(upgrade::ControlName(static_cast<Control>(i))).c_str());
    }
  }
  // Must run last: it looks widgets up by name and tests where they sit, so every bound widget
  // must already be under its final parent.
  FindBackdrops();
}

// Chooses the backdrop each control's text is drawn against. A backdrop given to Bind is kept.
// Otherwise the choice depends on where the widget sits: in the header, inside the pages, or
// directly on the panel's background picture. Widgets anywhere else keep an invalid backdrop; this
// covers the status-bar labels, and panel labels when no picture is shown.
void TForm1::FindBackdrops() {
  QWidget* header = findChild<QWidget*>("PanelTitle");
  QWidget* pages = findChild<QWidget*>("PageControlFirmwareUpgradeStage");
  QWidget* panel = findChild<QWidget*>("Panel1");
  // Image2 is the background PictureBox made in BuildMainPanel. Its pixmap is converted to an
  // image once, so that its pixels can be read below.
  const QPixmap* background = findChild<PictureBox*>("Image2")->Shown();
  const QImage sky = background != nullptr ? background->toImage() : QImage();
  for (Binding& binding : controls_) {
    QWidget* w = binding.widget;
    // An explicit backdrop wins, such as the indicator fill given to the connection status label.
    if (binding.backdrop.isValid()) continue;
    if (header->isAncestorOf(w)) {
      binding.backdrop = kHeaderFade;  // its darkest
    } else if (pages->isAncestorOf(w)) {
      binding.backdrop = kPageColour;
    } else if (w->parentWidget() == panel && !sky.isNull()) {
      // Below the pages, on the background picture: its darkest pixel
      // under the text (the texts are dark).
      QColor darkest = Qt::white;
      // The label's rectangle is in panel coordinates, and the picture was made at the panel's
      // size. Intersecting the two clips the scan to pixels that exist. For example, a 200 x 20
      // label lying wholly on the picture scans 4000 pixels. An empty intersection leaves the
      // backdrop white.
      const QRect area = w->geometry().intersected(sky.rect());
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
          const QColor c = sky.pixelColor(x, y);
          // The comparison is strict, so among pixels of equal relative luminance the first one
          // found is kept.
          if (RelativeLuminance(c) < RelativeLuminance(darkest)) darkest = c;
        }
      }
      binding.backdrop = darkest;
    }
  }
}

// The header's fill is a horizontal gradient across the client width. It is plain white up to 45%,
// then fades to kHeaderFade at the right edge, so at 72.5% it is halfway between the two.
QWidget* TForm1::BuildHeader(QWidget* parent) {
  auto* header = Make<QWidget>(parent, "PanelTitle", Q(layout::kHeader));
  header->setAutoFillBackground(true);
  QPalette palette = header->palette();
  QLinearGradient fade(0, 0, kClientWidth, 0);
  fade.setColorAt(0.0, Qt::white);
  fade.setColorAt(0.45, Qt::white);
  fade.setColorAt(1.0, kHeaderFade);
  palette.setBrush(QPalette::Window, fade);
  header->setPalette(palette);
  auto* rule = Make<QWidget>(header, "PanelTitleRule", Q(layout::kHeaderRule));
  rule->setAutoFillBackground(true);
  QPalette navy = rule->palette();
  navy.setColor(QPalette::Window, kTitleNavy);
  rule->setPalette(navy);

  // Clicking the logo and clicking the web label both call OpenMakerWebAddress. The logo's tooltip
  // shows the address.
  auto* logo = new PictureBox(CompanyImages(), std::nullopt, header);
  logo->setObjectName("ImageLogo");
  logo->move(layout::kLogoX, layout::kLogoY);
  logo->setCursor(Qt::PointingHandCursor);
  logo->setToolTip(QString::fromUtf8(upgrade::kMakerWebAddress));
  connect(logo, &PictureBox::clicked, this, &TForm1::OpenMakerWebAddress);

  Bind(Control::StaticTextTitle, PlacedLabel(header, Control::StaticTextTitle));
  Bind(Control::LabelVersion, PlacedLabel(header, Control::LabelVersion));

  // Built by hand rather than with PlacedLabel, because it must be a LinkLabel, whose clicked
  // signal opens the address. It always gets its place's font.
  const layout::Place& webPlace = layout::PlaceOf(Control::LabelZELOWeb);
  auto* web = new LinkLabel(header);
  web->setGeometry(Q(webPlace.rect));
  web->setTextFormat(Qt::PlainText);
  web->setAlignment(AlignmentOf(webPlace.align));
  web->setFont(Sized(web, webPlace.font));
  Bind(Control::LabelZELOWeb, web);
  connect(web, &LinkLabel::clicked, this, &TForm1::OpenMakerWebAddress);
  return header;
}

QWidget* TForm1::BuildMainPanel(QWidget* parent) {
  auto* panel = Make<QWidget>(parent, "Panel1", Q(layout::kPanel));
  // Created before the frame and the pages. As the earliest child of the panel it is painted
  // beneath them, and it is made at the panel's size, which FindBackdrops relies on.
  auto* background = new PictureBox({BackgroundPicture(panel->size())}, std::nullopt, panel);
  background->setObjectName("Image2");
  auto* frame = new RoundedFrame(kPageColour, panel);
  frame->setObjectName("Shape1");
  frame->setGeometry(Q(layout::kFrame));

  // The pages are added in Page order, so a page's index in the stack equals its upgrade::Page
  // value.
  auto* pages = Placed<QStackedWidget>(panel, Control::PageControlFirmwareUpgradeStage);
  for (QWidget* page :
       {BuildChecklistPage(), BuildSerialPortPage(), BuildVersionPage(), BuildUpgradePage()}) {
    pages->addWidget(page);
  }
  Bind(Control::PageControlFirmwareUpgradeStage, pages);

  // Below the pages, on every page; the device's silence over them.
  for (const Control control :
       {Control::lblUpgradeStatus, Control::lbl2ndAISUpgradeStatus, Control::LabelProgressPersent,
        Control::LabelDebugFrmUpg, Control::LabelDeviceQuiet}) {
    // These labels are parented to the panel, not to a page, so they stay visible whichever page
    // is shown. It also means FindBackdrops measures them against the background picture.
    Bind(control, PlacedLabel(panel, control));
  }
  auto* bar = Placed<QProgressBar>(panel, Control::ProgressBar2);
  // The part's bar counts percent from 0 to 100 and shows no text of its own; LabelProgressPersent
  // carries the number.
  bar->setRange(0, 100);
  bar->setTextVisible(false);
  Bind(Control::ProgressBar2, bar);
  return panel;
}

QWidget* TForm1::BuildChecklistPage() {
  QWidget* page = MakePage(kPageNames[0]);
  Bind(Control::StaticTextStartTitle, PlacedLabel(page, Control::StaticTextStartTitle));
  const std::array<Control, 3> items = {Control::StaticTextStartDescription1,
                                        Control::StaticTextStartDescription2,
                                        Control::StaticTextStartDescription3};
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Each item's numbered badge sits kItemStep lower than the one before; the third badge is 2 *
    // kItemStep below the first.
    const int step = static_cast<int>(i) * layout::kItemStep;
    auto* number = MakeLabel(page, Q(layout::kItemNumber).translated(0, step), Qt::AlignCenter);
    number->setText(QString::number(i + 1));
    // Making the radius half the badge's width turns a square badge into a circle.
    number->setStyleSheet(
        QString("color: white; font-weight: bold; background: %1; border-radius: %2px;")
            .arg(Q(layout::kItemNumberFill).name())
            .arg(layout::kItemNumber.width / 2));
    Bind(items[i], PlacedLabel(page, items[i]));
  }

  // The firmware folder in use, and the way to choose another.
  folderLabel_ = ExtraLabel(page, layout::kFirmwareFolderLabel);
  SetLabelColour(folderLabel_, ReadableOn(Q(layout::kFirmwareFolderLabel.colour), kPageColour));
  folderButton_ = Make<QPushButton>(page, layout::kFirmwareFolderButton.name.data(),
                                    Q(layout::kFirmwareFolderButton.rect));
  folderButton_->setText("Firmware folder...");
  // This button and the "Firmware folder..." action both open the same dialog through
  // ChooseFirmwareFolder.
  connect(folderButton_, &QPushButton::clicked, this, &TForm1::ChooseFirmwareFolder);

  Bind(Control::SpeedButtonStart, Placed<QPushButton>(page, Control::SpeedButtonStart));
  Bind(Control::SpeedButtonExit1, Placed<QPushButton>(page, Control::SpeedButtonExit1));
  return page;
}

QWidget* TForm1::BuildSerialPortPage() {
  QWidget* page = MakePage(kPageNames[1]);
  Bind(Control::LabelConnectDeviceTitle, PlacedLabel(page, Control::LabelConnectDeviceTitle));

  auto* manual = Placed<QRadioButton>(page, Control::RadioButtonConnectionModeManual);
  auto* automatic = Placed<QRadioButton>(page, Control::RadioButtonConnectionModeAuto);
  // A QButtonGroup is exclusive by default, so checking one mode unchecks the other. The click may
  // change the buttons before the core decides, which is why Resync exists.
  auto* modes = new QButtonGroup(page);
  modes->addButton(manual);
  modes->addButton(automatic);
  Bind(Control::RadioButtonConnectionModeManual, manual);
  Bind(Control::RadioButtonConnectionModeAuto, automatic);

  Bind(Control::LabelSerialPort, PlacedLabel(page, Control::LabelSerialPort));
  Bind(Control::LabelBaudRate, PlacedLabel(page, Control::LabelBaudRate));

  auto* modePages = Placed<QStackedWidget>(page, Control::PageControlDetectComPortMode);
  QWidget* manualPage = MakePage(kModePageNames[0]);
  auto* port = Placed<QComboBox>(manualPage, Control::cbxComPort);
  // Editable, so a port path that is not in the list can be typed in.
  port->setEditable(true);
  port->setInsertPolicy(QComboBox::NoInsert);  // the list is the core's
  port->setCompleter(nullptr);                 // a typed path is taken as it is
  // The drop-down shows what the system knows of each port beside its name;
  // the name (column 0) stays the value.
  port->setModel(new QStandardItemModel(0, 2, port));
  // A tree view as the drop-down shows both columns on each row. It has no header and no root
  // decoration, and the name column is fixed at 120 pixels.
  auto* portView = new QTreeView(port);
  portView->setHeaderHidden(true);
  portView->setRootIsDecorated(false);
  portView->setAllColumnsShowFocus(true);
  portView->setColumnWidth(0, 120);
  port->setView(portView);
  Bind(Control::cbxComPort, port);
  Bind(Control::cbxBaudRate, Placed<QComboBox>(manualPage, Control::cbxBaudRate));
  QWidget* autoPage = MakePage(kModePageNames[1]);
  // On the automatic page, both fields show what the scan tries. They are read-only and filled
  // with the layout's read-only shade.
  for (const Control control : {Control::EditAutoDetectComPort, Control::EditAutoDetectBaudRate}) {
    auto* edit = Placed<QLineEdit>(autoPage, control);
    edit->setReadOnly(true);
    QPalette shaded = edit->palette();  // read-only: what the scan tries
    shaded.setColor(QPalette::Base, Q(layout::kReadOnlyFill));
    edit->setPalette(shaded);
    Bind(control, edit);
  }
  // Manual at index 0 and automatic at index 1, as in kModePageNames.
  modePages->addWidget(manualPage);
  modePages->addWidget(autoPage);
  Bind(Control::PageControlDetectComPortMode, modePages);

  // The connection indicator, on the pictures' own fill colour.
  auto* indicator =
      Make<QLabel>(page, layout::kIndicatorPanel.name.data(), Q(layout::kIndicatorPanel.rect));
  indicator->setStyleSheet(QString("background: %1; border: 1px solid %2; border-radius: %3px;")
                               .arg(kIndicatorFill.name(), Q(layout::kIndicatorBorder).name())
                               .arg(layout::kIndicatorRadius));
  // Each picture is moved to the top-left of its place; its size comes from the picture itself.
  // Both are given kIndicatorFill, the same fill as the indicator panel behind them.
  auto* toDevice = new PictureBox(ConnectToDeviceImages(), kIndicatorFill, page);
  toDevice->move(Q(layout::PlaceOf(Control::ImageConnectToDevice).rect).topLeft());
  Bind(Control::ImageConnectToDevice, toDevice);
  auto* twoWay = new PictureBox(ConnectTwoWayImages(), kIndicatorFill, page);
  twoWay->move(Q(layout::PlaceOf(Control::ImageConnectTwoWay).rect).topLeft());
  Bind(Control::ImageConnectTwoWay, twoWay);
  // Given an explicit backdrop because this label sits on the indicator's fill, not on the page
  // colour that FindBackdrops would choose.
  Bind(Control::LabelConnectionStatus, PlacedLabel(page, Control::LabelConnectionStatus),
       kIndicatorFill);

  Bind(Control::StaticTextSerialPortNote1, PlacedLabel(page, Control::StaticTextSerialPortNote1));
  Bind(Control::StaticTextSerialPortNote2, PlacedLabel(page, Control::StaticTextSerialPortNote2));

  auto* openPort = Placed<QPushButton>(page, Control::OpenPort);
  // Checkable, so the button can stay down. Qt toggles it on click before the core answers, and
  // Resync then shows the core's state again.
  openPort->setCheckable(true);
  Bind(Control::OpenPort, openPort);
  Bind(Control::SpeedButtonCancel, Placed<QPushButton>(page, Control::SpeedButtonCancel));
  return page;
}

QWidget* TForm1::BuildVersionPage() {
  QWidget* page = MakePage(kPageNames[2]);
  for (const Control control :
       {Control::LabelFrmVerTitle, Control::LabelFrmVerOriginal, Control::LabelFrmVerOriginal3,
        Control::LabelFrmVerOriginal1, Control::LabelFrmVerNew, Control::LabelFrmVerNew3,
        Control::LabelFrmVerNew1, Control::LabelFrmVerWantToContinue}) {
    Bind(control, PlacedLabel(page, control));
  }
  for (const Control control :
       {Control::SpeedButtonFrmVerWantToContinueYes, Control::SpeedButtonFrmVerWantToContinueNo}) {
    Bind(control, Placed<QPushButton>(page, control));
  }
  return page;
}

QWidget* TForm1::BuildUpgradePage() {
  QWidget* page = MakePage(kPageNames[3]);
  for (const Control control :
       {Control::LabelFrmUpgTitle, Control::LabelFrmUpgSerialNumber,
        Control::LabelFrmUpgSerialNumber1, Control::StaticTextFrmUpgMessage1,
        Control::StaticTextFrmUpgMessage2}) {
    Bind(control, PlacedLabel(page, control));
  }

  // The part's time and the whole upgrade's progress, beside the part's own
  // bar below the page, and under them a line on the last run.
  transferTime_ = ExtraLabel(page, layout::kTransferTime);
  SetLabelColour(transferTime_, ReadableOn(Q(layout::kTransferTime.colour), kPageColour));
  overallCaption_ = ExtraLabel(page, layout::kOverallCaption);
  overallCaption_->setText(
      QString::fromUtf8(layout::kOverallCaptionText.data(), layout::kOverallCaptionText.size()));
  overallBar_ =
      Make<QProgressBar>(page, layout::kOverallBar.name.data(), Q(layout::kOverallBar.rect));
  overallBar_->setRange(0, 100);
  overallBar_->setTextVisible(false);
  overallPercent_ = ExtraLabel(page, layout::kOverallPercent);
  // The overall caption, the overall bar and the overall percent all start hidden when the window
  // is built.
  for (QLabel* label : {overallCaption_, overallPercent_}) {
    SetLabelColour(label, ReadableOn(kTitleNavy, kPageColour));
    label->hide();
  }
  overallBar_->hide();

  // How the last run ended: it stays after OK clears the part's fields.
  runSummary_ = ExtraLabel(page, layout::kLastRun);
  // Word wrap is on, so a long summary of the last run continues on further lines inside its
  // rectangle.
  runSummary_->setWordWrap(true);
  SetLabelColour(runSummary_, ReadableOn(Q(layout::kLastRun.colour), kPageColour));

  Bind(Control::SpeedButtonFrmUpgFinish,
       Placed<QPushButton>(page, Control::SpeedButtonFrmUpgFinish));
  Bind(Control::SpeedButtonExit, Placed<QPushButton>(page, Control::SpeedButtonExit));
  return page;
}

QWidget* TForm1::BuildLogArea(QWidget* parent) {
  // The area lies below kClientHeight, so it stays out of view until ShowLogPanes grows the
  // window.
  auto* area = Make<QWidget>(parent, "PanelView", Q(layout::kLogArea));
  const QFont fixed = [] {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(layout::kLogFontPixels);
    return font;
  }();
  const upgrade::LogPane panes[] = {upgrade::LogPane::MemoTX, upgrade::LogPane::MemoRX};
  // Each pane's LogPane value indexes both layout::kLogPanes and logPanes_. The assert makes sure
  // the layout lists exactly as many panes as are built here.
  static_assert(std::size(panes) == layout::kLogPanes.size());
  for (const upgrade::LogPane pane : panes) {
    const layout::LogPanePlace& place = layout::kLogPanes[static_cast<std::size_t>(pane)];
    // In the area's coordinates.
    const QRect rect = Q(place.rect).translated(0, -layout::kLogArea.y);
    // The heading sits directly above its pane, kLogHeadingHeight tall, with the pane's x position
    // and width.
    auto* heading = MakeLabel(area, {rect.x(), rect.y() - layout::kLogHeadingHeight, rect.width(),
                                     layout::kLogHeadingHeight});
    heading->setText(QString::fromUtf8(place.heading.data(), place.heading.size()));
    heading->setFont(Sized(heading, layout::kFontPixels, true));
    auto* memo = Make<QPlainTextEdit>(area, place.name.data(), rect);
    memo->setReadOnly(true);
    // Once a pane holds more than kLogLines blocks, Qt removes the oldest blocks from the top.
    memo->setMaximumBlockCount(kLogLines);  // the newest lines
    // Lines do not wrap, so a long line scrolls sideways instead of filling several rows.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setFont(fixed);
    logPanes_[static_cast<std::size_t>(pane)] = memo;
  }
  return area;
}

void TForm1::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar1");
  bar->setSizeGripEnabled(false);
  // The four panels; the first two are the core's.
  const struct {
    std::optional<Control> control;
    int width;
  } panels[] = {{Control::StatusBarPanel0, layout::PlaceOf(Control::StatusBarPanel0).rect.width},
                {Control::StatusBarClock, layout::PlaceOf(Control::StatusBarClock).rect.width},
                {{}, layout::kStatusBarWidths[2]},
                {{}, layout::kStatusBarWidths[3]}};
  // Each panel is a fixed-width plain-text label, added in order. Only the first two are bound to
  // the core's controls; the other two belong to the window.
  for (const auto& p : panels) {
    auto* label = new QLabel(bar);
    label->setTextFormat(Qt::PlainText);
    label->setFixedWidth(p.width);
    bar->addWidget(label);
    if (p.control) Bind(*p.control, label);
  }
  // The bar is hidden, but the core's two panels still receive their text.
  bar->hide();
}

void TForm1::BuildTimers() {
  // The names are in TimerId order, because index i is both the name and the TimerId passed to
  // TimerInterval.
  constexpr std::array<const char*, upgrade::kTimerCount> kNames = {"Timer1", "TimerUpgrade",
                                                                    "TimerConnection"};
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    // The timers are parented to the window and are not started here.
    auto* timer = new QTimer(this);
    timer->setObjectName(kNames[i]);
    // The core's interval is divided by timerSpeedUp; an interval of 1000 ms with a speed-up of 4
    // fires every 250 ms.
    timer->setInterval(upgrade::TimerInterval(static_cast<upgrade::TimerId>(i)) /
                       setup_.timerSpeedUp);
    timers_[i] = timer;
  }
}

void TForm1::BuildActions() {
  logPanesAction_ = new QAction("Show log panes", this);
  logPanesAction_->setObjectName("ShowLogPanes");
  // Checkable, so triggered passes the new checked state to ShowLogPanes as its `show` argument.
  logPanesAction_->setCheckable(true);
  logPanesAction_->setShortcut(Qt::Key_F12);
  // With a window shortcut context, F12 works whenever this window is active, whichever widget in
  // it has focus.
  logPanesAction_->setShortcutContext(Qt::WindowShortcut);
  connect(logPanesAction_, &QAction::triggered, this, &TForm1::ShowLogPanes);
  // Adding the action to the window makes its shortcut live without any menu. The same goes for
  // the two actions below.
  addAction(logPanesAction_);

  saveLogAction_ = new QAction("Save log panes...", this);
  saveLogAction_->setObjectName("SaveLogPanes");
  connect(saveLogAction_, &QAction::triggered, this, &TForm1::SaveLogPanesAs);
  addAction(saveLogAction_);

  folderAction_ = new QAction("Firmware folder...", this);
  folderAction_->setObjectName("ChooseFirmwareFolder");
  connect(folderAction_, &QAction::triggered, this, &TForm1::ChooseFirmwareFolder);
  addAction(folderAction_);
}

}  // namespace app
