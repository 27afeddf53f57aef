/*
 * Lets the user choose the printer, paper size and orientation, and passes each choice to model_
 * as soon as it is made. There is no separate save step: the O.K button just closes the window.
 * The constructor first fills the widgets from the model and then connects their signals. After
 * that, a click runs its handler, which updates the model and restarts the self-close time.
 */
#include "main/reports/print/frm_printer_setting.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

// A sheet of paper with text lines, upright or on its side.
QPixmap Sheet_Picture(bool landscape, int side) {
  // A side of 40 gives a sheet of 36 by 25 pixels, since the short edge is seven tenths of the
  // long one in whole numbers. The upright sheet then starts at x 7, y 2, and the space around it
  // stays transparent.
  QPixmap picture(side, side);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  const int long_edge = side - 4;
  const int short_edge = long_edge * 7 / 10;
  const QRect sheet = landscape ? QRect(2, (side - short_edge) / 2, long_edge, short_edge)
                                : QRect((side - short_edge) / 2, 2, short_edge, long_edge);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  // With a pen, drawRect covers one pixel more than the rectangle's width and height, so both are
  // reduced by one to keep the outline within the sheet.
  p.drawRect(sheet.adjusted(0, 0, -1, -1));
  p.setPen(QColor(0, 0, 255));
  // For a side of 40 the upright sheet gets five lines, at y 8, 13, 18, 23 and 28; the one on its
  // side gets three.
  for (int y = sheet.top() + 6; y < sheet.bottom() - 4; y += 5) p.drawLine(sheet.left() + 5, y, sheet.right() - 5, y);
  return picture;
}

}  // namespace

// model_ takes over the printer list and is built before the body runs, so the widgets below can
// be filled from it.
FrmPrinterSetting::FrmPrinterSetting(std::vector<std::string> printers, CurrentPrinter current,
                                     SystemKeysInMemory& keys, const QColor& back_colour, QWidget* parent)
    : QDialog(parent), model_(std::move(printers), current, keys) {
  setObjectName("FrmEngPrinterSetting");
  setWindowTitle(" Printer Setting ....");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  Paint_Screen_Back_Colour(this, back_colour);

  auto* printer_frame = new QGroupBox("Printer", this);
  auto* label1 = new QLabel("Name :", printer_frame);
  label1->setObjectName("Label1");
  combo1_ = new QComboBox(printer_frame);
  combo1_->setObjectName("Combo1");
  auto* printer_row = new QHBoxLayout(printer_frame);
  printer_row->addWidget(label1);
  printer_row->addWidget(combo1_, 1);

  auto* paper_frame = new QGroupBox("Paper", this);
  auto* label2 = new QLabel("Size :", paper_frame);
  label2->setObjectName("Label2");
  combo2_ = new QComboBox(paper_frame);
  combo2_->setObjectName("Combo2");
  auto* paper_row = new QHBoxLayout(paper_frame);
  paper_row->addWidget(label2);
  paper_row->addWidget(combo2_, 1);

  auto* orientation_frame = new QGroupBox("Orientation", this);
  // Radio buttons with the same parent exclude each other, so checking one of these two clears the
  // other.
  option1_ = new QRadioButton("Portrait", orientation_frame);
  option1_->setObjectName("Option1");
  option2_ = new QRadioButton("Landscape", orientation_frame);
  option2_->setObjectName("Option2");
  const int side = Twips_To_Px(this, 600);
  image1_ = new QLabel(orientation_frame);
  image1_->setObjectName("Image1");
  image1_->setPixmap(Sheet_Picture(false, side));
  image2_ = new QLabel(orientation_frame);
  image2_->setObjectName("Image2");
  image2_->setPixmap(Sheet_Picture(true, side));
  auto* options = new QVBoxLayout;
  options->addWidget(option1_);
  options->addWidget(option2_);
  auto* orientation_row = new QHBoxLayout(orientation_frame);
  orientation_row->addLayout(options);
  orientation_row->addStretch();
  // The two pictures share one place; one of them shows.
  auto* pictures = new QGridLayout;
  pictures->addWidget(image1_, 0, 0);
  pictures->addWidget(image2_, 0, 0);
  orientation_row->addLayout(pictures);

  command1_ = new QPushButton("O.K", this);
  command1_->setObjectName("Command1");
  // As the default button, O.K also answers the Enter key.
  command1_->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(printer_frame);
  layout->addWidget(paper_frame);
  layout->addWidget(orientation_frame);
  layout->addWidget(command1_, 0, Qt::AlignRight);
  setFixedSize(Twips_To_Px(this, 5200), Twips_To_Px(this, 4200));

  // Opening shows the current printer's values; it stores nothing.
  combo2_->addItem("A4");
  combo2_->addItem("Letter");
  // findText gives -1 when no entry has this text, and the box then shows no selection.
  combo2_->setCurrentIndex(combo2_->findText(QString::fromStdString(model_.Paper_Shown())));
  const bool landscape = model_.Landscape_Shown();
  (landscape ? option2_ : option1_)->setChecked(true);
  Show_Orientation(landscape);
  for (const std::string& name : model_.printers()) combo1_->addItem(QString::fromStdString(name));
  // A combo box selects its first entry when it is filled, so the index is set after the names are
  // in. A current printer missing from the list leaves the box blank instead of showing the first
  // name as if it were current.
  combo1_->setCurrentIndex(combo1_->findText(QString::fromStdString(model_.printer())));

  // activated and clicked report the user's actions, not setCurrentIndex or setChecked. Filling
  // the window therefore changes nothing in the model, and the setChecked in Option_Click does not
  // call the handler again.
  connect(combo1_, &QComboBox::activated, this, [this](int i) { Combo1_Click(i); });
  connect(combo2_, &QComboBox::activated, this, [this](int i) { Combo2_Click(i); });
  connect(option1_, &QRadioButton::clicked, this, [this] { Option_Click(false); });
  connect(option2_, &QRadioButton::clicked, this, [this] { Option_Click(true); });
  connect(command1_, &QPushButton::clicked, this, [this] { close(); });
  Self_Close_After(this);
}

// The model gets the entry's text, not its index. An index outside the list chooses nothing but
// still restarts the self-close time.
void FrmPrinterSetting::Combo1_Click(int index) {
  if (index >= 0 && index < combo1_->count()) model_.Choose_Printer(combo1_->itemText(index).toStdString());
  Restart_Self_Close(this);
}

// Follows the same path as Combo1_Click, with the paper's name, "A4" or "Letter", as the value
// passed on.
void FrmPrinterSetting::Combo2_Click(int index) {
  if (index >= 0 && index < combo2_->count()) model_.Choose_Paper(combo2_->itemText(index).toStdString());
  Restart_Self_Close(this);
}

// Sets the radio button itself, so that a direct call leaves the button, the model and the picture
// in agreement just as a click does.
void FrmPrinterSetting::Option_Click(bool landscape) {
  Restart_Self_Close(this);
  (landscape ? option2_ : option1_)->setChecked(true);
  model_.Choose_Orientation(landscape);
  Show_Orientation(landscape);
}

// The two calls use opposite values, so one picture shows at a time in the grid cell they share.
void FrmPrinterSetting::Show_Orientation(bool landscape) {
  image1_->setVisible(!landscape);
  image2_->setVisible(landscape);
}

}  // namespace ovira
