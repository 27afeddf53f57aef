/*
 * Runs the operator's window of the web server: a narrow strip with lamps, switches and session
 * lists, and a full view that adds the received text and a form for sending test answers. What the
 * operator does goes to console_, whose reply says which text or view to show. Signals of the
 * server come back through Refresh_Soon and Show_Connections, and Refresh redraws the strip from
 * the state of the server, the console and the sessions. Two single-shot timers bound the cost on
 * a busy server, one for the strip and one for the received text. The strip must be built before
 * the full view, which is added to its layout.
 */
#include "webserver/frm_server.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <iterator>

#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"
#include "webserver/frm_ram.h"
#include "webserver/frm_web_talk.h"
#include "webserver/web_report_server.h"

namespace ovira {

namespace {

// A twip is 1/1440 inch: the narrow window is about 5.4 by 1.9 inches, the full one about 12.3 by
// 7.6. Set_Full_View turns them into pixels for the window.
constexpr int kNarrowWidthTwips = 7810, kNarrowHeightTwips = 2670;
constexpr int kFullWidthTwips = 17720, kFullHeightTwips = 10900;
// How often the received text shows what came since.
constexpr int kReceivedShowMs = 250;
// How often, at the most, the strip shows the connections and sessions
// again while they keep changing.
constexpr int kStripShowMs = 250;

// Sets a widget's look only when it is another: each style sheet set is
// parsed and the widget polished again, which costs far more than the
// request that asked for it.
void Set_Look(QWidget* widget, const QString& look) {
  if (widget->styleSheet() != look) widget->setStyleSheet(look);
}

// Both looks are fixed strings, so a lamp that keeps its state costs one comparison in Set_Look
// and no new style sheet.
void Lamp(QLabel* lamp, bool on) {
  static const QString kOn = QStringLiteral("background:lime; border:1px solid gray;");
  static const QString kOff = QStringLiteral("background:white; border:1px solid gray;");
  Set_Look(lamp, on ? kOn : kOff);
}

// The icon box's caption is blue while the icon is answered.
void Icon_Look(QCheckBox* box, bool ticked) {
  static const QString kTicked = QStringLiteral("color:blue;");
  static const QString kUnticked = QStringLiteral("color:black;");
  Set_Look(box, ticked ? kTicked : kUnticked);
}

QLabel* Named_Label(QWidget* parent, const char* name, const QString& text, const QString& tip = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  if (!tip.isEmpty()) label->setToolTip(tip);
  return label;
}

QPushButton* Named_Button(QWidget* parent, const char* name, const QString& text, const QString& tip = {}) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  if (!tip.isEmpty()) button->setToolTip(tip);
  button->setAutoDefault(false);
  return button;
}

// An input box that waits without a nested event loop; `done` gets the
// answer, or an empty text on Cancel.
void Ask_Text(QWidget* owner, const QString& title, const QString& prompt, const QString& default_text,
              std::function<void(const std::string&)> done) {
  // Made on the heap with the owner as its parent, because the box is still open when this
  // function returns.
  auto* box = new QInputDialog(owner);
  box->setObjectName("InputBox");
  box->setWindowTitle(title);
  box->setLabelText(prompt);
  box->setTextValue(default_text);
  // accepted() comes before finished(), which hands the result on.
  QObject::connect(box, &QDialog::accepted, box, [box] { Set_Dialog_Result(box, box->textValue().toStdString()); });
  Open_Modal(box, std::move(done));
}

}  // namespace

// Starts locked, the state in which Refresh may write the current time into the box.
RefreshBox::RefreshBox(QWidget* parent) : QLineEdit(parent) { Lock(true); }

void RefreshBox::Lock(bool locked) {
  setReadOnly(locked);
  setFrame(!locked);
  setStyleSheet(locked ? "color:#404040; background:transparent;" : "color:blue; background:white;");
}

// The first double click opens the box for typing, the next one emits Commit. The box does not
// lock itself again: the handler connected in Build_Buttons does that, so a Commit without a
// handler would leave it open.
void RefreshBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (Locked()) {
    Lock(false);
  } else {
    emit Commit();
  }
  QLineEdit::mouseDoubleClickEvent(event);
}

// Key_Return is the main Enter key and Key_Enter the one on the keypad; both commit, but not while
// the box is locked.
void RefreshBox::keyReleaseEvent(QKeyEvent* event) {
  if (!Locked() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) emit Commit();
  QLineEdit::keyReleaseEvent(event);
}

// CustomizeWindowHint drops the default title bar buttons and no close button is asked for, so the
// title bar offers minimizing but no closing. The widgets are built before any signal is
// connected, since the handlers use them.
FrmServer::FrmServer(WebReportServer& server, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint),
      server_(server),
      console_(server) {
  setObjectName("FrmServer");
  setWindowTitle("OviraWS - Version 1.0");
  Build_Strip();
  Build_Full_View();
  Set_Full_View(false);

  connect(&server_, &WebReportServer::Window_Shown_Changed, this, [this](bool shown) {
    if (shown) {
      // Refreshed before it is shown, so that the window does not open on old figures.
      Refresh();
      show();
      raise();
    } else {
      hide();
    }
  });
  // Sessions and connections change at every request and connection of a
  // busy server: the strip shows them a few times a second at the most.
  strip_timer_.setSingleShot(true);
  connect(&strip_timer_, &QTimer::timeout, this, [this] {
    // Nothing changed during the wait, so the timer stays off and a quiet server causes no
    // redraws; Refresh_Soon then shows the next change at once.
    if (!strip_due_) return;
    Refresh();
    strip_timer_.start(kStripShowMs);
  });
  connect(&server_, &WebReportServer::Sessions_Changed, this, &FrmServer::Refresh_Soon);
  // The lamp stays lit through a burst of requests.
  connect(&server_, &WebReportServer::Request_Lamp, this, [this](bool on) { Lamp(shape_request_, on); });
  connect(&server_, &WebReportServer::Auto_Close_Tick, this, [this] { console_.Reset_Clicks(); });
  connect(&server_.Server(), &WebServer::Connections_Changed, this, &FrmServer::Show_Connections);
  connect(&server_.Server(), &WebServer::Request_Received, this, [this](int, const QString& text) {
    // Kept as it comes, shown a few times a second: a text box that drops
    // its first lines at every request costs many times more once full.
    received_.Add(text);
    // A running timer is left alone: starting it again at each request would put the showing off
    // for as long as requests keep coming.
    if (!show_received_.isActive()) show_received_.start(kReceivedShowMs);
  });
  Refresh();
}

// The five builders return layouts without a parent; adding them to the strip hands them over to
// it, and the strip in turn goes to the window's own layout.
void FrmServer::Build_Strip() {
  QHBoxLayout* top = Build_Status_Row();
  QHBoxLayout* lamps = Build_Login_Lamps();
  QGridLayout* checks = Build_Switches();
  QHBoxLayout* buttons = Build_Buttons();
  QHBoxLayout* lists = Build_Session_Lists();

  auto* strip = new QVBoxLayout;
  strip->setSpacing(2);
  strip->addLayout(top);
  strip->addLayout(lamps);
  strip->addLayout(checks);
  strip->addLayout(buttons);
  strip->addLayout(lists, 1);

  // Becomes the window's layout, which Build_Full_View fetches again through layout() and treats
  // as a QVBoxLayout; the two must change together.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->addLayout(strip, 1);
}

// The listening lamp and state, the request lamp and the three small labels
// that hide, close and widen the window.
QHBoxLayout* FrmServer::Build_Status_Row() {
  label2_ = Named_Label(this, "Label2", "Winsock instance");
  label3_ = Named_Label(this, "Label3", "", "Double click for change port number");
  shape_server_ = Named_Label(this, "ShapeServer", "");
  shape_server_->setFixedSize(14, 14);
  Lamp(shape_server_, false);
  shape_request_ = Named_Label(this, "ShapeRequest", "");
  shape_request_->setFixedSize(14, 14);
  Lamp(shape_request_, false);
  label6_ = Named_Label(this, "Label6", ">", "Click 5 times to Show more ...");
  label7_ = Named_Label(this, "Label7", "X", "Click 5 times to close .....");
  label7_->setStyleSheet("color:gray;");
  label8_ = Named_Label(this, "Label8", "Hide", "Click to ... Hide");
  label8_->setStyleSheet("color:white; background:red; padding:0 4px;");
  for (QLabel* l : {label6_, label7_, label8_}) {
    l->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so clicks on these three are caught in eventFilter.
    l->installEventFilter(this);
  }
  // Fixed places at the strip's right end, so the small labels are easy to hit.
  for (QLabel* l : {label6_, label7_}) {
    l->setFixedWidth(16);
    l->setAlignment(Qt::AlignCenter);
  }

  // Status texts may be long; they give way to the labels at the right.
  for (QLabel* l : {label2_, label3_}) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* top = new QHBoxLayout;
  top->setSpacing(6);
  top->addWidget(shape_server_);
  top->addWidget(label3_, 1);
  top->addWidget(label2_, 1);
  top->addWidget(shape_request_);
  top->addWidget(label8_);
  top->addWidget(label7_);
  top->addWidget(label6_);
  return top;
}

// The lamps of session slots 1 to 9.
QHBoxLayout* FrmServer::Build_Login_Lamps() {
  auto* lamps = new QHBoxLayout;
  for (int n = 1; n <= 9; ++n) {
    auto* label = new QLabel(this);
    label->setObjectName(QString("LblLogin%1").arg(n));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(36);
    // Kept under the slot number itself, so that Refresh can use one n for both the session and
    // its lamp.
    lbl_login_[static_cast<size_t>(n)] = label;
    lamps->addWidget(label);
  }
  return lamps;
}

// The server's four switches, two to a row, in the order of
// ServerConsole::Switch.
QGridLayout* FrmServer::Build_Switches() {
  struct SwitchRow {
    const char* name;
    const char* text;
    ServerConsole::Switch which;
  };
  static constexpr SwitchRow kRows[] = {
      {"Check1", "Show Transfer ( NEC )", ServerConsole::Switch::Transfer},
      {"Check2", "Monitor - User Name", ServerConsole::Switch::Authorize},
      {"Check3", "Monitor - User Department", ServerConsole::Switch::Department},
      {"Check4", "Show : favicon.ico", ServerConsole::Switch::Icon},
  };
  // The loop below takes one row for each box, so a box without a row would read past the table
  // and a row without a box would be left out.
  static_assert(std::size(kRows) == std::tuple_size_v<decltype(checks_)>);
  auto* checks = new QGridLayout;
  checks->setVerticalSpacing(0);
  for (size_t i = 0; i < checks_.size(); ++i) {
    auto* box = new QCheckBox(kRows[i].text, this);
    box->setObjectName(kRows[i].name);
    checks_[i] = box;
    // Two to a row: i = 0 and 1 fill row 0, i = 2 goes to row 1, column 0, and i = 3 to row 1,
    // column 1.
    checks->addWidget(box, static_cast<int>(i / 2), static_cast<int>(i % 2));
    const ServerConsole::Switch which = kRows[i].which;
    // Uses clicked, which setChecked does not emit. With toggled, each Refresh that changes a tick
    // would send the switch back to the console as if the operator had set it.
    connect(box, &QCheckBox::clicked, this, [this, box, which](bool ticked) {
      console_.Set_Switch(which, ticked);
      if (which == ServerConsole::Switch::Icon) Icon_Look(box, ticked);
    });
  }
  return checks;
}

// The refresh time, the logout time and language buttons, and Close.
QHBoxLayout* FrmServer::Build_Buttons() {
  txt_refresh_ = new RefreshBox(this);
  txt_refresh_->setObjectName("TxtRefresh");
  txt_refresh_->setToolTip("Time Refresh Monitoring  20 - 300  Sec.");
  txt_refresh_->setMaximumWidth(48);
  // The box shows what Commit_Refresh returns, which need not be what was typed. Locking it again
  // lets Refresh keep it up to date from then on.
  connect(txt_refresh_, &RefreshBox::Commit, this, [this] {
    txt_refresh_->Lock(true);
    txt_refresh_->setText(QString::fromStdString(console_.Commit_Refresh(txt_refresh_->text().toStdString())));
  });
  command5_ = Named_Button(this, "Command5", "Set Time - Logout");
  connect(command5_, &QPushButton::clicked, this, &FrmServer::Ask_Logout_Time);
  command6_ = Named_Button(this, "Command6", "Set - Language");
  connect(command6_, &QPushButton::clicked, this, &FrmServer::Ask_Language);
  cmd_close_ = Named_Button(this, "cmdClose", "&Close", "Auto close Winsock every day @ 00:00");
  connect(cmd_close_, &QPushButton::clicked, this, &FrmServer::Close_Connections);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(txt_refresh_);
  buttons->addWidget(command5_);
  buttons->addWidget(command6_);
  buttons->addStretch(1);
  buttons->addWidget(cmd_close_);
  return buttons;
}

// The kept log-ins beside the actions of the sessions.
QHBoxLayout* FrmServer::Build_Session_Lists() {
  list_action_ = new QListWidget(this);
  list_action_->setObjectName("List_Action");
  list_keep_login_ = new QListWidget(this);
  list_keep_login_->setObjectName("List_strKeepLogin");
  auto* lists = new QHBoxLayout;
  lists->addWidget(list_keep_login_);
  lists->addWidget(list_action_);
  return lists;
}

// The widgets made here are children of full_panel_, so Set_Full_View shows or hides them all
// through that one panel.
void FrmServer::Build_Full_View() {
  full_panel_ = new QWidget(this);
  full_panel_->setObjectName("FullView");
  lbl_status_ = Named_Label(full_panel_, "lblStatus", "Message");
  label5_ = Named_Label(full_panel_, "Label5", "Waiting");
  text_receive_ = new QPlainTextEdit(full_panel_);
  text_receive_->setObjectName("TextReceive");
  text_receive_->setReadOnly(true);
  // Mouse events over the text go to the viewport and not to the text box, so the filter sits
  // there and eventFilter compares with the viewport.
  text_receive_->viewport()->installEventFilter(this);
  show_received_.setSingleShot(true);
  connect(&show_received_, &QTimer::timeout, this, [this] {
    // Replaces the whole text and puts the cursor back at the start; the move to the end brings
    // the newest request into view.
    text_receive_->setPlainText(received_.Text());
    text_receive_->moveCursor(QTextCursor::End);
  });
  label4_ = Named_Label(full_panel_, "Label4", "0");
  // The length the document keeps (its last paragraph end not counted),
  // without copying the text out.
  connect(text_receive_, &QPlainTextEdit::textChanged, this, [this] {
    // An empty document counts 1 character, its paragraph end, and shows 0; the text "abc" counts
    // 4 and shows 3.
    label4_->setText(QString::number(std::max(text_receive_->document()->characterCount() - 1, 0)));
  });

  text_head_ = new QPlainTextEdit(full_panel_);
  text_head_->setObjectName("TextHead");
  text_code_ = new QPlainTextEdit(full_panel_);
  text_code_->setObjectName("TextCode");
  // Every change of the body writes the header anew, so a header edited by hand lasts until the
  // body changes again. Edit the body first, then the header.
  connect(text_code_, &QPlainTextEdit::textChanged, this, [this] {
    // Test_Header gets the length in UTF-8 bytes, not in characters: one Thai letter counts as 3.
    const QByteArray body = text_code_->toPlainText().toUtf8();
    text_head_->setPlainText(QString::fromStdString(ServerConsole::Test_Header(static_cast<size_t>(body.size()))));
  });
  // Send_Test reads the connection number for the test answer from here, as text.
  text_tenant_ = new QLineEdit("1", full_panel_);
  text_tenant_->setObjectName("TextTenant");
  text_tenant_->setMaximumWidth(60);
  cmd_send_ = Named_Button(full_panel_, "Cmd_Send", "<<  Send");
  connect(cmd_send_, &QPushButton::clicked, this, &FrmServer::Send_Test);
  text_code_file_ = new QLineEdit(full_panel_);
  text_code_file_->setObjectName("TextCodeFile");
  text_code_file_->installEventFilter(this);
  auto* command3 = Named_Button(full_panel_, "Command3", "@ strWebTalk");
  connect(command3, &QPushButton::clicked, this,
          [this] { Open_Modal(new FrmWebTalk(server_.Server().Requests(), this)); });
  auto* command4 = Named_Button(full_panel_, "Command4", "RAM");
  connect(command4, &QPushButton::clicked, this,
          [this] { Open_Modal(new FrmRam(server_.Summary_Snapshot(), this)); });

  auto* received = new QVBoxLayout;
  auto* received_head = new QHBoxLayout;
  received_head->addWidget(lbl_status_, 1);
  received_head->addWidget(label4_);
  received->addLayout(received_head);
  received->addWidget(text_receive_, 1);
  received->addWidget(label5_);

  auto* send_row = new QHBoxLayout;
  send_row->addWidget(Named_Label(full_panel_, "Label1", "Data ::>"));
  send_row->addWidget(text_tenant_);
  send_row->addWidget(cmd_send_);
  send_row->addWidget(text_code_file_, 1);
  send_row->addWidget(command3);
  send_row->addWidget(command4);
  auto* panel = new QVBoxLayout;
  panel->addLayout(send_row);
  panel->addWidget(text_head_, 1);
  panel->addWidget(text_code_, 2);

  auto* full = new QHBoxLayout(full_panel_);
  full->setContentsMargins(0, 0, 0, 0);
  full->addLayout(received, 1);
  full->addLayout(panel, 1);
  // The cast holds because Build_Strip has installed a QVBoxLayout. With stretch 4 against the
  // strip's 1 the panel gets the larger share of the height; while hidden it takes no room.
  static_cast<QVBoxLayout*>(layout())->addWidget(full_panel_, 4);
}

// The narrow strip offers Label8 to hide the window and the full view offers Label7 to close, so
// the two are not visible together. The size is fixed anew in both cases, since the operator
// cannot resize the window.
void FrmServer::Set_Full_View(bool full) {
  full_view_ = full;
  label6_->setText(full ? "<" : ">");
  label8_->setVisible(!full);
  label7_->setVisible(full);
  full_panel_->setVisible(full);
  if (full) {
    setFixedSize(Twips_To_Px(this, kFullWidthTwips), Twips_To_Px(this, kFullHeightTwips));
  } else {
    setFixedSize(Twips_To_Px(this, kNarrowWidthTwips), Twips_To_Px(this, kNarrowHeightTwips));
  }
}

// Returning true ends the event here; whatever is not handled goes on to QWidget.
bool FrmServer::eventFilter(QObject* watched, QEvent* event) {
  // Clicks are counted at the release. In a quick double click the second press arrives as
  // MouseButtonDblClick, but both clicks still end in a release, so fast clicking loses none.
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == label6_) {
      const ServerConsole::View view = console_.Click_More(full_view_);
      // Click_More decides from the present view whether this click switches it. On Unchanged the
      // window is left alone, without setting its size again.
      if (view != ServerConsole::View::Unchanged) Set_Full_View(view == ServerConsole::View::Full);
      return true;
    }
    if (watched == label7_) {
      // Turns red at the first click, whatever Click_Close makes of it, so the operator sees that
      // the click was taken.
      label7_->setStyleSheet("color:red;");
      console_.Click_Close();
      return true;
    }
    if (watched == label8_) {
      console_.Hide();
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == text_receive_->viewport()) {
      // The store is emptied along with the box; otherwise the next showing would bring the old
      // text back.
      received_.Clear();
      text_receive_->clear();
      return true;
    }
    if (watched == text_code_file_) {
      text_code_file_->clear();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FrmServer::Ask_Logout_Time() {
  // The answer comes after this function has returned, when the window may be gone. The QPointer
  // is null by then, and the answer is dropped.
  QPointer<FrmServer> self(this);
  Ask_Text(this, "New Time - Default 120 < 10 Min. >", "Enter new Time to Auto Logout : ",
           QString::fromStdString(console_.Logout_Default()), [self](const std::string& answer) {
             if (!self) return;
             // Cancel arrives as an empty text and is judged by Set_Logout_Time like any other
             // answer. Without a caption in return the button keeps its present one.
             if (auto caption = self->console_.Set_Logout_Time(answer))
               self->command5_->setText(QString::fromStdString(*caption));
           });
}

void FrmServer::Ask_Language() {
  // Guards the late answer in the same way as in Ask_Logout_Time.
  QPointer<FrmServer> self(this);
  Ask_Text(this, "Language : 0-Thai/English , 1-Thai , 2-English", "Enter type of system Language : ",
           QString::fromStdString(console_.Language_Default()), [self](const std::string& answer) {
             if (!self) return;
             if (auto caption = self->console_.Set_Language_Mode(answer))
               self->command6_->setText(QString::fromStdString(*caption));
           });
}

void FrmServer::Close_Connections() {
  label2_->setText("Stop by server");
  console_.Close_All_Connections();
  // The operator's own click is shown at once.
  connection_count_ = server_.Server().Connection_Count();
  Refresh();
  Lamp(shape_server_, false);
}

void FrmServer::Show_Connections(int count) {
  // Only a growing count lights the lamp, and a negative old count stands as 0: from -1 to 0
  // nothing is lit, from 0 to 1 it is, and from 3 to 2 the lamp stays as it was. Close_Connections
  // puts it out.
  if (count > std::max(connection_count_, 0)) Lamp(shape_server_, true);
  connection_count_ = count;
  Refresh_Soon();
}

// The first change is shown at once and starts the wait; later ones are gathered. With changes at
// 0, 50 and 100 ms, the strip is redrawn at 0 and once more at about 250 ms, for both later
// changes together.
void FrmServer::Refresh_Soon() {
  if (strip_timer_.isActive()) {
    strip_due_ = true;
    return;
  }
  Refresh();
  strip_timer_.start(kStripShowMs);
}

// The slot goes to the console as typed, without a check here. A successful sending says nothing;
// a failed one opens a box.
void FrmServer::Send_Test() {
  const std::string slot = text_tenant_->text().toStdString();
  if (console_.Send_Test(slot, text_head_->toPlainText().toStdString(), text_code_->toPlainText().toStdString()))
    return;
  auto* box = new QMessageBox(QMessageBox::Question, windowTitle(),
                              QString::fromStdString(ServerConsole::Send_Failed_Text(slot)), QMessageBox::Ok, this);
  box->setObjectName("SendFailedBox");
  // open() returns at once, so the box outlives this call and deletes itself when it is closed.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void FrmServer::Refresh() {
  // Cleared first, because this pass shows every change up to now; a timer still running then
  // finds nothing due and does not redraw.
  strip_due_ = false;
  const bool listening = server_.Server().Listening();
  std::string caption = server_.str_Server_Title();
  // A negative count means that none has been reported yet, and the title leaves it out.
  if (connection_count_ >= 0) caption += " -- [ " + std::to_string(connection_count_) + " ]";
  setWindowTitle(QString::fromStdString(caption));
  label3_->setText(listening ? "Web service is opened" : "");
  for (size_t i = 0; i < checks_.size(); ++i)
    checks_[i]->setChecked(console_.Switch_On(static_cast<ServerConsole::Switch>(i)));
  // The caption colour is set apart from the tick, because setChecked does not run the clicked
  // handler that colours it. Index 3 is the icon switch in the table of Build_Switches.
  Icon_Look(checks_[3], checks_[3]->isChecked());
  // An unlocked box is being typed in; writing to it would wipe out the operator's entry.
  if (txt_refresh_->Locked()) {
    const QString refresh = QString::fromStdString(console_.Refresh_Text());
    // Setting the same text again would still move the cursor and drop a selection.
    if (txt_refresh_->text() != refresh) txt_refresh_->setText(refresh);
  }
  const WebSessions& sessions = server_.Sessions();
  for (int n = 1; n <= 9; ++n) {
    const WebSession& s = sessions.Slot(n);
    QLabel* label = lbl_login_[static_cast<size_t>(n)];
    // A slot in use shows its ticks on a lit lamp; a free slot is blank and unlit.
    label->setText(s.In_Use() ? QString::number(s.ticks) : QString());
    Lamp(label, s.In_Use());
  }
  // Both lists are emptied and filled anew, so a selected line does not stay selected through a
  // refresh.
  list_action_->clear();
  for (const std::string& line : sessions.List_Action()) list_action_->addItem(QString::fromStdString(line));
  list_keep_login_->clear();
  for (const std::string& line : sessions.List_strKeepLogin()) list_keep_login_->addItem(QString::fromStdString(line));
}

}  // namespace ovira
