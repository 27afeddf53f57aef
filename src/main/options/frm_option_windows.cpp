/*
 * Builds four settings dialogs: find criteria, the call kinds to show, the column layout and the
 * colours. Each constructor keeps references to the running program's settings, which must outlive
 * the dialog, fills its controls from them and starts the self-close count last. The first three
 * write back only from their confirm button, which sets the dialog result and then accepts; the
 * colour window stores each click on a colour at once. Control names count from 1, and the arrays
 * behind them count either from 0 or from the same 1, so the index differs between windows.
 */
#include "main/options/frm_option_windows.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "shared/text.h"
#include "shared/ui/answer_buttons.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {
namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A row is a name, the Thai text and the English text. The Check rows are looked up by a number
// built in a loop, so they must follow the order of Find_Ticks_Of.
constexpr std::array<WindowText, 11> kSearchTexts{{
    {"Title", " ค้นหาข้อมูล ....", " Search data ...."},
    {"Type", " ประเภทชนิด", " Type"},
    {"Data", " แสดงหมายเลข", " Data"},
    {"Check1", "หมายเลขปลายทาง", "Dial Number"},
    {"Check2", "หมายเลขภายใน", "Extension"},
    {"Check3", "สายนอก", "Trunk"},
    {"Check4", "กลุ่มเบอร์ปลายทาง", "Destination Group"},
    {"OK", "O.K", "O.K"},
    {"Cancel", "Cancel", "Cancel"},
}};

// The Check10 text ends in a blank because the constructor appends the dial-code sign to it.
constexpr std::array<WindowText, 13> kShowAllTexts{{
    {"Title", " กำหนดแสดงการโทร ....", " Calling ...."},
    {"Check1", "  โทรภายใน", "  Internal Call"},
    {"Check2", "  โทรเข้า", "  Incoming Call"},
    {"Check3", "  โทรในพื้นที่", "  Local"},
    {"Check4", "  โทรมือถือ", "  Mobile"},
    {"Check5", "  โทรต่างจังหวัด", "  Long Dx"},
    {"Check6", "  โทรต่างประเทศ", "  International"},
    {"Check7", "  Tie Line", "  Tie Line"},
    {"Check8", "  Telnet", "  Telnet"},
    {"Check9", "  โทรไม่ติด", "  Mis Call"},
    {"Check10", "  แสดงรหัสโทร ", "  Show Dial Code "},
    {"Check11", "  ทั้งหมด", "  ALL"},
    {"Active", "Active", "Active"},
}};

// The F rows are looked up by field number from 1 to kListFieldCount, so another field needs
// another row here and a larger array size.
constexpr std::array<WindowText, 25> kFormTexts{{
    {"Title", " ตั้งค่าฟอร์ม ...", " Form Setting ..."},
    {"Label1", "ประเภทการโทร :", "Size - Call Type :"},
    {"OK", "บันทึก", "Save"},
    {"Cancel", "ยกเลิก", "Cancel"},
    {"Failed", "บันทึกไม่ได้", "The layout could not be written."},
    {"F1", "1. ช่องว่าง", "1. Space"},
    {"F2", "2. ผู้ใช้", "2. User"},
    {"F3", "3. เบอร์โทร", "3. Dial Call"},
    {"F4", "4. วว/ดด/ปป", "4. dd/mm/yy"},
    {"F5", "5. ชช-นน-วว", "5. hh-mm-ss"},
    {"F6", "6. ชช - นน", "6. hh - mm"},
    {"F7", "7. คนโทร", "7. Authorize"},
    {"F8", "8. โอนจาก", "8. Start"},
    {"F9", "9. โทรเครื่อง", "9. Extension"},
    {"F10", "10. โอนให้", "10. Next"},
    {"F11", "11. สายนอก", "11. Trunk"},
    {"F12", "12. นน - วว", "12. mm - ss"},
    {"F13", "13. นาที", "13. Minute"},
    {"F14", "14. ต่อครั้ง", "14. Charge"},
    {"F15", "15. ต่อนาที", "15. Rate"},
    {"F16", "16. รวมเงิน", "16. Total"},
    {"F17", "17. สถานะภาพ", "17. Status"},
    {"F18", "18. ปลายทาง", "18. Destination"},
    {"F19", "19. กลุ่มปลายทาง", "19. Des. Group"},
    {"F20", "20. หน่วยงาน", "20. Department"},
}};

// The yellow of a box whose value is refused, the white of one accepted.
void Mark_Box(QLineEdit* box, bool valid) {
  QPalette p = box->palette();
  p.setColor(QPalette::Base, valid ? QColor(255, 255, 255) : QColor(255, 255, 0));
  box->setPalette(p);
}

// Runs on a mouse press in the widget (a box's click restarts an idle count).
class PressHook final : public QObject {
 public:
  // The hook is a child of the widget it watches, so it is deleted along with that widget.
  PressHook(QObject* parent, std::function<void()> on_press) : QObject(parent), on_press_(std::move(on_press)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) on_press_();
    // False lets the press go on to the widget, which still ticks or takes the cursor as usual.
    return false;
  }

 private:
  std::function<void()> on_press_;
};

}  // namespace

// ---- Find criteria ----------------------------------------------------------------------

FrmSearchSet::FrmSearchSet(FindCriteria& find, const std::string& int_Back_Color, std::string_view language)
    : find_(find) {
  // The view of the language is used only while the constructor runs, so the caller's string need
  // not live longer than that.
  auto text = [language](std::string_view name) { return Q(Window_Text(kSearchTexts, name, language)); };
  setWindowTitle(text("Title"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Paint_Back_Colour(this, int_Back_Color);
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);

  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* type = new QGroupBox(text("Type"), this);
  auto* type_layout = new QVBoxLayout(type);
  const FindTicks ticks = Find_Ticks_Of(find_);
  for (int n = 1; n <= kFindFields; ++n) {
    auto* box = new QCheckBox(text("Check" + std::to_string(n)), type);
    box->setObjectName(QStringLiteral("Check%1").arg(n));
    box->setChecked(ticks[static_cast<size_t>(n - 1)]);
    type_layout->addWidget(box);
    checks_[static_cast<size_t>(n - 1)] = box;
  }
  auto* data = new QGroupBox(text("Data"), this);
  auto* data_layout = new QGridLayout(data);
  const FindTexts patterns = Find_Texts_Of(find_);
  for (int n = 1; n <= kFindPatterns; ++n) {
    auto* box = new QLineEdit(Q(patterns[static_cast<size_t>(n - 1)]), data);
    box->setObjectName(QStringLiteral("Text%1").arg(n));
    box->setFixedWidth(Twips_To_Px(this, 2000));
    // Fills downwards, four to a column: pattern 4 is at row 3, column 0, and pattern 5 at row 0,
    // column 1.
    data_layout->addWidget(box, (n - 1) % 4, (n - 1) / 4);
    texts_[static_cast<size_t>(n - 1)] = box;
    // Connected after the box has its text, so only later edits restart the count.
    connect(box, &QLineEdit::textChanged, this, [this] { Restart_Self_Close(this); });
  }
  row->addWidget(type);
  row->addWidget(data);
  layout->addLayout(row);
  const AnswerButtons answers = Add_Answer_Row(this, layout, text("OK"), QStringLiteral("CmdOK"), text("Cancel"));
  ok_ = answers.ok;
  cancel_ = answers.cancel;
  ok_->setDefault(true);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // One field at a time: a click clears the other three and keeps its own.
  for (QCheckBox* box : checks_) {
    // The clicked signal comes from the user and not from setChecked, so clearing the others does
    // not run this handler for them. Clicking the ticked box again leaves no field chosen.
    connect(box, &QCheckBox::clicked, this, [this, box] {
      for (QCheckBox* other : checks_)
        if (other != box) other->setChecked(false);
      Restart_Self_Close(this);
    });
  }
  connect(ok_, &QPushButton::clicked, this, [this] { Ok_Clicked(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  Self_Close_After(this);
}

// Reads the boxes in the order the constructor filled them, element 0 being Check1 or Text1, and
// hands both sets over in one call.
void FrmSearchSet::Ok_Clicked() {
  FindTicks ticks{};
  FindTexts texts;
  for (int i = 0; i < kFindFields; ++i) ticks[static_cast<size_t>(i)] = checks_[static_cast<size_t>(i)]->isChecked();
  for (int i = 0; i < kFindPatterns; ++i) texts[static_cast<size_t>(i)] = texts_[static_cast<size_t>(i)]->text().toStdString();
  Store_Find_Criteria(find_, ticks, texts);
  // Set before accept so that the result is in place when the dialog reports that it has finished.
  Set_Dialog_Result(this, "Search");
  accept();
}

// ---- Call kinds -------------------------------------------------------------------------

namespace {

// Element i belongs to the box Check(i + 1), so missed calls are element 8, the dial code 9 and
// all missed calls 10. Filling and storing both go through this order, which keeps them matched.
// The pointers lead into f and are good only as long as it is.
std::array<std::string*, 11> Flags_In_Box_Order(CallingShowFlags& f) {
  return {&f.str_Calling_Show_Type_1, &f.str_Calling_Show_Type_2, &f.str_Calling_Show_Type_3,
          &f.str_Calling_Show_Type_4, &f.str_Calling_Show_Type_5, &f.str_Calling_Show_Type_6,
          &f.str_Calling_Show_Type_7, &f.str_Calling_Show_Type_8, &f.str_Calling_Show_Mistake,
          &f.str_Calling_Show_DialCode, &f.str_Calling_Show_AllMistake};
}

}  // namespace

FrmShowAllCall::FrmShowAllCall(CallingShowFlags& flags, const std::string& str_SignAddCodeDial,
                               const std::string& int_Back_Color, std::string_view language)
    : flags_(flags) {
  auto text = [language](std::string_view name) { return Q(Window_Text(kShowAllTexts, name, language)); };
  setWindowTitle(text("Title"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Paint_Back_Colour(this, int_Back_Color);
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* frame_layout = new QVBoxLayout(frame);
  const auto values = Flags_In_Box_Order(flags_);
  // With no sign set, the dial-code box reads "Show Dial Code +".
  const std::string sign = str_SignAddCodeDial.empty() ? "+" : str_SignAddCodeDial;
  // Boxes in the order the window shows them: classes, missed calls, every
  // missed call under it, then the dial code.
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10}) {
    QString caption = text("Check" + std::to_string(n));
    if (n == 10) caption += Q(sign);
    auto* box = new QCheckBox(caption, frame);
    box->setObjectName(QStringLiteral("Check%1").arg(n));
    // A hand-edited value other than 1 shows as not ticked and is stored "0".
    box->setChecked(Val_Number(*values[static_cast<size_t>(n - 1)]) == 1);
    frame_layout->addWidget(box);
    // Filed by box number, not by place in the window: Check11 is added tenth but goes to element
    // 10, where Show_Clicked expects it.
    checks_[static_cast<size_t>(n - 1)] = box;
  }
  layout->addWidget(frame);
  show_ = new QPushButton(text("Active"), this);
  show_->setObjectName(QStringLiteral("CmdShow"));
  show_->setDefault(true);
  layout->addWidget(show_);
  // The window follows its layout, so it shrinks or grows when Mis_Call_Rule hides or shows
  // Check11.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Run once for the stored flags: if all missed calls is on while missed calls is off, its tick
  // is dropped before the window is seen.
  Mis_Call_Rule();
  connect(Check(9), &QCheckBox::clicked, this, [this] { Mis_Call_Rule(); });
  connect(show_, &QPushButton::clicked, this, [this] { Show_Clicked(); });
  Self_Close_After(this);
}

// Check11 has a meaning only while Check9 is ticked. It is unticked as well as hidden because
// Show_Clicked reads hidden boxes too, and a tick left behind would be stored as "1".
void FrmShowAllCall::Mis_Call_Rule() {
  const bool mis_call = Check(9)->isChecked();
  if (!mis_call) Check(11)->setChecked(false);
  Check(11)->setVisible(mis_call);
}

void FrmShowAllCall::Show_Clicked() {
  const auto values = Flags_In_Box_Order(flags_);
  // Each flag is rewritten as "1" or "0", the form the constructor's test for 1 reads back.
  for (size_t i = 0; i < values.size(); ++i) *values[i] = checks_[i]->isChecked() ? "1" : "0";
  Set_Dialog_Result(this, "Save");
  accept();
}

// ---- Column layout ----------------------------------------------------------------------

FrmForm::FrmForm(ListColumnLayout& layout, ReportViewWidths& views, bool billing_mode,
                 const std::string& int_Back_Color, std::string_view language)
    : layout_(layout), views_(views) {
  auto text = [language](std::string_view name) { return Q(Window_Text(kFormTexts, name, language)); };
  setWindowTitle(text("Title"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Paint_Back_Colour(this, int_Back_Color);
  auto* main = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* fields = new QGroupBox(this);
  fields->setObjectName(QStringLiteral("Frame1"));
  auto* field_grid = new QGridLayout(fields);
  auto* columns = new QGridLayout;
  const int box_width = Twips_To_Px(this, 600);
  for (int n = 1; n <= kListFieldCount; ++n) {
    // These arrays are indexed by the field number itself, so element 0 has no box.
    const size_t at = static_cast<size_t>(n);
    auto* show = new QCheckBox(text("F" + std::to_string(n)), fields);
    show->setObjectName(QStringLiteral("ChkShow%1").arg(n));
    show->setChecked(Val_Number(layout_.int_List_Column_Show[at]) == 1);
    auto* size = new QLineEdit(Q(Trim_Blanks(layout_.int_List_Column_Size[at])), fields);
    size->setObjectName(QStringLiteral("TxtSize%1").arg(n));
    size->setFixedWidth(box_width);
    // Ten fields to a column pair, and the division comes before the doubling: field 13 gets row 2
    // and 12 / 10 * 2 = 2, so its tick is in column 2 and its width in column 3. The serial grid
    // uses the same cells for its number and box.
    const int grid_row = (n - 1) % 10, grid_col = (n - 1) / 10 * 2;
    field_grid->addWidget(show, grid_row, grid_col);
    field_grid->addWidget(size, grid_row, grid_col + 1);
    auto* serial = new QLineEdit(Q(Trim_Blanks(layout_.int_List_Column_Field[at])), this);
    serial->setObjectName(QStringLiteral("TxtSerial%1").arg(n));
    serial->setFixedWidth(box_width);
    columns->addWidget(new QLabel(QString::number(n), this), grid_row, grid_col);
    columns->addWidget(serial, grid_row, grid_col + 1);
    show_[at] = show;
    size_[at] = size;
    serial_[at] = serial;
    // Marked once by hand, since the signals below report only later changes; a stored value out
    // of range is yellow from the start.
    Mark_Box(size, Layout_Box_Valid(size->text().toStdString(), kWidthMin, kWidthMax));
    Mark_Box(serial, Layout_Box_Valid(serial->text().toStdString(), kColumnFieldMin, kColumnFieldMax));
    // The colour is only a sign to the user and does not turn Save off; Save_Layout_Window decides
    // whether the layout is refused.
    connect(size, &QLineEdit::textChanged, this, [size](const QString& t) {
      Mark_Box(size, Layout_Box_Valid(t.toStdString(), kWidthMin, kWidthMax));
    });
    connect(serial, &QLineEdit::textChanged, this, [serial](const QString& t) {
      Mark_Box(serial, Layout_Box_Valid(t.toStdString(), kColumnFieldMin, kColumnFieldMax));
    });
    // A click in a box restarts the idle count; typing alone does not.
    for (QWidget* w : std::initializer_list<QWidget*>{show, size, serial})
      w->installEventFilter(new PressHook(w, [this] { Restart_Self_Close(this); }));
  }
  row->addWidget(fields);
  row->addLayout(columns);
  main->addLayout(row);
  auto* bottom = new QHBoxLayout;
  call_type_label_ = new QLabel(text("Label1"), this);
  call_type_label_->setObjectName(QStringLiteral("Label1"));
  call_type_ = new QLineEdit(Q(views_.Thai_Billing_View_Space), this);
  call_type_->setObjectName(QStringLiteral("Text1"));
  call_type_->setFixedWidth(box_width);
  failed_ = new QLabel(text("Failed"), this);
  failed_->setObjectName(QStringLiteral("LblFailed"));
  failed_->setVisible(false);
  ok_ = new QPushButton(text("OK"), this);
  ok_->setObjectName(QStringLiteral("CmdOK"));
  cancel_ = new QPushButton(text("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("CmdCancel"));
  bottom->addWidget(call_type_label_);
  bottom->addWidget(call_type_);
  bottom->addWidget(failed_);
  bottom->addStretch();
  bottom->addWidget(ok_);
  bottom->addWidget(cancel_);
  main->addLayout(bottom);
  // The window keeps to the size of its layout, so it makes room by itself when the failure label
  // appears.
  main->setSizeConstraint(QLayout::SetFixedSize);
  // Outside billing mode the box is hidden but still holds the stored width, so Save_Clicked can
  // read it in both modes.
  call_type_label_->setVisible(billing_mode);
  call_type_->setVisible(billing_mode);
  if (billing_mode) {
    // The Billing list's first data column has its own width.
    show_[1]->setEnabled(false);
    // A disabled box keeps its value, and Save_Clicked reads it like the others.
    size_[1]->setEnabled(false);
  }
  connect(ok_, &QPushButton::clicked, this, [this] { Save_Clicked(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  Self_Close_After(this);
}

void FrmForm::Save_Clicked() {
  // Edits go into a copy, so the running layout changes only through Save_Layout_Window. Starting
  // from layout_ also carries along whatever has no box, such as element 0.
  ListColumnLayout edited = layout_;
  for (int n = 1; n <= kListFieldCount; ++n) {
    const size_t at = static_cast<size_t>(n);
    edited.int_List_Column_Show[at] = show_[at]->isChecked() ? "1" : "0";
    edited.int_List_Column_Size[at] = size_[at]->text().toStdString();
    edited.int_List_Column_Field[at] = serial_[at]->text().toStdString();
  }
  std::string width = call_type_->text().toStdString();
  const LayoutSave saved = Save_Layout_Window(edited, width, layout_, views_);
  // Put back before the outcome is looked at, so the box shows the width as Save_Layout_Window
  // left it even after a refusal.
  call_type_->setText(Q(width));
  // A refusal keeps the window open without a message, and a failed write keeps it open with the
  // failure label. Only a written layout closes it with the result "Save".
  if (saved == LayoutSave::Refused) return;
  if (saved == LayoutSave::NotWritten) {
    failed_->setVisible(true);
    return;
  }
  Set_Dialog_Result(this, "Save");
  accept();
}

// ---- Colours ----------------------------------------------------------------------------

namespace {

// Red is the high byte of the three: 0x102030 gives red 16, green 32 and blue 48.
QColor Rgb(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The rectangle is in twips relative to the parent, which also owns the box. A label does not fill
// its background by itself, so without setAutoFillBackground the colour would not show.
QWidget* Colour_Box(QWidget* parent, const QColor& colour, const QRect& twips_rect) {
  auto* box = new QLabel(parent);
  box->setAutoFillBackground(true);
  QPalette p = box->palette();
  p.setColor(QPalette::Window, colour);
  box->setPalette(p);
  box->setFrameShape(QFrame::Box);
  box->setGeometry(Twips_To_Px(parent, twips_rect.x()), Twips_To_Px(parent, twips_rect.y()),
                   Twips_To_Px(parent, twips_rect.width()), Twips_To_Px(parent, twips_rect.height()));
  return box;
}

}  // namespace

FrmColorBackground::FrmColorBackground(AppearanceSettings& look) : look_(look) {
  setWindowTitle(QStringLiteral("Color..."));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(Twips_To_Px(this, 4830), Twips_To_Px(this, 3405));
  frame_ = new QGroupBox(this);
  frame_->setObjectName(QStringLiteral("Frame1"));
  frame_->setGeometry(Twips_To_Px(this, 60), Twips_To_Px(this, 0), Twips_To_Px(this, 4710), Twips_To_Px(this, 3345));
  for (int n = 1; n <= kBackgroundColourFields; ++n) {
    // Fields 1 to 40 stand in five rows of eight: field 10 has row 1 and column 1, so x and y are
    // both 720. A number above 40 goes to x 240, y 2400. At 495 by 375 twips on a pitch of 480 by
    // 360, neighbours overlap by 15, so their frames meet.
    const int row = n <= 40 ? (n - 1) / 8 : 5;
    const int col = n <= 40 ? (n - 1) % 8 : 0;
    const QRect at(240 + 480 * col, n <= 40 ? 360 + 360 * row : 2400, 495, 375);
    QWidget* box = Colour_Box(frame_, Colour_Of_Number(Background_Colour_Number(n), palette()), at);
    box->setObjectName(QStringLiteral("Label%1").arg(n));
    box->installEventFilter(this);
    fields_[static_cast<size_t>(n)] = box;
  }
  auto* graphic = new QLabel(QStringLiteral("Graphic"), frame_);
  graphic->setObjectName(QStringLiteral("Label99"));
  graphic->move(Twips_To_Px(this, 855), Twips_To_Px(this, 2520));
  for (int index = 1; index <= kChartSwatches; ++index) {
    // The swatches run from right to left: swatch 1 is at 1560 + 240 * 7 = 3240 and swatch 8 at
    // 1560.
    const QRect at(1560 + 240 * (8 - index), 2490, 255, 255);
    QWidget* box = Colour_Box(frame_, Rgb(Chart_Swatch_Rgb(index)), at);
    box->setObjectName(QStringLiteral("PictureGraph%1").arg(index));
    box->installEventFilter(this);
    swatches_[static_cast<size_t>(index)] = box;
  }
  QWidget* current = Colour_Box(frame_, palette().color(QPalette::Window), QRect(3600, 2370, 495, 375));
  current->setObjectName(QStringLiteral("PictureGraph0"));
  current->installEventFilter(this);
  // The current-colour box takes element 0, so a click on it is stored as graphic colour index 0.
  swatches_[0] = current;
  // The two small pictures inside the current-colour box, one bar here.
  current_bar_ = Colour_Box(current, QColor(), QRect(60, 60, 375, 255));
  current_bar_->setObjectName(QStringLiteral("Picture1"));
  // The bar covers most of the current-colour box. Presses on it go through to that box, which has
  // the event filter.
  current_bar_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Has to wait until frame_ and current_bar_ exist, because it paints both.
  Paint_Colour_Window();
  Self_Close_After(this);
}

// One filter serves all the colour boxes and finds the one pressed by comparing pointers. A hit is
// stored in look_, the window is repainted and the press goes no further; other events get the
// default handling.
bool FrmColorBackground::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return QDialog::eventFilter(watched, event);
  for (int n = 1; n <= kBackgroundColourFields; ++n) {
    if (watched != fields_[static_cast<size_t>(n)]) continue;
    Store_Background_Colour(look_, n);
    Paint_Colour_Window();
    return true;
  }
  // Starts at 0, unlike the loop above, because swatches_[0] is a real box; starting at 1 would
  // leave the current-colour box without effect.
  for (int index = 0; index <= kChartSwatches; ++index) {
    if (watched != swatches_[static_cast<size_t>(index)]) continue;
    Store_Graphic_Colour(look_, index);
    Paint_Colour_Window();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Reads look_ afresh on each call, so the window shows a colour right after eventFilter has stored
// it. The back colour goes on the window and the frame, the graphic colour on the bar alone.
void FrmColorBackground::Paint_Colour_Window() {
  Paint_Back_Colour(this, look_.int_Back_Color);
  Paint_Back_Colour(frame_, look_.int_Back_Color);
  QPalette p = current_bar_->palette();
  p.setColor(QPalette::Window, Rgb(Chart_Bar_Rgb(look_.str_Graphic_Colour)));
  current_bar_->setPalette(p);
}

}  // namespace ovira
