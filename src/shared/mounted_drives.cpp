/*
 * Finds the mounted file systems and matches a path against them. Drive_Of_Path answers with an
 * index into the list it was given, so the index holds good only for that same list.
 */
#include "shared/mounted_drives.h"

#include <QStorageInfo>
#include <algorithm>

namespace ovira {

std::vector<std::string> Mounted_Drive_Roots() {
  std::vector<std::string> roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) roots.push_back(volume.rootPath().toStdString());
  std::sort(roots.begin(), roots.end());
  // std::unique drops only neighbouring equals, so the sort has to come first.
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  return roots;
}

int Drive_Of_Path(const std::vector<std::string>& roots, std::string_view path) {
  int best = -1;
  std::size_t best_length = 0;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const std::string_view root = roots[i];
    if (root.empty() || !path.starts_with(root)) continue;
    // "/home" holds "/home/a" but not "/homework".
    const bool whole = path.size() == root.size() || root.back() == '/' || path[root.size()] == '/';
    // With "/" and "/home", "/home/a" fits both and the longer root wins.
    if (whole && (best < 0 || root.size() > best_length)) {
      best = static_cast<int>(i);
      best_length = root.size();
    }
  }
  return best;
}

}  // namespace ovira
