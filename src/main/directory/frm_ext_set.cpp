/*
 * Shows the extensions as a table sorted by number and ties the chosen row to the shared editor.
 * Reload reads the directory into all_rows_, keeps pointers to the extension rows in shown_ and
 * fills the model in that same order, so a table row number is also an index into shown_.
 * Selection_Changed follows that index back to the directory row and fills the editor from it. A
 * done save or delete comes back through Reload, which rebuilds all of this.
 */
#include "main/directory/frm_ext_set.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <exception>

#include "main/intake/extension_lookup.h"
#include "main/directory/frm_extension_panel.h"
#include "platform/diag_log.h"
#include "shared/number_lists.h"
#include "shared/sorted_list.h"
#include "shared/text_rows_model.h"
#include "shared/ui/column_fit.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {
namespace {

// Each entry is the lookup key, the Thai text and the English text; the count in the type has to
// grow with the list.
constexpr std::array<WindowText, 7> kTexts{{
    {"Title", "หมายเลขภายใน", "Extensions"},
    {"Number", "หมายเลข", "Extension"},
    {"Name", "ชื่อ", "Name"},
    {"Department", "แผนก", "Department"},
    {"Kind", "ชนิด", "Kind"},
    {"Slip", "ใบแจ้ง", "Slip"},
    {"Yes", "ใช่", "Yes"},
}};

}  // namespace

FrmExtSet::FrmExtSet(DirectoryWindowContext context, std::string language, QWidget* parent)
    : DirectoryWindow(std::move(context), std::move(language), parent) {
  setWindowTitle(QString::fromUtf8(Window_Text(kTexts, "Title", language_)));
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  // The header order here has to match the order in which Reload pushes the cells.
  model_ = new TextRowsModel(5, this);
  int c = 0;
  for (const char* h : {"Number", "Name", "Department", "Kind", "Slip"})
    model_->Set_Header(c++, std::string(Window_Text(kTexts, h, language_)));
  list_ = new QTableView(this);
  list_->setObjectName(QStringLiteral("ListExtensions"));
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  columns->addWidget(list_, 3);
  auto* right = new QVBoxLayout;
  Add_Extension_Editor(right, this);
  columns->addLayout(right, 2);
  layout->addLayout(columns);
  Add_Bottom_Row(layout);
  resize(Twips_To_Px(this, 12000), Twips_To_Px(this, 7000));

  Connect_Buttons([this] { list_->clearSelection(); }, [] { return std::int64_t{0}; });
  Open_Directory({list_, Editor(), CmdNewExtension(), CmdSaveExtension(), CmdDeleteExtension()});
  Reload(0);
  // setModel gives the view a new selection model, so this connection has to come after it.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    Used();
    Selection_Changed();
  });
}

void FrmExtSet::Reload(std::int64_t select_rowid) {
  all_rows_.clear();
  // shown_ points into all_rows_, so the two are emptied together, and all_rows_ must not change
  // once shown_ is filled.
  shown_.clear();
  if (directory_) {
    try {
      all_rows_ = directory_->Rows();
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Directory, std::string("extension window not read: ") + e.what());
      LblMessage()->setText(QString::fromStdString(e.what()));
    }
  }
  Editor()->Set_Departments(Department_Choices(all_rows_, language_));
  for (const DirectoryRow& r : all_rows_)
    if (r.kind == DirectoryNodeKind::Extension) shown_.push_back(&r);
  // Extensions with equal numbers keep the order in which the directory gave them.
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
    // The last part of the path is the extension itself, so its department is what stands before
    // the last backslash: "A\B\101" gives "A\B". A path without a backslash gives an empty cell.
    const size_t cut = path.rfind('\\');
    const bool slip = context_.number_lists && Is_Slip_Extension(*context_.number_lists, number) == "1";
    if (r->rowid == select_rowid) select = static_cast<int>(rows.size());
    rows.push_back({{number, r->Cell(thai ? kExtColNameThai : kExtColNameEng),
                     cut == std::string::npos ? std::string() : path.substr(0, cut), r->Cell(kExtColTypeExt),
                     slip ? yes : std::string()},
                    std::nullopt});
  }
  {
    // Refilling the table is not a use of the window, so the selection signal is held back and
    // Selection_Changed is called once by hand at the end, when rows and selection agree again.
    const QSignalBlocker quiet(list_->selectionModel());
    model_->Set_Rows(std::move(rows));
    if (select >= 0) list_->selectRow(select);
  }
  Fit_Columns(*list_);
  // The list takes the room its columns need, within a 1280-pixel screen
  // beside the editor; beyond that it scrolls.
  int columns = 2 * list_->frameWidth() + list_->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < model_->columnCount(); ++c)
    if (!list_->isColumnHidden(c)) columns += list_->columnWidth(c);
  // Columns that need 560 pixels give a minimum width of 560; columns that need 900 give 700.
  list_->setMinimumWidth(std::min(columns, 700));
  Selection_Changed();
}

// With duplicate numbers the first in list order is taken. A changed selection emits its signal,
// so the editor follows and the use is counted.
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
  CmdDeleteExtension()->setEnabled(at >= 0 && directory_);
  // With no row chosen the editor turns to a new extension but keeps its department, so clearing
  // the selection for New does not lose it.
  if (at < 0 || at >= static_cast<int>(shown_.size())) {
    Editor()->Show_New(Editor()->Department_Rowid());
    return;
  }
  const DirectoryRow& r = *shown_[static_cast<size_t>(at)];
  const std::string number = Entry_Of_Extension_Row(r.row).number;
  // The slip flag comes from the slip list in memory, not from the directory row.
  Editor()->Show_Extension(r, Department_Of(all_rows_, r),
                         context_.number_lists && Is_Slip_Extension(*context_.number_lists, number) == "1");
}

}  // namespace ovira
