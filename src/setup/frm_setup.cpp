/*
 * Runs the installation as one window that changes its controls from page to page. Next_Click
 * checks the folder and prepares run_; then single-shot timers drive the work: Timer1 names an
 * entry, Timer2 copies it, and the two alternate until the list is done, when Timer3 makes the
 * final check and shows success or failure. page_ never returns to Welcome. run_ is null until
 * Next_Click makes it, so the copy timers must not start earlier.
 */
#include "setup/frm_setup.h"

#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QMouseEvent>

#include "setup/setup_target.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kBlue = 0x00FF0000;  // colour numbers, blue in the high byte
constexpr uint32_t kTrack = 0x00FF8080;
constexpr uint32_t kFill = 0x00C00000;
constexpr uint32_t kRed = 0x000000FF;
constexpr int kProgressSteps = 40;
const QString kRefused = QStringLiteral("Please check drive path for installation ...");
const QString kInstalling = QStringLiteral("Installing ");

QFont Tahoma(double points, bool bold, bool italic = false) {
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSizeF(points);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

// The welcome page's lines, where each stands in twips and how it reads;
// the last one ("Installing ...") shows only while the files are copied,
// with room for a long folder name.
struct WelcomeLine {
  const char* caption;
  int top, width, height;
  double points;
  bool bold, wrap;
  Qt::Alignment align;
};
// The row number is also the index in label1_: rows 4 and 5 are changed by number later, so a row
// put before them would shift those uses.
const std::array<WelcomeLine, 6> kWelcomeLines{{
    {"Welcome to Ovira Systems setup. ", 120, 4900, 330, 12, true, false, Qt::AlignLeft | Qt::AlignVCenter},
    {"This Version is Version D.8.2.5", 440, 4900, 330, 12, true, false, Qt::AlignLeft | Qt::AlignVCenter},
    {"Easy and Installation Wizard.", 760, 4900, 330, 12, true, false, Qt::AlignLeft | Qt::AlignVCenter},
    {"This wizard will guide you through the installation of Ovira Systems D.8.2.5.1", 1320, 4755, 555, 8.25, true,
     true, Qt::AlignLeft | Qt::AlignTop},
    {"Click Next to Continue.", 1995, 4755, 660, 8.25, true, true, Qt::AlignLeft | Qt::AlignTop},
    {"Installing ... ", 3240, 4905, 900, 8.25, false, true, Qt::AlignLeft | Qt::AlignBottom},
}};

// Without autoFillBackground a child widget would not paint the palette's background. Leaving text
// out keeps the widget's present text colour.
void Set_Colours(QWidget* w, uint32_t back, std::optional<uint32_t> text = std::nullopt) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, Colour_Of_Number(back));
  p.setColor(QPalette::Base, Colour_Of_Number(back));
  if (text) p.setColor(QPalette::WindowText, Colour_Of_Number(*text));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

// A label that answers a click, as the target line does.
class ClickLabel : public QLabel {
 public:
  ClickLabel(std::function<void()> on_click, QWidget* parent) : QLabel(parent), on_click_(std::move(on_click)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) on_click_();
  }

 private:
  std::function<void()> on_click_;
};

}  // namespace

// Builds the controls of every page at once and hides those the welcome page does not need; the
// Show_ methods later switch them.
FrmSetup::FrmSetup(fs::path media, SetupTimings timings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      media_(std::move(media)),
      timings_(timings),
      clock_([] { return std::chrono::system_clock::now(); }) {
  setObjectName("FrmSetup");
  setWindowTitle(QStringLiteral("Ovira System Setup  D.8.2.5"));
  setFixedSize(Twips_To_Px(this, 7800), Twips_To_Px(this, 5655));

  frame1_ = new QWidget(this);
  Set_Colours(frame1_, 0x00FFFFFF, 0);
  Place(frame1_, 0, 0, 7815, 4815);
  // The side picture: the program's name on a band of blue.
  picture1_ = new QLabel(QStringLiteral("Ovira\nSystems"), frame1_);
  picture1_->setAlignment(Qt::AlignCenter);
  picture1_->setFont(Tahoma(20, true));
  picture1_->setStyleSheet(
      "color: white; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #0030a0, stop:1 #0080e0);");
  Place(picture1_, 0, 0, 2460, 4740);

  for (std::size_t i = 0; i < kWelcomeLines.size(); ++i) {
    const WelcomeLine& row = kWelcomeLines[i];
    QLabel* l = new QLabel(QString::fromUtf8(row.caption), frame1_);
    l->setObjectName(QString("Label1_%1").arg(i));
    l->setFont(Tahoma(row.points, row.bold));
    l->setWordWrap(row.wrap);
    Place(l, 2760, row.top, row.width, row.height);
    l->setAlignment(row.align);
    label1_[i] = l;
  }
  label1_[5]->hide();

  label2_ = new QLabel(QStringLiteral("Thank you"), frame1_);
  label2_->setFont(Tahoma(14.25, true, true));
  label2_->setAlignment(Qt::AlignCenter);
  Place(label2_, 2760, 3720, 4905, 400);
  label2_->hide();

  label3_ = new ClickLabel([this] { Browse_Click(); }, frame1_);
  label3_->setFont(Tahoma(9, true));
  Set_Colours(label3_, 0x00FFFFFF, kBlue);
  label3_->setWordWrap(true);
  Place(label3_, 2760, 2350, 5000, 900);

  txt_folder_ = new QLineEdit(Q(Default_Setup_Target()), frame1_);
  txt_folder_->setObjectName("TxtFolder");
  Place(txt_folder_, 2760, 3300, 3900, 340);
  cmd_browse_ = new QPushButton(QStringLiteral("Browse..."), frame1_);
  cmd_browse_->setFont(Tahoma(8.25, true));
  Place(cmd_browse_, 6720, 3300, 900, 340);
  // Shortens the path in its middle to 4900 twips, just under the label's 5000, so it keeps to one
  // line. The label's font must be set before this runs.
  auto folder_line = [this] {
    // The folder itself stands in the box below, where it can be read whole.
    label3_->setText(QStringLiteral("Installation in folder ->\n") +
                     QFontMetrics(label3_->font())
                         .elidedText(txt_folder_->text().trimmed(), Qt::ElideMiddle, Twips_To_Px(this, 4900)) +
                     QStringLiteral("\nChange destination folder. Please click on this text."));
  };
  // Called once by hand, because the box got its first text before the connection below was made.
  folder_line();
  connect(txt_folder_, &QLineEdit::textChanged, this, folder_line);

  text1_ = new QFrame(frame1_);
  Set_Colours(text1_, kTrack);
  Place(text1_, 2760, 4200, 4815, 280);
  text1_->hide();
  // Made after text1_, so it is drawn on top; its width grows from 0 as entries are copied.
  text2_ = new QFrame(frame1_);
  Set_Colours(text2_, kFill);
  Place(text2_, 2780, 4220, 0, 240);
  text2_->hide();

  txt_report_ = new QPlainTextEdit(frame1_);
  txt_report_->setObjectName("TxtReport");
  txt_report_->setReadOnly(true);
  txt_report_->setFont(Tahoma(8.25, false));
  Place(txt_report_, 2760, 2300, 4900, 1380);
  txt_report_->hide();

  // Needs txt_folder_ and cmd_browse_ to exist, as it connects their signals.
  Build_Buttons();
  txt_folder_->setFocus();

  // Single shots, so each tick decides which timer runs next. Timer4 is left repeating, for the
  // blinking banner.
  for (QTimer* t : {&timer1_, &timer2_}) {
    t->setSingleShot(true);
    t->setInterval(timings_.copy_step);
  }
  timer3_.setSingleShot(true);
  timer3_.setInterval(timings_.check_delay);
  connect(&timer1_, &QTimer::timeout, this, &FrmSetup::Timer1_Tick);
  connect(&timer2_, &QTimer::timeout, this, &FrmSetup::Timer2_Tick);
  connect(&timer3_, &QTimer::timeout, this, &FrmSetup::Timer3_Tick);
  connect(&timer4_, &QTimer::timeout, this, &FrmSetup::Timer4_Tick);
}

// The line above the buttons, then Finish (hidden until the end), Next and
// Cancel.
void FrmSetup::Build_Buttons() {
  auto line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  Place(line, 0, 4815, 7800, 30);

  cmd_finish_ = new QPushButton(QStringLiteral("Finish"), this);
  cmd_next_ = new QPushButton(QStringLiteral("Next >"), this);
  cmd_cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  const int lefts[3] = {3240, 4680, 6240};
  QPushButton* buttons[3] = {cmd_finish_, cmd_next_, cmd_cancel_};
  for (int i = 0; i < 3; ++i) {
    buttons[i]->setFont(Tahoma(8.25, true));
    Place(buttons[i], lefts[i], 5040, 1335, 375);
  }
  cmd_finish_->hide();
  cmd_next_->setDefault(true);
  connect(cmd_next_, &QPushButton::clicked, this, &FrmSetup::Next_Click);
  connect(cmd_cancel_, &QPushButton::clicked, this, &QWidget::close);
  connect(cmd_finish_, &QPushButton::clicked, this, &QWidget::close);
  connect(cmd_browse_, &QPushButton::clicked, this, &FrmSetup::Browse_Click);
  connect(txt_folder_, &QLineEdit::returnPressed, this, &FrmSetup::Next_Click);
}

FrmSetup::~FrmSetup() = default;

// Takes twips, 1440 to the inch. A negative width or height leaves the size alone, while 0 is a
// real size, as for the empty bar.
void FrmSetup::Place(QWidget* w, int left, int top, int width, int height) {
  w->move(Twips_To_Px(this, left), Twips_To_Px(this, top));
  if (width >= 0 && height >= 0) w->resize(Twips_To_Px(this, width), Twips_To_Px(this, height));
}

void FrmSetup::Browse_Click() {
  if (page_ != Page::Welcome) return;
  const QString start = txt_folder_->text().trimmed();
  // A cancelled dialog returns an empty text, and the box then keeps its folder.
  const QString chosen = QFileDialog::getExistingDirectory(
      this, QStringLiteral("Installation folder"), start.isEmpty() ? Q(Default_Setup_Target()) : start,
      QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (!chosen.isEmpty()) txt_folder_->setText(chosen);
}

void FrmSetup::Next_Click() {
  // Enter in the folder box leads here too; the page check keeps a second call from replacing run_
  // during the copy.
  if (page_ != Page::Welcome) return;
  // The first of two gates before any entry is copied; Prepare is the second. From here on the
  // target is the one the check returned, not the box's text.
  const SetupTargetCheck check = Check_Setup_Target(txt_folder_->text().toStdString(), media_);
  if (!check.ok) {
    Show_Failure(kRefused + "\n" + QString::fromStdString(check.problem));
    return;
  }
  run_ = std::make_unique<SetupRun>(media_, check.target);
  // Prepare gets its time from clock_, which Set_Clock can replace. On failure each problem gets
  // its own line.
  if (!run_->Prepare(clock_())) {
    QString report = kRefused;
    for (const std::string& p : run_->problems()) report += "\n" + QString::fromStdString(p);
    Show_Failure(report);
    return;
  }
  Show_Copying();
  timer1_.start();
}

void FrmSetup::Show_Copying() {
  page_ = Page::Copying;
  // With both buttons disabled, the wizard's own controls can neither close the window nor start a
  // second run while files are copied.
  cmd_next_->setEnabled(false);
  cmd_cancel_->setEnabled(false);
  label1_[4]->setText(QStringLiteral("Please wait setup is in progessing... "));
  label3_->hide();
  txt_folder_->hide();
  cmd_browse_->hide();
  label1_[5]->show();
  text1_->show();
  // Lays the bar inside its track with 20 twips free on each side, hence 40 off the height, and
  // starts it empty.
  text2_->setGeometry(text1_->x() + Twips_To_Px(this, 20), text1_->y() + Twips_To_Px(this, 20), 0,
                      text1_->height() - Twips_To_Px(this, 40));
  text2_->show();
}

// Leaves the copying to Timer2_Tick, so the event loop can paint the name and the bar before the
// copy holds it up. At 100 ms per step an entry takes some 200 ms plus its copying.
void FrmSetup::Timer1_Tick() {
  const int full = text1_->width() - Twips_To_Px(this, 30);
  if (run_->copied_count() >= Setup_Copy_List().size()) {
    text2_->resize(full, text2_->height());
    timer3_.start();
    return;
  }
  label1_[5]->setText(kInstalling + Q(run_->target() / run_->Next_Entry().path));
  // Whole pixels: a full width of 319 gives steps of 7, so 40 entries reach 280 and the end of the
  // list fills the rest; from the 46th entry on, std::min holds the bar at 319.
  const int step = full / kProgressSteps;
  text2_->resize(std::min(full, text2_->width() + step), text2_->height());
  timer2_.start();
}

// One entry per tick, so a request to quit is handled between entries. The outcome of a copy is
// not looked at here; problems are shown once Finish returns false.
void FrmSetup::Timer2_Tick() {
  run_->Copy_Next();
  timer1_.start();
}

void FrmSetup::Timer3_Tick() {
  // Timer3 starts only at the end of the list, so run_ is set by now.
  if (!run_->Finish()) {
    QString report = QStringLiteral("Not installed completely in ") + Q(run_->target()) + ":";
    for (const std::string& p : run_->problems()) report += "\n" + QString::fromStdString(p);
    Show_Failure(report);
    return;
  }
  Show_Success();
}

// Builds the report from what the run recorded: a moved installation and new passwords are
// mentioned only when there are some, while the desktop entry's path or problem is always given.
void FrmSetup::Show_Success() {
  page_ = Page::Success;
  label1_[4]->setText(QStringLiteral("Installation is Completed ... "));
  label2_->setText(QStringLiteral("Successfully Setup ..."));
  label2_->show();
  label1_[5]->hide();
  text1_->hide();
  text2_->hide();
  cmd_next_->hide();
  cmd_cancel_->hide();
  cmd_finish_->show();
  cmd_finish_->setDefault(true);
  cmd_finish_->setFocus();

  // The first-run passwords of a new folder come first: they are shown
  // this once.
  QStringList report;
  report << QStringLiteral("Installed in ") + Q(run_->target()) + ".";
  if (!run_->moved_to().empty())
    report << QStringLiteral("The older installation was moved to ") + Q(run_->moved_to()) + ".";
  if (!run_->new_defaults().empty()) {
    report << ""
           << QStringLiteral("The first-run passwords of this installation (kept in ") +
                  Q(run_->target() / "Setting/Defaults.ini") + ", readable by you only):";
    report << QString::fromStdString(run_->new_defaults()).trimmed();
  }
  report << "";
  if (run_->desktop_problem().empty())
    report << QStringLiteral("Desktop entry: ") + Q(run_->desktop_entry());
  else
    report << QString::fromStdString(run_->desktop_problem());
  report << "" << QStringLiteral("Files installed:");
  // Lists only entries present at the target. symlink_status does not follow links, so a link
  // counts even when what it points to is missing.
  for (const SetupEntry& e : Setup_Copy_List())
    if (fs::exists(fs::symlink_status(run_->target() / e.path)))
      report << "  " + QString::fromUtf8(e.path.data(), static_cast<qsizetype>(e.path.size()));
  txt_report_->setPlainText(report.join('\n'));
  txt_report_->show();
}

// Follows either the welcome or the copying page, so it hides the controls of both and enables
// Cancel again, which Show_Copying turned off. As Exit, that button is the only one left.
void FrmSetup::Show_Failure(const QString& report) {
  page_ = Page::Failure;
  label1_[4]->setText(QStringLiteral("Installation is not complete ... "));
  label2_->setText(QStringLiteral("Unsuccessfully ... !!!"));
  QPalette p = label2_->palette();
  p.setColor(QPalette::WindowText, Colour_Of_Number(kRed));
  label2_->setPalette(p);
  label2_->show();
  label1_[5]->hide();
  label3_->hide();
  txt_folder_->hide();
  cmd_browse_->hide();
  text1_->hide();
  text2_->hide();
  cmd_next_->hide();
  cmd_finish_->hide();
  cmd_cancel_->show();
  cmd_cancel_->setEnabled(true);
  cmd_cancel_->setText(QStringLiteral("Exit"));
  cmd_cancel_->setDefault(true);
  cmd_cancel_->setFocus();
  txt_report_->setPlainText(report);
  txt_report_->show();
  timer4_.start(timings_.blink_shown);
}

// Sets how long the new state lasts; changing a running timer's interval restarts it, so by
// default the banner shows for 1000 ms and vanishes for 300.
void FrmSetup::Timer4_Tick() {
  if (label2_->isVisible()) {
    label2_->hide();
    timer4_.setInterval(timings_.blink_hidden);
  } else {
    label2_->show();
    timer4_.setInterval(timings_.blink_shown);
  }
}

}  // namespace ovira
