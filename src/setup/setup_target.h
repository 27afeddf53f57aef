#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace ovira {

// The folder offered first: $HOME/Ovira.
std::filesystem::path Default_Setup_Target();

// The installation folder as typed, checked before anything is made.
struct SetupTargetCheck {
  bool ok = false;
  std::filesystem::path target;  // the folder, made absolute and normal, when ok
  std::string problem;           // what is wrong, naming the folder or file, when not ok
};

// Refuses a folder that is empty, not a full path, holds control characters,
// is the media folder, lies inside it or holds it, where a file stands in the way (the
// folder itself or one above it), or where the folder cannot be created and
// written: a test file is written and removed in the folder, or in the
// nearest folder above it that exists. When the folder holds an older
// installation, the folder above it must be writable too, so that the older
// one can be moved aside. Nothing else is made.
SetupTargetCheck Check_Setup_Target(std::string_view typed, const std::filesystem::path& media);

// True when the folder holds an earlier installation (its main program).
bool Has_Older_Installation(const std::filesystem::path& target);

// The name an older installation is moved to: "<target>_HHMM", the local
// hour and minute of `now`.
std::filesystem::path Older_Installation_Name(const std::filesystem::path& target,
                                              std::chrono::system_clock::time_point now);

// Moves the older installation aside to Older_Installation_Name, never over
// a folder or file of that name. Empty on success, else what went wrong,
// naming both folders.
std::string Move_Older_Installation(const std::filesystem::path& target, std::chrono::system_clock::time_point now);

}  // namespace ovira
