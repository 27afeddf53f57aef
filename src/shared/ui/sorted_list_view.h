#pragma once
// The thin window over a SortedListEditor: the list, the entry box with its
// entry button ("New"/"Save" or "Add"/"OK"), "Del", the count, and where the
// list is stored on a button, that button with its blinking "SAVE". A window
// adds its own controls above the list or beside the entry box and forwards
// nothing else: every decision is the editor's.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace ovira {

class SortedListEditor;
class TextRowsModel;

struct SortedListLook {
  QString title;
  QStringList columns;        // column titles of a line split at its tabs; empty: one untitled column
  // The cells of a line where splitting at tabs does not give them (empty:
  // split at tabs).
  std::function<std::vector<std::string>(const std::string& line)> cells_of;
  QString heading;            // a label above the list; empty: none
  QString open_caption = QStringLiteral("New");
  QString take_caption = QStringLiteral("Save");
  QString delete_caption = QStringLiteral("Del");
  QString entry_label;        // the label of the entry box; empty: none
  QString save_caption;       // a button that stores the list, with a blinking "SAVE"; empty: none
  bool count_shown = true;    // the number of lines beside the entry box
  bool extended_selection = true;   // several lines can be selected and deleted at once
  bool delete_hidden_while_typing = true;
  bool click_fills_entry = true;    // a clicked line goes into the entry box
  bool blanks_removed_while_typing = false;
  double width_twips = 4800;
  double height_twips = 6600;
  std::string back_colour;    // a colour number as text (int_Back_Color); empty: the system's
};

// Makes a table show its lines as a list box does: whole rows selected,
// nothing edited in place, no grid and no row numbers, rows one line high.
void Show_As_List_Box(QTableView* list, bool extended_selection);

class SortedListView : public QDialog {
 public:
  SortedListView(SortedListEditor& editor, SortedListLook look, QWidget* parent = nullptr);

  QTableView* List1() const { return list_; }
  QLineEdit* Text1() const { return entry_; }
  QPushButton* Command1() const { return entry_button_; }
  QPushButton* Command2() const { return delete_button_; }
  QLabel* Label1() const { return count_; }
  QPushButton* CmdSave() const { return save_button_; }
  QLabel* LabelSave() const { return save_mark_; }
  const TextRowsModel& Rows() const { return *rows_; }

  // Controls above the list, left to right.
  QHBoxLayout* Top_Row() const { return top_row_; }
  // A control shown with the entry box, while a line is typed.
  void Add_Entry_Control(const QString& label, QWidget* control);
  // The typed fields after the entry box's text (a department chosen...).
  std::function<std::vector<std::string>()> more_fields;
  // Runs after a line was taken (to reset the window's own entry controls).
  std::function<void()> after_take;
  // Shows a warning (default: a message window through the modal pattern).
  std::function<void(const QString& text)> show_warning;

  // Shows the editor's state; the lines too when `lines` (they changed).
  void Refresh(bool lines = false);
  // Shows the warning about lines left out of the list, if any.
  void Warn_Of_Left_Out();

  void done(int result) override;

 protected:
  void Paint(QWidget* widget) const;

 private:
  void Press_Entry();
  void Clicked(int row);
  void Delete_Selected();
  void Save_Clicked();
  void Warn(const QString& text);

  SortedListEditor& editor_;
  SortedListLook look_;
  TextRowsModel* rows_ = nullptr;
  QTableView* list_ = nullptr;
  QLineEdit* entry_ = nullptr;
  QPushButton* entry_button_ = nullptr;
  QPushButton* delete_button_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* entry_label_ = nullptr;
  QPushButton* save_button_ = nullptr;
  QLabel* save_mark_ = nullptr;
  QTimer* blink_timer_ = nullptr;
  QHBoxLayout* top_row_ = nullptr;
  QHBoxLayout* entry_row_ = nullptr;
  std::vector<QWidget*> entry_controls_;
  bool closed_ = false;
};

}  // namespace ovira
