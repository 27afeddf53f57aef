/*
 * Shows a fixed page of zone codes for looking up, with nothing to edit. The constructor does all
 * the work: it lays the provinces out column by column in a grid, puts the rented mobile codes in
 * the space left under the last column, and starts the timer that closes the page.
 */
#include "main/trunks/frm_thai_zone_area.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/trunks/zone_codes.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {
namespace {

constexpr int kRowsPerColumn = 20;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

FrmThaiZoneArea::FrmThaiZoneArea(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmThaiZoneArea"));
  // A frameless window has no close box, so EXIT, Escape and the timer are the ways out.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool);
  setStyleSheet(QStringLiteral("QDialog#FrmThaiZoneArea { background: rgb(128, 128, 128); }"));
  setFixedSize(Twips_To_Px(this, 12105), Twips_To_Px(this, 10605));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Twips_To_Px(this, 240), Twips_To_Px(this, 240), Twips_To_Px(this, 240),
                             Twips_To_Px(this, 120));

  auto* page = new QFrame(this);
  page->setObjectName(QStringLiteral("Image1"));
  // QLabel is itself a QFrame, so the object name keeps the white background rule to the page
  // alone. Black text stays readable on it under a dark system theme.
  page->setStyleSheet(QStringLiteral("QFrame#Image1 { background: white; } QLabel { color: black; }"));
  auto* page_layout = new QVBoxLayout(page);
  auto* title = new QLabel(QStringLiteral("[ รหัสกำหนดพื้นที่การโทร ]"), page);
  QFont big = title->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  title->setFont(big);
  title->setAlignment(Qt::AlignCenter);
  page_layout->addWidget(title);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(Twips_To_Px(this, 360));
  grid->setVerticalSpacing(0);
  const auto& zones = Province_Zones();
  for (int i = 0; i < kProvinceZoneCount; ++i) {
    const ProvinceZone& z = zones[static_cast<size_t>(i)];
    // The grid fills downwards first: index 45 goes to row 45 % 20 = 5 of column 45 / 20 = 2.
    grid->addWidget(new QLabel(Q(z.code) + QStringLiteral("  ") + Q(z.name), page), i % kRowsPerColumn,
                    i / kRowsPerColumn);
  }
  // Below the last column, which holds 13 provinces: the rented mobile codes.
  auto* mobile = new QFrame(page);
  mobile->setFrameShape(QFrame::Box);
  auto* mobile_layout = new QVBoxLayout(mobile);
  mobile_layout->addWidget(new QLabel(QStringLiteral("*** มือถือ เช่า ***"), mobile));
  for (const RentedMobileZone& m : Rented_Mobile_Zones())
    mobile_layout->addWidget(new QLabel(Q(m.code) + QStringLiteral(" ") + Q(m.meaning), mobile));
  // With 13 provinces in the last column the frame starts at row 13 and spans 20 - 13 = 7 rows.
  // The province count must not be a multiple of 20: the remainder would be 0 and the frame would
  // lie over a full column.
  const int last_column = (kProvinceZoneCount - 1) / kRowsPerColumn;
  const int first_free_row = kProvinceZoneCount % kRowsPerColumn;
  grid->addWidget(mobile, first_free_row, last_column, kRowsPerColumn - first_free_row, 1, Qt::AlignTop);
  page_layout->addLayout(grid, 1);
  layout->addWidget(page, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  exit_ = new QPushButton(QStringLiteral("EXIT"), this);
  exit_->setObjectName(QStringLiteral("Command1"));
  buttons->addWidget(exit_);
  layout->addLayout(buttons);
  connect(exit_, &QPushButton::clicked, this, [this] { reject(); });
  Self_Close_After(this, kZonePictureCloseMs);
}

}  // namespace ovira
