// The trunk window's commands that change the tree: clone, add, delete,
// move with its group chooser, the bulk deletes, and the double clicks that
// open the add-code boxes.
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <set>

#include "main/intake/directory_tables.h"
#include "main/trunks/frm_trunk_set.h"
#include "main/trunks/frm_trunk_set_add.h"
#include "main/trunks/zone_codes.h"
#include "platform/diag_log.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {
namespace {

// Wait in milliseconds before a requested rebuild or a confirmed bulk delete runs.
constexpr int kDeferMs = 500;
constexpr int kAskEachBelow = 10;  // from this many ticked trunks one question serves all
// Double clicks on the amount label that must come before the question about deleting every trunk.
constexpr int kDeleteAllClicks = 3;
constexpr std::string_view kContinueLine = "Click OK to continue ...";

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }
std::string Trimmed(const QLineEdit* box) { return Trim_Blanks(S(box->text())); }

}  // namespace

// Lays the amount label and the range controls in one row under the tree. amount_ must exist
// before this runs, since it is created elsewhere and merely placed here.
void FrmTrunkSet::Build_Range_Controls(QBoxLayout* below_tree) {
  auto* row = new QHBoxLayout;
  row->addWidget(amount_);
  label12_ = new QLabel(QStringLiteral(">>"), this);
  label12_->setObjectName(QStringLiteral("Label12"));
  row->addWidget(label12_);
  text1_ = new QLineEdit(QStringLiteral("0"), this);
  text1_->setObjectName(QStringLiteral("Text1"));
  label11_ = new QLabel(Q(Text("To")), this);
  label11_->setObjectName(QStringLiteral("Label11"));
  text2_ = new QLineEdit(QStringLiteral("99"), this);
  text2_->setObjectName(QStringLiteral("Text2"));
  del_range_ = new QPushButton(Q(Text("DelRange")), this);
  del_range_->setObjectName(QStringLiteral("CmdDelTrkRang"));
  for (QLineEdit* box : {text1_, text2_}) box->setFixedWidth(Twips_To_Px(this, 900));
  // Hidden one by one, as Toggle_Range_Controls later reads the hidden state of del_range_ to
  // decide whether to show or hide the four.
  for (QWidget* w : std::initializer_list<QWidget*>{text1_, label11_, text2_, del_range_}) {
    row->addWidget(w);
    w->setVisible(false);
  }
  row->addStretch();
  below_tree->addLayout(row);
}

// Makes the group chooser as a frame inside the window, not as a dialog. It is put in no layout,
// so Show_Group_Chooser has to place and raise it, and its keys arrive through eventFilter.
void FrmTrunkSet::Build_Chooser() {
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("CmdSelectDep"));
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Raised);
  frame->setAutoFillBackground(true);
  frame->setFixedSize(Twips_To_Px(this, 7920), Twips_To_Px(this, 3495));
  auto* column = new QVBoxLayout(frame);
  list_dep_ = new QListWidget(frame);
  list_dep_->setObjectName(QStringLiteral("ListDep"));
  column->addWidget(list_dep_, 1);
  auto* buttons = new QHBoxLayout;
  chooser_cancel_ = new QPushButton(Q(Text("Cancel")), frame);
  chooser_cancel_->setObjectName(QStringLiteral("CmdCancel"));
  chooser_ok_ = new QPushButton(Q(Text("Ok")), frame);
  chooser_ok_->setObjectName(QStringLiteral("CmdOk"));
  for (QPushButton* b : {chooser_cancel_, chooser_ok_}) b->setAutoDefault(false);
  buttons->addWidget(chooser_cancel_);
  buttons->addStretch();
  buttons->addWidget(chooser_ok_);
  column->addLayout(buttons);
  chooser_ = frame;
  chooser_->setVisible(false);
}

// Wires signals, timers and the event filter. It dereferences the widgets of the tree, the panel,
// the range row and the chooser, so those must be built first.
void FrmTrunkSet::Connect_Commands() {
  for (QWidget* w : std::initializer_list<QWidget*>{tree_view_, amount_, label12_, ext_label_, dial_label_, list_dep_})
    w->installEventFilter(this);
  rebuild_timer_.setSingleShot(true);
  connect(&rebuild_timer_, &QTimer::timeout, this, [this] { Rebuild(); });
  bulk_timer_.setSingleShot(true);
  connect(&bulk_timer_, &QTimer::timeout, this, [this] { Run_Bulk_Delete(); });
  connect(add_, &QPushButton::clicked, this, [this] { Add_Clicked(); });
  connect(del_, &QPushButton::clicked, this, [this] { Delete_Clicked(); });
  connect(move_, &QPushButton::clicked, this, [this] { Show_Group_Chooser(); });
  connect(del_range_, &QPushButton::clicked, this, [this] { Delete_Range_Clicked(); });
  // Follows the current row of the list, so the group is already known when OK, Enter or a double
  // click comes; Chooser_Ok reads chosen_group_ and not the list.
  connect(list_dep_, &QListWidget::currentTextChanged, this,
          [this](const QString& text) { chosen_group_ = Trim_Blanks(S(text)); });
  connect(list_dep_, &QListWidget::itemDoubleClicked, this, [this] { Chooser_Ok(); });
  connect(chooser_ok_, &QPushButton::clicked, this, [this] { Chooser_Ok(); });
  connect(chooser_cancel_, &QPushButton::clicked, this, [this] {
    Hide_Group_Chooser();
    chosen_group_.clear();
  });
  // What counts as a use for the idle close: the commands, the chooser's
  // answers, the status choice, typing an add code and the double click
  // that clears the ticks; clicking or ticking nodes alone does not.
  auto used = [this] {
    if (context_.activity) context_.activity();
  };
  for (QPushButton* b : {save_, add_, del_, move_, del_range_, chooser_ok_, chooser_cancel_})
    connect(b, &QPushButton::clicked, this, used);
  connect(list_dep_, &QListWidget::itemDoubleClicked, this, used);
  for (QRadioButton* option : status_) connect(option, &QRadioButton::clicked, this, used);
  for (QLineEdit* box : {ext_add_, dial_add_}) connect(box, &QLineEdit::textEdited, this, used);
  connect(tree_view_, &QTreeWidget::itemDoubleClicked, this, used);
  used();  // the opening
  connect(tree_view_, &QTreeWidget::itemDoubleClicked, this, [this] {
    // A double click clears every tick.
    filling_tree_ = true;
    // filling_tree_ is set while the walk changes the check boxes in code, and checks_ is emptied
    // once afterwards so that the ticked list agrees with the tree.
    for (QTreeWidgetItemIterator walk(tree_view_); *walk; ++walk) (*walk)->setCheckState(0, Qt::Unchecked);
    filling_tree_ = false;
    checks_.Clear();
  });
}

// Handles the C key in the tree, double clicks on the labels, and Enter and Esc in the group list.
// Just the chooser's keys are swallowed; other events go on to QDialog after their command has
// run.
bool FrmTrunkSet::eventFilter(QObject* watched, QEvent* event) {
  constexpr Qt::KeyboardModifiers kCommandKeys = Qt::ControlModifier | Qt::AltModifier;
  if (event->type() == QEvent::KeyPress && watched == tree_view_) {
    // C alone or with Shift clones at its release; with Ctrl or Alt it is
    // another command's key. Whether Ctrl or Alt was held is told by the
    // press: a release of C may come after that of Ctrl, as tools that type
    // key combinations send them.
    const auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeat is skipped, so holding C down gives one press and one clone at the release.
    // Pressing Ctrl or Alt while C is down withdraws the clone.
    if (key->key() == Qt::Key_C && !key->isAutoRepeat())
      clone_key_down_ = (key->modifiers() & kCommandKeys) == 0;
    else if (key->key() == Qt::Key_Control || key->key() == Qt::Key_Alt)
      clone_key_down_ = false;
  } else if (event->type() == QEvent::KeyRelease && watched == tree_view_) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_C && !key->isAutoRepeat()) {
      // Both the press and the release must be free of Ctrl and Alt. With Ctrl down, C down, Ctrl
      // up, C up, the release carries no modifier, but the press left clone_key_down_ false, so
      // nothing is cloned.
      const bool clone = clone_key_down_ && (key->modifiers() & kCommandKeys) == 0;
      clone_key_down_ = false;
      if (clone) Clone_Command();
    }
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == ext_label_) Toggle_Add_Code_Box(ext_label_, ext_add_);
    if (watched == dial_label_) Toggle_Add_Code_Box(dial_label_, dial_add_);
    if (watched == label12_) Toggle_Range_Controls();
    if (watched == amount_) Delete_All_Double_Click();
  } else if (event->type() == QEvent::KeyPress && watched == list_dep_) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Chooser_Ok();
      // Swallowed so that the dialog does not take Enter for a default button as well.
      return true;
    }
    if (key == Qt::Key_Escape) {
      // A click, not a direct call, so that the slots of the button run, the report of activity
      // included. Passing Esc on would close the whole trunk window.
      chooser_cancel_->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Puts a question and hands the answer to the callback. The window may be gone by then, so the
// QPointer is tested first; callbacks given to Ask may therefore use this without a test of their
// own.
void FrmTrunkSet::Ask(const std::string& text, std::function<void(bool ok)> answered) {
  AnnounceState& state = context_.announce ? *context_.announce : own_announce_;
  AnnounceHost& host = context_.host ? *context_.host : own_host_;
  QPointer<FrmTrunkSet> self(this);
  Show_Announce_Msg(state, host, "", text, "", kContinueLine, 0, [self, answered = std::move(answered)](bool ok) {
    if (self) answered(ok);
  });
}

// Shows a notice through the same announce state and host as Ask, but passes no callback, so
// nothing in the caller may depend on how it is closed.
void FrmTrunkSet::Tell(const std::string& text) {
  AnnounceState& state = context_.announce ? *context_.announce : own_announce_;
  AnnounceHost& host = context_.host ? *context_.host : own_host_;
  Show_Announce_Msg(state, host, "", text, "", kContinueLine, 2);
}

// Starting a running timer sets it back, so several requests within 500 ms end in one rebuild, 500
// ms after the last of them.
void FrmTrunkSet::Request_Rebuild() { rebuild_timer_.start(kDeferMs); }

// ---- Clone ---------------------------------------------------------------------

void FrmTrunkSet::Clone_Command() {
  // Copies the panel onto the ticked trunks. The panel is checked before the question, while the
  // ticked ports and the panel's values are read after the OK, so what is written is what the
  // window holds at that moment.
  if (!context_.db) return;
  // Without a trunk in the panel a clone would wipe the ticked trunks.
  if (Trimmed(port_).empty()) {
    Diag_Log(DiagEvent::Directory, "trunk clone refused: no trunk shown in the panel");
    Tell(Text("CloneNoPanel"));
    return;
  }
  // The panel's zone goes into every ticked trunk.
  if (!Trunk_Zone_Storable(S(zone_->text()))) {
    Refuse_Zone();
    return;
  }
  Ask(Text("CloneAsk") + S(port_->text()) + " ?", [this](bool ok) {
    if (!ok) return;
    if (checks_.ports().empty()) {
      Tell(Text("CloneNone"));
      return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TrunkCloneResult result = Clone_Trunk_Panel(*context_.db, context_.port_codes, Panel_Row(),
                                                      S(ext_add_->text()), S(dial_add_->text()), checks_.ports());
    // Blanks are taken out of the boxes after the call, so Clone_Trunk_Panel receives the texts as
    // typed.
    ext_add_->setText(ext_add_->text().remove(QLatin1Char(' ')));
    dial_add_->setText(dial_add_->text().remove(QLatin1Char(' ')));
    // The wait cursor goes before the notices below, which are meant to be answered with the
    // mouse.
    QApplication::restoreOverrideCursor();
    // Leaves before Clear and Request_Rebuild, so the ticks and the panel stay as they are for
    // another try.
    if (result.zone_refused) {
      Refuse_Zone();
      return;
    }
    if (!result.ok) Tell(Text("ReadError"));
    // One notice for each ticked port that came back without a row.
    for (size_t i = 0; i < result.without_row.size(); ++i) Tell(Text("CloneNoRow"));
    if (!result.sections_ok) Tell(Text("SectionsNotWritten"));
    Tell(Text("CloneDone"));
    checks_.Clear();
    Request_Rebuild();
  });
}

// ---- Add -----------------------------------------------------------------------

void FrmTrunkSet::Add_Clicked() {
  // What is added depends on the node shown: the root takes a new group, a group takes new trunks,
  // and on other nodes the command does nothing. The mode put into add_input_ tells the dialog,
  // and later Add_Trunks_Answered, which of the two it is.
  if (!context_.db) return;
  std::string& range = context_.default_trunk_range ? *context_.default_trunk_range : own_trunk_range_;
  if (shown_kind_ == TrunkNodeKind::Root) {
    add_input_.str_New_Group_Name.clear();
    add_input_.str_Trunk_Add_Mode = std::string(kTrunkAddGroupMode);
  } else if (shown_kind_ == TrunkNodeKind::Group) {
    add_input_.str_Trunk_Add_Mode = std::string(kTrunkAddTrunksMode);
    add_input_.str_Default_Trunk_Range = range;
  } else {
    return;
  }
  QPointer<FrmTrunkSet> self(this);
  // The box answers into this window, so it goes when the window goes.
  auto* box = new FrmTrunkSetAdd(add_input_);
  // The flags are passed on because setParent with a parent alone resets them, and the box would
  // become a plain child widget inside this window.
  box->setParent(this, box->windowFlags());
  // The result string is not used here: Add_Trunks_Answered finds the same answer in add_input_.
  Open_Modal(box, [self](const std::string&) {
    if (self) self->Add_Trunks_Answered();
  });
}

void FrmTrunkSet::Add_Trunks_Answered() {
  std::string& range = context_.default_trunk_range ? *context_.default_trunk_range : own_trunk_range_;
  const bool trunks = add_input_.str_Trunk_Add_Mode == kTrunkAddTrunksMode;
  // Copied back before the answer is looked at, so the offer kept for the next opening follows
  // add_input_ after a cancel too.
  if (trunks) range = add_input_.str_Default_Trunk_Range;
  if (add_input_.str_Trunk_Add_Answer != "OK") return;
  if (trunks && Has_Line_Break(range)) {
    // Emptied so that the refused text is not offered again.
    range.clear();
    Tell(Text("OneLine"));
    return;
  }
  if (!trunks) {
    const std::string name = Trim_Blanks(add_input_.str_New_Group_Name);
    // A blank name ends the command without a notice or a rebuild.
    if (name.empty()) return;
    if (Has_Line_Break(name)) {
      Tell(Text("OneLine"));
      return;
    }
    if (!Add_Trunk_Group(*context_.db, name).ok) Tell(Text("ReadError"));
    Request_Rebuild();
    return;
  }
  const std::string text = Take_Trunk_Add_Text(range);
  if (text.empty()) return;
  // The load limit bounds the expansion itself, so an oversized range is refused before any row is
  // added.
  const auto ports = Expand_Trunk_Range(text, kDirectoryLoadLimit);
  if (!ports) {
    Diag_Log(DiagEvent::Directory, "trunk range " + text + " refused: more numbers than the table holds");
    Tell(Text("TooMany"));
    return;
  }
  // shown_text_ is the group whose node is shown, and the new trunks go into it with the zone of
  // the context.
  const TrunkAddResult result =
      Add_Trunks(*context_.db, shown_text_, *ports, context_.current_zone, kDirectoryLoadLimit);
  if (result.too_many) Tell(Text("TooMany"));
  for (const std::string& port : result.existing) Tell(Text("Exists") + port + " ?");
  // Too many rows has had its own notice above, so it is not reported a second time as a read
  // error.
  if (!result.ok && !result.too_many) Tell(Text("ReadError"));
  // Asked for after a failure as well, so that the tree shows what the directory really holds.
  Request_Rebuild();
}

// ---- Delete --------------------------------------------------------------------

void FrmTrunkSet::Report_Delete(const DirectoryDeleteResult& result) {
  // A failed delete hides the state of the files: files_ok counts just when the rows were deleted.
  // Success is silent.
  if (!result.ok)
    Tell(Text("ReadError"));
  else if (!result.files_ok)
    Tell(Text("FilesNotWritten"));
}

// Picks the target in a fixed order: ticked trunks first, then the trunk in the panel, then the
// group shown. With 12 ticked there is one question for the lot; with 3 ticked there are up to
// three, one per trunk; with none ticked and no port in the panel, a group node offers its group.
void FrmTrunkSet::Delete_Clicked() {
  if (!context_.db) return;
  // A copy, which the callbacks keep, so the answer applies to the trunks that were ticked when
  // the question was put.
  const std::vector<std::string> ports = checks_.ports();
  if (static_cast<int>(ports.size()) >= kAskEachBelow) {
    Ask(Text("DelMany"), [this, ports](bool ok) {
      if (!ok) return;
      const std::set<std::string> doomed(ports.begin(), ports.end());
      Report_Delete(Delete_Trunk_Rows(*context_.db, context_.port_codes, [&doomed](const DirectoryRowKey& row) {
        // The type is compared as well as the number, so a directory row of another type with the
        // same number stays.
        return Upper_Ascii(row.type) == "TRK" && doomed.count(row.number) > 0;
      }));
      checks_.Clear();
      Request_Rebuild();
    });
    return;
  }
  if (!ports.empty()) {
    Delete_Ticked_One_By_One(ports, 0);
    return;
  }
  const std::string port = Trimmed(port_);
  // A port in the panel outranks the group, so a group is offered for deletion just when the port
  // box is blank.
  if (!port.empty()) {
    Ask(Text("DelTrunk") + port + " ?", [this, port](bool ok) {
      if (!ok) return;
      Report_Delete(Delete_Trunk_By_Number(*context_.db, context_.port_codes, port));
      Request_Rebuild();
    });
  } else if (shown_kind_ == TrunkNodeKind::Group) {
    const std::string group = Trim_Blanks(shown_text_);
    Ask(Text("DelGroup") + group + " ?", [this, group](bool ok) {
      if (!ok) return;
      Report_Delete(Delete_Trunk_Group(*context_.db, context_.port_codes, group));
      Request_Rebuild();
    });
  }
}

// Asks about ports[next] and calls itself from the answer with next + 1. For two ports it asks at
// 0 and 1 and finishes at 2, where the ticks are cleared and one rebuild covers the whole run. A
// refusal skips that port and goes on with the next.
void FrmTrunkSet::Delete_Ticked_One_By_One(std::vector<std::string> ports, size_t next) {
  if (next == ports.size()) {
    checks_.Clear();
    if (deleted_any_) Request_Rebuild();
    // Kept in a member because the run is spread over several callbacks; cleared here so the next
    // run starts afresh.
    deleted_any_ = false;
    return;
  }
  const std::string port = Trim_Blanks(ports[next]);
  // port is its own copy, since ports is moved into the callback within this same call.
  Ask(Text("DelOne") + port + " ?", [this, ports = std::move(ports), next, port](bool ok) {
    if (ok) {
      Report_Delete(Delete_Trunk_By_Number(*context_.db, context_.port_codes, port));
      deleted_any_ = true;
    }
    Delete_Ticked_One_By_One(ports, next + 1);
  });
}

// ---- Move and the group chooser ------------------------------------------------

void FrmTrunkSet::Show_Group_Chooser() {
  // Clears what an earlier opening chose; if there are no groups to list, the choice stays empty
  // and Chooser_Ok moves nothing.
  chosen_group_.clear();
  // The panel stays disabled until Hide_Group_Chooser enables it again, so every way out of the
  // chooser has to pass through there.
  frame1_->setEnabled(false);
  list_dep_->clear();
  for (const std::string& name : Trunk_Group_Choices(tree_)) list_dep_->addItem(Q(name));
  // Making the first row current also sends currentTextChanged, so OK without a click takes the
  // first group.
  list_dep_->setCurrentRow(0);
  const QRect area = frame1_->geometry();
  // Centres the chooser on the panel: with the panel's centre at (309, 219) and a chooser of 300
  // by 200, its top left corner goes to (159, 119).
  chooser_->move(area.center() - QPoint(chooser_->width() / 2, chooser_->height() / 2));
  chooser_->setVisible(true);
  chooser_->raise();
  // Gives the list the keyboard, so that Enter and Esc reach the chooser's branch of eventFilter.
  list_dep_->setFocus();
}

void FrmTrunkSet::Hide_Group_Chooser() {
  // Does nothing until Build_Chooser has made the frame.
  if (!chooser_) return;
  chooser_->setVisible(false);
  frame1_->setEnabled(true);
}

void FrmTrunkSet::Chooser_Ok() {
  // An OK that comes after the chooser has closed is dropped, so one choice does not move the
  // trunks twice.
  if (!chooser_->isVisible()) return;
  Hide_Group_Chooser();
  if (chosen_group_.empty() || !context_.db) return;
  std::vector<std::string> ports = checks_.ports();
  // With nothing ticked, the trunk in the panel is the one moved.
  if (ports.empty()) ports.push_back(Trimmed(port_));
  for (const std::string& port : ports) {
    // Ports are moved one at a time; a port that is missing or fails gives its notice and the rest
    // still go on.
    const TrunkMoveResult moved = Move_Trunk_By_Port(*context_.db, port, chosen_group_);
    if (moved == TrunkMoveResult::NotFound) Tell(Text("NotFound"));
    if (moved == TrunkMoveResult::Failed) Tell(Text("ReadError"));
  }
  checks_.Clear();
  Request_Rebuild();
}

// ---- Add-code boxes --------------------------------------------------------------

void FrmTrunkSet::Toggle_Add_Code_Box(QLabel* label, QLineEdit* box) {
  if (box->isEnabled()) {
    label->setStyleSheet(QStringLiteral("color: rgb(0, 0, 0);"));
    box->setEnabled(false);
  } else {
    label->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    box->setEnabled(true);
    box->setFocus();
  }
}

// ---- Bulk deletes ----------------------------------------------------------------

void FrmTrunkSet::Toggle_Range_Controls() {
  // isHidden reports the control's own setting, whereas isVisible would also be false while the
  // window itself is not shown.
  const bool show = del_range_->isHidden();
  for (QWidget* w : std::initializer_list<QWidget*>{text1_, label11_, text2_, del_range_}) w->setVisible(show);
  label12_->setText(show ? QStringLiteral("<<") : QStringLiteral(">>"));
}

// The bounds stay in the boxes and are read again when the timer fires, so hiding the controls
// must leave their texts alone. bulk_all_ is set before the timer starts because Run_Bulk_Delete
// chooses by it.
void FrmTrunkSet::Delete_Range_Clicked() {
  Ask(Text("DelRangeAsk") + S(text1_->text()) + " to " + S(text2_->text()) + " ?", [this](bool ok) {
    if (!ok) return;
    if (!del_range_->isHidden()) Toggle_Range_Controls();
    bulk_all_ = false;
    bulk_timer_.start(kDeferMs);
  });
}

void FrmTrunkSet::Delete_All_Double_Click() {
  // The first two double clicks just count and the third asks. A refusal sets the count back to 0;
  // after an OK it stays, so a further double click asks at once and a delete done in steps can be
  // continued.
  if (++delete_all_clicks_ < kDeleteAllClicks) return;
  Ask(Text("DelAllAsk"), [this](bool ok) {
    if (!ok || tree_.trunk_rows < 1) {
      delete_all_clicks_ = 0;
      return;
    }
    bulk_all_ = true;
    bulk_timer_.start(kDeferMs);
  });
}

// Runs one step of the delete that bulk_all_ selects. An empty range stands for every trunk;
// otherwise the bounds come from the two boxes.
void FrmTrunkSet::Run_Bulk_Delete() {
  std::optional<TrunkDeleteRange> range;
  if (!bulk_all_) {
    range = Read_Trunk_Delete_Range(S(text1_->text()), S(text2_->text()));
    // The bounds as read are written back, so the boxes show what is deleted and a repeat compares
    // the same texts with the cursor.
    text1_->setText(Q(range->lower_text));
    text2_->setText(Q(range->upper_text));
  }
  // A repeat of the same delete goes on after the rows the last step visited.
  const BulkCursor here{bulk_all_, range ? range->lower_text : "", range ? range->upper_text : "", 0};
  // If a step on some bounds stopped at row id 5000 with rows left, a repeat with the same bounds
  // starts after 5000. Changing a bound, or switching between range and all, starts again from 0.
  std::int64_t after = 0;
  if (bulk_cursor_ && bulk_cursor_->all == here.all && bulk_cursor_->lower == here.lower &&
      bulk_cursor_->upper == here.upper)
    after = bulk_cursor_->after;
  if (context_.db) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TrunkDeleteStep step = Delete_Trunks_Step(*context_.db, context_.port_codes, range, after);
    Report_Delete(step.deleted);
    // A failed step deleted nothing: a repeat starts at the same place.
    if (step.deleted.ok && step.rows_remain) {
      bulk_cursor_ = here;
      bulk_cursor_->after = step.last_rowid;
      Tell(Text("StepLimit"));
    } else if (step.deleted.ok) {
      // Nothing is left to visit, so the same delete given later begins at the first row again.
      bulk_cursor_.reset();
    }
    QApplication::restoreOverrideCursor();
  }
  Request_Rebuild();
}

}  // namespace ovira
