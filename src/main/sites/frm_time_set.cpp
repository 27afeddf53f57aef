/*
 * Lays one site's row of the timing table out as a grid of nine rows by four columns and stores it
 * back as a whole. Column_Of ties a grid place to its table column, and boxes_ is indexed by that
 * column, so filling in the constructor and reading in Save agree. Save checks all the boxes
 * before it changes the table, so one bad entry stores nothing. When its time runs out the window
 * closes without saving.
 */
#include "main/sites/frm_time_set.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/sites/frm_site_kit.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

// Box i (from 0) holds table column i: column of line kind c, row r is
// Text(8c + r + 1) for the eight classes; the add row is Text(33 + c).
int Column_Of(int kind, int row) { return row < 8 ? kind * 8 + row : 32 + kind; }

}  // namespace

// Any language other than "Thai" gives the English row names and object name; the column headings
// are the same for both. The timers are held by reference and must outlive the window.
FrmTimeSet::FrmTimeSet(TimerSettings& timers, int site, const std::string& back_colour, const std::string& language,
                       QWidget* parent)
    : QDialog(parent), timers_(timers), site_(site) {
  const bool thai = language == "Thai";
  setObjectName(thai ? QStringLiteral("FrmThaiTimeSet") : QStringLiteral("FrmEngTimeSet"));
  setWindowTitle(QStringLiteral(" Timer Setting ... - [ %1 ]").arg(site));
  if (parent && !parent->windowIcon().isNull()) setWindowIcon(parent->windowIcon());
  Paint_Back_Colour(this, back_colour);

  const QStringList rows =
      thai ? QStringList{QStringLiteral("โทรภายใน"), QStringLiteral("โทรเข้า"), QStringLiteral("โทรในพื้นที่"),
                         QStringLiteral("มือถือ"), QStringLiteral("ต่างจังหวัด"), QStringLiteral("ต่างประเทศ"),
                         QStringLiteral("Tie Line"), QStringLiteral("Telnet"),
                         QStringLiteral("เพิ่มเวลาถ้า = \"0\"")}
           : QStringList{QStringLiteral("Internal"), QStringLiteral("Incoming"), QStringLiteral("Local Call"),
                         QStringLiteral("Mobile Call"), QStringLiteral("Long Dx Call"), QStringLiteral("International"),
                         QStringLiteral("Tie Line"), QStringLiteral("Telnet"), QStringLiteral("Add if time = \"0\"")};
  const QString unit = thai ? QStringLiteral("วินาที") : QStringLiteral("Sec.");
  const QStringList headings{QStringLiteral("No LineReverse"), QStringLiteral("LineReverse"), QStringLiteral("Tie Line"),
                             QStringLiteral("Tel Net")};

  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(this);
  auto* grid = new QGridLayout(frame);
  for (int c = 0; c < 4; ++c) {
    auto* h = new QLabel(headings[c], frame);
    h->setAlignment(Qt::AlignCenter);
    grid->addWidget(h, 0, c + 1);
  }
  // Sites count from 1 and table rows from 0, so site 3 reads row 2. Site 0 would wrap to the
  // largest size_t, fail the size test below and leave the boxes empty.
  const size_t site_row = static_cast<size_t>(site - 1);
  for (int r = 0; r < 9; ++r) {
    grid->addWidget(new QLabel(rows[r], frame), r + 1, 0);
    for (int c = 0; c < 4; ++c) {
      // For c = 2 and r = 3 the column is 2 * 8 + 3 = 19, named Text20; the add row (r = 8) of the
      // same c is 32 + 2 = 34, named Text35.
      const int column = Column_Of(c, r);
      auto* box = new QLineEdit(frame);
      box->setObjectName(QStringLiteral("Text%1").arg(column + 1));
      box->setAlignment(Qt::AlignCenter);
      box->setMaximumWidth(Twips_To_Px(this, 1100));
      if (site_row < timers_.TimerSetTable.size())
        box->setText(Site_Q(timers_.TimerSetTable[site_row][static_cast<size_t>(column)]));
      // The boxes are built row by row but kept by table column, which lets Save copy box i
      // straight into row[i].
      boxes_[static_cast<size_t>(column)] = box;
      grid->addWidget(box, r + 1, c + 1);
    }
    grid->addWidget(new QLabel(unit, frame), r + 1, 5);
  }
  layout->addWidget(frame);
  save_ = new QPushButton(QStringLiteral("Save"), this);
  save_->setObjectName(QStringLiteral("CmdSave"));
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(save_);
  layout->addLayout(bottom);
  connect(save_, &QPushButton::clicked, this, [this] { Save(); });
  // Closes five minutes after opening, typing or not, without saving.
  Self_Close_After(this, kTimeSetCloseMs);
}

void FrmTimeSet::Save() {
  TimerSetRow row;
  // The trimmed text is what gets checked and stored; the boxes themselves keep what was typed.
  for (size_t i = 0; i < row.size(); ++i) row[i] = Trim_Blanks(boxes_[i]->text().toStdString());
  // The first bad entry in table order, down each line kind and then along the add row, gets the
  // focus with its text selected for retyping.
  for (size_t i = 0; i < row.size(); ++i) {
    if (Timer_Set_Storable(row[i])) continue;
    boxes_[i]->setFocus();
    boxes_[i]->selectAll();
    Show_Site_Warning(this, QStringLiteral("Type a whole number of seconds from 0 to 32767."));
    return;
  }
  // The table in memory holds the new row even when the file does not.
  if (!Save_Timer_Set_Site(timers_, site_, row))
    Show_Site_Warning(parentWidget(), QStringLiteral("The timing table could not be written to Configuration.ini."));
  // This is reached after a failed write too, so the window closes either way; the failure notice
  // therefore goes over the parent window.
  Set_Dialog_Result(this, "Save");
  accept();
}

}  // namespace ovira
