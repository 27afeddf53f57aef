#pragma once
// The reload window, which picks a month's raw archive for the rebuild (the
// program rebuilds the month once it has closed), and the deletion window
// behind its hidden button, which deletes the calls of some extensions.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "main/store/extension_deletion.h"

class QComboBox;
class QLineEdit;
class QLabel;
class QListWidget;
class QPushButton;

namespace ovira {

struct ReloadWindowContext {
  std::filesystem::path folder;   // where the lists start: <app>/Record
  std::string back_colour;        // int_Back_Color
  std::string language;           // "Thai": the Thai edition's caption and drive message
  // Runs whenever a file is chosen or refused (the reload's repeat check
  // starts empty).
  std::function<void()> reset_recent_ring;
  // Tells the user something (kind 2 message).
  std::function<void(const std::string& text)> tell;
  // Opens the deletion window modally over this one.
  std::function<void(QWidget* owner)> open_deletion;
};

// Result: the chosen archive's full path, or empty when none was chosen (a
// name that is not DATA-MMYYYY.TXT, or the close box).
class FrmReLoad final : public QDialog {
 public:
  explicit FrmReLoad(ReloadWindowContext context, QWidget* parent = nullptr);

  QComboBox* Drive1() const { return drive_; }
  QListWidget* Dir1() const { return dir_; }
  QListWidget* File1() const { return file_; }
  QLabel* Dir1_Path() const { return dir_path_; }
  QPushButton* CmdReload() const { return reload_; }
  QLabel* Label1() const { return label1_; }
  QPushButton* CmdDeleteData() const { return delete_data_; }
  const std::filesystem::path& folder() const { return folder_; }

  // Moves the folder list (and the file list with it); false when the
  // folder cannot be read, the lists staying where they were.
  bool Set_Folder(const std::filesystem::path& folder);
  // A double-click on a file, or "Reload": hands the selected file over
  // when its name is a month's raw archive, and closes either way.
  void Choose();
  void Label1_Click();

 private:
  void Drive_Changed(int index);

  ReloadWindowContext context_;
  std::filesystem::path folder_;
  QComboBox* drive_ = nullptr;
  QListWidget* dir_ = nullptr;
  QListWidget* file_ = nullptr;
  QLabel* dir_path_ = nullptr;
  QPushButton* reload_ = nullptr;
  QLabel* label1_ = nullptr;
  QPushButton* delete_data_ = nullptr;
};

struct DeletionWindowContext {
  std::string back_colour;  // int_Back_Color
  SummaryBuildSwitches switches;
  std::string today;        // "DD/MM/YYYY", the Gregorian date of today
  // Messages: tell (kind 2) and ask (kind 0, answered true for OK).
  std::function<void(const std::string& text)> tell;
  std::function<void(const std::string& text, std::function<void(bool ok)> answered)> ask;
};

// The deletion window: the extensions and the period are checked, the user
// confirms, and one second later the calls go from every month of the
// period. It stays open for a further deletion; only its close box ends it.
class FrmDeleteDataSpecial final : public QDialog {
 public:
  explicit FrmDeleteDataSpecial(DeletionWindowContext context, QWidget* parent = nullptr);

  QLineEdit* Text(int n) const;  // Text1 .. Text5
  QLabel* Label1(int index) const;
  QPushButton* CmdAction() const { return action_; }
  bool deleting() const { return deleting_; }
  const DeletionResult& last_result() const { return last_; }

  void CmdAction_Click();
  void Label1_DblClick(int index);

 private:
  void Delete_Now();

  DeletionWindowContext context_;
  QLineEdit* text_[5] = {};
  QLabel* label_[5] = {};
  QPushButton* action_ = nullptr;
  std::optional<DeletionRequest> request_;
  DeletionResult last_;
  bool deleting_ = false;
};

}  // namespace ovira
