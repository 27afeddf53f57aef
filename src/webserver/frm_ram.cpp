/*
 * Builds a fixed-size dialog that shows one row of a summary grid, and fills it from the latest
 * snapshot. Everything goes through the row box: the buttons write another row into it, its
 * textChanged signal calls Show_Row, and Show_Row spreads the texts of that row over the boxes.
 * The snapshot holder is kept by reference, so it must outlive the dialog.
 */
#include "webserver/frm_ram.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ovira {

namespace {

constexpr int kBoxesPerLine = 10;

}  // namespace

FrmRam::FrmRam(const WebSummarySnapshot& snapshot, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      snapshot_(snapshot) {
  setObjectName("FrmRam");
  setWindowTitle("Ram");
  // The server window's icon and colours, so the viewer reads as one of its
  // own windows.
  if (parent) {
    setWindowIcon(parent->windowIcon());
    setPalette(parent->palette());
  }

  command1_ = new QPushButton("<<", this);
  command1_->setObjectName("Command1");
  text1_ = new QLineEdit(this);
  text1_->setObjectName("Text1");
  text1_->setAlignment(Qt::AlignCenter);
  text1_->setMaximumWidth(90);
  command2_ = new QPushButton(">>", this);
  command2_->setObjectName("Command2");
  option1_ = new QRadioButton("Data", this);
  option1_->setObjectName("Option1");
  option1_->setChecked(true);
  option2_ = new QRadioButton("Sort", this);
  option2_->setObjectName("Option2");
  // Push buttons in a dialog are auto-default, so Enter in the row box would otherwise press one
  // of them and change the row.
  for (QPushButton* b : {command1_, command2_}) b->setAutoDefault(false);
  taken_ = new QLabel(this);
  taken_->setObjectName("LblTaken");

  auto* top = new QHBoxLayout;
  top->addWidget(command1_);
  top->addWidget(text1_);
  top->addWidget(command2_);
  top->addSpacing(24);
  top->addWidget(option1_);
  top->addWidget(option2_);
  top->addStretch(1);
  top->addWidget(taken_);

  text2_ = new QLineEdit(this);
  text2_->setObjectName("Text2");
  text2_->setFrame(false);
  text2_->setReadOnly(true);

  // Four lines of ten: cost, connected calls, talk time and missed calls,
  // each line's box k showing column k of its group.
  auto* boxes = new QGridLayout;
  boxes->setHorizontalSpacing(3);
  for (int k = 1; k < kSummaryGridColumns; ++k) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QString("TextRam%1").arg(k));
    box->setAlignment(Qt::AlignCenter);
    box->setReadOnly(true);
    box->setFixedWidth(84);
    text_ram_[static_cast<std::size_t>(k)] = box;
    boxes->addWidget(box, (k - 1) / kBoxesPerLine, (k - 1) % kBoxesPerLine);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(text2_);
  layout->addLayout(boxes);

  // The options take effect at the next change of the row box.
  connect(text1_, &QLineEdit::textChanged, this, &FrmRam::Show_Row);
  connect(command1_, &QPushButton::clicked, this, [this] {
    // Without a previous row the row box keeps its text, so no change is signalled and the boxes
    // stay as they are.
    if (auto row = Ram_Previous_Row(text1_->text().toStdString())) text1_->setText(QString::fromStdString(*row));
  });
  connect(command2_, &QPushButton::clicked, this, [this] {
    if (auto row = Ram_Next_Row(text1_->text().toStdString())) text1_->setText(QString::fromStdString(*row));
  });

  // Sized once the layout holds every box, and before the move below, which centres the window by
  // its size.
  setFixedSize(sizeHint());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // Comes last: the change from empty to "1" calls Show_Row, which needs the boxes made and the
  // signal connected. It fills the window for the first time.
  text1_->setText("1");
}

void FrmRam::Show_Row() {
  // Held for the whole call, so the grids stay alive even if a newer snapshot takes their place
  // meanwhile. It may be null, and then the time label is emptied.
  const std::shared_ptr<const SummarySnapshot> latest = snapshot_.Latest();
  taken_->setText(latest ? QString::fromStdString(latest->taken.General()) : QString());
  const RamRowTexts texts =
      Ram_Row(latest.get(), option1_->isChecked() ? RamTable::Data : RamTable::Sort, text1_->text().toStdString());
  text2_->setText(QString::fromStdString(texts[0]));
  // A long text would otherwise show its end, where setText leaves the cursor.
  text2_->setCursorPosition(0);
  for (int k = 1; k < kSummaryGridColumns; ++k)
    text_ram_[static_cast<std::size_t>(k)]->setText(QString::fromStdString(texts[static_cast<std::size_t>(k)]));
}

}  // namespace ovira
