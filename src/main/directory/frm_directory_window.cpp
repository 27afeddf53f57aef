/*
 * Builds and drives what both directory windows share: the extension editor, its buttons, the
 * message line and the opened directory. A derived window calls Add_Extension_Editor and
 * Add_Bottom_Row first, since Connect_Buttons and Open_Directory use the widgets they create, and
 * Open_Directory before its first Reload. A Save or Delete click marks the use, changes the
 * directory and hands the answer to Show_Result, which reloads through the derived class.
 */
#include "main/directory/frm_directory_window.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "main/directory/frm_extension_panel.h"
#include "shared/number_lists.h"
#include "shared/window_texts.h"

namespace ovira {
namespace {

constexpr std::array<WindowText, 5> kTexts{{
    {"NewExt", "เพิ่มใหม่", "New"},
    {"SaveExt", "บันทึก", "Save"},
    {"DeleteExt", "ลบ", "Delete"},
    {"Close", "ปิด", "Close"},
    {"NoDatabase", "ฐานข้อมูลไม่พร้อม", "The directory database is not open."},
}};

}  // namespace

DirectoryWindow::DirectoryWindow(DirectoryWindowContext context, std::string language, QWidget* parent)
    : QDialog(parent), context_(std::move(context)), language_(std::move(language)) {}

QString DirectoryWindow::Text(std::string_view name) const {
  return QString::fromUtf8(Window_Text(kTexts, name, language_));
}

QPushButton* DirectoryWindow::Button(std::string_view text, const char* name) {
  auto* b = new QPushButton(Text(text), this);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

void DirectoryWindow::Add_Extension_Editor(QBoxLayout* into, QWidget* owner) {
  panel_ = new FrmExtensionPanel(language_, owner);
  into->addWidget(panel_);
  auto* buttons = new QHBoxLayout;
  new_ext_ = Button("NewExt", "CmdNewExtension");
  save_ext_ = Button("SaveExt", "CmdSaveExtension");
  delete_ext_ = Button("DeleteExt", "CmdDeleteExtension");
  for (QPushButton* b : {new_ext_, save_ext_, delete_ext_}) buttons->addWidget(b);
  into->addLayout(buttons);
}

void DirectoryWindow::Add_Bottom_Row(QBoxLayout* layout) {
  auto* bottom = new QHBoxLayout;
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("LblMessage"));
  message_->setStyleSheet(QStringLiteral("color: #b00000"));
  close_ = Button("Close", "CmdClose");
  bottom->addWidget(message_, 1);
  bottom->addWidget(close_);
  layout->addLayout(bottom);
}

void DirectoryWindow::Connect_Buttons(std::function<void()> before_new,
                                      std::function<std::int64_t()> select_after_delete) {
  // before_new clears the selection, which can run the window's own selection handler, so Show_New
  // has to come after it. The department is read from the editor at that point, so a new extension
  // starts in the one last shown there.
  connect(new_ext_, &QPushButton::clicked, this, [this, before_new = std::move(before_new)] {
    Used();
    before_new();
    panel_->Show_New(panel_->Department_Rowid());
    panel_->TextNumber()->setFocus();
  });
  connect(save_ext_, &QPushButton::clicked, this, [this] {
    Used();
    Show_Result(panel_->Save(*directory_, context_));
  });
  connect(delete_ext_, &QPushButton::clicked, this, [this, select_after_delete = std::move(select_after_delete)] {
    Used();
    const std::int64_t select = select_after_delete();
    DirectoryChange c = directory_->Delete_Extension(panel_->Editing_Rowid());
    // The deleted row cannot be selected any more, so another rowid takes its place: the editor's
    // department in the tree, 0 in the list.
    if (c.ok) c.rowid = select;
    Show_Result(c);
  });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });
}

void DirectoryWindow::Open_Directory(std::initializer_list<QWidget*> parts) {
  // directory_ stays empty without a database, and Save and Delete dereference it without a test,
  // so `parts` has to cover the buttons that lead there.
  if (context_.db) {
    directory_.emplace(*context_.db);
    return;
  }
  message_->setText(Text("NoDatabase"));
  for (QWidget* w : parts) w->setEnabled(false);
}

void DirectoryWindow::Used() {
  if (context_.activity) context_.activity();
}

void DirectoryWindow::Show_Result(const DirectoryChange& change) {
  // A done change may still carry a warning.
  message_->setText(QString::fromStdString(change.message));
  // The reload comes after the message, so a read error met there replaces it.
  if (change.ok) Reload(change.rowid);
}

// Closing a visible dialog and pressing Escape both arrive here, through reject().
void DirectoryWindow::done(int result) {
  // The slip list follows the file, whatever was saved before closing.
  if (context_.number_lists) Load_Slip_List(*context_.number_lists);
  QDialog::done(result);
}

}  // namespace ovira
