#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "setup/setup_media.h"

namespace ovira {

// The keys of Setting/Defaults.ini for a new installation folder, in the
// order written: the first-run secrets, each a fresh random value, and the
// exchange log-in word every installation starts from.
std::vector<std::string> Installation_Default_Keys();

// Writes <app>/Setting/Defaults.ini (mode 0600) with fresh random values,
// unless the file exists: it is never overwritten. Answers the text written,
// empty when the file was there already; `error` receives what went wrong.
std::string Write_Installation_Defaults(const std::filesystem::path& app, std::string* error);

// One run of the setup: the older installation moved aside, the folders
// made, the entries of the copy list copied one at a time, then every entry
// checked at the target. The target must have passed Check_Setup_Target.
class SetupRun {
 public:
  SetupRun(std::filesystem::path media, std::filesystem::path target);

  // Moves an older installation aside (a failed move ends the run: nothing
  // is copied into it), makes the folders and writes Defaults.ini for a new
  // folder. False when the run cannot go on.
  bool Prepare(std::chrono::system_clock::time_point now);
  // The entry the next Copy_Next copies; only while Copy_Next has work left.
  const SetupEntry& Next_Entry() const;
  // Copies the next entry with its mode, never over an existing file; false
  // once the list is over. Problems are collected, and the copy goes on.
  bool Copy_Next();
  size_t copied_count() const { return index_; }
  // Checks every entry at the target: equal bytes and mode to the media, or
  // the link to the collector. Each one missing or not replaced becomes a
  // problem naming it. On success writes the desktop entry. True when the
  // installation is complete.
  bool Finish();
  // Prepare, every Copy_Next, Finish.
  bool Run_All(std::chrono::system_clock::time_point now);

  const std::filesystem::path& target() const { return target_; }
  const std::vector<std::string>& problems() const { return problems_; }
  // Where the older installation went; empty when there was none.
  const std::filesystem::path& moved_to() const { return moved_to_; }
  // The Defaults.ini written by this run, shown once; empty when the folder
  // had one.
  const std::string& new_defaults() const { return new_defaults_; }
  // The desktop entry written, or why none was.
  const std::filesystem::path& desktop_entry() const { return desktop_entry_; }
  const std::string& desktop_problem() const { return desktop_problem_; }

 private:
  void Copy_Entry(const SetupEntry& entry);
  void Check_Entry(const SetupEntry& entry);

  std::filesystem::path media_, target_;
  size_t index_ = 0;
  std::vector<std::string> problems_;
  std::vector<bool> missing_on_media_;
  std::filesystem::path moved_to_;
  std::string new_defaults_;
  std::filesystem::path desktop_entry_;
  std::string desktop_problem_;
};

}  // namespace ovira
