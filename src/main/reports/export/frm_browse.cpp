/*
 * Shows the export chooser and turns its use into one path or an empty answer. Set_Folder moves
 * the folder list, and the handlers around it rewrite the name box from the folder now open. Save
 * runs the accept rule over the box, stores the path in the shared chooser state and in the dialog
 * result, and closes. Closing in another way passes through done(), which empties both.
 * Browse_Export_Chooser wraps this in a callback that opens a new window per call.
 */
#include "main/reports/export/frm_browse.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "shared/mounted_drives.h"
#include "shared/ui/folder_lists.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

FrmBrowse::FrmBrowse(FrmBrowseContext context, ExportChooserState& state, QWidget* parent)
    : QDialog(parent), context_(std::move(context)), state_(state) {
  setWindowTitle(QStringLiteral("Browse ..."));
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                 ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  auto* layout = new QVBoxLayout(this);
  const FolderLists lists = Make_Folder_Lists(this);
  drive_ = lists.drive;
  dir_path_ = lists.path;
  dir_ = lists.folders;
  text1_ = new QLineEdit(lists.frame);
  text1_->setObjectName(QStringLiteral("Text1"));
  QFont name_font(QStringLiteral("Tahoma"));
  name_font.setPointSizeF(9.75);
  name_font.setBold(true);
  text1_->setFont(name_font);
  save_ = new QPushButton(QStringLiteral("Save"), lists.frame);
  save_->setObjectName(QStringLiteral("Command3"));
  QFont button_font(QStringLiteral("Tahoma"));
  button_font.setPointSizeF(9);
  button_font.setBold(true);
  save_->setFont(button_font);
  // Without this, Enter in the name box could press Save, as QDialog makes auto-default buttons
  // answer that key.
  save_->setAutoDefault(false);
  lists.grid->addWidget(drive_, 0, 0, 1, 2);
  lists.grid->addWidget(dir_path_, 1, 0, 1, 2);
  lists.grid->addWidget(dir_, 2, 0, 1, 2);
  lists.grid->addWidget(text1_, 3, 0);
  lists.grid->addWidget(save_, 3, 1);
  layout->addWidget(lists.frame);
  for (QWidget* w : std::initializer_list<QWidget*>{this, lists.frame, save_}) Paint_Back_Colour(w, context_.back_colour);
  for (QWidget* w : std::initializer_list<QWidget*>{drive_, dir_, text1_}) Paint_Back_Colour(w, "16777215");
  dir_->setMinimumHeight(Twips_To_Px(this, 1980));
  text1_->setMinimumWidth(Twips_To_Px(this, 6855));
  save_->setMinimumWidth(Twips_To_Px(this, 915));
  resize(Twips_To_Px(this, 9150), Twips_To_Px(this, 4245));

  for (const std::string& root : Mounted_Drive_Roots()) drive_->addItem(Q(root));

  // activated comes from the user's choice alone, so setting the box from code does not lead back
  // into Drive_Changed.
  connect(drive_, &QComboBox::activated, this, [this](int index) { Drive_Changed(index); });
  connect(dir_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const std::string name = item->text().toStdString();
    // The ".." row is not a real entry name, so it is mapped to the parent. The name box changes
    // only if the move succeeded.
    if (Set_Folder(name == ".." ? folder_.parent_path() : folder_ / name)) Folder_Chosen();
  });
  connect(dir_, &QListWidget::itemClicked, this, [this] { Folder_Chosen(); });
  // textEdited is not sent for setText, so filling the box from code does not count as typing.
  connect(text1_, &QLineEdit::textEdited, this, [this] { Restart_Self_Close(this); });
  // QLineEdit has no signal for a mouse press, so presses are caught in eventFilter.
  text1_->installEventFilter(this);
  connect(save_, &QPushButton::clicked, this, [this] { Command3_Click(); });

  // The load: the start folder and the default name; a start folder that
  // cannot be read leaves the name box empty and the list at the current
  // folder.
  Prepare_Chooser_Names(state_);
  // Both answers are emptied before the window is used, so a path from an earlier export cannot be
  // taken for this one.
  state_.str_Export_File_Name.clear();
  Set_Dialog_Result(this, "");
  if (Set_Folder(Chooser_Start_Folder(state_, context_.app_folder))) {
    text1_->setText(Q(Chooser_Name_Box(folder_, state_)));
  } else {
    std::error_code ec;
    Set_Folder(std::filesystem::current_path(ec));
  }
  Self_Close_After(this);
  QTimer::singleShot(100, this, [this] { text1_->setFocus(); });
}

// The folder is opened and its subfolder names gathered in a local list before any member or
// widget changes. That is why a folder that cannot be opened returns false with the shown list,
// path and drive untouched.
bool FrmBrowse::Set_Folder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::string> folders;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec || folder.empty()) return false;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return false;
    if (it->is_directory(ec)) folders.push_back(it->path().filename().string());
  }
  std::sort(folders.begin(), folders.end());
  // Resolves links and ".." so that the parent step and the root test below work on a real path.
  // If that fails, the folder is kept as given.
  folder_ = std::filesystem::weakly_canonical(folder, ec);
  if (ec) folder_ = folder;
  dir_->clear();
  // A root has no parent to go to, so it gets no ".." row.
  if (folder_ != folder_.root_path()) dir_->addItem(QStringLiteral(".."));
  for (const auto& name : folders) dir_->addItem(Q(name));
  dir_path_->setText(Q(folder_.string()));
  Show_Drive_Of(drive_, folder_);
  return true;
}

// A change of folder, or a click in the folder list: the default name in
// the folder that is open replaces whatever was typed.
void FrmBrowse::Folder_Chosen() {
  text1_->setText(Q(Chooser_Name_Box(folder_, state_)));
  Restart_Self_Close(this);
}

// A drive that cannot be read leaves folder and name box as they were, and the user is told if the
// context has a tell callback.
void FrmBrowse::Drive_Changed(int index) {
  Restart_Self_Close(this);
  const std::string root = drive_->itemText(index).toStdString();
  if (Set_Folder(root)) {
    // Only the drive: Save refuses it until a file name follows.
    text1_->setText(Q(root));
    return;
  }
  if (context_.tell) context_.tell(std::string(kChooserNoDrive));
}

void FrmBrowse::Command3_Click() {
  Restart_Self_Close(this);
  const ChooserAnswer answer =
      Accept_Export_Name(text1_->text().toStdString(), state_.str_Export_Extension, folder_);
  // Done before the accepted test, because a refused name can still carry a folder to remember. An
  // empty string is stored too, which sends the next opening back to the Export folder.
  if (answer.remember_folder) state_.str_Export_Folder = *answer.remember_folder;
  if (!answer.accepted) {
    state_.str_Export_File_Name.clear();
    if (context_.tell) context_.tell(std::string(kChooserRefusal));
    return;
  }
  state_.str_Export_File_Name = answer.file.string();
  // Must be set before accept(), which calls done(): with saved_ still false, done() would wipe
  // the path just stored.
  saved_ = true;
  Set_Dialog_Result(this, state_.str_Export_File_Name);
  accept();
}

bool FrmBrowse::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text1_ && event->type() == QEvent::MouseButtonPress) Restart_Self_Close(this);
  // The press is passed on, so the box still places its cursor.
  return QDialog::eventFilter(watched, event);
}

void FrmBrowse::done(int r) {
  // Every closing but Save's answers nothing.
  if (!saved_) {
    state_.str_Export_File_Name.clear();
    Set_Dialog_Result(this, "");
  }
  QDialog::done(r);
}

ExportChooser Browse_Export_Chooser(FrmBrowseContext context, QWidget* parent) {
  // The callback may outlive the parent. QPointer then turns null, and the window opens without a
  // parent instead of using a dangling pointer.
  QPointer<QWidget> owner(parent);
  return [context = std::move(context), owner](const std::string& base_name, const std::string& extension,
                                               std::function<void(const std::filesystem::path& file)> done) {
    // The window keeps a reference to this state, which is static and so outlasts it.
    ExportChooserState& state = Program_Export_Chooser_State();
    state.str_Export_Base_Name = base_name;
    state.str_Export_Extension = extension;
    auto* window = new FrmBrowse(context, state, owner.data());
    Open_Modal(window, [done = std::move(done)](const std::string& result) {
      if (done) done(result);
    });
  };
}

}  // namespace ovira
