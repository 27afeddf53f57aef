/*
 * Lets the user browse the trunks in a tree and edit the chosen one in a panel. Rebuild reads the
 * rows, builds tree_ and copies it into the tree widget, where each item carries its node's index
 * as the link back. Show_Node fills the panel from the database, and Save_Clicked hands the panel
 * to Save_Trunk_Panel as one TrunkRow. Ticked trunks gather in checks_, with filling_tree_ marking
 * tick changes that the code makes itself. The add codes stay in the context's port_codes until
 * done writes them to their files.
 */
#include "main/trunks/frm_trunk_set.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <exception>

#include "main/intake/directory_tables.h"
#include "main/intake/trunk_lookup.h"
#include "main/trunks/frm_special_setting.h"
#include "main/trunks/zone_codes.h"
#include "platform/diag_log.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {
namespace {

// Each row is a key, the Thai wording and the English wording. The key is what the code passes to
// Window_Text, so it must match the literal at each call; std::to_array counts the rows itself.
constexpr auto kTexts = std::to_array<WindowText>({
    {"Title", " ตั้งค่าทางสายนอก ...", " Trunk Setting ..."},
    {"PortFrame", " หมายเลขพอร์ต", " Port Number"},
    {"Status", " สถานะ", " Status"},
    {"Name", "ชื่อ", "Name"},
    {"Port", "Port No.", "Port No."},
    {"Zone", "รหัสพื้นที่", "Zone.Code"},
    {"Address", "ที่อยู่", "Address"},
    {"Rules", " รหัสนำหน้า, รหัสพื้นที่ ", " Access code, Zone code "},
    {"Cut", "ตัดรหัส", "Cut Code"},
    {"Internal", "ภายใน", "Internal"},
    {"Outgoing", "โทรออก", "Outgoing"},
    {"Add", "เพิ่ม", "Add"},
    {"Delete", "ลบ", "Delete"},
    {"Move", "ย้าย", "Move"},
    {"Save", "บันทึก.. แก้ไข", "Save.. Edit"},
    {"Amount", "Number of Route Trunk ...", "Number of Route Trunk ..."},
    {"NotSaved", "Cannot make save data ... Invalid data", "Sorry, Can not save ... Invalide data   !!!"},
    {"ReadError", "Database get data error .........", "Database get data error ........."},
    {"ExtAdd", "Ext.++ < 6 :", "Ext.++ < 6 :"},
    {"DialAdd", "Dial.++ < 4 :", "Dial.++ < 4 :"},
    {"ExtTip", "Incoming call - Extension number < 6 digits", "Incoming call - Extension number < 6 digits"},
    {"DialTip", "Incoming call - Dial number < 4 digits", "Incoming call - Dial number < 4 digits"},
    {"Close", "ปิด", "Close"},
    {"CloneAsk", "Sure to make Cloning Trunk/Route same as : ", "Sure to make Cloning Trunk/Route same as : "},
    {"CloneNone", "There is no Trunk/Route port to make Cloning ... !!!",
     "There is no Trunk/Route port to make Cloning !!!"},
    {"CloneNoRow", "Cannot make save data ... Invalid data", "Can not make save data ... Invalid data"},
    {"CloneDone", "Already to clone data Trunk / Route  .....  OK", "Already to clone data Trunk / Route  ....  OK"},
    {"CloneNoPanel", "Show a trunk in the panel before cloning it.", "Show a trunk in the panel before cloning it."},
    {"DelMany", "Sure to delete many Trunk_Routes ?", "Sure to delete many Trunk_Routes ?"},
    {"DelOne", "Sure to delete Trunk.Route - ", "Sure to delete Trunk.Route - "},
    {"DelTrunk", "Delete - Trunk.Route : ", "Delete - Trunk.Route : "},
    {"DelGroup", "Delete - Group of Trunk : ", "Delete - Group of Trunk : "},
    {"Exists", "Please, Check data again ... Trunk / Route : ", "Please, Check data again ... Trunk / Route : "},
    {"CodesNotWritten",
     "The add codes could not be written to AddDial.ini and NECTRK.ini. They are in use now, but are not kept for "
     "the next start.",
     "The add codes could not be written to AddDial.ini and NECTRK.ini. They are in use now, but are not kept for "
     "the next start."},
    {"OneLine", "Please, type the name on one line ...", "Please, type the name on one line ..."},
    {"TooMany", "Too many trunks: the table holds at most 19,999. Nothing was added.",
     "Too many trunks: the table holds at most 19,999. Nothing was added."},
    {"NotFound", "Can not find this Trunk ...  !!!", "Can not find this Trunk ...  !!!"},
    {"DelRangeAsk", "Sure to delete trunk : ", "Sure to delete trunk : "},
    {"DelAllAsk", "Are you sure to delete All Trunks ?", "Are you sure to delete All Trunks ?"},
    {"StepLimit", "Delete completely limited per one Step : 7000", "Delete completely limited per one Step : 7000"},
    {"DelRange", "Delete in Range", "Delete in Range"},
    {"To", "To", "To"},
    {"SectionsNotWritten", "The special rates of the cloned trunks could not be written.",
     "The special rates of the cloned trunks could not be written."},
    {"FilesNotWritten", "The add codes or special rates of the deleted trunks could not all be removed.",
     "The add codes or special rates of the deleted trunks could not all be removed."},
    {"Ok", "OK", "OK"},
    {"Cancel", "Cancel", "Cancel"},
});

// The status columns, their captions and the status_ buttons run in parallel: index i means the
// same status in all three, so a change of order must be made in each.
constexpr std::array<int, 4> kStatusColumns{kTrunkColNoLineReverse, kTrunkColLineReverse, kTrunkColTieLine,
                                            kTrunkColTelNet};
constexpr std::array<const char*, 4> kStatusCaptions{"No. Line reverse", "Line Reverse", "Tie Line", "Tel Net"};
// Columns are counted from 1. Rule r starts at column 11 + 7 * r and holds the number, zone, cut
// flag, then the internal, outgoing, tie line and tel net flags. The third rule (r = 2) therefore
// takes columns 25 to 31.
constexpr int kFirstRuleColumn = 11;
constexpr int kRuleWidth = 7;
constexpr int kSavingFirstMs = 300;
constexpr int kSavingGapMs = 200;
constexpr int kSavingLastTick = 6;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }

// Deselects every option of an exclusive group.
void Clear_Options(QButtonGroup* group) {
  // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted for
  // the moment and then restored.
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

QLineEdit* New_Box(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

}  // namespace

// checks_ is built from context_ because the argument has been moved from by then. Members are
// initialised in the order of their declaration, so context_ has to be declared before checks_.
FrmTrunkSet::FrmTrunkSet(TrunkWindowContext context)
    : context_(std::move(context)), checks_(context_.language == "Thai") {
  auto text = [this](std::string_view name) { return Q(Window_Text(kTexts, name, context_.language)); };
  setObjectName(QStringLiteral("FrmTrunkSet"));
  setWindowTitle(text("Title"));
  auto* outer = new QHBoxLayout(this);
  frame1_ = new QWidget(this);
  frame1_->setObjectName(QStringLiteral("Frame1"));
  outer->addWidget(frame1_);
  auto* layout = new QHBoxLayout(frame1_);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* left = new QVBoxLayout;
  tree_view_ = new QTreeWidget(this);
  tree_view_->setObjectName(QStringLiteral("TreeView1"));
  tree_view_->setHeaderHidden(true);
  tree_view_->setMinimumWidth(Twips_To_Px(this, 3600));
  left->addWidget(tree_view_, 1);
  amount_ = new QLabel(QStringLiteral("0"), this);
  amount_->setObjectName(QStringLiteral("LabelAmount"));
  amount_->setToolTip(text("Amount"));
  Build_Range_Controls(left);
  layout->addLayout(left, 2);
  layout->addWidget(Build_Panel(), 5);

  connect(tree_view_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Show_Node(item); });
  // itemChanged also comes when the code sets an item's text or tick. The flag lets only the
  // user's own ticks through, or Node_Checked would call itself while it clears other ticks.
  connect(tree_view_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
    if (!filling_tree_) Node_Checked(item);
  });
  connect(save_, &QPushButton::clicked, this, [this] { Save_Clicked(); });
  // Saving_Tick starts the timer anew each time, since the shown and hidden phases differ in
  // length.
  saving_timer_.setSingleShot(true);
  connect(&saving_timer_, &QTimer::timeout, this, [this] { Saving_Tick(); });
  Build_Chooser();
  Connect_Commands();
  // The first fill comes last, as it writes to the panel, sets the buttons and hides the chooser,
  // and all of these must exist by then.
  Rebuild();
}

QWidget* FrmTrunkSet::Build_Panel() {
  auto* panel = new QWidget(this);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  // The port box is made here, and Build_Codes_And_Buttons connects to it, so this step has to
  // stay ahead of that one. The order is also the panel's order from top to bottom.
  Build_Port_And_Status(panel, column);
  Build_Rules(panel, column);
  Build_Codes_And_Buttons(panel, column);
  return panel;
}

// The trunk's name, port, zone and address beside its status.
void FrmTrunkSet::Build_Port_And_Status(QWidget* panel, QVBoxLayout* column) {
  auto text = [this](std::string_view name) { return Q(Window_Text(kTexts, name, context_.language)); };
  auto* head = new QHBoxLayout;
  auto* port_frame = new QGroupBox(text("PortFrame"), panel);
  auto* form = new QGridLayout(port_frame);
  name_ = New_Box(port_frame, "TxtName");
  port_ = New_Box(port_frame, "TxtPort");
  // The port and the address are shown but cannot be typed over; Panel_Row still sends both back
  // with the rest of the row.
  port_->setEnabled(false);
  zone_ = New_Box(port_frame, "TxtZoneCode");
  address_ = New_Box(port_frame, "TxtAddress");
  address_->setEnabled(false);
  form->addWidget(new QLabel(text("Name"), port_frame), 0, 0);
  form->addWidget(name_, 0, 1);
  auto* port_label = new QLabel(text("Port"), port_frame);
  port_label->setObjectName(QStringLiteral("Label2"));
  port_label->setToolTip(QStringLiteral("Double click for special setting"));
  Open_Special_Setting_On_Double_Click(port_label, port_);
  form->addWidget(port_label, 0, 2);
  form->addWidget(port_, 0, 3);
  form->addWidget(new QLabel(text("Zone"), port_frame), 1, 0);
  form->addWidget(zone_, 1, 1);
  form->addWidget(new QLabel(text("Address"), port_frame), 2, 0);
  form->addWidget(address_, 2, 1, 1, 3);
  head->addWidget(port_frame, 3);

  auto* status_frame = new QGroupBox(text("Status"), panel);
  auto* status_layout = new QVBoxLayout(status_frame);
  status_group_ = new QButtonGroup(this);
  for (size_t i = 0; i < status_.size(); ++i) {
    status_[i] = new QRadioButton(QString::fromLatin1(kStatusCaptions[i]), status_frame);
    status_[i]->setObjectName(QStringLiteral("OpStatus%1").arg(i));
    status_group_->addButton(status_[i]);
    status_layout->addWidget(status_[i]);
  }
  head->addWidget(status_frame, 1);
  column->addLayout(head);
}

// The rules a to the last, one line each.
void FrmTrunkSet::Build_Rules(QWidget* panel, QVBoxLayout* column) {
  auto text = [this](std::string_view name) { return Q(Window_Text(kTexts, name, context_.language)); };
  auto* rules_frame = new QGroupBox(text("Rules"), panel);
  auto* grid = new QGridLayout(rules_frame);
  grid->setVerticalSpacing(1);
  for (int r = 0; r < kRuleRows; ++r) {
    RuleRow& row = rules_[static_cast<size_t>(r)];
    // The letter follows the row index: 0 gives a, 2 gives c.
    const QString letter(QChar('a' + r));
    grid->addWidget(new QLabel(letter, rules_frame), r, 0);
    row.pre_number = New_Box(rules_frame, "TxtPreNumber");
    row.zone = New_Box(rules_frame, "TxtMultiZone");
    row.pre_number->setFixedWidth(Twips_To_Px(this, 1400));
    row.zone->setFixedWidth(Twips_To_Px(this, 900));
    row.cut = new QCheckBox(text("Cut"), rules_frame);
    row.internal = new QRadioButton(text("Internal"), rules_frame);
    row.outgoing = new QRadioButton(text("Outgoing"), rules_frame);
    row.tie_line = new QRadioButton(QStringLiteral("TieLine"), rules_frame);
    row.tel_net = new QRadioButton(QStringLiteral("TelNet"), rules_frame);
    // All rules' option buttons share one parent, where Qt would treat them as a single exclusive
    // set. A group per row keeps a choice in one rule from clearing the choice in another.
    row.kinds = new QButtonGroup(this);
    int c = 1;
    for (QWidget* w : std::initializer_list<QWidget*>{row.pre_number, row.zone, row.cut, row.internal, row.outgoing,
                                                      row.tie_line, row.tel_net}) {
      // The boxes have the same object name in every row, so this property is what tells the rows
      // apart.
      w->setProperty("rule", r);
      grid->addWidget(w, r, c++);
    }
    for (QRadioButton* b : {row.internal, row.outgoing, row.tie_line, row.tel_net}) row.kinds->addButton(b);
  }
  column->addWidget(rules_frame, 1);
}

// The add codes behind ">>", the message line and the buttons.
void FrmTrunkSet::Build_Codes_And_Buttons(QWidget* panel, QVBoxLayout* column) {
  auto text = [this](std::string_view name) { return Q(Window_Text(kTexts, name, context_.language)); };
  auto* codes = new QHBoxLayout;
  show_codes_ = new QPushButton(QStringLiteral(">>"), panel);
  show_codes_->setObjectName(QStringLiteral("Label14"));
  show_codes_->setFlat(true);
  ext_label_ = new QLabel(text("ExtAdd"), panel);
  ext_label_->setToolTip(text("ExtTip"));
  ext_add_ = New_Box(panel, "TxtExtAdd");
  dial_label_ = new QLabel(text("DialAdd"), panel);
  dial_label_->setToolTip(text("DialTip"));
  dial_add_ = New_Box(panel, "TxtDialAdd");
  ext_label_->setObjectName(QStringLiteral("LblExtAdd"));
  dial_label_->setObjectName(QStringLiteral("LblDialAdd"));
  // The add codes are changed only after a double click on their label.
  ext_add_->setEnabled(false);
  dial_add_->setEnabled(false);
  codes->addWidget(show_codes_);
  for (QWidget* w : std::initializer_list<QWidget*>{ext_label_, ext_add_, dial_label_, dial_add_}) {
    codes->addWidget(w);
    w->setVisible(false);
  }
  codes->addStretch();
  saving_ = new QLabel(QStringLiteral("Saving"), panel);
  saving_->setObjectName(QStringLiteral("Label13"));
  saving_->setVisible(false);
  codes->addWidget(saving_);
  column->addLayout(codes);
  connect(show_codes_, &QPushButton::clicked, this, [this] {
    // The button's caption is the only record of the state: ">>" means the codes are hidden and
    // this click shows them.
    const bool show = show_codes_->text() == QStringLiteral(">>");
    show_codes_->setText(show ? QStringLiteral("<<") : QStringLiteral(">>"));
    for (QWidget* w : std::initializer_list<QWidget*>{ext_label_, ext_add_, dial_label_, dial_add_})
      w->setVisible(show);
  });
  connect(port_, &QLineEdit::textChanged, this, [this](const QString& port) {
    // An empty port has no codes to look up, and Clear_Panel empties the two code boxes itself. As
    // it also empties the port before Fill_Panel sets it, the signal comes even when the same
    // trunk is shown again.
    if (port.isEmpty()) return;
    ext_add_->setText(Q(Get_NEC_Trunk_Code(context_.port_codes, S(port))));
    dial_add_->setText(Q(Get_Add_Dial_Code(context_.port_codes, S(port))));
  });

  message_ = new QLabel(panel);
  message_->setObjectName(QStringLiteral("LblMessage"));
  message_->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
  message_->setVisible(false);
  column->addWidget(message_);

  auto* buttons = new QHBoxLayout;
  // Each row holds the address of the pointer to fill, so one loop can create the four member
  // buttons and the local Close button alike.
  struct ButtonRow {
    QPushButton** button;
    const char* caption;  // the key of its caption in kTexts
    const char* name;
  };
  QPushButton* close = nullptr;
  for (const ButtonRow& row : {ButtonRow{&add_, "Add", "CmdAdd"}, ButtonRow{&del_, "Delete", "CmdDel"},
                               ButtonRow{&move_, "Move", "CmdMove"}, ButtonRow{&save_, "Save", "CmdSave"},
                               ButtonRow{&close, "Close", "CmdClose"}}) {
    *row.button = new QPushButton(text(row.caption), panel);
    (*row.button)->setObjectName(QLatin1String(row.name));
  }
  connect(close, &QPushButton::clicked, this, [this] { reject(); });
  for (QPushButton* b : {add_, del_, move_, save_}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(close);
  column->addLayout(buttons);
}

// Turns a status column number into its option button; a column that is not one of the four gives
// null, which the caller has to expect.
QRadioButton* FrmTrunkSet::Status_Option(int column) const {
  for (size_t i = 0; i < kStatusColumns.size(); ++i)
    if (kStatusColumns[i] == column) return status_[i];
  return nullptr;
}

// Starts the tree afresh: ticks are dropped, the count is renewed and the first node is shown.
// Clearing the widget deletes its items, so no item pointer taken before this call may be used
// after it.
void FrmTrunkSet::Rebuild() {
  std::vector<TrunkEntryRow> rows;
  message_->setVisible(false);
  if (context_.db) {
    try {
      rows = Read_Trunk_Entry_Rows(*context_.db);
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Directory, std::string("trunk tree not read: ") + e.what());
      Show_Message(std::string(Window_Text(kTexts, "ReadError", context_.language)));
    }
  }
  // Without a database, or after a failed read, rows is empty and the tree is still built, so
  // tree_ and the widget stay in step.
  tree_ = Build_Trunk_Tree(rows);
  if (tree_.too_many) Show_Message(std::string(Window_Text(kTexts, "ReadError", context_.language)));
  if (!tree_.skipped.empty())
    Diag_Log(DiagEvent::Directory, std::to_string(tree_.skipped.size()) + " trunk rows left out of the tree");

  // The items are already in the widget when their text and ticks are set, so each of these calls
  // would otherwise reach Node_Checked.
  filling_tree_ = true;
  tree_view_->setUpdatesEnabled(false);
  tree_view_->clear();
  std::vector<QTreeWidgetItem*> items;
  items.reserve(tree_.nodes.size());
  for (const TrunkTreeNode& node : tree_.nodes) {
    // A parent below 0 makes a top-level item. Any other parent is looked up among the items made
    // so far, so tree_.nodes must list a parent before its children.
    auto* item = node.parent < 0 ? new QTreeWidgetItem(tree_view_) : new QTreeWidgetItem(items[static_cast<size_t>(node.parent)]);
    item->setText(0, Q(node.text));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    // The size before the push is this node's own index: the first item gets 0, the next 1. All
    // lookups from an item into tree_.nodes rest on this number.
    item->setData(0, Qt::UserRole, static_cast<int>(items.size()));
    items.push_back(item);
  }
  tree_view_->expandAll();
  tree_view_->setUpdatesEnabled(true);
  filling_tree_ = false;
  amount_->setText(QString::number(tree_.trunk_rows));
  checks_.Clear();
  delete_all_clicks_ = 0;
  Hide_Group_Chooser();
  // The root is null when the tree has no nodes, and Show_Node then returns at once. It is called
  // directly because setting the current item does not emit itemClicked.
  QTreeWidgetItem* root = tree_view_->topLevelItem(0);
  tree_view_->setCurrentItem(root);
  Show_Node(root);
}

// A null item gives an empty path.
std::string FrmTrunkSet::Node_Path(const QTreeWidgetItem* item) const {
  if (!item) return {};
  return Trunk_Node_Path(tree_, item->data(0, Qt::UserRole).toInt());
}

// The reverse of Node_Path. For "A\B\C" the last part, "C", is looked up in by_text, and the node
// found counts only if its whole path is the one asked for; this rejects a like-named node
// elsewhere in the tree. Null means there is no such node.
QTreeWidgetItem* FrmTrunkSet::Node_At(std::string_view path) const {
  const size_t cut = path.rfind('\\');
  const auto it = tree_.by_text.find(std::string(cut == std::string_view::npos ? path : path.substr(cut + 1)));
  if (it == tree_.by_text.end() || Trunk_Node_Path(tree_, it->second) != path) return nullptr;
  // Nodes know nothing of their items, so the widget is walked until an item carries the wanted
  // index.
  QTreeWidgetItemIterator walk(tree_view_);
  for (; *walk; ++walk)
    if ((*walk)->data(0, Qt::UserRole).toInt() == it->second) return *walk;
  return nullptr;
}

void FrmTrunkSet::Show_Node(QTreeWidgetItem* item) {
  if (!item) return;
  // Clearing comes first because Fill_Panel only switches options on. It also leaves the panel
  // empty for a root, a group or a trunk whose row is not found.
  Clear_Panel();
  message_->setVisible(false);
  const TrunkTreeNode& node = tree_.nodes[static_cast<size_t>(item->data(0, Qt::UserRole).toInt())];
  shown_kind_ = node.kind;
  shown_text_ = node.text;
  if (node.kind == TrunkNodeKind::Trunk && context_.db) {
    try {
      // The row is fetched from the database on each showing, by the number taken from the node's
      // text, so the panel does not depend on what Rebuild read earlier.
      if (const auto row = Find_Trunk_By_Number(*context_.db, Trunk_Path_Number(node.text))) Fill_Panel(*row);
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Directory, std::string("trunk row not read: ") + e.what());
      Show_Message(std::string(Window_Text(kTexts, "ReadError", context_.language)));
      return;
    }
  }
  Enable_Node_Buttons();
}

void FrmTrunkSet::Clear_Panel() {
  for (QLineEdit* box : {name_, port_, zone_, address_, ext_add_, dial_add_}) box->clear();
  Clear_Options(status_group_);
  for (RuleRow& row : rules_) {
    row.pre_number->clear();
    row.zone->clear();
    row.cut->setChecked(false);
    Clear_Options(row.kinds);
  }
}

// Expects a cleared panel, as an option whose cell is not "1" is left alone here. Panel_Row is the
// way back and uses the same columns, so the two have to be changed together.
void FrmTrunkSet::Fill_Panel(const TrunkRow& row) {
  // Column numbers start at 1 and the row array at 0, hence the minus one.
  auto cell = [&row](int column) { return Trim_Blanks(row[static_cast<size_t>(column - 1)]); };
  name_->setText(Q(cell(kTrunkColPortName)));
  port_->setText(Q(cell(kTrunkColPortNumber)));
  zone_->setText(Q(cell(kTrunkColZoneCode)));
  address_->setText(Q(cell(kTrunkColAddress)));
  // If more than one status cell holds "1", the exclusive group leaves the last of them chosen.
  for (size_t i = 0; i < kStatusColumns.size(); ++i)
    if (cell(kStatusColumns[i]) == "1") status_[i]->setChecked(true);
  for (int r = 0; r < kRuleRows; ++r) {
    const int base = kFirstRuleColumn + kRuleWidth * r;
    RuleRow& rule = rules_[static_cast<size_t>(r)];
    rule.pre_number->setText(Q(cell(base)));
    rule.zone->setText(Q(cell(base + 1)));
    // The cut flag is compared as a number, while the kinds below must read exactly "1" after
    // trimming.
    rule.cut->setChecked(Val_Number(cell(base + 2)) == 1.0);
    // This order is the order of the columns: the first rule has its kinds in columns 14 to 17,
    // from internal to tel net.
    const std::array<QRadioButton*, 4> kinds{rule.internal, rule.outgoing, rule.tie_line, rule.tel_net};
    for (size_t k = 0; k < kinds.size(); ++k)
      if (cell(base + 3 + static_cast<int>(k)) == "1") kinds[k]->setChecked(true);
  }
}

// Collects the panel into a row for saving. Texts go in as typed, without the trimming Fill_Panel
// does, and a column not put here stays empty.
TrunkRow FrmTrunkSet::Panel_Row() const {
  TrunkRow row{};
  auto put = [&row](int column, const std::string& value) { row[static_cast<size_t>(column - 1)] = value; };
  // An unchecked option is written as "0", not left empty.
  auto flag = [](const QAbstractButton* b) { return std::string(b->isChecked() ? "1" : "0"); };
  put(kTrunkColPortName, S(name_->text()));
  put(kTrunkColPortNumber, S(port_->text()));
  put(kTrunkColZoneCode, S(zone_->text()));
  put(kTrunkColAddress, S(address_->text()));
  for (size_t i = 0; i < kStatusColumns.size(); ++i) put(kStatusColumns[i], flag(status_[i]));
  for (int r = 0; r < kRuleRows; ++r) {
    const int base = kFirstRuleColumn + kRuleWidth * r;
    const RuleRow& rule = rules_[static_cast<size_t>(r)];
    put(base, S(rule.pre_number->text()));
    put(base + 1, S(rule.zone->text()));
    put(base + 2, flag(rule.cut));
    put(base + 3, flag(rule.internal));
    put(base + 4, flag(rule.outgoing));
    put(base + 5, flag(rule.tie_line));
    put(base + 6, flag(rule.tel_net));
  }
  return row;
}

// Sets the buttons by the kind of the node shown; Node_Checked calls this through Show_Node and
// then adjusts some of them for the ticks.
void FrmTrunkSet::Enable_Node_Buttons() {
  const TrunkNodeButtons b = Trunk_Node_Buttons(shown_kind_);
  add_->setEnabled(b.add);
  del_->setEnabled(b.remove);
  move_->setEnabled(b.move);
  save_->setEnabled(b.save);
}

// A tick also selects and shows its node. Showing comes first because it resets the buttons, and
// the settings made further down must be the last word.
void FrmTrunkSet::Node_Checked(QTreeWidgetItem* item) {
  tree_view_->setCurrentItem(item);
  Show_Node(item);
  const int index = item->data(0, Qt::UserRole).toInt();
  const TrunkTreeNode& node = tree_.nodes[static_cast<size_t>(index)];
  // Clearing other ticks below emits itemChanged for each item, which must not come back here as
  // if the user had done it.
  filling_tree_ = true;
  QTreeWidgetItemIterator walk(tree_view_);
  if (node.kind != TrunkNodeKind::Trunk) {
    // A ticked root or group is a single choice that cancels every other tick.
    for (; *walk; ++walk)
      if (*walk != item) (*walk)->setCheckState(0, Qt::Unchecked);
    checks_.Clear();
    add_->setEnabled(true);
    // Delete is offered for a group but not for the root.
    del_->setEnabled(node.kind == TrunkNodeKind::Group);
  } else {
    // A tick on a trunk clears only ticks on the root and the groups. Ticks on other trunks stay,
    // which is how several are gathered for one command.
    for (; *walk; ++walk)
      if (tree_.nodes[static_cast<size_t>((*walk)->data(0, Qt::UserRole).toInt())].kind != TrunkNodeKind::Trunk)
        (*walk)->setCheckState(0, Qt::Unchecked);
    // checks_ keeps port numbers, not items or indexes. A node whose path yields no number is not
    // recorded.
    const std::string port = Trunk_Path_Number(Trunk_Node_Path(tree_, index));
    if (!port.empty()) {
      if (item->checkState(0) == Qt::Checked)
        checks_.Tick(port);
      else
        checks_.Untick(port);
    }
    // Delete and Move act on the gathered ports here, so both go off again when the last tick is
    // taken away.
    del_->setEnabled(!checks_.ports().empty());
    move_->setEnabled(!checks_.ports().empty());
  }
  filling_tree_ = false;
}

void FrmTrunkSet::Save_Clicked() {
  if (!context_.db) return;
  const TrunkPanelSave save =
      Save_Trunk_Panel(*context_.db, context_.port_codes, Panel_Row(), S(ext_add_->text()), S(dial_add_->text()));
  // A refused zone ends the save before any other result is looked at, and the user is sent back
  // to the zone box.
  if (save.zone_refused) {
    Refuse_Zone();
    return;
  }
  // The boxes take the codes that the save returned, which need not be the text typed. This is
  // done before the write is checked, so they are renewed even when the row could not be written.
  if (!port_->text().isEmpty()) {
    ext_add_->setText(Q(save.ext_add));
    dial_add_->setText(Q(save.dial_add));
  }
  if (!save.write.ok) {
    Show_Message(std::string(Window_Text(kTexts, "ReadError", context_.language)));
    return;
  }
  // Here the write itself went through but touched no row, which is told apart from a failed
  // write.
  if (save.write.rows == 0) Show_Message(std::string(Window_Text(kTexts, "NotSaved", context_.language)));
  // Saving again while the word still blinks starts the count and the timer over.
  saving_ticks_ = 0;
  saving_->setVisible(true);
  saving_timer_.start(kSavingFirstMs);
}

// Blinks the word shown by Save_Clicked: 300 ms on, 200 ms off. Ticks 1, 3 and 5 hide it and ticks
// 2, 4 and 6 show it again, so it appears four times, at 0, 500, 1000 and 1500 ms. Tick 7 exceeds
// kSavingLastTick, hides it for good at 1800 ms and does not restart the timer.
void FrmTrunkSet::Saving_Tick() {
  if (++saving_ticks_ > kSavingLastTick) {
    saving_->setVisible(false);
    return;
  }
  const bool was_shown = !saving_->isHidden();
  saving_->setVisible(!was_shown);
  saving_timer_.start(was_shown ? kSavingGapMs : kSavingFirstMs);
}

void FrmTrunkSet::Refuse_Zone() {
  Diag_Log(DiagEvent::Directory, "trunk " + S(port_->text()) + " not saved: zone \"" + S(zone_->text()) +
                                     "\" is no zone or trunk rate code");
  Tell(std::string(kTrunkZoneRefusedText));
  // The refused code is left selected, so the next key typed replaces it.
  zone_->setFocus();
  zone_->selectAll();
}

std::string FrmTrunkSet::Text(std::string_view name) const {
  return std::string(Window_Text(kTexts, name, context_.language));
}

// The line stays until Show_Node or Rebuild hides it, so a message meant to last has to be set
// after those calls.
void FrmTrunkSet::Show_Message(const std::string& text) {
  message_->setText(Q(text));
  message_->setVisible(true);
}

// Accept, reject and Escape all end in done, so the files are written however the window is
// closed.
void FrmTrunkSet::done(int result) {
  // The add codes edited here reach intake through their files; the
  // special rates are read again, as trunks may have lost their sections.
  const bool nec = Save_NEC_Trunk_File(context_.port_codes);
  // Each result is kept before the two are tested, so the second file is tried even if the first
  // failed. A failure is told to the user but does not hold the window open.
  const bool add_dial = Save_Add_Dial_File(context_.port_codes);
  if (!nec || !add_dial) Tell(Text("CodesNotWritten"));
  Load_TrunkSetting(context_.special_rates);
  // The named result is set before the base class closes the dialog and emits finished, so that it
  // is in place for whoever listens.
  Set_Dialog_Result(this, "Close");
  QDialog::done(result);
}

}  // namespace ovira
