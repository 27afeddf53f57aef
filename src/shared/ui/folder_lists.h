#pragma once
// The drive and folder lists the file windows share: a frame holding the
// drive list ("Drive1"), the path of the folder open ("Dir1Path") and its
// folder list ("Dir1"). Each window places them on the frame's grid beside
// its own boxes and fills them as it moves.
#include <filesystem>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QWidget;

namespace ovira {

struct FolderLists {
  QGroupBox* frame = nullptr;  // "Frame1"
  QGridLayout* grid = nullptr;
  QComboBox* drive = nullptr;
  QLabel* path = nullptr;
  QListWidget* folders = nullptr;
};

// The frame on `window` with its three lists, not placed on the grid yet.
FolderLists Make_Folder_Lists(QWidget* window);

// Turns the drive list to the drive `folder` lies on; it stays where it is
// when no drive of the list holds the folder.
void Show_Drive_Of(QComboBox* drive, const std::filesystem::path& folder);

}  // namespace ovira
