/*
 * Creates the frame with its drive list, path label and folder list, and selects the drive a
 * folder lies on. The parts are children of the frame and the frame of the window, so Qt deletes
 * them with it.
 */
#include "shared/ui/folder_lists.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <string>
#include <vector>

#include "shared/mounted_drives.h"

namespace ovira {

FolderLists Make_Folder_Lists(QWidget* window) {
  FolderLists lists;
  lists.frame = new QGroupBox(window);
  lists.frame->setObjectName(QStringLiteral("Frame1"));
  lists.grid = new QGridLayout(lists.frame);
  lists.drive = new QComboBox(lists.frame);
  lists.drive->setObjectName(QStringLiteral("Drive1"));
  lists.path = new QLabel(lists.frame);
  lists.path->setObjectName(QStringLiteral("Dir1Path"));
  lists.folders = new QListWidget(lists.frame);
  lists.folders->setObjectName(QStringLiteral("Dir1"));
  return lists;
}

void Show_Drive_Of(QComboBox* drive, const std::filesystem::path& folder) {
  std::vector<std::string> roots;
  for (int i = 0; i < drive->count(); ++i) roots.push_back(drive->itemText(i).toStdString());
  // The roots were gathered in combo order, so the index found among them is also the combo's
  // index.
  if (const int at = Drive_Of_Path(roots, folder.string()); at >= 0) drive->setCurrentIndex(at);
}

}  // namespace ovira
