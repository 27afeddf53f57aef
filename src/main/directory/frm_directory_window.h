#pragma once
// What the department tree and the extension list share: the extension
// editor with its New, Save and Delete buttons, the message line and Close,
// the directory opened over the context's database, the activity mark of
// every use, and the slip list read again at close.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "main/directory/extension_directory.h"

class QBoxLayout;
class QLabel;
class QPushButton;

namespace ovira {

class FrmExtensionPanel;

class DirectoryWindow : public QDialog {
 public:
  QPushButton* CmdNewExtension() const { return new_ext_; }
  QPushButton* CmdSaveExtension() const { return save_ext_; }
  QPushButton* CmdDeleteExtension() const { return delete_ext_; }
  QPushButton* CmdClose() const { return close_; }
  FrmExtensionPanel* Editor() const { return panel_; }
  QLabel* LblMessage() const { return message_; }

  void done(int result) override;

 protected:
  DirectoryWindow(DirectoryWindowContext context, std::string language, QWidget* parent);

  // The editor (a child of `owner`) above its three buttons, into `into`.
  void Add_Extension_Editor(QBoxLayout* into, QWidget* owner);
  // The message line and Close as the last row of `layout`.
  void Add_Bottom_Row(QBoxLayout* layout);
  // Wires New, Save, Delete and Close. `before_new` runs before an empty
  // editor is shown; `select_after_delete`, asked before a delete, names the
  // row to select once it is done.
  void Connect_Buttons(std::function<void()> before_new, std::function<std::int64_t()> select_after_delete);
  // Opens the directory; without a database the window says so and `parts`
  // are disabled.
  void Open_Directory(std::initializer_list<QWidget*> parts);
  // A use of the window that counts for the idle close.
  void Used();
  // A failed change shows its message; a done one reloads and selects its row.
  void Show_Result(const DirectoryChange& change);
  virtual void Reload(std::int64_t select_rowid) = 0;

  DirectoryWindowContext context_;
  std::string language_;
  std::optional<ExtensionDirectory> directory_;

 private:
  QString Text(std::string_view name) const;
  QPushButton* Button(std::string_view text, const char* name);

  QPushButton* new_ext_ = nullptr;
  QPushButton* save_ext_ = nullptr;
  QPushButton* delete_ext_ = nullptr;
  QPushButton* close_ = nullptr;
  FrmExtensionPanel* panel_ = nullptr;
  QLabel* message_ = nullptr;
};

}  // namespace ovira
