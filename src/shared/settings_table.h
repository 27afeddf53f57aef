#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

// Settings declared once. Every settings group is a table of rows: the
// section and key a value is kept under, its default, the rule its value
// follows and where it lives in memory. One generic load and one generic
// save work over any table, and an entry box of a settings window takes its
// default, range and refusal text from the same row, so a key, a default or
// a range is written in one place only.

// The kind of value a key holds.
enum class SettingKind {
  Text,    // any text on one line
  Whole,   // a whole number within a range
  Flag,    // "1" or "0"
  OneOf,   // one of a fixed list of words
  Sealed,  // a secret the programs send on, stored sealed with the installation key
  Hashed,  // a password or log-on word, stored hashed
};

// What loading does with a stored number outside its range, or a word not in
// its list.
enum class OutOfRange {
  Default,        // the default is used and written back
  Limit,          // the nearer limit is used and written back
  LimitInMemory,  // the nearer limit is used; the file keeps what it holds
  DefaultInMemory,  // the default is used; the file keeps what it holds
  Keep,           // used as stored; the range binds only what is typed
  Stop,           // the whole text must be a number: a refused value stops its
                  // block; the rows before it are taken, it and the rows after
                  // it keep their values in memory, and the block writes nothing
};

struct SettingRule {
  SettingKind kind = SettingKind::Text;
  long long min = 0;
  long long max = 0;
  OutOfRange out_of_range = OutOfRange::Keep;
  std::vector<std::string> words;  // OneOf
};

SettingRule Text_Rule();
SettingRule Flag_Rule();
SettingRule Whole_Rule(long long min, long long max, OutOfRange out_of_range = OutOfRange::Default);
SettingRule One_Of_Rule(std::vector<std::string> words, OutOfRange out_of_range = OutOfRange::DefaultInMemory);
SettingRule Sealed_Rule();
SettingRule Hashed_Rule();

// When an empty or missing key takes its default.
enum class Fill {
  Own,         // the key is empty: its default, written back at once
  Block,       // the block's presence key is empty: every row of the block
               // takes its default and is written; otherwise every row is
               // taken as stored and an empty one stays empty
  BlockEmpty,  // as Block, but a row that holds a value keeps it
  BlockAndOwn,  // as Block, and when the block is there an empty row still
                // gets its default (a key added to the block later)
  Never,       // taken as stored; an empty key stays empty, nothing is written
  Reset,       // written with its default at every load (a state that each
               // start begins afresh)
};

// A key with everything a loader, a save and an entry box need to know.
struct SettingKey {
  std::string section;
  std::string key;
  std::string default_value;
  SettingRule rule;
  Fill fill = Fill::Own;
  // Block, BlockEmpty and BlockAndOwn: the key whose emptiness decides for the block; the
  // row's own section when presence_section is empty.
  std::string presence_section;
  std::string presence_key;
  // A default that depends on the installation or on other keys of the file
  // (read as they were before this load); default_value otherwise. For a
  // sealed or hashed row it gives the clear text, which is stored sealed or
  // hashed.
  std::function<std::string(const IniSnapshot&)> default_from;
  // Block and BlockEmpty: when given, it says whether the block was never
  // written, in place of the presence key's emptiness.
  std::function<bool(const IniSnapshot&)> block_unset;
};

// What an entry box needs from its row.
struct SettingEntryCheck {
  bool ok = false;
  std::string value;    // the text to store when ok
  std::string refusal;  // why it was refused, to show the operator
};
// Checks typed text against the row's rule: trimmed; a whole number must be
// digits (a "-" first only when the range allows) within the range and is
// stored without leading zeros; a flag is "1" or "0"; a word must be one of
// the list. Text may not hold a line break.
SettingEntryCheck Check_Setting_Entry(const SettingKey& row, std::string_view typed);
// The refusal text of a row, e.g. "Type a whole number from 3 to 60."
std::string Setting_Refusal_Text(const SettingKey& row);

// A settings file is read whole before any key is looked up; a file larger
// than this is refused (nothing is read from it nor written to it).
inline constexpr std::uintmax_t kSettingsFileMax = 1024 * 1024;

// Reads a settings file once. nullopt, with the reason logged and in
// *refusal, when the file is larger than kSettingsFileMax; a missing file
// reads as empty.
std::optional<IniSnapshot> Read_Settings_File(const std::filesystem::path& file, std::string* refusal = nullptr);

// The outcome of a load.
struct SettingsLoadResult {
  bool complete = true;   // false: a block stopped at a refused value, or the file was refused
  std::string refusal;    // the file was refused: why
};

// The texts a load gives, row by row (nullopt: the row keeps its value in
// memory), after one read of the file and one write of everything that is
// written back. Rows not in `only` (when given) are neither read nor written.
struct SettingTexts {
  std::vector<std::optional<std::string>> texts;
  SettingsLoadResult result;
};
SettingTexts Load_Setting_Texts(const std::filesystem::path& file, const std::vector<const SettingKey*>& rows,
                                std::string_view group);
// Writes the rows' texts in one locked write: sealed rows are sealed (a row
// whose value cannot be sealed is not written), hashed rows are hashed unless
// already stored hashed, values are trimmed.
bool Save_Setting_Texts(const std::filesystem::path& file, const std::vector<const SettingKey*>& rows,
                        const std::vector<std::string>& texts);

// One row on its own, for a key the programs read or write at a moment of
// their own (a status, a mark of work done) rather than with its group.
// Load_Setting gives what the generic load gives for the row, its default
// written back as the row's fill says; when the file is refused, the
// default. Stored_Setting gives the text the file holds, trimmed, as it
// stands: no default, nothing written ("" when absent or refused).
// Save_Setting writes the row as the generic save does, in one locked write.
std::string Load_Setting(const SettingKey& row, const std::filesystem::path& file = Configuration_Ini());
std::string Stored_Setting(const SettingKey& row, const std::filesystem::path& file = Configuration_Ini());
// The text an empty key of the row takes, from the file as it stands (a
// secret's in the clear); nothing is written.
std::string Setting_Default(const SettingKey& row, const std::filesystem::path& file = Configuration_Ini());
bool Save_Setting(const SettingKey& row, std::string_view text,
                  const std::filesystem::path& file = Configuration_Ini());
// The same for a state written often (a status each peer reports): the file
// is written only when its stored text differs from the trimmed text. For
// rows that are not secrets.
bool Save_Setting_If_Changed(const SettingKey& row, std::string_view text,
                             const std::filesystem::path& file = Configuration_Ini());

// Where a row's value lives in memory, reached through a group's struct:
// take puts a loaded text there, give returns the text to store.
template <class G>
struct SettingMember {
  std::function<void(G&, const std::string&)> take;
  std::function<std::string(const G&)> give;
};

template <class G>
struct SettingRow : SettingKey {
  SettingMember<G> member;

  SettingRow& Filled(Fill f, std::string presence = {}, std::string section = {}) {
    fill = f;
    presence_key = std::move(presence);
    presence_section = std::move(section);
    return *this;
  }
  SettingRow& Unset_When(std::function<bool(const IniSnapshot&)> f) {
    block_unset = std::move(f);
    return *this;
  }
  SettingRow& Default_From(std::function<std::string(const IniSnapshot&)> f) {
    default_from = std::move(f);
    return *this;
  }
};

template <class G>
SettingRow<G> Row(std::string section, std::string key, std::string default_value, SettingRule rule,
                  SettingMember<G> member) {
  SettingRow<G> r;
  r.section = std::move(section);
  r.key = std::move(key);
  r.default_value = std::move(default_value);
  r.rule = std::move(rule);
  r.member = std::move(member);
  return r;
}

template <class G>
struct SettingsGroup {
  std::string name;
  std::vector<SettingRow<G>> rows;

  const SettingRow<G>* Find(std::string_view section, std::string_view key) const {
    for (const auto& r : rows)
      if (r.section == section && r.key == key) return &r;
    return nullptr;
  }
};

// Members. A text is kept as loaded; a number member converts the text as
// the programs always have (rounded to the nearest whole number, a half to
// the even one, held to the member's width); a flag member is on for "1".
std::string Whole_Text(long long n);
std::string Real_Text(double n);

template <class G>
SettingMember<G> Bind(std::string G::*m) {
  return {[m](G& g, const std::string& t) { g.*m = t; }, [m](const G& g) { return g.*m; }};
}
template <class G>
SettingMember<G> Bind(int16_t G::*m) {
  return {[m](G& g, const std::string& t) { g.*m = Val_Int16(t); }, [m](const G& g) { return Whole_Text(g.*m); }};
}
template <class G>
SettingMember<G> Bind(int32_t G::*m) {
  return {[m](G& g, const std::string& t) { g.*m = Val_Int32(t); }, [m](const G& g) { return Whole_Text(g.*m); }};
}
template <class G>
SettingMember<G> Bind(double G::*m) {
  return {[m](G& g, const std::string& t) { g.*m = Val_Number(t); }, [m](const G& g) { return Real_Text(g.*m); }};
}
// On only for the text "1".
template <class G>
SettingMember<G> Bind(bool G::*m) {
  return {[m](G& g, const std::string& t) { g.*m = t == "1"; }, [m](const G& g) { return std::string(g.*m ? "1" : "0"); }};
}
// On when the text reads as the number 1 ("1.0" too).
template <class G>
SettingMember<G> Bind_Number_Flag(bool G::*m) {
  return {[m](G& g, const std::string& t) { g.*m = Val_Number(t) == 1.0; },
          [m](const G& g) { return std::string(g.*m ? "1" : "0"); }};
}
// Element i of an array member.
template <class G, class A>
SettingMember<G> Bind_Element(A G::*m, size_t i) {
  return {[m, i](G& g, const std::string& t) { (g.*m)[i] = t; }, [m, i](const G& g) { return (g.*m)[i]; }};
}
template <class G>
SettingMember<G> Bind(std::function<void(G&, const std::string&)> take, std::function<std::string(const G&)> give) {
  return {std::move(take), std::move(give)};
}

// The generic load: one read of the file, every row by its fill and rule,
// one write of what is written back. With `only`, just the rows whose keys
// (or "Section/Key") are listed.
// The same for the rows `wanted` says yes to.
template <class G>
SettingsLoadResult Load_Settings_Group_Where(const SettingsGroup<G>& group, G& into,
                                             const std::filesystem::path& file,
                                             const std::function<bool(const SettingKey&)>& wanted) {
  std::vector<const SettingKey*> keys;
  std::vector<const SettingRow<G>*> rows;
  for (const auto& r : group.rows) {
    if (!wanted(r)) continue;
    keys.push_back(&r);
    rows.push_back(&r);
  }
  const SettingTexts loaded = Load_Setting_Texts(file, keys, group.name);
  for (size_t i = 0; i < rows.size(); ++i)
    if (loaded.texts[i] && rows[i]->member.take) rows[i]->member.take(into, *loaded.texts[i]);
  return loaded.result;
}

template <class G>
SettingsLoadResult Load_Settings_Group(const SettingsGroup<G>& group, G& into,
                                       const std::filesystem::path& file = Configuration_Ini(),
                                       std::initializer_list<std::string_view> only = {}) {
  return Load_Settings_Group_Where(group, into, file, [only](const SettingKey& r) {
    bool wanted = only.size() == 0;
    for (auto k : only) wanted = wanted || k == r.key || k == r.section + "/" + r.key;
    return wanted;
  });
}

// The generic save: every row that has a member (or, with `section`, every
// such row of that section), written from memory in one locked write, in
// the table's order.
template <class G>
bool Save_Settings_Group(const SettingsGroup<G>& group, const G& from,
                         const std::filesystem::path& file = Configuration_Ini(), std::string_view section = {}) {
  std::vector<const SettingKey*> keys;
  std::vector<std::string> texts;
  for (const auto& r : group.rows) {
    if (!r.member.give || (!section.empty() && r.section != section)) continue;
    keys.push_back(&r);
    texts.push_back(r.member.give(from));
  }
  return Save_Setting_Texts(file, keys, texts);
}

// A declared group seen without its struct, for checks that walk every row
// of every group: load into a fresh struct and give each row's text, or
// save texts (row by row, empty for rows without a member) after a load.
// File gives the settings file the group is kept in (Configuration.ini
// unless the group says otherwise).
struct DeclaredSettingsGroup {
  std::string name;
  std::vector<SettingKey> rows;
  std::vector<bool> has_member;
  std::function<std::filesystem::path()> File;
  std::function<std::vector<std::string>()> Load;
  std::function<bool(const std::vector<std::string>&)> Save;
};

template <class G>
DeclaredSettingsGroup Declare_Group(std::function<SettingsGroup<G>()> make,
                                    std::function<std::filesystem::path()> file = Configuration_Ini) {
  DeclaredSettingsGroup d;
  const SettingsGroup<G> g = make();
  d.name = g.name;
  for (const auto& r : g.rows) {
    d.rows.push_back(r);
    d.has_member.push_back(static_cast<bool>(r.member.give));
  }
  d.File = file;
  d.Load = [make, file] {
    const SettingsGroup<G> group = make();
    G into{};
    Load_Settings_Group(group, into, file());
    std::vector<std::string> out;
    for (const auto& r : group.rows) out.push_back(r.member.give ? r.member.give(into) : std::string());
    return out;
  };
  d.Save = [make, file](const std::vector<std::string>& texts) {
    const SettingsGroup<G> group = make();
    G into{};
    Load_Settings_Group(group, into, file());
    for (size_t i = 0; i < group.rows.size() && i < texts.size(); ++i)
      if (group.rows[i].member.take) group.rows[i].member.take(into, texts[i]);
    return Save_Settings_Group(group, into, file());
  };
  return d;
}

}  // namespace ovira
