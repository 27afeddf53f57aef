#pragma once
// The export file chooser: a drive list, a folder list and the name box
// with the file's full path; Save hands the path back when the accept rule
// takes it. The window closes itself after 60 seconds without use; typing
// and clicks restart that time. Closing it without Save answers nothing.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <string>

#include "main/reports/export/export_chooser.h"
#include "main/reports/export/report_export_buttons.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ovira {

struct FrmBrowseContext {
  std::filesystem::path app_folder;
  std::string back_colour;  // int_Back_Color
  // Tells the user something (a kind 2 message of four lines: "", text, "",
  // "Click OK to continue ...").
  std::function<void(const std::string& text)> tell;
};

// Result (Dialog_Result): the accepted path, empty when none was accepted.
class FrmBrowse final : public QDialog {
 public:
  FrmBrowse(FrmBrowseContext context, ExportChooserState& state, QWidget* parent = nullptr);

  QComboBox* Drive1() const { return drive_; }
  QListWidget* Dir1() const { return dir_; }
  QLabel* Dir1_Path() const { return dir_path_; }
  QLineEdit* Text1() const { return text1_; }
  QPushButton* Command3() const { return save_; }
  const std::filesystem::path& folder() const { return folder_; }

  // Moves the folder list; false when the folder cannot be read, the list
  // staying where it was.
  bool Set_Folder(const std::filesystem::path& folder);
  void Command3_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int r) override;

 private:
  void Drive_Changed(int index);
  void Folder_Chosen();

  FrmBrowseContext context_;
  ExportChooserState& state_;
  std::filesystem::path folder_;
  bool saved_ = false;
  QComboBox* drive_ = nullptr;
  QLabel* dir_path_ = nullptr;
  QListWidget* dir_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QPushButton* save_ = nullptr;
};

// The chooser the report windows' buttons ask: each call opens a fresh
// FrmBrowse over `parent` on the program's chooser texts, with the default
// name and extension, and answers once it has closed.
ExportChooser Browse_Export_Chooser(FrmBrowseContext context, QWidget* parent);

}  // namespace ovira
