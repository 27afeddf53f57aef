#pragma once
// What a power cut could leave of a folder, rebuilt from a run's file-call
// trace (file_call_trace.cpp): each file as of its last sync, each name
// (a creation, a rename, a removal) as of its folder's last sync, and the
// variants where one call not synced yet reached the disk all the same, as
// a disk's own write-back may leave it.
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "power_cut/file_call_record.h"
#include "support/folder_files.h"

namespace ovira::test {

struct FileCall {
  FileCallKind kind{};
  std::uint64_t ino = 0;
  std::int64_t a = 0;
  std::int64_t b = 0;
  std::string path;
  std::string path2;
  std::string data;
};

inline std::vector<FileCall> Read_File_Calls(const std::filesystem::path& log) {
  const std::string all = Read_Text(log);
  std::vector<FileCall> calls;
  std::size_t at = 0;
  while (at + sizeof(FileCallHeader) <= all.size()) {
    FileCallHeader h;
    std::memcpy(&h, all.data() + at, sizeof h);
    at += sizeof h;
    if (at + h.path_size + h.path2_size + h.data_size > all.size()) break;
    FileCall c;
    c.kind = static_cast<FileCallKind>(h.kind);
    c.ino = h.ino;
    c.a = h.a;
    c.b = h.b;
    c.path = all.substr(at, h.path_size);
    at += h.path_size;
    c.path2 = all.substr(at, h.path2_size);
    at += h.path2_size;
    c.data = all.substr(at, h.data_size);
    at += h.data_size;
    calls.push_back(std::move(c));
  }
  return calls;
}

// The files of a folder: path relative to it -> content.
using DiskState = std::map<std::string, std::string>;

// The files below a folder as they are now (links left out), each with its
// inode: what a traced run starts from. False when one cannot be read.
inline bool Snapshot_Folder(const std::filesystem::path& root, DiskState& files,
                            std::map<std::string, std::uint64_t>& inodes) {
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (std::filesystem::is_symlink(e.path()) || !e.is_regular_file()) continue;
    const std::string rel = e.path().lexically_relative(root).string();
    struct stat st {};
    if (::stat(e.path().c_str(), &st) != 0) return false;
    files[rel] = Read_Text(e.path());
    inodes[rel] = st.st_ino;
  }
  return true;
}

class CutModel {
 public:
  // `initial`: the folder as the run found it, all of it on disk, with the
  // inode of each file.
  CutModel(std::filesystem::path root, const DiskState& initial, const std::map<std::string, std::uint64_t>& inodes)
      : root_(std::move(root)) {
    for (const auto& [rel, content] : initial) {
      const std::uint64_t id = next_id_++;
      live_[inodes.at(rel)] = id;
      const std::string path = (root_ / rel).string();
      files_[id] = File{content, content, {}};
      names_[path] = id;
      kept_names_[path] = id;
    }
  }

  void Apply(const FileCall& c) {
    switch (c.kind) {
      case FileCallKind::Open: {
        const auto named = names_.find(c.path);
        const auto live = live_.find(c.ino);
        const bool known = named != names_.end() && live != live_.end() && named->second == live->second;
        if (!known) {
          // Made by this call, or by a call this trace did not see. An
          // inode number may come back for a new file: files are told
          // apart by an identity of their own.
          const std::uint64_t id = next_id_++;
          live_[c.ino] = id;
          files_[id] = File{};
          names_[c.path] = id;
          FileCall made = c;
          made.ino = id;
          name_calls_.push_back(made);
        }
        if (c.b == 1) Change(c.ino, c, [](std::string& s) { s.clear(); });
        break;
      }
      case FileCallKind::Write:
        Change(c.ino, c, [&c](std::string& s) { Write_At(s, c.a, c.data); });
        break;
      case FileCallKind::Truncate:
        Change(c.ino, c, [&c](std::string& s) { s.resize(static_cast<std::size_t>(c.a), '\0'); });
        break;
      case FileCallKind::Sync:
        if (auto f = Live(c.ino); f != files_.end()) {
          f->second.kept = f->second.now;
          f->second.unsynced.clear();
        }
        break;
      case FileCallKind::SyncFolder: {
        const std::filesystem::path folder = c.path;
        for (auto it = kept_names_.begin(); it != kept_names_.end();)
          it = Parent(it->first) == folder && !names_.contains(it->first) ? kept_names_.erase(it) : std::next(it);
        for (const auto& [path, ino] : names_)
          if (Parent(path) == folder) kept_names_[path] = ino;
        std::erase_if(name_calls_, [&](const FileCall& n) { return Parent(n.path) == folder; });
        break;
      }
      case FileCallKind::Rename:
        if (auto from = names_.find(c.path); from != names_.end()) {
          FileCall named = c;
          named.ino = from->second;
          names_[c.path2] = from->second;
          names_.erase(c.path);
          name_calls_.push_back(named);
        }
        break;
      case FileCallKind::Link:
        if (auto from = names_.find(c.path); from != names_.end()) {
          FileCall named = c;
          named.ino = from->second;
          names_[c.path2] = from->second;
          name_calls_.push_back(named);
        }
        break;
      case FileCallKind::Unlink:
        if (names_.erase(c.path) > 0) name_calls_.push_back(c);
        break;
      case FileCallKind::MakeFolder:
        break;  // every built state is laid out in the installation's folders
    }
  }

  // What the disk keeps: the files whose names are synced, each as of its
  // last sync.
  DiskState Kept() const {
    DiskState out;
    for (const auto& [path, ino] : kept_names_) {
      const std::string rel = std::filesystem::path(path).lexically_relative(root_).string();
      if (!rel.empty() && rel.rfind("..", 0) != 0) out[rel] = files_.at(ino).kept;
    }
    return out;
  }

  // Kept() with one call not yet synced kept too: the first unsynced change
  // of each file, and each unsynced creation, rename and removal, of the
  // files `which` admits. Each with a name for the failure message.
  std::vector<std::pair<std::string, DiskState>> With_One_Unsynced(
      const std::function<bool(const std::string& rel)>& which) const {
    std::vector<std::pair<std::string, DiskState>> out;
    const DiskState kept = Kept();
    for (const auto& [id, file] : files_) {
      if (file.unsynced.empty()) continue;
      const FileCall& first = file.unsynced.front();
      // The file under its kept name, or under its new name when that is
      // not kept yet: a disk that writes the data back keeps its name too.
      std::vector<std::string> where;
      for (const auto& [path, named] : kept_names_)
        if (named == id) where.push_back(path);
      if (where.empty())
        for (const auto& [path, named] : names_)
          if (named == id) where.push_back(path);
      for (const std::string& path : where) {
        const std::string rel = Rel(path);
        if (!which(rel)) continue;
        DiskState s = kept;
        std::string& content = s[rel];
        if (first.kind == FileCallKind::Write) Write_At(content, first.a, first.data);
        if (first.kind == FileCallKind::Truncate) content.resize(static_cast<std::size_t>(first.a), '\0');
        if (first.kind == FileCallKind::Open) content.clear();
        out.emplace_back("its unsynced " + Call_Name(first) + " of " + rel + " kept", std::move(s));
      }
    }
    for (const FileCall& n : name_calls_) {
      const std::string rel = Rel(n.path);
      if (!which(rel)) continue;
      DiskState s = kept;
      if (n.kind == FileCallKind::Unlink) s.erase(rel);
      if (n.kind == FileCallKind::Rename) {
        s.erase(rel);
        s[Rel(n.path2)] = files_.at(n.ino).kept;
      }
      if (n.kind == FileCallKind::Open) s[rel] = files_.at(n.ino).kept;
      if (n.kind == FileCallKind::Link) s[Rel(n.path2)] = files_.at(n.ino).kept;
      out.emplace_back("its unsynced " + Call_Name(n) + " of " + rel + " kept", std::move(s));
    }
    return out;
  }

  std::string Rel(const std::string& path) const {
    return std::filesystem::path(path).lexically_relative(root_).string();
  }

 private:
  struct File {
    std::string now;
    std::string kept;
    std::vector<FileCall> unsynced;  // changes since the last sync, oldest first
  };

  static std::filesystem::path Parent(const std::string& path) { return std::filesystem::path(path).parent_path(); }

  static void Write_At(std::string& s, std::int64_t offset, const std::string& data) {
    const auto at = static_cast<std::size_t>(offset);
    if (s.size() < at + data.size()) s.resize(at + data.size(), '\0');
    s.replace(at, data.size(), data);
  }

  static std::string Call_Name(const FileCall& c) {
    switch (c.kind) {
      case FileCallKind::Write: return "write";
      case FileCallKind::Truncate: return "truncation";
      case FileCallKind::Open: return "creation";
      case FileCallKind::Rename: return "rename";
      case FileCallKind::Unlink: return "removal";
      case FileCallKind::Link: return "link";
      default: return "call";
    }
  }

  std::map<std::uint64_t, File>::iterator Live(std::uint64_t ino) {
    const auto live = live_.find(ino);
    return live == live_.end() ? files_.end() : files_.find(live->second);
  }

  template <typename F>
  void Change(std::uint64_t ino, const FileCall& c, F change) {
    const auto f = Live(ino);
    if (f == files_.end()) return;
    change(f->second.now);
    f->second.unsynced.push_back(c);
  }

  std::filesystem::path root_;
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, std::uint64_t> live_;      // inode -> the file that has it now
  std::map<std::uint64_t, File> files_;              // by the file's own identity
  std::map<std::string, std::uint64_t> names_;       // as the program sees them
  std::map<std::string, std::uint64_t> kept_names_;  // as the disk keeps them
  std::vector<FileCall> name_calls_;                 // not synced by their folder yet
};

}  // namespace ovira::test
