/*
 * Shows the directory's extension rows in a sorted list beside an editor panel. Reload reads the
 * directory, rebuilds the list and ends in Selection_Changed, which fills the panel from the
 * chosen row or empties it for a new entry. Save and delete return a DirectoryChange, and
 * Show_Result turns that into a message or another Reload that selects the changed row. The list's
 * row index is also the index into shown_, whose pointers lead into all_rows_, so the three are
 * rebuilt together.
 */
#include "main/settings/frm_ext_set.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <exception>

#include "main/intake/extension_lookup.h"
#include "main/settings/frm_extension_panel.h"
#include "platform/diag_log.h"
#include "shared/number_lists.h"
#include "shared/sorted_list.h"
#include "shared/text_rows_model.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {
namespace {

// Each entry is a lookup key, the Thai text and the English text. The constructor and Reload ask
// for entries by key, so a key changed here must change there too.
constexpr std::array<WindowText, 12> kTexts{{
    {"Title", "หมายเลขภายใน", "Extensions"},
    {"Number", "หมายเลข", "Extension"},
    {"Name", "ชื่อ", "Name"},
    {"Department", "แผนก", "Department"},
    {"Kind", "ชนิด", "Kind"},
    {"Slip", "ใบแจ้ง", "Slip"},
    {"NewExt", "เพิ่มใหม่", "New"},
    {"SaveExt", "บันทึก", "Save"},
    {"DeleteExt", "ลบ", "Delete"},
    {"Close", "ปิด", "Close"},
    {"NoDatabase", "ฐานข้อมูลไม่พร้อม", "The directory database is not open."},
    {"Yes", "ใช่", "Yes"},
}};

}  // namespace

FrmExtSet::FrmExtSet(DirectoryWindowContext context, std::string language, QWidget* parent)
    : QDialog(parent), context_(std::move(context)), language_(std::move(language)) {
  auto text = [this](std::string_view name) { return QString::fromUtf8(Window_Text(kTexts, name, language_)); };
  auto button = [this, &text](const char* key, const char* name) {
    auto* b = new QPushButton(text(key), this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  setWindowTitle(text("Title"));
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  model_ = new TextRowsModel(5, this);
  int c = 0;
  // The order of these heads must match the order of the five cells that Reload puts in each row.
  for (const char* h : {"Number", "Name", "Department", "Kind", "Slip"})
    model_->Set_Header(c++, std::string(Window_Text(kTexts, h, language_)));
  list_ = new QTableView(this);
  list_->setObjectName(QStringLiteral("ListExtensions"));
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  columns->addWidget(list_, 3);
  auto* right = new QVBoxLayout;
  panel_ = new FrmExtensionPanel(language_, this);
  right->addWidget(panel_);
  auto* ext_buttons = new QHBoxLayout;
  new_ext_ = button("NewExt", "CmdNewExtension");
  save_ext_ = button("SaveExt", "CmdSaveExtension");
  delete_ext_ = button("DeleteExt", "CmdDeleteExtension");
  for (QPushButton* b : {new_ext_, save_ext_, delete_ext_}) ext_buttons->addWidget(b);
  right->addLayout(ext_buttons);
  columns->addLayout(right, 2);
  layout->addLayout(columns);
  auto* bottom = new QHBoxLayout;
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("LblMessage"));
  message_->setStyleSheet(QStringLiteral("color: #b00000"));
  close_ = button("Close", "CmdClose");
  bottom->addWidget(message_, 1);
  bottom->addWidget(close_);
  layout->addLayout(bottom);
  resize(Twips_To_Px(this, 12000), Twips_To_Px(this, 7000));

  // clearSelection sends no signal when nothing was selected, so the panel is emptied here as
  // well. It is handed its own current department, which keeps that choice for the new extension.
  connect(new_ext_, &QPushButton::clicked, this, [this] {
    Used();
    list_->clearSelection();
    panel_->Show_New(panel_->Department_Rowid());
    panel_->TextNumber()->setFocus();
  });
  connect(save_ext_, &QPushButton::clicked, this, [this] {
    Used();
    // directory_ can be dereferenced here and in the delete handler because both buttons are
    // disabled when there is no database.
    Show_Result(panel_->Save(*directory_, context_));
  });
  connect(delete_ext_, &QPushButton::clicked, this, [this] {
    Used();
    DirectoryChange c = directory_->Delete_Extension(panel_->Editing_Rowid());
    // The deleted row cannot be selected again; 0 asks Reload for no selection, as at opening.
    if (c.ok) c.rowid = 0;
    Show_Result(c);
  });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });

  if (context_.db) {
    directory_.emplace(*context_.db);
  } else {
    message_->setText(text("NoDatabase"));
    for (QWidget* w : {static_cast<QWidget*>(list_), static_cast<QWidget*>(panel_), static_cast<QWidget*>(new_ext_),
                       static_cast<QWidget*>(save_ext_), static_cast<QWidget*>(delete_ext_)})
      w->setEnabled(false);
  }
  // Filled before the signal is connected, so opening the window does not count as use. The
  // selection model exists only since setModel above; giving the view another model would replace
  // it and lose this connection.
  Reload(0);
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    Used();
    Selection_Changed();
  });
}

void FrmExtSet::Used() {
  if (context_.activity) context_.activity();
}

// Rebuilds rows, list and panel, and selects the row with select_rowid if it is among them. When
// reading fails, the message shows the reason and the list is left empty.
void FrmExtSet::Reload(std::int64_t select_rowid) {
  all_rows_.clear();
  shown_.clear();
  if (directory_) {
    try {
      all_rows_ = directory_->Rows();
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Directory, std::string("extension window not read: ") + e.what());
      message_->setText(QString::fromStdString(e.what()));
    }
  }
  panel_->Set_Departments(Department_Choices(all_rows_, language_));
  // Pointers are taken only once all_rows_ is complete; adding or removing rows later would leave
  // them dangling.
  for (const DirectoryRow& r : all_rows_)
    if (r.kind == DirectoryNodeKind::Extension) shown_.push_back(&r);
  // Rows with equal numbers keep the order the directory gave them.
  std::stable_sort(shown_.begin(), shown_.end(), [](const DirectoryRow* a, const DirectoryRow* b) {
    return Sorted_List_Less(a->Cell(kExtColExtNumber), b->Cell(kExtColExtNumber));
  });
  const bool thai = language_ == "Thai";
  const std::string yes(Window_Text(kTexts, "Yes", language_));
  std::vector<TextRow> rows;
  int select = -1;
  for (const DirectoryRow* r : shown_) {
    const std::string number = Entry_Of_Extension_Row(r->row).number;
    const std::string& path = Path_In(*r, language_);
    // The department is the path without its last part: "A\B\101" shows "A\B", and a path without
    // a backslash shows nothing.
    const size_t cut = path.rfind('\\');
    const bool slip = context_.number_lists && Is_Slip_Extension(*context_.number_lists, number) == "1";
    // Taken before the row is added, so the size is this row's own index.
    if (r->rowid == select_rowid) select = static_cast<int>(rows.size());
    rows.push_back({{number, r->Cell(thai ? kExtColNameThai : kExtColNameEng),
                     cut == std::string::npos ? std::string() : path.substr(0, cut), r->Cell(kExtColTypeExt),
                     slip ? yes : std::string()},
                    std::nullopt});
  }
  {
    // Without the blocker, selecting the row here would call Used() as if the user had picked it,
    // and would fill the panel a second time beside the call below.
    const QSignalBlocker quiet(list_->selectionModel());
    model_->Set_Rows(std::move(rows));
    if (select >= 0) list_->selectRow(select);
  }
  Selection_Changed();
}

// Takes the first row whose number matches exactly. The selection made here sends the signal, so
// the panel follows; without a match the selection stays as it was.
bool FrmExtSet::Select_Number(const std::string& number) {
  for (size_t i = 0; i < shown_.size(); ++i)
    if (Entry_Of_Extension_Row(shown_[i]->row).number == number) {
      list_->selectRow(static_cast<int>(i));
      return true;
    }
  return false;
}

void FrmExtSet::Selection_Changed() {
  const QModelIndexList picked = list_->selectionModel()->selectedRows();
  const int at = picked.isEmpty() ? -1 : picked.front().row();
  // With no database the button stays disabled whatever is selected.
  delete_ext_->setEnabled(at >= 0 && directory_);
  if (at < 0 || at >= static_cast<int>(shown_.size())) {
    panel_->Show_New(panel_->Department_Rowid());
    return;
  }
  const DirectoryRow& r = *shown_[static_cast<size_t>(at)];
  const std::string number = Entry_Of_Extension_Row(r.row).number;
  panel_->Show_Extension(r, Department_Of(all_rows_, r),
                         context_.number_lists && Is_Slip_Extension(*context_.number_lists, number) == "1");
}

// The message is set before Reload, so that a read error reported there is not wiped. After a
// failed change nothing is reloaded, and the panel is not refilled from the directory.
void FrmExtSet::Show_Result(const DirectoryChange& change) {
  message_->setText(change.ok ? QString() : QString::fromStdString(change.message));
  if (change.ok) Reload(change.rowid);
}

// accept(), reject() and closing the visible window all come through here, so the slip list is
// loaded whichever way the dialog ends.
void FrmExtSet::done(int result) {
  if (context_.number_lists) Load_Slip_List(*context_.number_lists);
  QDialog::done(result);
}

}  // namespace ovira
