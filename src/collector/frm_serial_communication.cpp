/*
 * Draws the collector's main window and passes the user's actions on to the Collector. The
 * constructor builds the widgets, then Refresh copies the collector's display record into them and
 * Lay_Out places those that depend on the window size. Control runs the other way through
 * callbacks and signals, which call methods of the Collector; the window itself decides little
 * beyond locking and unlocking its two editors. The refreshing_ flag separates the two directions,
 * so that a value set by Refresh is not reported back as a user's click.
 */
#include "collector/frm_serial_communication.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <functional>

#include "collector/collector.h"
#include "collector/frm_port.h"
#include "collector/frm_re_connect.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

void ClickLabel::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && on_click) on_click();
  QLabel::mousePressEvent(e);
}

// The base class passes a double click on to mousePressEvent, so on_click runs for the second
// press as well as the first. A label with on_click alone thus counts a fast double click as two
// clicks.
void ClickLabel::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && on_double_click) on_double_click();
  QLabel::mouseDoubleClickEvent(e);
}

// The callback goes first, so the line edit handles the double click in the read-only or editable
// state that the callback has just set.
void ClickEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && on_double_click) on_double_click();
  QLineEdit::mouseDoubleClickEvent(e);
}

namespace {


void Paint(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
  // Without this a child widget would not fill its background with the Window colour.
  w->setAutoFillBackground(true);
}

QFont Bold(const char* family, double points) {
  QFont f(family);
  f.setPointSizeF(points);
  f.setBold(true);
  return f;
}

}  // namespace

// Turns a stored 32-bit colour into a QColor. 255 is pure red and 0xFF0000 pure blue, because red
// sits in the low byte; the top byte of a positive value is ignored.
QColor Colour_Of(int32_t value) {
  if (value < 0) {
    // System colours by index; the button face is the one the collector
    // stores as its default.
    const int index = value & 0xFF;
    // The colours are taken from the application's palette. The default "&H8000000F" arrives as
    // -2147483633, its low byte is 15, and it falls to the button colour below like other indexes
    // that have no case.
    const QPalette pal = QApplication::palette();
    switch (index) {
      case 5: return pal.color(QPalette::Base);
      case 8: return pal.color(QPalette::Text);
      default: return pal.color(QPalette::Button);
    }
  }
  const auto v = static_cast<uint32_t>(value);
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

int FrmSerialCommunication::Px(int twips) const { return Twips_To_Px(this, twips); }

// The builders have to run before Refresh, which touches the widgets of all three, and in this
// order, because Build_Server_Controls styles the version label made by Build_Lamps_And_List. The
// window flags ask for a title bar without a close button.
FrmSerialCommunication::FrmSerialCommunication(Collector& collector, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), collector_(collector) {
  setObjectName("FrmSerialCommunication");
  Build_Top_Row();
  Build_Lamps_And_List();
  Build_Server_Controls();
  Refresh();
}

// Takes a position in twips relative to the widget's parent, so List1 and the exchange note are
// measured from the corner of Frame1 and not of the window.
void FrmSerialCommunication::Place(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// Hold, the port's lamp and label, the size buttons and the auto-hide count.
void FrmSerialCommunication::Build_Top_Row() {
  const QFont small_bold = Bold("MS Sans Serif", 8.25);
  Check1 = new QCheckBox("Hold", this);
  Check1->setFont(small_bold);
  Place(Check1, 240, 120, 800, 255);
  // toggled is also emitted when Refresh sets the box from the display record; without the flag
  // that would reach the collector as a new Hold command.
  connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) collector_.Hold_Changed(on);
  });

  ShapeComport = new QLabel(this);
  Place(ShapeComport, 1080, 90, 255, 315);
  LabelComport = new ClickLabel(this);
  LabelComport->setFont(Bold("MS Sans Serif", 9.75));
  Place(LabelComport, 1425, 120, 5500, 300);
  LabelComport->on_double_click = [this] { Open_Port_Settings(); };

  Command3 = new QPushButton("^", this);
  Command2 = new QPushButton(">", this);
  Command4 = new QPushButton("v", this);
  Command1 = new QPushButton("<", this);
  Place(Command3, 7320, 0, 255, 255);
  Place(Command2, 7080, 120, 255, 255);
  Place(Command4, 7320, 240, 255, 255);
  Place(Command1, 7580, 120, 255, 255);
  // The command number follows the button's name, not its place on the screen: 1 is "<", 2 is ">",
  // 3 is "^" and 4 is "v".
  int which = 1;
  for (QPushButton* b : {Command1, Command2, Command3, Command4}) {
    // Hidden until Refresh finds size_buttons set in the display record.
    b->hide();
    connect(b, &QPushButton::clicked, this, [this, which] { collector_.Size_Command(which); });
    ++which;
  }

  LblAutoHide = new ClickLabel("0", this);
  LblAutoHide->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LblAutoHide->setToolTip("Auto Hide ... 20 Minutes");
  LblAutoHide->setFont(small_bold);
  LblAutoHide->on_click = [this] { collector_.Auto_Hide_Label_Click(); };
  Place(LblAutoHide, 9960, 120, 600, 255);
}

// The link lamps down the left, the size and reconnect labels, and the list
// of received lines in its frame, and the version label.
void FrmSerialCommunication::Build_Lamps_And_List() {
  Shape_TCP_LINK = new QLabel(this);
  Place(Shape_TCP_LINK, 60, 120, 90, 255);
  LblSize = new ClickLabel("  .", this);
  LblSize->setStyleSheet("color: rgb(255,128,128)");
  LblSize->on_double_click = [this] { collector_.Size_Label_Double_Click(); };
  Place(LblSize, 0, 480, 200, 255);
  ShapeIPLedIn = new QLabel(this);
  Place(ShapeIPLedIn, 60, 720, 90, 255);
  ShapeIPLedOut = new QLabel(this);
  Place(ShapeIPLedOut, 60, 960, 90, 255);
  LabelTimeReConnect = new ClickLabel(this);
  LabelTimeReConnect->on_double_click = [this] { Open_Re_Connect(); };
  Place(LabelTimeReConnect, 0, 1320, 255, 255);
  LabelTimeReConnect_State = new QLabel("0", this);
  Place(LabelTimeReConnect_State, 0, 1560, 255, 255);

  Frame1 = new QGroupBox(this);
  Place(Frame1, 240, 480, 10695, 6135);
  List1 = new QListWidget(Frame1);
  QFont tahoma("Tahoma");
  tahoma.setPointSizeF(8.25);
  List1->setFont(tahoma);
  // This place and the frame's hold until the first Lay_Out, which sizes both from the display
  // record.
  Place(List1, 240, 360, 10215, 5520);
  // Above the list, in red, while the server refuses every exchange.
  LblExchangeNote = new QLabel(Frame1);
  LblExchangeNote->setObjectName("LblExchangeNote");
  LblExchangeNote->setStyleSheet("color: red");
  Place(LblExchangeNote, 240, 100, 7400, 255);
  connect(List1, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { collector_.List_Click(List1->row(item)); });
  // The first click of a double click emits itemClicked as well, so List_Click runs before
  // List_Double_Click.
  connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { collector_.List_Double_Click(); });

  LbVersion = new ClickLabel("Version 8.2.5.5", this);
  LbVersion->on_double_click = [this] { collector_.Version_Label_Double_Click(); };
}

void FrmSerialCommunication::Build_Server_Controls() {
  const QFont small_bold = Bold("MS Sans Serif", 8.25);
  // The TCP server's readouts and editors, hidden until it listens.
  Label2 = new ClickLabel("0", this);
  Label2->setToolTip("IP Server - Number of gSockInstance ...");
  Label2->on_double_click = [this] { collector_.Server_Label2_Double_Click(); };
  Place(Label2, 30, 2520, 400, 255);
  Label3 = new QLabel("0", this);
  Label3->setToolTip("IP Server - Index Number Connecting ...");
  Place(Label3, 30, 2760, 400, 255);
  Shape_IPServer_Close = new QLabel(this);
  Place(Shape_IPServer_Close, 60, 3000, 90, 255);
  Text2 = new ClickEdit(this);
  Text2->setToolTip(
      "Auto Clear All gSockInstance When No Data in Time > [ X ] Sec. Wait new Connect / 0 - Disable ...");
  Place(Text2, 7900, 400, 500, 255);
  Text3 = new ClickEdit(this);
  Text3->setToolTip("IP Server - If Max gSockInstance > [ X ] = End App.  / 0 - Disable ...");
  Place(Text3, 8450, 400, 500, 255);
  for (ClickEdit* box : {Text2, Text3}) {
    // Both editors start locked; a double click unlocks them.
    box->setReadOnly(true);
    box->setFrame(false);
    // Tells the shared handler which value the box holds: Text2 the idle time, Text3 the instance
    // limit.
    const bool idle = box == Text2;
    box->on_double_click = [this, box, idle] { Edit_Double_Click(box, idle); };
    // Enter commits like a second double click. The read-only test keeps Enter from unlocking a
    // locked box.
    connect(box, &QLineEdit::returnPressed, this, [this, box, idle] {
      if (!box->isReadOnly()) Edit_Double_Click(box, idle);
    });
  }
  Check2 = new QCheckBox("IP.Server Get && Close", this);
  Check2->setObjectName("Check2");
  Place(Check2, 9000, 400, 2200, 255);
  connect(Check2, &QCheckBox::clicked, this, [this](bool on) {
    if (!refreshing_) collector_.Server_Check2_Click(on);
  });
  // The device labels, Label1 and the reconnect status get no position here; Lay_Out gives them
  // one.
  LblDeviceNumber = new QLabel(this);
  LblDeviceNumber->setToolTip("Device Number ....");
  LblDeviceParity = new QLabel(this);
  LblDeviceParity->setToolTip("Port Parity ....");
  // The cast gives the list one element type, since LbVersion is a ClickLabel and the others are
  // plain labels.
  for (QLabel* l : {static_cast<QLabel*>(LbVersion), LblDeviceNumber, LblDeviceParity}) {
    l->setFont(small_bold);
    l->setStyleSheet("color: blue");
  }
  Label1 = new ClickLabel(this);
  Label1->setFont(small_bold);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setStyleSheet("color: grey");
  Label1->on_double_click = [this] { collector_.Label1_Double_Click(); };
  Label_ReConnect_Show_Status = new QLabel(this);
}

void FrmSerialCommunication::Open_Port_Settings() {
  // The window's own pointer is tested first, so a second double click while the dialog is open
  // does not call Begin_Port_Settings again. When that call succeeds, the callback below answers
  // it with End_Port_Settings as the dialog ends.
  if (port_settings_ || !collector_.Begin_Port_Settings()) return;
  auto* dialog = new Frmport(collector_.state(), Colour_Of(collector_.display().back_colour), this);
  dialog->setWindowIcon(windowIcon());
  port_settings_ = dialog;
  // The collector outlives this window and so the settings window, its child.
  Open_Modal(dialog, [collector = &collector_](const std::string&) { collector->End_Port_Settings(); });
}

void FrmSerialCommunication::Open_Re_Connect() {
  // No pointer is kept, because the window deletes itself on closing.
  auto* w = new FrmReConnect(collector_, Colour_Of(collector_.display().back_colour), this);
  w->setWindowIcon(windowIcon());
  w->show();
}

// Toggles an editor: the first call unlocks it, the next locks it and commits what was typed. idle
// chooses which of the two values the text is committed as.
void FrmSerialCommunication::Edit_Double_Click(ClickEdit* box, bool idle) {
  if (box->isReadOnly()) {
    // Unlocked for typing.
    box->setReadOnly(false);
    box->setFrame(true);
    box->setStyleSheet("color: blue");
    return;
  }
  // Locked before the commit, so that a Refresh that follows finds the box read-only and may show
  // the collector's own value in it.
  box->setReadOnly(true);
  box->setFrame(false);
  if (idle)
    collector_.Server_Commit_Idle(box->text().toStdString());
  else
    collector_.Server_Commit_Limit(box->text().toStdString());
}

// Measures the label's current text, so it has to run again after the text changes; Refresh calls
// it right after setText.
void FrmSerialCommunication::Place_Reconnect_Status() {
  // Right-aligned to the frame's right edge, as wide and as high as its text
  // needs (the count grows through the day), never less than its place.
  const int frame_w = collector_.display().width_twips - 570;
  const int frame_h = collector_.display().height_twips - 1545;
  const QFontMetrics metrics(Label_ReConnect_Show_Status->font());
  const int width = std::max(Px(1700), metrics.horizontalAdvance(Label_ReConnect_Show_Status->text()) + 4);
  const int height = std::max(Px(255), metrics.height() + 2);
  // At a height of 7125 twips the frame is 5580 high, so the label's top is 480 + 5580 + 150 =
  // 6210, the same row that Lay_Out uses. A longer text grows to the left, since the right edge is
  // fixed.
  Label_ReConnect_Show_Status->setGeometry(Px(frame_w) - width, Px(480 + frame_h + 150), width, height);
}

// Places the widgets that follow the window size. For 14000 x 7125 twips the frame is 13430 x
// 5580, the list 12950 x 5005 and the bottom row starts at 6210.
void FrmSerialCommunication::Lay_Out() {
  const int w = collector_.display().width_twips;
  const int h = collector_.display().height_twips;
  const int frame_w = w - 570, frame_h = h - 1545;
  // The window can be smaller than these margins, for instance less than 1545 twips high, so
  // negative sizes are raised to 0.
  Frame1->setGeometry(Px(240), Px(480), Px(std::max(frame_w, 0)), Px(std::max(frame_h, 0)));
  List1->setGeometry(Px(240), Px(360), Px(std::max(w - 1050, 0)), Px(std::max(h - 2120, 0)));
  const int top = 480 + frame_h + 150;
  Place_Reconnect_Status();
  // Moves sideways only; the height on the top row stays as Build_Top_Row set it.
  LblAutoHide->move(Px(frame_w - 630), LblAutoHide->y());
  LbVersion->setGeometry(Px(240), Px(top), Px(1500), Px(255));
  LblDeviceNumber->setGeometry(Px(1800), Px(top), Px(240), Px(255));
  LblDeviceParity->setGeometry(Px(2040), Px(top), Px(240), Px(255));
  const int label1_w = 1200;
  // Centres the label on the frame: for a width of 14000, 240 + 6715 - 600 = 6355. The editors on
  // this row are placed from the same value, so they move with it.
  const int label1_left = 240 + frame_w / 2 - label1_w / 2;
  Label1->setGeometry(Px(label1_left), Px(top), Px(label1_w), Px(255));
  // The TCP server's editors share the bottom row.
  const int check2_left = label1_left + 1560;
  // With the label at 6355 the check box starts at 7915, Text2 at 7435 and Text3 at 7075, which
  // ends exactly where Text2 begins.
  Check2->setGeometry(Px(check2_left), Px(top), Px(2200), Px(255));
  Text2->setGeometry(Px(check2_left - 480), Px(top), Px(360), Px(255));
  Text3->setGeometry(Px(check2_left - 840), Px(top), Px(360), Px(255));
}

// Brings the whole window into line with the collector's display record. It can be called at any
// time after the builders, since it sets states rather than changes and leaves an editor that is
// being typed in alone.
void FrmSerialCommunication::Refresh() {
  const CollectorDisplay& d = collector_.display();
  // Set before the first widget changes and cleared as the last step, so signals raised in between
  // do not come back as user actions.
  refreshing_ = true;
  setWindowTitle(QString::fromStdString(d.caption));
  const QColor back = Colour_Of(d.back_colour);
  Paint(this, back);
  Paint(Frame1, back);
  ShapeComport->setStyleSheet(d.port_lamp_green ? "background: rgb(0,128,0); border-radius: 4px"
                                                 : "background: rgb(255,0,0); border-radius: 4px");
  Shape_TCP_LINK->setStyleSheet(d.link_lamp_green ? "background: rgb(0,255,0)" : "background: rgb(255,0,0)");
  ShapeIPLedIn->setStyleSheet(d.input_lamp ? "background: rgb(0,255,0)" : "background: white");
  ShapeIPLedOut->setStyleSheet(d.output_lamp ? "background: rgb(255,0,0)" : "background: white");
  LabelComport->setText(QString::fromStdString(d.port_label));
  LblExchangeNote->setText(QString::fromStdString(d.exchange_note));
  LblExchangeNote->setVisible(!d.exchange_note.empty());
  LblAutoHide->setText(QString::fromStdString(d.auto_hide_text));
  Label1->setText(QString::fromStdString(d.label1));
  LblDeviceNumber->setText(QString::fromStdString(d.device_number));
  LblDeviceParity->setText(QString::fromStdString(d.device_parity));
  Check1->setChecked(d.hold);
  LabelTimeReConnect->setText(QString::fromStdString(d.reconnect_countdown));
  LabelTimeReConnect_State->setText(QString::fromStdString(d.socket_state));
  LabelTimeReConnect_State->setStyleSheet(d.socket_state == "7" ? "color: black" : "color: red");
  Label_ReConnect_Show_Status->setText(QString::fromStdString(d.reconnect_status));
  // Follows the new text at once, because the label's width depends on it.
  Place_Reconnect_Status();
  for (QWidget* w : std::initializer_list<QWidget*>{Label2, Label3, Shape_IPServer_Close, Text2, Text3, Check2})
    w->setVisible(d.server_controls);
  Label2->setText(QString::fromStdString(d.server_count));
  Label3->setText(QString::fromStdString(d.server_slot));
  Shape_IPServer_Close->setStyleSheet(d.server_close_lamp ? "background: rgb(255,0,0)" : "background: white");
  // An unlocked box keeps what the user is typing. When the collector disables the editors, the
  // box is locked first and then takes the stored value, so unfinished typing is dropped without a
  // commit.
  for (auto [box, text] : {std::pair<ClickEdit*, const std::string*>{Text2, &d.server_idle}, {Text3, &d.server_limit}}) {
    box->setEnabled(d.server_editors_enabled);
    if (!d.server_editors_enabled) {
      box->setReadOnly(true);
      box->setFrame(false);
    }
    if (box->isReadOnly()) {
      box->setText(QString::fromStdString(*text));
      // "0", which the tool tips describe as disabled, is white; other values stand out in red.
      box->setStyleSheet(*text == "0" ? "color: white" : "color: red");
    }
  }
  Check2->setEnabled(d.server_editors_enabled);
  Check2->setChecked(d.server_get_close);
  Check2->setStyleSheet(d.server_get_close ? "color: red" : "color: white");
  for (QPushButton* b : {Command1, Command2, Command3, Command4}) b->setVisible(d.size_buttons);

  // Filling the list again loses its selection and scroll position, so that happens only when the
  // version has changed and not at every refresh.
  if (shown_list_version_ != d.list_version) {
    shown_list_version_ = d.list_version;
    List1->clear();
    for (const auto& line : d.list) List1->addItem(QString::fromStdString(line));
    List1->scrollToBottom();
  }
  // A width or height of 0 twips still gives a window of one pixel.
  setFixedSize(std::max(Px(d.width_twips), 1), std::max(Px(d.height_twips), 1));
  Lay_Out();
  // Shown after texts, list and layout are in place, so the window does not appear half filled.
  // The tests against isVisible() avoid showing or hiding it again when nothing has changed.
  if (d.visible && !isVisible()) show();
  if (!d.visible && isVisible()) hide();
  // Focus is taken for a visible window only, and the collector is told that the list has received
  // it.
  if (d.visible && d.focus_list) {
    List1->setFocus();
    collector_.List_Focused();
  }
  refreshing_ = false;
}

}  // namespace ovira
