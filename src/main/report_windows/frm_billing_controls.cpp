// How the criteria window is laid out: its boxes, fields, ticks and lists,
// with their texts in Thai and English. What they do when used lives in
// frm_billing.cpp.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "main/report_windows/frm_billing.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {
namespace {

// Passes the length along with the pointer, because a string_view need not end in a zero byte.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Each row holds a lookup name, the Thai text and the English text. New_Label and New_Check use
// the name both to find the text and as the widget's object name, so renaming a row means renaming
// it at its call too. Frame2 is the exception: its title stands under "Label7". The size 32 must
// follow the number of rows: a row too many does not compile, and one too few leaves an empty
// entry at the end.
constexpr std::array<WindowText, 32> kTexts{{
    {"Detail", " รายละเอียด ....", " Detail ...."},
    {"SUMMARY", " รายงานสรุป ....", " Summary Report ...."},
    {"BILLING", " รายงานค่าโทร ....", " Billing Report ...."},
    {"ANARIZE", " รายงานวิเคราะห์ ....", " Analyze Report ...."},
    {"TRAFFIC", " รายงานปริมาณการโทร ....", " Traffic Report ...."},
    {"Label1", "เริ่ม", "Start"},
    {"Label2", "ถึง", "To"},
    {"Label3", "เวลา :", "Time :"},
    {"Label4", "เวลา :", "Time :"},
    {"Check4", "รายงานพิเศษ", "Special Report"},
    {"Label7", "รายงานพิเศษ ", "Special report "},
    {"Check1", "ค่าโทรขั้นต่ำ", "Min. Cost"},
    {"Label5", "บาท", "Baht"},
    {"Check2", "เวลาโทรขั้นต่ำ", "Min. Time"},
    {"Label6", "นาที", "Min."},
    {"Check3", "ช่วงเวลา ", "Time Period "},
    {"Label8", "จาก :", "From :"},
    {"Label9", "ถึง :", "To :"},
    {"Check5", "ค้นหารายงานตามเบอร์ภายใน", "Extension Report Search"},
    {"Check5On", "เบอร์ภายใน  --->", "Extension Report  --->"},
    {"Check6", "เบอร์โทร (โทรเข้า/โทรออก)", "Call Number (Incoming/Out)"},
    {"Check6On", "เบอร์โทร  --->", "Call Number  --->"},
    {"Check7", "รายงาน - รวมหน่วยงานย่อยทั้งหมด", "Report - ALL Sub Department"},
    {"Frame1", "รายงาน", "Report"},
    {"Option1", " หน่วยงาน / แผนก", " Department / Section"},
    {"Option2", "เบอร์ภายใน", "Extension"},
    {"Option3", "สายนอก / เส้นทาง", "Trunk/Route"},
    {"Option4", "กลุ่มปลายทาง", "Destination Group"},
    {"LabelType", "หน่วยงาน :", "Dep. :"},
    {"CommandGo", "รายงาน ....", "Report ...."},
    {"LeftOut", "รายการที่เลือกเกิน 10,000 รายการ ตัดออก", "Selection lines over 10,000 were left out:"},
    {"LeftOutUnit", "รายการ", "lines"},
}};

// In twips, of which 1440 make an inch; Build_Grouping turns them into pixels for the screen the
// window is on.
constexpr int kListLeft = 240, kListWidth = 7455, kListHeight = 6300;

}  // namespace

// Looks the name up in the language held at the moment of the call. The widgets take their texts
// once, while they are built, so language_ must be set before Build_Controls runs.
std::string FrmBilling::Text(std::string_view name) const { return std::string(Window_Text(kTexts, name, language_)); }

// The three builders run first because they fill the pointers that the connections further down
// dereference. They also add to the same vertical layout, so their order is the order on the
// screen from top to bottom.
void FrmBilling::Build_Controls() {
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  auto* layout = new QVBoxLayout(this);

  Build_Range_And_Searches(layout);
  Build_Special_Filters(layout);
  Build_Grouping(layout);

  // A hidden box used as a switch: emptying it starts the close timer. It begins with a text
  // because textChanged fires on a real change only, so a box that started empty could not be
  // emptied to give the signal.
  txt_unload_ = new QLineEdit(QStringLiteral("TxtUnload"), this);
  txt_unload_->setObjectName(QStringLiteral("TxtUnload"));
  txt_unload_->hide();
  connect(txt_unload_, &QLineEdit::textChanged, this, [this](const QString& t) {
    // A close delay of 0 leaves the timer stopped.
    if (t.isEmpty() && close_timer_.interval() > 0) close_timer_.start();
  });

  // The checks of the typed fields.
  for (QLineEdit* date : {start_date_, end_date_})
    connect(date, &QLineEdit::textChanged, this, [this, date] { Date_Changed(date); });
  // textEdited fires for the user's typing but not for setText, so a value filled in by code does
  // not count as edited. The dates are also connected to textChanged above, which fires for both.
  // editingFinished comes on Return or when the box loses the focus. The two search boxes, TextSE
  // and TextSE_CALL, take no part in this check.
  for (QLineEdit* b : {start_date_, end_date_, start_time_, end_time_, fill_start_, fill_end_, min_money_, min_time_}) {
    connect(b, &QLineEdit::textEdited, this, [this, b] { edited_[b] = true; });
    connect(b, &QLineEdit::editingFinished, this, [this, b] { Leave_Check(b); });
  }
  // The ticks are followed through clicked, which setChecked does not send, so code can set a tick
  // without running its handler. Indexes are one below the control's number: checks_[3] is Check4.
  connect(checks_[3], &QCheckBox::clicked, this, [this] { Check4_Click(); });
  connect(checks_[4], &QCheckBox::clicked, this, [this] { Search_Check_Click(5); });
  connect(checks_[5], &QCheckBox::clicked, this, [this] { Search_Check_Click(6); });
  connect(checks_[6], &QCheckBox::clicked, this, [this] { Check7_Click(); });
  // activated answers the user's choice, even of the entry already shown, and stays quiet when
  // code changes the index. It is overloaded in some Qt releases, hence the explicit int form.
  connect(combo1_, qOverload<int>(&QComboBox::activated), this, [this](int i) { Combo1_Click(i); });
}

// The box is made as a child of the dialog and gets its final parent from the layout it is added
// to. The caller must place it, since nothing here does.
QLineEdit* FrmBilling::New_Box(const char* name, int width_twips) {
  auto* b = new QLineEdit(this);
  b->setObjectName(QLatin1String(name));
  b->setFixedWidth(Twips_To_Px(this, width_twips));
  return b;
}

QLabel* FrmBilling::New_Label(const char* name) {
  auto* l = new QLabel(Q(Text(name)), this);
  l->setObjectName(QLatin1String(name));
  return l;
}

// n runs from 1 to 7 and the tick is stored at n - 1, so New_Check(5) fills checks_[4].
// Build_Controls connects ticks 4 to 7 through this array, so they must have been made by then.
QCheckBox* FrmBilling::New_Check(int n) {
  const std::string name = "Check" + std::to_string(n);
  auto* c = new QCheckBox(Q(Text(name)), this);
  c->setObjectName(Q(name));
  checks_[static_cast<size_t>(n - 1)] = c;
  return c;
}

void FrmBilling::Build_Range_And_Searches(QVBoxLayout* layout) {
  // The date and time range.
  auto* range = new QGridLayout;
  start_date_ = New_Box("TextStartDate", 1500);
  end_date_ = New_Box("TextEndDate", 1500);
  start_time_ = New_Box("TextStartTime", 1200);
  end_time_ = New_Box("TextEndTime", 1200);
  range->addWidget(New_Label("Label1"), 0, 0);
  range->addWidget(start_date_, 0, 1);
  range->addWidget(New_Label("Label3"), 0, 2);
  range->addWidget(start_time_, 0, 3);
  range->addWidget(New_Label("Label2"), 1, 0);
  range->addWidget(end_date_, 1, 1);
  range->addWidget(New_Label("Label4"), 1, 2);
  range->addWidget(end_time_, 1, 3);
  // Column 4 holds no widget; it takes the spare width so that the boxes stay together at the
  // left. The other grids do the same with their last column.
  range->setColumnStretch(4, 1);
  layout->addLayout(range);

  // The two searches of the Billing report.
  auto* searches = new QGridLayout;
  text_se_ = New_Box("TextSE", 2400);
  text_se_call_ = New_Box("TextSE_CALL", 2400);
  searches->addWidget(New_Check(5), 0, 0);
  searches->addWidget(text_se_, 0, 1);
  searches->addWidget(New_Check(6), 1, 0);
  searches->addWidget(text_se_call_, 1, 1);
  searches->setColumnStretch(2, 1);
  // A hidden widget keeps its grid cell but takes no room, so the ticks stand alone until a box is
  // shown.
  text_se_->hide();
  text_se_call_->hide();
  layout->addLayout(searches);
}

// Check4 goes into the window's own layout, outside Frame2, so it stays in reach while the frame
// is hidden. The rest moves into the frame: adding a widget to the frame's grid makes the frame
// its parent, and one hide or show of frame2_ covers them together.
void FrmBilling::Build_Special_Filters(QVBoxLayout* layout) {
  // The special filters.
  layout->addWidget(New_Check(4));
  frame2_ = new QGroupBox(Q(Text("Label7")), this);
  frame2_->setObjectName(QStringLiteral("Frame2"));
  auto* special = new QGridLayout(frame2_);
  min_money_ = New_Box("TextMinMoney", 1200);
  min_time_ = New_Box("TextMinTimeCall", 1200);
  fill_start_ = New_Box("TextFillStartTime", 1200);
  fill_end_ = New_Box("TextFillEndTime", 1200);
  special->addWidget(New_Check(1), 0, 0);
  special->addWidget(min_money_, 0, 1);
  special->addWidget(New_Label("Label5"), 0, 2);
  special->addWidget(New_Check(2), 1, 0);
  special->addWidget(min_time_, 1, 1);
  special->addWidget(New_Label("Label6"), 1, 2);
  special->addWidget(New_Check(3), 2, 0);
  special->addWidget(New_Label("Label8"), 2, 1);
  special->addWidget(fill_start_, 2, 2);
  special->addWidget(New_Label("Label9"), 2, 3);
  special->addWidget(fill_end_, 2, 4);
  special->setColumnStretch(5, 1);
  frame2_->hide();
  layout->addWidget(frame2_);
}

void FrmBilling::Build_Grouping(QVBoxLayout* layout) {
  // The grouping: the PABX choice and the four options.
  frame1_ = new QGroupBox(Q(Text("Frame1")), this);
  frame1_->setObjectName(QStringLiteral("Frame1"));
  auto* options = new QHBoxLayout(frame1_);
  combo1_ = new QComboBox(frame1_);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->hide();
  options->addWidget(combo1_);
  // Radio buttons with the same parent exclude one another by default, so having frame1_ as their
  // parent is what makes the four a single choice. The lambda copies n, so each button keeps its
  // own number after the loop ends.
  for (int n = 1; n <= 4; ++n) {
    const std::string name = "Option" + std::to_string(n);
    auto* o = new QRadioButton(Q(Text(name)), frame1_);
    o->setObjectName(Q(name));
    options_[static_cast<size_t>(n - 1)] = o;
    options->addWidget(o);
    connect(o, &QRadioButton::clicked, this, [this, n] { Option_Click(n); });
  }
  options->addStretch();
  layout->addWidget(frame1_);

  auto* selection = new QHBoxLayout;
  label_type_ = New_Label("LabelType");
  label_job_ = new QLabel(this);
  label_job_->setObjectName(QStringLiteral("LabelJob"));
  // Plain text, so that a name holding characters such as < or & is shown as it is and not read as
  // markup.
  label_job_->setTextFormat(Qt::PlainText);
  selection->addWidget(label_type_);
  selection->addSpacing(Twips_To_Px(this, 120));
  selection->addWidget(label_job_, 1);
  layout->addLayout(selection);
  layout->addWidget(New_Check(7));
  checks_[6]->hide();

  // The four lists share one place; one shows at a time.
  auto* place = new QGridLayout;
  // The left margin is half of kListLeft, halved after the conversion to pixels; the other three
  // sides have none.
  place->setContentsMargins(Twips_To_Px(this, kListLeft) / 2, 0, 0, 0);
  for (int n = 1; n <= 4; ++n) {
    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("List%1").arg(n));
    // In this mode a plain click turns a line on or off and leaves the other lines as they were,
    // so several can be picked without holding a key.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->setMinimumSize(Twips_To_Px(this, kListWidth), Twips_To_Px(this, kListHeight));
    // The lists would inherit the bold font set on the whole window, so each takes a copy of its
    // font with bold off.
    QFont plain = list->font();
    plain.setBold(false);
    list->setFont(plain);
    place->addWidget(list, 0, 0);
    lists_[static_cast<size_t>(n - 1)] = list;
    connect(list, &QListWidget::itemClicked, this, [this, n](QListWidgetItem* item) { List_Click(n, item); });
    // The first click of a double click also arrives as itemClicked, so List_Click has already run
    // for the line when List_DblClick gets it.
    connect(list, &QListWidget::itemDoubleClicked, this, [this, n](QListWidgetItem* item) { List_DblClick(n, item); });
  }
  // The stretch of 1 gives the lists the height left over when the window grows.
  layout->addLayout(place, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  go_ = new QPushButton(Q(Text("CommandGo")), this);
  go_->setObjectName(QStringLiteral("CommandGo"));
  go_->setMinimumWidth(Twips_To_Px(this, 1800));
  buttons->addWidget(go_);
  layout->addLayout(buttons);
  // A push button in a dialog answers Return by default, so Return in a box can start a run as
  // well; that box's editingFinished, and with it Leave_Check, comes first.
  connect(go_, &QPushButton::clicked, this, [this] { CommandGo_Click(); });
}

}  // namespace ovira
