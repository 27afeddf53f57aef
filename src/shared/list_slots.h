#pragma once
// Small pieces shared by the in-memory list files: fixed-capacity slot
// filling, a text set that can be probed with views, and the line reading of
// list files.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ovira {

// Fills the next slot of a list of fixed capacity; once the last slot is
// filled, every further value overwrites the last slot, as the list loaders
// have always done.
template <class T>
void Put_In_Slots(std::vector<T>& slot_list, size_t capacity, T value) {
  if (capacity == 0) return;
  if (slot_list.size() < capacity)
    slot_list.push_back(std::move(value));
  else
    slot_list.back() = std::move(value);
}

// The values that Put_In_Slots, fed `values` in order, leaves out: with the
// last slot overwritten by every value past the capacity, these are the
// values from the last slot's place up to the one before the last value.
template <class T>
std::vector<T> Left_Out_Of_Slots(const std::vector<T>& values, size_t capacity) {
  if (capacity == 0) return values;
  if (values.size() <= capacity) return {};
  return std::vector<T>(values.begin() + static_cast<std::ptrdiff_t>(capacity - 1), values.end() - 1);
}

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Sets and maps keyed by text that answer for a std::string_view without
// building a string.
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;
template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

// The distinct lengths of a set of keys, ascending, so that a prefix probe
// only tries lengths that some key has.
class KeyLengths {
 public:
  void Clear() { lengths_.clear(); }
  void Add(size_t n) {
    auto it = std::lower_bound(lengths_.begin(), lengths_.end(), n);
    if (it == lengths_.end() || *it != n) lengths_.insert(it, n);
  }
  // The prefixes of `text` that some key could equal, shortest first.
  template <class F>
  void For_Each_Prefix(std::string_view text, F&& visit) const {
    for (size_t n : lengths_) {
      if (n > text.size()) break;
      visit(text.substr(0, n));
    }
  }

 private:
  std::vector<size_t> lengths_;
};

// Texts tested as prefixes: does some member begin a given text? An empty
// member begins every text.
class PrefixSet {
 public:
  void Clear() {
    set_.clear();
    lengths_.Clear();
  }
  void Insert(std::string text) {
    lengths_.Add(text.size());
    set_.insert(std::move(text));
  }
  bool empty() const { return set_.empty(); }
  bool Begins(std::string_view text) const {
    bool found = false;
    lengths_.For_Each_Prefix(text, [&](std::string_view p) { found = found || set_.contains(p); });
    return found;
  }

 private:
  TextSet set_;
  KeyLengths lengths_;
};

// True when the list file is there as a file (the "does it exist" check of
// the loaders).
bool List_File_Exists(const std::filesystem::path& file);

// A line of a list file without the blanks at both ends and without any
// byte-order mark it begins with. A mark means something only at a file's
// start; one that begins a later line (two files joined end to end) is not
// part of the entry, and kept it would match no number and read differently
// once written back.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
std::string Without_Leading_Marks(std::string_view line);

// Every line of a list file, each as Without_Leading_Marks gives it; nullopt
// when the file is missing or cannot be read (a read failure is logged).
std::optional<std::vector<std::string>> Read_List_Lines(const std::filesystem::path& file);

// Rewrites a list file whole under its lock: `head` first, then each line
// ended by CR LF. False (and a log line) when it cannot be written, or when a
// line holds a CR or LF (it would be read back as two); the file is then left
// as it was.
bool Write_List_File(const std::filesystem::path& file, const std::vector<std::string>& lines,
                     std::string_view head = {});

// Removes every blank (space) from a text.
std::string Without_Blanks(std::string_view s);

}  // namespace ovira
