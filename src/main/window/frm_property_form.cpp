/*
 * Lets the user edit the property list's column widths, one text box per column. The constructor
 * fills the boxes from the stored settings and ties each to its column by number. OK gathers the
 * boxes, saves them together and only then closes the window with a result, so nothing is written
 * while the user is still typing.
 */
#include "main/window/frm_property_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/ui/modal_window.h"
#include "shared/window_texts.h"

namespace ovira {

namespace {

// Each row holds the name, the Thai text and the English text. The number in LabelN is the column
// number used by the constructor.
constexpr WindowText kTexts[] = {
    {"Caption", " ปรับขนาด ....", " Size ...."},
    {"Label1", "กั้นหน้า", "Space"},
    {"Label2", "ชื่อเจ้าของ", "Name"},
    {"Label3", "หมายเลข", "Extension"},
    {"Label4", "Authorize", "Authorize"},
    {"Label5", "สถานะ", "Type"},
    {"Label6", "ห้องเลขที่", "Room No."},
    {"Label7", "โทรภายใน", "Internal"},
    {"Label8", "โทรเข้า", "Incoming"},
    {"Label9", "โทรในพื้นที่", "Local"},
    {"Label10", "โทรมือถือ", "Mobile"},
    {"Label11", "โทรต่างจังหวัด", "Long Dx"},
    {"Label12", "โทรต่างประเทศ", "International"},
    {"Label13", "Tie Line", "Tie Line"},
    {"Label14", "Telnet", "Telnet"},
    {"Command1", "OK", "OK"},
};

QString Text(std::string_view name, const std::string& language) {
  const std::string_view t = Window_Text(kTexts, name, language);
  return QString::fromUtf8(t.data(), static_cast<int>(t.size()));
}

}  // namespace

FrmPropertyForm::FrmPropertyForm(const std::string& str_Language, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmPropertyForm"));
  setWindowTitle(Text("Caption", str_Language));
  auto* frame = new QGroupBox(this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(frame);
  // What the file holds now, trimmed, with no default.
  const auto& group = Property_Widths_Group();
  for (int n = 1; n <= kPropertyColumnCount; ++n) {
    // Two blocks of seven rows: column 7 gives row 6 in grid column 0, and column 8 gives row 0 in
    // grid column 2. Each box stands one grid column to the right of its label.
    const int row = (n - 1) % 7;
    const int col = (n - 1) / 7 * 2;
    auto* label = new QLabel(Text("Label" + std::to_string(n), str_Language), frame);
    label->setObjectName(QString("Label%1").arg(n));
    auto* box = new QLineEdit(frame);
    box->setObjectName(QString("TextSize%1").arg(n));
    // The setting rows count from 0 and the boxes from 1, so box 1 shows row 0 and boxes_[0] stays
    // null.
    box->setText(QString::fromStdString(Stored_Setting(group.rows[static_cast<size_t>(n - 1)])));
    box->setMaximumWidth(60);
    grid->addWidget(label, row, col);
    grid->addWidget(box, row, col + 1);
    boxes_[static_cast<size_t>(n)] = box;
  }
  ok_ = new QPushButton(Text("Command1", str_Language), this);
  ok_->setObjectName(QStringLiteral("Command1"));
  ok_->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addWidget(ok_, 0, Qt::AlignRight);
  connect(ok_, &QPushButton::clicked, this, [this] { Command1_Click(); });
  Self_Close_After(this);
}

void FrmPropertyForm::Command1_Click() {
  PropertyWidths widths;
  for (int n = 1; n <= kPropertyColumnCount; ++n)
    widths.Para[static_cast<size_t>(n)] = boxes_[static_cast<size_t>(n)]->text().trimmed().toStdString();
  Save_Property_Widths(widths);
  // Set before accept, so that the result is already in place when the dialog reports its end.
  Set_Dialog_Result(this, "Ok");
  accept();
}

}  // namespace ovira
