/*
 * Runs two dialogs: one picks a raw archive to read again, the other deletes the calls of chosen
 * extensions. In FrmReLoad every move goes through Set_Folder, which refills both lists and
 * folder_ together; Choose joins folder_ with the selected name and leaves the path as the dialog
 * result. In FrmDeleteDataSpecial, CmdAction_Click checks the boxes into request_, asks, and
 * starts a timer that ends in Delete_Now. Both reach the rest of the program through callbacks in
 * their context, which may be empty and are tested before use.
 */
#include "main/config/frm_reload.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "main/store/database.h"
#include "shared/mounted_drives.h"
#include "shared/text.h"
#include "shared/ui/folder_lists.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Clicks (or double-clicks) on a label that has no signal of its own.
class ClickHook final : public QObject {
 public:
  ClickHook(QObject* parent, QEvent::Type type, std::function<void()> on) : QObject(parent), type_(type), on_(std::move(on)) {}
  // Compares the event type only, so any mouse button counts. Returning false lets the label
  // handle the event as usual.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) on_();
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> on_;
};

void On(QLabel* label, QEvent::Type type, std::function<void()> on) {
  // installEventFilter takes no ownership; the label as parent is what deletes the hook.
  label->installEventFilter(new ClickHook(label, type, std::move(on)));
}

// The raw archives the file list offers: "DATA-*.txt" in any case.
bool Offered(const std::string& name) {
  const std::string upper = Upper_Ascii(name);
  // The shortest name to pass is DATA-.TXT, 5 + 4 = 9 characters. DATA-old.txt passes as well; the
  // month is judged only in Choose.
  return upper.size() >= 9 && upper.rfind("DATA-", 0) == 0 && upper.ends_with(".TXT");
}

}  // namespace

// ---- The reload window ----------------------------------------------------------

FrmReLoad::FrmReLoad(ReloadWindowContext context, QWidget* parent) : QDialog(parent), context_(std::move(context)) {
  const bool thai = context_.language == "Thai";
  setWindowTitle(thai ? QStringLiteral(" วิเคราะห์ข้อมูลโทรศัพท์ใหม่ ...") : QStringLiteral(" Reload data ..."));
  setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  auto* layout = new QVBoxLayout(this);
  const FolderLists lists = Make_Folder_Lists(this);
  drive_ = lists.drive;
  dir_path_ = lists.path;
  dir_ = lists.folders;
  file_ = new QListWidget(lists.frame);
  file_->setObjectName(QStringLiteral("File1"));
  lists.grid->addWidget(drive_, 0, 0);
  lists.grid->addWidget(dir_path_, 1, 0, 1, 2);
  lists.grid->addWidget(dir_, 2, 0);
  lists.grid->addWidget(file_, 0, 1, 3, 1);
  layout->addWidget(lists.frame);
  auto* buttons = new QHBoxLayout;
  label1_ = new QLabel(QStringLiteral(">>"), this);
  label1_->setObjectName(QStringLiteral("Label1"));
  delete_data_ = new QPushButton(QStringLiteral("Special delete record"), this);
  delete_data_->setObjectName(QStringLiteral("CmdDeleteData"));
  delete_data_->hide();
  reload_ = new QPushButton(QStringLiteral("Reload"), this);
  reload_->setObjectName(QStringLiteral("CmdReload"));
  reload_->setEnabled(false);
  buttons->addWidget(label1_);
  buttons->addWidget(delete_data_);
  buttons->addStretch();
  buttons->addWidget(reload_);
  layout->addLayout(buttons);
  for (QWidget* w : std::initializer_list<QWidget*>{this, lists.frame, reload_, delete_data_, label1_})
    Paint_Back_Colour(w, context_.back_colour);
  const int width = Twips_To_Px(this, thai ? 3400 : 3000);
  dir_->setMinimumWidth(width);
  file_->setMinimumWidth(width);
  dir_->setMinimumHeight(Twips_To_Px(this, 3000));

  for (const std::string& root : Mounted_Drive_Roots()) drive_->addItem(Q(root));

  // activated reports the user's choice only, so Show_Drive_Of changing the box does not lead back
  // here.
  connect(drive_, &QComboBox::activated, this, [this](int index) { Drive_Changed(index); });
  connect(dir_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const std::string name = item->text().toStdString();
    Set_Folder(name == ".." ? folder_.parent_path() : folder_ / name);
  });
  connect(file_, &QListWidget::itemClicked, this, [this] { reload_->setEnabled(true); });
  connect(file_, &QListWidget::itemDoubleClicked, this, [this] { Choose(); });
  connect(reload_, &QPushButton::clicked, this, [this] { Choose(); });
  On(label1_, QEvent::MouseButtonPress, [this] { Label1_Click(); });
  connect(delete_data_, &QPushButton::clicked, this, [this] {
    if (context_.open_deletion) context_.open_deletion(this);
  });
  // Closing without a choice must leave an empty result, so it is set before anything can happen.
  Set_Dialog_Result(this, "");
  Set_Folder(context_.folder);
}

// Reads the folder into local lists first and touches the widgets only after that, which is how a
// folder that cannot be opened leaves everything as it was.
bool FrmReLoad::Set_Folder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::string> folders, files;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return false;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return false;
    const std::string name = it->path().filename().string();
    // A type that cannot be read gives false here, so such an entry is tried as a file name.
    if (it->is_directory(ec))
      folders.push_back(name);
    else if (Offered(name))
      files.push_back(name);
  }
  // Plain byte order: capitals come before small letters, and DATA-012025.TXT before
  // DATA-022024.TXT, since the month stands first in the name.
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  folder_ = std::filesystem::weakly_canonical(folder, ec);
  if (ec) folder_ = folder;
  dir_->clear();
  // The parent_path of a root is the root itself, so has_parent_path alone would offer a way up
  // there too.
  if (folder_.has_parent_path() && folder_ != folder_.root_path()) dir_->addItem(QStringLiteral(".."));
  for (const auto& name : folders) dir_->addItem(Q(name));
  file_->clear();
  for (const auto& name : files) file_->addItem(Q(name));
  // Clearing the file list dropped the selection, so Reload waits for a new click.
  reload_->setEnabled(false);
  dir_path_->setText(Q(folder_.string()));
  // The drive list shows the file system the folder is on.
  Show_Drive_Of(drive_, folder_);
  return true;
}

// After a failure the box already shows the drive that could not be opened. Loading folder_ again
// ends in Show_Drive_Of, which sets the box back to the drive in use.
void FrmReLoad::Drive_Changed(int index) {
  if (Set_Folder(drive_->itemText(index).toStdString())) return;
  if (context_.tell)
    context_.tell(context_.language == "Thai" ? "Sorry, Can not Open This Drive  ...  !!!"
                                              : "Sorry, Can not Open This Drive ... !!!");
  Set_Folder(folder_);  // the lists stay where they were
}

// Accepts even when the name is refused, so a caller must look at the result text and not at the
// dialog code. In /data/Record, DATA-052024.TXT gives /data/Record/DATA-052024.TXT, while
// DATA-132024.TXT is listed but gives an empty text. With no selected file the name is empty.
void FrmReLoad::Choose() {
  QListWidgetItem* item = file_->currentItem();
  const std::string name = item ? item->text().toStdString() : std::string();
  if (context_.reset_recent_ring) context_.reset_recent_ring();
  // Only a month's raw archive can be read again: its name must hold a real
  // month and year, not merely the shape of one.
  Set_Dialog_Result(this, Archive_Month_File(name) ? (folder_ / name).string() : std::string());
  accept();
}

void FrmReLoad::Label1_Click() {
  // The label's own text is the state; there is no separate flag, so a text other than ">>" counts
  // as open.
  const bool show = label1_->text() == QStringLiteral(">>");
  label1_->setText(show ? QStringLiteral("<<") : QStringLiteral(">>"));
  delete_data_->setVisible(show);
}

// ---- The deletion window --------------------------------------------------------

FrmDeleteDataSpecial::FrmDeleteDataSpecial(DeletionWindowContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
  setWindowTitle(QStringLiteral("Delete record for some extension"));
  setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(frame);
  const char* captions[5] = {"Please insert extension number. Example  ", "Delete period ---> Start date  :",
                             "Start time  :", "Delete period ---> End date  :", "End time  :"};
  const DeletionForm defaults;
  // The five positions mean the same everywhere: extensions, start date, start time, end date, end
  // time. captions, texts, label_, text_ and the boxes array in CmdAction_Click must keep this
  // order.
  const std::string texts[5] = {defaults.extensions, context_.today, defaults.start_time, context_.today,
                                defaults.end_time};
  for (int i = 0; i < 5; ++i) {
    label_[i] = new QLabel(QString::fromUtf8(captions[i]), frame);
    label_[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    label_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text_[i] = new QLineEdit(Q(texts[i]), frame);
    text_[i]->setObjectName(QStringLiteral("Text%1").arg(i + 1));
    Paint_Back_Colour(label_[i], context_.back_colour);
  }
  // The times start locked at their defaults; a double-click on the label before one unlocks it.
  text_[2]->setEnabled(false);
  text_[4]->setEnabled(false);
  grid->addWidget(label_[0], 0, 0);
  grid->addWidget(text_[0], 0, 1, 1, 3);
  grid->addWidget(label_[1], 1, 0);
  grid->addWidget(text_[1], 1, 1);
  grid->addWidget(label_[2], 1, 2);
  grid->addWidget(text_[2], 1, 3);
  grid->addWidget(label_[3], 2, 0);
  grid->addWidget(text_[3], 2, 1);
  grid->addWidget(label_[4], 2, 2);
  grid->addWidget(text_[4], 2, 3);
  for (int i : {1, 3}) text_[i]->setMaximumWidth(Twips_To_Px(this, 1500));
  for (int i : {2, 4}) text_[i]->setMaximumWidth(Twips_To_Px(this, 900));
  layout->addWidget(frame);
  action_ = new QPushButton(QStringLiteral("Action"), this);
  action_->setObjectName(QStringLiteral("CmdAction"));
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(action_);
  layout->addLayout(row);
  for (QWidget* w : std::initializer_list<QWidget*>{this, frame, action_}) Paint_Back_Colour(w, context_.back_colour);
  connect(action_, &QPushButton::clicked, this, [this] { CmdAction_Click(); });
  for (int i : {2, 4}) On(label_[i], QEvent::MouseButtonDblClick, [this, i] { Label1_DblClick(i); });
}

// Counts from 1 like the object names, so Text(3) is text_[2], the start time; Label1 counts from
// 0. Outside the range both give null.
QLineEdit* FrmDeleteDataSpecial::Text(int n) const { return n >= 1 && n <= 5 ? text_[n - 1] : nullptr; }
QLabel* FrmDeleteDataSpecial::Label1(int index) const { return index >= 0 && index < 5 ? label_[index] : nullptr; }

// Locking a time again keeps what was typed, and CmdAction_Click still reads it.
void FrmDeleteDataSpecial::Label1_DblClick(int index) {
  if (index == 2 || index == 4) text_[index]->setEnabled(!text_[index]->isEnabled());
}

void FrmDeleteDataSpecial::CmdAction_Click() {
  if (deleting_) return;
  DeletionForm form;
  std::string* boxes[5] = {&form.extensions, &form.start_date, &form.start_time, &form.end_date, &form.end_time};
  for (int i = 0; i < 5; ++i) *boxes[i] = text_[i]->text().toStdString();
  // Kept in a member because Delete_Now runs after this method has returned. Each press replaces
  // it, with nothing when the check fails.
  request_ = Check_Deletion_Form(form);
  for (int i = 0; i < 5; ++i) text_[i]->setText(Q(*boxes[i]));
  if (!request_) {
    if (context_.tell) context_.tell("Please check parameter again ... !!!");
    return;
  }
  // Runs when the question is answered, which may be after this method returns, so it captures
  // this and no local. deleting_ then turns away further presses until Delete_Now ends.
  auto go = [this](bool ok) {
    if (!ok) return;
    deleting_ = true;
    setCursor(Qt::WaitCursor);
    // With this as context, the timer is dropped if the window is destroyed first.
    QTimer::singleShot(1000, this, [this] { Delete_Now(); });
  };
  // Without an ask callback the request counts as confirmed.
  if (context_.ask)
    context_.ask("Sure to delete data ...", go);
  else
    go(true);
}

void FrmDeleteDataSpecial::Delete_Now() {
  // request_ holds a value here, as only a form that passed the check starts the timer. The window
  // does not react until the call returns.
  last_ = Delete_Extension_Calls(*request_, context_.switches);
  unsetCursor();
  // Cleared before the message, so another deletion can be started from then on.
  deleting_ = false;
  if (!context_.tell) return;
  if (last_.ok)
    context_.tell("Data is deleted Ready ...");
  else if (last_.in_use)
    context_.tell("Data is not deleted: " + last_.failed_month + " is in use, try again later");
  else
    context_.tell("Data is not deleted from " + last_.failed_month + ": see the log");
}

}  // namespace ovira
