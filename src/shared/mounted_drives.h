#pragma once
// The drives of the file windows: the mounted file systems, each shown by
// its mount point.
#include <string>
#include <string_view>
#include <vector>

namespace ovira {

// The mount points of the mounted, ready file systems, sorted, each once.
std::vector<std::string> Mounted_Drive_Roots();

// The index of the drive a path lies on: the longest root that is the path
// itself or one of its parent folders; -1 when none is.
int Drive_Of_Path(const std::vector<std::string>& roots, std::string_view path);

}  // namespace ovira
