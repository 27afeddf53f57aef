/*
 * Builds the service rate window and the dialogs it opens: an editor for the calculation sets of
 * one call class, and the owner lists for numbers and codes. Open_Child admits one child dialog at
 * a time and keeps the idle timer stopped while it is open. In the set editor, widgets and data
 * are separate: Show_Editor copies editor_ into the controls and Take_Controls copies them back,
 * so a change of set has to take before it moves and show after. Both the service rate window and
 * the set editor store their state in done(), whatever the result code, with closed_ limiting that
 * to the first call.
 */
#include "main/rates/frm_rate_windows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Hands back the same pointer with its own type, so a widget can be created, named and stored in a
// single expression.
template <class W>
W* Named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// One minute in milliseconds, counted from the latest start of the service rate window's idle
// timer.
constexpr int kIdleCloseMs = 60000;

// The captions of the three windows in both editions. Classes 7 and 8 read
// "Tie Line" and "Telnet" in both.
constexpr WindowText kTexts[] = {
    {"Day", " วัน ", " Day "},
    {"Time", " เวลา  ", " Time  "},
    {"TimeAddition", "เวลาเพิ่ม", "Time addition"},
    {"TimeStep", "ช่วงเวลา", "Time step"},
    {"Sec", "วินาที", "Sec."},
    {"Rate", " อัตรา ", " Rate "},
    {"Baht", "บาท", "Baht"},
    {"Percentage", "เปอร์เซ็นต์", "Percentage"},
    {"RowCall", "ต่อครั้ง", "Call"},
    {"RowStep", "ต่อช่วง", "Step"},
    {"RowRate", "อัตรา", "Rate"},
    {"RowBase", "ฐาน", "Base"},
    {"TimeSet", " ช่วงเวลา ", " Time set "},
    {"Set", "ชุด", "Set"},
    {"Start", "เริ่ม", "Start"},
    {"End", "สิ้นสุด", "End"},
    {"Transfer", "การโอนสาย", "Transfer"},
    {"TransferChecking", "ตรวจสอบการโอนสาย", "Transfer checking"},
    {"MinuteFrame", "เวลา", "Time"},
    {"RoundingFrame", " อัตรา", " Rate"},
    {"Normal", "ปกติ", "Normal"},
    {"Up", "ขึ้น", "Up"},
    {"Down", "ลง", "Down"},
    {"Total", "รวม", "Total"},
    {"TimeRow", "เวลา", "Time"},
    {"Minute", "นาที", "Minute"},
    {"Option1", "ปกติ", "Normal"},
    {"Option2", "พนักงานรับสาย", "Operator "},
    {"Option3", "สายแรก", "First Call"},
    {"Option4", "โอนสายสุดท้าย", "Last Transfer"},
    {"Option5", "  ปกติ", "  Normal"},
    {"Option6", "  ปัดนาทีขึ้น", "  Minute up"},
    {"Option7", "  ปัดนาทีลง", "  Minute down"},
    {"Option8", "  ปัดนาที 50%", "  Minute 50%"},
    {"Calculate", "คำนวณ", "Calculate"},
    {"ServiceTitle", " อัตราค่าบริการ ...", " Service Rate ..."},
    {"Class1", "ภายใน", "Internal"},
    {"Class2", "สายเข้า", "Incoming"},
    {"Class3", "ในพื้นที่", "Local"},
    {"Class4", "โทรศัพท์มือถือ", "Mobile"},
    {"Class5", "ทางไกล", "Long Dx"},
    {"Class6", "ต่างประเทศ", "International"},
    {"Class7", "Tie Line", "Tie Line"},
    {"Class8", "Telnet", "Telnet"},
    {"CheckMapCall", "แสดงชื่อเจ้าของหมายเลขที่โทร ", "Check Call Number Owner "},
    {"CheckMapCode", "แสดงชื่อเจ้าของรหัสผู้ใช้", "Check Authorize Code Owner"},
    {"SetButton", "กำหนด  >", "Set  >"},
    {"OwnerNew", "เพิ่ม", "New"},
    {"OwnerDelete", "ลบ", "Del"},
};

// The texts in kTexts are UTF-8, Thai included, so the result is decoded as UTF-8 rather than
// Latin-1.
QString T(std::string_view name, std::string_view language) {
  return QString::fromUtf8(Window_Text(kTexts, name, language));
}

// The stored box values (0 clear, 1 ticked, 2 greyed) and Qt's check
// states, which number ticked and greyed the other way round.
Qt::CheckState State_Of_Box(int box) {
  // Any stored value other than ticked or greyed shows as clear, and Box_Of_State would then give
  // it back as kBoxClear.
  return box == kBoxTicked ? Qt::Checked : box == kBoxGreyed ? Qt::PartiallyChecked : Qt::Unchecked;
}
int Box_Of_State(Qt::CheckState state) {
  return state == Qt::Checked ? kBoxTicked : state == Qt::PartiallyChecked ? kBoxGreyed : kBoxClear;
}

// The Thai editions use Tahoma.
void Use_Language_Font(QWidget* window, std::string_view language) {
  if (language != "Thai") return;
  // Starting from the window's present font changes the family alone; size and weight stay as they
  // were.
  QFont font = window->font();
  font.setFamily(QStringLiteral("Tahoma"));
  window->setFont(font);
}

}  // namespace

// ---- calculation sets of one class

FrmChangeRateInternal::FrmChangeRateInternal(CalculationTable& table, int call_class, const std::string& back_colour,
                                             const std::string& language, QWidget* parent)
    : QDialog(parent), editor_(table, call_class), language_(language) {
  setObjectName(QStringLiteral("FrmChangeRateInternal"));
  setWindowTitle(Q(Rate_Class_Title(editor_.call_class(), language_)));
  Use_Language_Font(this, language_);
  if (parent && !parent->windowIcon().isNull()) setWindowIcon(parent->windowIcon());
  Paint_Back_Colour(this, back_colour);
  auto* layout = new QVBoxLayout(this);
  caption_ = Named(new QLabel(this), QStringLiteral("Label23"));
  layout->addWidget(caption_);

  // All three builders must run before Show_Editor, which dereferences both views, the check
  // boxes, the text boxes and the option groups without testing them.
  Build_Set_View(layout);
  Build_Options_View(layout);
  Build_Buttons(layout);
  Show_Editor();
}

// The set view: weekdays, time, rate parameters, time bands.
void FrmChangeRateInternal::Build_Set_View(QVBoxLayout* layout) {
  // The lambda fixes the language, so the builder names only the text it wants; the two other
  // builders do the same.
  const auto t = [this](std::string_view name) { return T(name, language_); };
  set_view_ = new QWidget(this);
  auto* set_layout = new QGridLayout(set_view_);
  set_layout->setContentsMargins(0, 0, 0, 0);
  auto* days = new QGroupBox(t("Day"), set_view_);
  auto* days_row = new QHBoxLayout(days);
  const char* day_names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const char* thai_days[] = {"อา.", "จ.", "อ.", "พ.", "พฤ.", "ศ.", "ส."};
  // Sunday comes first. Box i has the object name "Check" plus i but sits at index i - 1, and
  // Take_Controls and Show_Editor pair that index with days[] of the set view.
  for (int i = 1; i <= 7; ++i) {
    auto* box = Named(new QCheckBox(language_ == "Thai" ? QString::fromUtf8(thai_days[i - 1])
                                                                    : QString::fromLatin1(day_names[i - 1]),
                                                 days), QStringLiteral("Check%1").arg(i));
    // Not tristate: a greyed box shows as stored, a click ticks or clears.
    checks_[static_cast<size_t>(i - 1)] = box;
    days_row->addWidget(box);
  }
  set_layout->addWidget(days, 0, 0, 1, 2);
  // The position in texts_ is the position in the set view's texts, so the order must not change:
  // entries 0-1 are the time values, 2-9 the rate amounts in pairs, 10-33 the eight bands of
  // three. The boxes start as children of set_view_ and pass to a group box when its grid takes
  // them.
  for (int i = 1; i <= 34; ++i) {
    auto* text = Named(new QLineEdit(set_view_), QStringLiteral("Text%1").arg(i));
    text->setMaximumWidth(Twips_To_Px(this, 1100));
    texts_[static_cast<size_t>(i - 1)] = text;
    // A leading "[" is refused as it is typed: the file would read it as a
    // heading.
    connect(text, &QLineEdit::textEdited, this, [text](const QString& typed) {
      const QString kept = Q(Without_Heading_Mark(typed.toStdString()));
      if (kept == typed) return;
      text->setText(kept);
      text->setCursorPosition(0);
    });
    // Only Text1 to Text10 follow the parameter rules below; the time band boxes keep just the
    // heading rule above.
    if (i > 10) continue;
    const int line = i + 7;
    // Blanks go while typing; leaving the box fills in what is missing.
    connect(text, &QLineEdit::textChanged, this, [text](const QString& typed) {
      const QString kept = Q(Parameter_Typed(typed.toStdString()));
      if (kept == typed) return;
      // Without the blocker, setText would emit textChanged and enter this handler a second time
      // from within itself.
      const QSignalBlocker quiet(text);
      text->setText(kept);
      text->setCursorPosition(static_cast<int>(kept.size()));
    });
    // Qt emits editingFinished on Return or when the box loses focus. done() emits it by hand for
    // a box that still has the focus at closing.
    connect(text, &QLineEdit::editingFinished, this, [text, line] {
      text->setText(Q(Parameter_Left(text->text().toStdString(), Is_Amount_Line(line))));
    });
  }
  auto* time = new QGroupBox(t("Time"), set_view_);
  auto* time_grid = new QGridLayout(time);
  time_grid->addWidget(new QLabel(t("TimeAddition"), time), 0, 0);
  time_grid->addWidget(texts_[0], 0, 1);
  time_grid->addWidget(new QLabel(t("Sec"), time), 0, 2);
  time_grid->addWidget(new QLabel(t("TimeStep"), time), 1, 0);
  time_grid->addWidget(texts_[1], 1, 1);
  time_grid->addWidget(new QLabel(t("Sec"), time), 1, 2);
  set_layout->addWidget(time, 1, 0);
  auto* rate = new QGroupBox(t("Rate"), set_view_);
  auto* rate_grid = new QGridLayout(rate);
  rate_grid->addWidget(new QLabel(t("Baht"), rate), 0, 1);
  rate_grid->addWidget(new QLabel(t("Percentage"), rate), 0, 2);
  const char* rows[] = {"RowCall", "RowStep", "RowRate", "RowBase"};
  // Each row takes two neighbouring boxes, Baht on the left and Percentage on the right: r = 0
  // uses texts_[2] and texts_[3], r = 3 uses texts_[8] and texts_[9].
  for (int r = 0; r < 4; ++r) {
    rate_grid->addWidget(new QLabel(t(rows[r]), rate), r + 1, 0);
    rate_grid->addWidget(texts_[static_cast<size_t>(2 + 2 * r)], r + 1, 1);
    rate_grid->addWidget(texts_[static_cast<size_t>(3 + 2 * r)], r + 1, 2);
  }
  set_layout->addWidget(rate, 2, 0);
  auto* bands = new QGroupBox(t("TimeSet"), set_view_);
  auto* band_grid = new QGridLayout(bands);
  band_grid->addWidget(new QLabel(t("Set"), bands), 0, 1);
  band_grid->addWidget(new QLabel(t("Start"), bands), 0, 2);
  band_grid->addWidget(new QLabel(t("End"), bands), 0, 3);
  // Band k starts at entry 10 + 3k, in the order set, start, end: k = 0 takes entries 10 to 12 and
  // k = 7 takes 31 to 33, the last of the 34 boxes.
  for (int k = 0; k < 8; ++k) {
    band_grid->addWidget(new QLabel(QString::number(k + 1), bands), k + 1, 0);
    for (int c = 0; c < 3; ++c) band_grid->addWidget(texts_[static_cast<size_t>(10 + 3 * k + c)], k + 1, c + 1);
  }
  // The bands span grid rows 1 and 2, beside the time and rate groups stacked on the left.
  set_layout->addWidget(bands, 1, 1, 2, 1);
  layout->addWidget(set_view_);
}

void FrmChangeRateInternal::Build_Options_View(QVBoxLayout* layout) {
  const auto t = [this](std::string_view name) { return T(name, language_); };
  options_view_ = new QWidget(this);
  auto* options_layout = new QHBoxLayout(options_view_);
  options_layout->setContentsMargins(0, 0, 0, 0);
  auto* transfer = new QGroupBox(t("Transfer"), options_view_);
  auto* transfer_col = new QVBoxLayout(transfer);
  // This box shares the checks_ array with the weekdays, in the slot after Saturday. The weekday
  // loops stop at index 6 and so leave it alone.
  checks_[7] = Named(new QCheckBox(t("TransferChecking"), transfer), QStringLiteral("Check8"));
  transfer_col->addWidget(checks_[7]);
  auto* minute = new QGroupBox(t("MinuteFrame"), options_view_);
  auto* minute_col = new QVBoxLayout(minute);
  auto* rounding = new QGroupBox(t("RoundingFrame"), options_view_);
  auto* rounding_grid = new QGridLayout(rounding);
  const char* columns[] = {"Normal", "Up", "Down"};
  for (int c = 0; c < 3; ++c) rounding_grid->addWidget(new QLabel(t(columns[c]), rounding), 0, c + 1);
  const char* row_names[] = {"Total", "TimeRow", "Minute"};
  for (int r = 0; r < 3; ++r) rounding_grid->addWidget(new QLabel(t(row_names[r]), rounding), r + 1, 0);
  // Radio buttons with the same parent exclude one another by default, which would allow one
  // choice among all nine rounding options. A button group for each line gives every rounding row
  // a choice of its own.
  for (int g = 0; g < 5; ++g) groups_[static_cast<size_t>(g)] = new QButtonGroup(this);
  for (int i = 1; i <= 17; ++i) {
    // Options 1-4 are line 2, 5-8 line 3, then three a line for lines 4-6.
    const int group = i <= 4 ? 0 : i <= 8 ? 1 : 2 + (i - 9) / 3;
    // The value is the button's id in its group and what Take_Controls stores. Option 6 gives
    // group 1, value 2; option 14 gives group 2 + 5 / 3 = 3 and value 5 % 3 + 1 = 3, which puts it
    // in grid row 2 under "Down".
    const int value = i <= 8 ? (i - 1) % 4 + 1 : (i - 9) % 3 + 1;
    QWidget* frame = group == 0 ? transfer : group == 1 ? minute : rounding;
    // Options 9 to 17 have no caption of their own, since the row and column headings of the
    // rounding grid label them.
    auto* option = Named(new QRadioButton(i <= 8 ? t("Option" + std::to_string(i)) : QString(), frame),
                         QStringLiteral("Option%1").arg(i));
    groups_[static_cast<size_t>(group)]->addButton(option, value);
    options_[static_cast<size_t>(i - 1)] = option;
    if (group == 0) transfer_col->addWidget(option);
    else if (group == 1) minute_col->addWidget(option);
    else rounding_grid->addWidget(option, group - 1, value, Qt::AlignHCenter);
  }
  options_layout->addWidget(transfer);
  options_layout->addWidget(minute);
  options_layout->addWidget(rounding);
  layout->addWidget(options_view_);
  // The smaller options view keeps the caption at the top.
  layout->addStretch(1);
}

// The eight set buttons and Calculate.
void FrmChangeRateInternal::Build_Buttons(QVBoxLayout* layout) {
  const auto t = [this](std::string_view name) { return T(name, language_); };
  auto* buttons = new QHBoxLayout;
  for (int k = 1; k <= 8; ++k) {
    auto* button = Named(new QPushButton(QString::number(k), this), QStringLiteral("CmdSet%1").arg(k));
    button->setMaximumWidth(Twips_To_Px(this, 500));
    set_buttons_[static_cast<size_t>(k - 1)] = button;
    buttons->addWidget(button);
    // k is captured by value because the loop variable is gone by the time the button is clicked.
    connect(button, &QPushButton::clicked, this, [this, k] { Choose(k); });
  }
  buttons->addStretch(1);
  calculate_ = Named(new QPushButton(t("Calculate"), this), QStringLiteral("CmdCalculate"));
  buttons->addWidget(calculate_);
  // Calculate takes the same route as the set buttons, so the edits of the set on screen are taken
  // before the options view replaces it.
  connect(calculate_, &QPushButton::clicked, this, [this] { Choose(kOptionsSet); });
  layout->addLayout(buttons);
}

// Reads whichever view the editor says is shown, so it must run while the editor still stands on
// the set the controls were filled from.
void FrmChangeRateInternal::Take_Controls() {
  if (editor_.options_shown()) {
    // Work starts from a copy of the editor's view, so a line without a selected option keeps its
    // stored value.
    RateOptionsView o = editor_.options_view();
    o.transfer_check = Box_Of_State(checks_[7]->checkState());
    // checkedId() is -1 when no button of the group is selected, and the ids given here start at
    // 1, so the test passes real choices only.
    for (size_t g = 0; g < groups_.size(); ++g)
      if (groups_[g]->checkedId() > 0) o.chosen[g] = groups_[g]->checkedId();
    editor_.Edit_Options(o);
    return;
  }
  RateSetView v = editor_.set_view();
  for (size_t d = 0; d < 7; ++d) v.days[d] = Box_Of_State(checks_[d]->checkState());
  for (size_t t = 0; t < texts_.size(); ++t) v.texts[t] = texts_[t]->text().toStdString();
  editor_.Edit_Set(v);
}

// The reverse of Take_Controls: one view is made visible and filled, the other is hidden and its
// controls keep their old contents unread.
void FrmChangeRateInternal::Show_Editor() {
  caption_->setText(Q(Rate_Set_Caption(editor_.current_set(), language_)));
  set_view_->setVisible(!editor_.options_shown());
  options_view_->setVisible(editor_.options_shown());
  if (editor_.options_shown()) {
    const RateOptionsView& o = editor_.options_view();
    checks_[7]->setCheckState(State_Of_Box(o.transfer_check));
    // button() returns null when the stored value has no option in its group. In a newly opened
    // window that line then stays unselected, and Take_Controls leaves the stored value as it is.
    for (size_t g = 0; g < groups_.size(); ++g)
      if (QAbstractButton* b = groups_[g]->button(o.chosen[g])) b->setChecked(true);
    return;
  }
  const RateSetView& v = editor_.set_view();
  for (size_t d = 0; d < 7; ++d) checks_[d]->setCheckState(State_Of_Box(v.days[d]));
  // setText may run the typing rules of the first ten boxes, but these change only the box. The
  // editor, and with it the view v refers to, is untouched until Take_Controls.
  for (size_t t = 0; t < texts_.size(); ++t) texts_[t]->setText(Q(v.texts[t]));
}

// The order matters: taking the controls after editor_.Choose would put the old set's values into
// the new set, and showing first would overwrite what was typed.
void FrmChangeRateInternal::Choose(int set) {
  Take_Controls();
  editor_.Choose(set);
  Show_Editor();
}

// QDialog sends accept, reject and the window's close button through done(), so each way of
// closing saves the set on screen.
void FrmChangeRateInternal::done(int result) {
  if (!closed_) {
    // Set before the work below, so a further call, even one arriving while the warning is up,
    // goes straight to QDialog::done.
    closed_ = true;
    // A box being left gets its input rule before the set is saved.
    if (auto* focused = qobject_cast<QLineEdit*>(focusWidget())) emit focused->editingFinished();
    // The set on screen has reached the editor only up to the last Choose, so it must be taken
    // once more before Close. A failed Close warns but does not keep the window open.
    Take_Controls();
    if (!editor_.Close())
      Warn_At_Close(this, QStringLiteral("The rate sets could not be written to Calculation.ini. They are in use now, "
                                         "but are not kept for the next start."));
  }
  QDialog::done(result);
}

// ---- owner lists

namespace {

// Both owner kinds share one list layout; the kind changes only the title, the heading of the key
// column and the label of the entry box.
SortedListLook Owner_Look(OwnerKind kind, const std::string& back_colour, std::string_view language) {
  SortedListLook look;
  look.open_caption = T("OwnerNew", language);
  look.delete_caption = T("OwnerDelete", language);
  look.title = kind == OwnerKind::Call ? QStringLiteral(" Call  ID...  <10000>") : QStringLiteral(" Code  ID...  <10000>");
  look.columns = {kind == OwnerKind::Call ? QStringLiteral("Number") : QStringLiteral("Code"), QStringLiteral("Name")};
  // The cells must come in the order of look.columns: the number or code first, then the name.
  look.cells_of = [](const std::string& line) {
    const OwnerPair pair = Owner_Pair_Of_Line(line);
    return std::vector<std::string>{pair.key, pair.name};
  };
  look.entry_label = kind == OwnerKind::Call ? QStringLiteral("Telephone Number :") : QStringLiteral("Authorize Code :");
  look.count_shown = true;
  look.extended_selection = false;
  look.click_fills_entry = false;
  look.width_twips = 7200;
  look.height_twips = 6600;
  look.back_colour = back_colour;
  return look;
}

}  // namespace

// The list view is given *owned while it is being constructed, so the OwnerEditorOwner base has to
// be constructed before SortedListView. Base classes are built in the order of the class
// declaration, not of this list; the reverse order at destruction also lets the view go before its
// editor.
FrmChangeMapOwner::FrmChangeMapOwner(NumberLists& lists, OwnerKind kind, const std::string& back_colour,
                                     const std::string& language, QWidget* parent)
    : OwnerEditorOwner(Open_Owner_Editor(lists, kind)),
      SortedListView(*owned, Owner_Look(kind, back_colour, language), parent) {
  Use_Language_Font(this, language);
  setObjectName(kind == OwnerKind::Call ? QStringLiteral("FrmChangeMapCall") : QStringLiteral("FrmChangeMapCode"));
  name_ = Named(new QLineEdit(this), QStringLiteral("Text2"));
  name_->setMinimumWidth(Twips_To_Px(this, 2000));
  Add_Entry_Control(kind == OwnerKind::Call ? QStringLiteral("Name to show :") : QStringLiteral("Owner name :"), name_);
  // The name box belongs to this class, so these two hooks are how the general list view reaches
  // it: one supplies its text as the extra field beside the key, the other empties it.
  more_fields = [this] { return std::vector<std::string>{name_->text().toStdString()}; };
  after_take = [this] { name_->clear(); };
}

// ---- service rate

FrmChangeRate::FrmChangeRate(CalculationTable& table, NumberLists& lists, const std::string& back_colour,
                             const std::string& language, QWidget* parent)
    : QDialog(parent), table_(table), lists_(lists), back_colour_(back_colour), language_(language) {
  setObjectName(QStringLiteral("FrmChangeRate"));
  setWindowTitle(T("ServiceTitle", language_));
  Use_Language_Font(this, language_);
  if (parent && !parent->windowIcon().isNull()) setWindowIcon(parent->windowIcon());
  Paint_Back_Colour(this, back_colour);
  auto* layout = new QVBoxLayout(this);
  auto* classes = new QGroupBox(this);
  auto* class_col = new QVBoxLayout(classes);
  for (int i = 1; i <= 8; ++i) {
    auto* button = Named(new QPushButton(T("Class" + std::to_string(i), language_), classes), QStringLiteral("Command%1").arg(i));
    // Internal, Incoming, Tie Line and Telnet in one colour, the public
    // network classes in another.
    const bool own_lines = i <= 2 || i >= 7;
    // Changing a copy of the button's own palette replaces the face colour and leaves its text and
    // border colours alone.
    QPalette p = button->palette();
    p.setColor(QPalette::Button, own_lines ? QColor(0xC0, 0xFF, 0xC0) : QColor(0xC0, 0xE0, 0xFF));
    button->setPalette(p);
    class_buttons_[static_cast<size_t>(i - 1)] = button;
    class_col->addWidget(button);
    // A new dialog is made at each click with this window as its parent; Open_Child deletes it
    // again if another child is already open.
    connect(button, &QPushButton::clicked, this, [this, i] {
      Open_Child(new FrmChangeRateInternal(table_, i, back_colour_, language_, this));
    });
  }
  layout->addWidget(classes);
  more_ = Named(new QPushButton(QStringLiteral(">>"), this), QStringLiteral("Label1"));
  more_->setFlat(true);
  layout->addWidget(more_, 0, Qt::AlignRight);
  connect(more_, &QPushButton::clicked, this, [this] { Toggle_Lower(); });

  lower_ = new QWidget(this);
  auto* lower_grid = new QGridLayout(lower_);
  check_call_ = Named(new QCheckBox(T("CheckMapCall", language_), lower_), QStringLiteral("CheckMapCall"));
  set_call_ = Named(new QPushButton(T("SetButton", language_), lower_), QStringLiteral("CmdMapCall"));
  check_code_ = Named(new QCheckBox(T("CheckMapCode", language_), lower_), QStringLiteral("CheckMapCode"));
  set_code_ = Named(new QPushButton(T("SetButton", language_), lower_), QStringLiteral("CmdMapCode"));
  lower_grid->addWidget(check_call_, 0, 0);
  lower_grid->addWidget(set_call_, 0, 1);
  lower_grid->addWidget(check_code_, 1, 0);
  lower_grid->addWidget(set_code_, 1, 1);
  layout->addWidget(lower_);
  lower_->hide();

  // The stored switches are applied before the toggled signals are connected, so the Set buttons
  // need their first enabled state set by hand. Afterwards each box drives its button directly,
  // while the switches themselves are stored in done().
  const OwnerSwitches switches = Owner_Switches_Of(lists_);
  check_call_->setChecked(switches.call);
  check_code_->setChecked(switches.code);
  set_call_->setEnabled(switches.call);
  set_code_->setEnabled(switches.code);
  connect(check_call_, &QCheckBox::toggled, set_call_, &QPushButton::setEnabled);
  connect(check_code_, &QCheckBox::toggled, set_code_, &QPushButton::setEnabled);
  connect(set_call_, &QPushButton::clicked, this,
          [this] { Open_Child(new FrmChangeMapOwner(lists_, OwnerKind::Call, back_colour_, language_, this)); });
  connect(set_code_, &QPushButton::clicked, this,
          [this] { Open_Child(new FrmChangeMapOwner(lists_, OwnerKind::Code, back_colour_, language_, this)); });

  idle_.setSingleShot(true);
  idle_.setInterval(kIdleCloseMs);
  // An idle close goes through reject() and so through done(), which stores the owner switches as
  // any other close does. The test keeps the window from closing underneath an open child.
  connect(&idle_, &QTimer::timeout, this, [this] {
    if (!child_) reject();
  });
  setMinimumWidth(Twips_To_Px(this, 3600));
}

// Takes over the dialog passed in: a second child is deleted unopened, so callers may create one
// without checking first.
void FrmChangeRate::Open_Child(QDialog* child) {
  if (child_) {
    delete child;
    return;
  }
  idle_.stop();
  child_ = child;
  // Clearing child_ is what allows the next child to open and the idle timeout to act again.
  // start() then begins a full new minute, not the remainder from before the child opened.
  Open_Modal(child, [this](const std::string&) {
    child_ = nullptr;
    idle_.start();
  });
  // Only the owner lists are SortedListViews; for a set editor the cast gives null and nothing
  // happens. The child is used here after Open_Modal, so that call must return with the dialog
  // still alive.
  if (auto* list = dynamic_cast<SortedListView*>(child)) list->Warn_Of_Left_Out();
}

// adjustSize() refits the window to its contents, so it grows with the owner switches and shrinks
// again when they are hidden.
void FrmChangeRate::Toggle_Lower() {
  const bool show = !lower_->isVisible();
  lower_->setVisible(show);
  more_->setText(show ? QStringLiteral("<<") : QStringLiteral(">>"));
  adjustSize();
}

void FrmChangeRate::done(int result) {
  if (!closed_) {
    closed_ = true;
    idle_.stop();
    // Both switches are stored together from the boxes as they stand, even if the lower part was
    // never opened.
    Store_Owner_Switches(lists_, {check_call_->isChecked(), check_code_->isChecked()});
  }
  QDialog::done(result);
}

}  // namespace ovira
