/*
 * Builds a small fixed-size dialog with three buttons, each opening a further modal window over
 * it, and closes the dialog on a timer. A click handler first sets the open mark through Opened,
 * then gives Open_Modal a callback that ends in Sub_Window_Closed, which clears the mark and
 * starts the count again. The search window alone changes the menu's own result; the font and
 * printer windows are handed settings from the shared MainState and leave that result as it was.
 * The callbacks hold the menu through a QPointer, so a menu already destroyed is left alone.
 */
#include "main/report_windows/frm_menu_setting.h"

#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/options/frm_option_windows.h"
#include "main/reports/print/frm_font_setting.h"
#include "main/reports/print/frm_printer_setting.h"
#include "shared/printer_choice.h"
#include "shared/reload_find_settings.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {
namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

constexpr std::array<WindowText, 4> kTexts{{
    {"Title", " ตั้งค่าตัวอักษรและเครื่องพิมพ์ ...", " Fonts and Printer Setting ..."},
    {"Command1", "ค้นหาข้อมูล", "Search Data"},
    {"Command2", "ตั้งค่าตัวอักษร", "Font Setting"},
    {"Command3", "ตั้งค่าเครื่องพิมพ์", "Printer Setting"},
}};

}  // namespace

// Keeps a reference to state, which must therefore outlive the menu. Texts and colours are read
// once here, so a later change of language shows at the next opening.
FrmMenuSetting::FrmMenuSetting(MainState& state, int close_after_ms, QWidget* parent)
    : QDialog(parent), state_(state) {
  const std::string& language = state_.system_keys.str_Language;
  auto text = [&language](std::string_view name) { return Q(Window_Text(kTexts, name, language)); };
  setObjectName(QStringLiteral("FrmMenuSetting"));
  setWindowTitle(text("Title"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  if (parent) setWindowIcon(parent->windowIcon());
  Paint_Back_Colour(this, state_.appearance.int_Back_Color);

  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(this);
  Paint_Back_Colour(frame, state_.appearance.int_Back_Color);
  auto* buttons = new QVBoxLayout(frame);
  QFont bold = font();
  bold.setBold(true);
  bold.setPointSizeF(9.75);
  // Creates one button and appends it to the frame's layout, so the order of the three calls below
  // is the order on the screen.
  auto button = [&](const char* name) {
    auto* b = new QPushButton(text(name), frame);
    b->setObjectName(QLatin1String(name));
    b->setFont(bold);
    b->setMinimumWidth(Twips_To_Px(this, 3000));
    QPalette p = b->palette();
    p.setColor(QPalette::Button, Colour_Of_Number(16761024u));
    b->setPalette(p);
    b->setAutoFillBackground(true);
    buttons->addWidget(b);
    return b;
  };
  command1_ = button("Command1");
  command2_ = button("Command2");
  command3_ = button("Command3");
  layout->addWidget(frame);
  connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(command2_, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(command3_, &QPushButton::clicked, this, [this] { Command3_Click(); });

  // The tick closes the menu unless a sub-window is open; a closed
  // sub-window starts the count again.
  timer1_.setInterval(close_after_ms);
  // The timer repeats, so a tick that finds a sub-window open is simply passed over. With a count
  // of 60 s, a sub-window opened at 50 s and closed at 70 s makes the tick at 60 s do nothing; the
  // count starts again at 70 s and the menu closes at 130 s.
  connect(&timer1_, &QTimer::timeout, this, [this] {
    if (open_mark_.empty()) close();
  });
  // A delay of 0 leaves the timer stopped; Sub_Window_Closed tests the same interval, so it does
  // not start it later either.
  if (close_after_ms > 0) timer1_.start();
}

// Must come before the sub-window opens, or a tick in between could close the menu under it.
void FrmMenuSetting::Opened() { open_mark_ = "Action"; }

// Starting a running timer sets it back to a full interval, whatever was left of the old count.
void FrmMenuSetting::Sub_Window_Closed() {
  open_mark_.clear();
  if (timer1_.interval() > 0) timer1_.start();
}

// Both results are emptied first, so a search confirmed earlier does not count again when this one
// is cancelled.
void FrmMenuSetting::Command1_Click() {
  Opened();
  state_.run.str_Dialog_Set.clear();
  Set_Dialog_Result(this, {});
  auto* find = new FrmSearchSet(state_.find, state_.appearance.int_Back_Color, state_.system_keys.str_Language);
  // setParent with a parent alone would turn the dialog into a plain child drawn inside the menu,
  // so its window flags are passed along again.
  find->setParent(this, find->windowFlags() | Qt::Dialog);
  QPointer<FrmMenuSetting> self(this);
  Open_Modal(find, [self](const std::string& result) {
    if (!self) return;
    self->state_.run.str_Dialog_Set = result;
    if (!result.empty()) {
      // Confirmed: the find filter is on when a field and a pattern are set.
      self->state_.day_counters.LblFind = Find_Label_Caption(self->state_.find);
      Set_Dialog_Result(self, result);
    }
    // Runs for a cancelled search too; otherwise the mark would stay set and the menu would no
    // longer close by itself.
    self->Sub_Window_Closed();
  });
}

void FrmMenuSetting::Command2_Click() {
  Opened();
  const QColor back = Colour_Of_Number(state_.appearance.int_Back_Color, palette());
  auto* window = new FrmFontSetting(FontWindowKind::Printer, state_.system_keys, ScreenListFont{}, back, this);
  QPointer<FrmMenuSetting> self(this);
  Open_Modal(window, [self](const std::string&) {
    if (self) self->Sub_Window_Closed();
  });
}

void FrmMenuSetting::Command3_Click() {
  Opened();
  MainRunState& run = state_.run;
  // With no printer chosen yet, the system's default is written into the run state, where it stays
  // even if the window is then closed without a choice.
  if (run.str_Current_Printer.empty()) run.str_Current_Printer = Default_Printer_Name();
  const QColor back = Colour_Of_Number(state_.appearance.int_Back_Color, palette());
  auto* window = new FrmPrinterSetting(System_Printer_Names(),
                                       CurrentPrinter{run.str_Current_Printer, run.int_Paper_Size_Code,
                                                      run.int_Orientation_Code},
                                       state_.system_keys, back, this);
  QPointer<FrmMenuSetting> self(this);
  Open_Modal(window, [self](const std::string&) {
    if (self) self->Sub_Window_Closed();
  });
}

void Open_Menu_Setting(MainState& state, QWidget* owner, std::function<void(const std::string& result)> done,
                       int close_after_ms) {
  auto* menu = new FrmMenuSetting(state, close_after_ms, owner);
  if (owner) menu->setWindowFlags(menu->windowFlags() | Qt::Dialog);
  Open_Modal(menu, std::move(done));
}

}  // namespace ovira
