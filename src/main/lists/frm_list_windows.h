#pragma once
// The four list windows that maintenance words open: FREECALL, CUTOUT,
// AUTOMAP and DIALRATE. Each is the shared sorted list view over its editor.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "main/intake/directory_tables.h"
#include "main/lists/list_editors.h"
#include "main/users/log_on_box.h"
#include "shared/main_settings.h"
#include "shared/ui/sorted_list_view.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace ovira {

namespace detail {
// Owns the editor so that it exists before the view that shows it.
template <class E>
struct EditorOwner {
  explicit EditorOwner(std::unique_ptr<E> e) : owned(std::move(e)) {}
  std::unique_ptr<E> owned;
};
}  // namespace detail

class FrmFreecall final : private detail::EditorOwner<SortedListEditor>, public SortedListView {
 public:
  FrmFreecall(NumberLists& lists, const std::string& back_colour, QWidget* parent = nullptr);
};

class FrmCutout final : private detail::EditorOwner<SortedListEditor>, public SortedListView {
 public:
  FrmCutout(NumberLists& lists, const std::string& back_colour, QWidget* parent = nullptr);
};

class FrmAutoMapDept final : private detail::EditorOwner<SortedListEditor>, public SortedListView {
 public:
  FrmAutoMapDept(NumberLists& lists, const std::vector<std::string>& department_paths,
                 const std::string& back_colour, QWidget* parent = nullptr);
  QComboBox* Combo1() const { return departments_; }

 private:
  QComboBox* departments_ = nullptr;
};

class FrmDialRate final : private detail::EditorOwner<DialRateEditor>, public SortedListView {
 public:
  FrmDialRate(SpecialRateLists& lists, const std::string& back_colour, QWidget* parent = nullptr);
  QCheckBox* Check1() const { return enable_; }
  QLineEdit* Text2() const { return proposal_; }

 private:
  void Proposal_Changed();
  QCheckBox* enable_ = nullptr;
  QLineEdit* proposal_ = nullptr;
};

// What the list windows work on: the running program's lists, its
// departments, and the main window (their parent, whose icon they take).
struct ListWindowsContext {
  MainSettings& settings;
  const DepartmentList& departments;
  QWidget* parent = nullptr;
};

// Opens the window of a list role through the modal pattern, warning at once
// when its file holds more than it keeps; nullptr for any other role.
// done receives the window's result once it has closed.
QDialog* Open_List_Window(MaintenanceRole role, const ListWindowsContext& context,
                          std::function<void(const std::string& result)> done = {});

// Puts the four list windows on the log-on box's hooks; the roles of other
// windows still reach whatever was registered before.
void Register_List_Windows(MaintenanceHooks& hooks, ListWindowsContext context);

}  // namespace ovira
