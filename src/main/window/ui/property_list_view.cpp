/*
 * Shows the program's property rows in a read-only table and lets the user change its column
 * widths. The constructor sets up titles and alignments and ends with Redraw, which fills the
 * model and then applies the widths. After the width window the command first renews the widths in
 * the shared MainRun, and only then does Apply_Widths read them. The department export follows the
 * same pattern of a dialog whose answer goes to MainCommands.
 */
#include "main/window/ui/property_list_view.h"

#include <QHeaderView>

#include "main/startup/main_commands.h"
#include "main/startup/main_state.h"
#include "main/startup/property_list.h"
#include "main/window/frm_department_to_text.h"
#include "main/window/frm_property_form.h"
#include "shared/text_rows_model.h"
#include "shared/ui/column_fit.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

PropertyListView::PropertyListView(MainCommands& commands, MainRun& run, std::string str_Language, QWidget* parent)
    : QTableView(parent), commands_(commands), run_(run), language_(std::move(str_Language)) {
  setObjectName(QStringLiteral("ListView_Property"));
  // The view is the model's parent, so Qt deletes the model with it.
  model_ = new TextRowsModel(kPropertyColumnCount, this);
  const auto& titles = Property_Column_Titles();
  for (int n = 1; n <= kPropertyColumnCount; ++n) {
    model_->Set_Header(n - 1, std::string(titles[static_cast<size_t>(n)]));
    if (Property_Column_Centred(n)) model_->Set_Alignment(n - 1, ColumnAlignment::Centre);
  }
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  connect(this, &QTableView::doubleClicked, this, [this] { Open_Width_Window(); });
  Redraw();
}

void PropertyListView::Redraw() {
  std::vector<TextRow> rows;
  rows.reserve(run_.property_rows.size());
  // Element 0 of a property row is skipped: the columns count from 1, the model's cells from 0.
  for (const PropertyRow& r : run_.property_rows) rows.push_back({{r.begin() + 1, r.end()}, std::nullopt});
  model_->Set_Rows(std::move(rows));
  Apply_Widths();
  if (model_->rowCount() > 0) scrollToBottom();  // after a build the list shows its end
}

void PropertyListView::Apply_Widths() {
  for (int n = 1; n <= kPropertyColumnCount; ++n) {
    const int px = Twips_To_Px(this, Property_Column_Twips(run_.property_widths, n));
    // Set for every column in both directions, so a column hidden earlier comes back once its
    // width is above 0.
    setColumnHidden(n - 1, px <= 0);
    if (px > 0) setColumnWidth(n - 1, px);
  }
  // The stored widths are the least: a title or an entry never shows cut.
  Fit_Columns(*this);
}

void PropertyListView::Open_Width_Window() {
  run_.run.int_Log_Off_Idle_Minutes = 0;
  auto* form = new FrmPropertyForm(language_, this);
  Open_Modal(form, [this](const std::string& result) {
    // An empty result leaves the stored widths and the table as they were.
    if (result.empty()) return;
    commands_.Apply_Property_Column_Widths();
    Apply_Widths();
  });
}

void Open_Department_Export(MainCommands& commands, QWidget* parent, std::function<void()> done) {
  commands.CmdText_Click();
  // The dialog's answer is handled through a reference to commands, which must still exist then.
  // An empty choice is passed on as well, and done runs after it too.
  Open_Modal(new FrmDepartmentToText(parent), [&commands, done](const std::string& choice) {
    commands.Department_Export_Chosen(choice);
    if (done) done();
  });
}

}  // namespace ovira
