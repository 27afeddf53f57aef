/*
 * Turns declared settings rows into checked texts and back. A load takes one snapshot of the file,
 * decides row by row between the stored value and the default, applies the row's rule, and gathers
 * all corrections into a single write at the end. A save goes the other way and seals or hashes
 * secrets before they reach the file. Typed entries are judged separately and more strictly than
 * stored ones. Texts match their rows by position throughout, and a text without a value marks a
 * row that was not read.
 */
#include "shared/settings_table.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/secrets.h"

namespace ovira {

SettingRule Text_Rule() { return {}; }
// The limits 0 and 1 bind typed entries only; a load passes a stored flag through as it stands.
SettingRule Flag_Rule() { return {SettingKind::Flag, 0, 1, OutOfRange::Keep, {}}; }
SettingRule Whole_Rule(long long min, long long max, OutOfRange out_of_range) {
  return {SettingKind::Whole, min, max, out_of_range, {}};
}
SettingRule One_Of_Rule(std::vector<std::string> words, OutOfRange out_of_range) {
  return {SettingKind::OneOf, 0, 0, out_of_range, std::move(words)};
}
SettingRule Sealed_Rule() { return {SettingKind::Sealed, 0, 0, OutOfRange::Keep, {}}; }
SettingRule Hashed_Rule() { return {SettingKind::Hashed, 0, 0, OutOfRange::Keep, {}}; }

std::string Whole_Text(long long n) { return std::to_string(n); }

// Fifteen significant digits hide binary rounding noise: 0.1 gives "0.1", where 17 digits would
// give "0.10000000000000001". The longest result, with sign and exponent, fits well within the 40
// bytes.
std::string Real_Text(double n) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", n);
  return buf;
}

namespace {

// No stored value holds a line break, so this stands for a missing key
// (the fallback's trailing blanks would be cut, a line end alone too).
constexpr std::string_view kMissingKey = "\n<missing>";

// A stored number that must be a number as a whole: a sign, digits, a point
// and digits; rounded to the nearest whole number, a half to the even one.
std::optional<long long> Strict_Whole(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Counts digits on both sides of the point, so "5." and ".5" pass while "." and "-" do not.
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // Whatever is left over refuses the text, such as the "e3" of "1e3"; an empty text fails for
  // want of digits.
  if (digits == 0 || i != text.size()) return std::nullopt;
  return Round_Half_Even(Val_Number(text));
}

std::string Where(const SettingKey& row) { return "[" + row.section + "] " + row.key; }

// Compares exactly, so a word in other letter case is not found.
bool Is_Word_Of(const SettingRule& rule, std::string_view text) {
  for (const auto& w : rule.words)
    if (w == text) return true;
  return false;
}

}  // namespace

std::string Setting_Refusal_Text(const SettingKey& row) {
  switch (row.rule.kind) {
    case SettingKind::Whole:
      return "Type a whole number from " + Whole_Text(row.rule.min) + " to " + Whole_Text(row.rule.max) + ".";
    case SettingKind::Flag:
      return "Type 1 (on) or 0 (off).";
    case SettingKind::OneOf: {
      std::string t = "Choose one of:";
      for (size_t i = 0; i < row.rule.words.size(); ++i) t += (i ? ", " : " ") + row.rule.words[i];
      return t + ".";
    }
    case SettingKind::Sealed:
    case SettingKind::Hashed:
    case SettingKind::Text:
      break;
  }
  return "The text must be on one line.";
}

SettingEntryCheck Check_Setting_Entry(const SettingKey& row, std::string_view typed) {
  SettingEntryCheck c;
  // Set before any test, so that each early return below carries the message; it is cleared only
  // on success.
  c.refusal = Setting_Refusal_Text(row);
  if (Has_Line_Break(typed)) return c;
  // A password is taken exactly as typed; every other value trimmed.
  const bool secret = row.rule.kind == SettingKind::Sealed || row.rule.kind == SettingKind::Hashed;
  const std::string t = secret ? std::string(typed) : Trim_Blanks(typed);
  switch (row.rule.kind) {
    case SettingKind::Whole: {
      std::string_view digits = t;
      // The minus is taken off only where the range reaches below zero. Otherwise it stays in the
      // text and fails the digit test, as a leading plus does.
      const bool negative = !digits.empty() && digits.front() == '-' && row.rule.min < 0;
      if (negative) digits.remove_prefix(1);
      // At most 18 digits: 999999999999999999 still fits a long long, so std::stoll cannot
      // overflow and throw.
      if (digits.empty() || digits.size() > 18 || !Is_All_Digits(digits)) return c;
      long long n = std::stoll(std::string(digits));
      if (negative) n = -n;
      if (n < row.rule.min || n > row.rule.max) return c;
      // Stores the number rather than the typing, so "007" becomes "7".
      c.value = Whole_Text(n);
      break;
    }
    case SettingKind::Flag:
      if (t != "1" && t != "0") return c;
      c.value = t;
      break;
    case SettingKind::OneOf:
      if (!Is_Word_Of(row.rule, t)) return c;
      c.value = t;
      break;
    case SettingKind::Text:
    case SettingKind::Sealed:
    case SettingKind::Hashed:
      c.value = t;
      break;
  }
  c.ok = true;
  c.refusal.clear();
  return c;
}

std::optional<IniSnapshot> Read_Settings_File(const std::filesystem::path& file, std::string* refusal) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  // A size that cannot be read, as with a missing file, is no refusal: the read below goes ahead.
  // Only a file known to be over the limit gives nullopt.
  if (!ec && size > kSettingsFileMax) {
    const std::string why = file.filename().string() + " is larger than " + Whole_Text(kSettingsFileMax / 1024) +
                            " KiB and is not read; the built-in settings are used and nothing is written to it";
    Diag_Log(DiagEvent::Settings, why);
    if (refusal) *refusal = why;
    return std::nullopt;
  }
  return IniSnapshot::Read(file);
}

namespace {

std::string Default_Of(const SettingKey& r, const IniSnapshot& snap) {
  return r.default_from ? r.default_from(snap) : r.default_value;
}

// Without its file a group holds its defaults in memory; a secret has none
// that can be given without the file.
void Fill_Defaults_Without_File(const std::vector<const SettingKey*>& rows, SettingTexts& out) {
  // A default computed from other keys sees none here, so it comes out as it would for an empty
  // file.
  const IniSnapshot empty;
  for (size_t i = 0; i < rows.size(); ++i) {
    const SettingKey& r = *rows[i];
    const bool secret = r.rule.kind == SettingKind::Sealed || r.rule.kind == SettingKind::Hashed;
    out.texts[i] = secret ? std::string() : Default_Of(r, empty);
  }
  out.result.complete = false;
}

// Whether a key takes its default, by its fill and what its block's
// presence key and the key itself hold.
bool Takes_Default(Fill fill, bool presence_empty, bool stored_empty) {
  switch (fill) {
    case Fill::Own:
      return stored_empty;
    case Fill::Block:
      // The row's own value does not matter here: a filled key is overwritten when its block's
      // presence key is empty, and an empty one stays empty when it is not.
      return presence_empty;
    case Fill::BlockEmpty:
      // Fills the gaps of an unset block but spares the keys that already hold something.
      return presence_empty && stored_empty;
    case Fill::BlockAndOwn:
      return presence_empty || stored_empty;
    case Fill::Never:
      return false;
    case Fill::Reset:
      return true;
  }
  return false;
}

// A stored secret as memory keeps it: a sealed value in an older form is
// sealed again, a password in the clear hashed, each written back; a sealed
// value this installation cannot open is logged and kept as it stands.
std::string Stored_Secret_Text(const SettingKey& r, const std::string& stored, std::vector<IniKeyDefault>& writes) {
  std::string text = stored;
  if (stored.empty()) return text;
  if (r.rule.kind == SettingKind::Sealed) {
    const StoredSecret open = Open_Stored_Secret(stored);
    // The sealed text is returned unchanged and not written over, so it can be opened again if the
    // right key comes back.
    if (!open.ok) {
      Diag_Log(DiagEvent::Settings, Where(r) + " cannot be opened with this installation's key; it counts as empty");
    } else if (open.reseal) {
      // An older form is sealed on its first read.
      if (auto sealed = Seal_Secret(open.clear)) {
        text = *sealed;
        writes.push_back({r.section, r.key, text});
      }
    }
  } else if (!Is_Hashed(stored)) {
    // Both hash forms pass Is_Hashed and are left alone, since the word behind a hash is not known
    // here. If hashing fails, the clear text is kept and tried again at the next load.
    if (auto hashed = Hash_Password(stored)) {
      text = *hashed;
      writes.push_back({r.section, r.key, text});
    }
  }
  return text;
}

}  // namespace

SettingTexts Load_Setting_Texts(const std::filesystem::path& file, const std::vector<const SettingKey*>& rows,
                                std::string_view group) {
  SettingTexts out;
  out.texts.resize(rows.size());
  std::string refusal;
  // Every row is judged against this one snapshot. With Trig-0 empty, its default is only queued,
  // so Trig-1 to Trig-8 still find the presence key empty and take their defaults too; writing at
  // once and reading again would leave them empty.
  const std::optional<IniSnapshot> snap = Read_Settings_File(file, &refusal);
  if (!snap) {
    Fill_Defaults_Without_File(rows, out);
    out.result.refusal = refusal;
    return out;
  }

  std::vector<IniKeyDefault> writes;
  std::set<std::pair<std::string, std::string>> stopped;  // blocks stopped at a refused value
  auto stored_of = [&](std::string_view section, std::string_view key) {
    return Trim_Blanks(snap->Get(section, key, ""));
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const SettingKey& r = *rows[i];
    // A block is named by its presence key. A row without one is its own block, so refusing its
    // value skips no other row.
    const std::pair<std::string, std::string> block{r.presence_section.empty() ? r.section : r.presence_section,
                                                    r.presence_key.empty() ? r.key : r.presence_key};
    // Rows skipped here keep no text, while rows of the block that came earlier keep what they
    // read.
    if (stopped.count(block)) continue;
    const std::string stored = stored_of(r.section, r.key);
    const bool presence_empty =
        r.block_unset ? r.block_unset(*snap) : stored_of(block.first, block.second).empty();
    const bool use_default = Takes_Default(r.fill, presence_empty, stored.empty());
    auto default_text = [&] { return Default_Of(r, *snap); };

    if (use_default) {
      std::string text = default_text();
      if (r.rule.kind == SettingKind::Sealed) text = Seal_Secret(text).value_or("");
      // An empty default stays empty: hashing it would give a non-empty text, and the key would
      // look as if a password were set.
      if (r.rule.kind == SettingKind::Hashed) text = text.empty() ? "" : Hash_Password(text).value_or("");
      // A key that holds its default already (an empty secret with no
      // installation value) costs no rewrite of the file.
      if (snap->Get(r.section, r.key, kMissingKey) != Trim_Blanks(text)) writes.push_back({r.section, r.key, text});
      out.texts[i] = std::move(text);
      continue;
    }

    std::string text = stored;
    switch (r.rule.kind) {
      case SettingKind::Sealed:
      case SettingKind::Hashed:
        text = Stored_Secret_Text(r, stored, writes);
        break;
      case SettingKind::Whole: {
        // Under Keep the stored text goes through unchecked, even if it is no number.
        if (r.rule.out_of_range == OutOfRange::Keep) break;
        if (r.rule.out_of_range == OutOfRange::Stop) {
          const auto n = Strict_Whole(stored);
          // The range is tested after rounding: with a maximum of 32767, "32767.4" passes as
          // 32767, while "32767.5" rounds to the even 32768 and stops the block.
          if (!n || *n < r.rule.min || *n > r.rule.max) {
            Diag_Log(DiagEvent::Settings, Where(r) + " holds \"" + stored + "\", not a whole number from " +
                                              Whole_Text(r.rule.min) + " to " + Whole_Text(r.rule.max) +
                                              "; the rest of its group is not read");
            stopped.insert(block);
            out.texts[i].reset();
            out.result.complete = false;
            continue;
          }
          break;
        }
        // An empty value is not out of range; it stays empty, because the fill rule has already
        // decided against the default.
        if (stored.empty()) break;
        const double n = Val_Number(stored);
        if (n >= static_cast<double>(r.rule.min) && n <= static_cast<double>(r.rule.max)) break;
        const bool to_limit =
            r.rule.out_of_range == OutOfRange::Limit || r.rule.out_of_range == OutOfRange::LimitInMemory;
        // With a range of 1 to 10, a stored 25 becomes "10" and a stored 0 becomes "1" under the
        // two limit rules; any other rule reaching this line takes the default.
        text = to_limit ? Whole_Text(n < static_cast<double>(r.rule.min) ? r.rule.min : r.rule.max) : default_text();
        // LimitInMemory corrects only the loaded text and leaves the file as it was, so the same
        // correction is logged at each load.
        const bool write_back = r.rule.out_of_range == OutOfRange::Limit || r.rule.out_of_range == OutOfRange::Default;
        Diag_Log(DiagEvent::Settings, Where(r) + " holds \"" + stored + "\", outside " + Whole_Text(r.rule.min) +
                                          " to " + Whole_Text(r.rule.max) + "; " + text + " is used" +
                                          (write_back ? " and written" : ""));
        if (write_back) writes.push_back({r.section, r.key, text});
        break;
      }
      case SettingKind::OneOf:
        // An empty value is kept, as with numbers. Under Keep an unknown word is kept too, without
        // a log entry.
        if (!stored.empty() && !Is_Word_Of(r.rule, stored) && r.rule.out_of_range != OutOfRange::Keep) {
          text = default_text();
          const bool write_back = r.rule.out_of_range == OutOfRange::Default;
          Diag_Log(DiagEvent::Settings, Where(r) + " holds \"" + stored + "\", not a word it knows; " + text +
                                            " is used" + (write_back ? " and written" : ""));
          if (write_back) writes.push_back({r.section, r.key, text});
        }
        break;
      case SettingKind::Text:
      case SettingKind::Flag:
        break;
    }
    out.texts[i] = std::move(text);
  }
  // Cleared first, so that an error left over from an earlier call is not logged as the reason for
  // a failed write.
  errno = 0;
  if (!writes.empty() && !Write_Ini_Strings(file, writes))
    Diag_Log(DiagEvent::Settings, "the defaults of " + std::string(group) + " could not be written to " +
                                      file.filename().string() + ": " + System_Reason(errno));
  return out;
}

bool Save_Setting_Texts(const std::filesystem::path& file, const std::vector<const SettingKey*>& rows,
                        const std::vector<std::string>& texts) {
  std::vector<IniKeyDefault> entries;
  // Ends at the shorter of the two lists, so rows without a text are not written.
  for (size_t i = 0; i < rows.size() && i < texts.size(); ++i) {
    const SettingKey& r = *rows[i];
    std::string text = texts[i];
    // A text already sealed is stored as it is, since sealing it again would need two openings to
    // get the secret back. An empty text stays empty and clears the key.
    if (r.rule.kind == SettingKind::Sealed && !text.empty() && !Is_Sealed(text)) {
      auto sealed = Seal_Secret(text);
      if (!sealed) continue;  // never stored in the clear
      text = *sealed;
    }
    if (r.rule.kind == SettingKind::Hashed && !text.empty() && !Is_Hashed(text)) {
      auto hashed = Hash_Password(text);
      if (!hashed) continue;
      text = *hashed;
    }
    entries.push_back({r.section, r.key, std::move(text)});
  }
  if (entries.empty()) return true;
  return Write_Ini_Strings(file, entries);
}

std::string Load_Setting(const SettingKey& row, const std::filesystem::path& file) {
  // A single row still follows its presence key, and this call can write a default or a correction
  // to the file. A refused value comes back as an empty text.
  const SettingTexts loaded = Load_Setting_Texts(file, {&row}, "[" + row.section + "] " + row.key);
  return loaded.texts.front().value_or(std::string());
}

std::string Stored_Setting(const SettingKey& row, const std::filesystem::path& file) {
  const std::optional<IniSnapshot> snap = Read_Settings_File(file);
  // Shows what the file holds, with no default, rule or write; a missing key and a file that is
  // not read both give an empty text.
  return snap ? Trim_Blanks(snap->Get(row.section, row.key, "")) : std::string();
}

std::string Setting_Default(const SettingKey& row, const std::filesystem::path& file) {
  // Reads the file because default_from may work the default out from other keys.
  return Default_Of(row, Read_Settings_File(file).value_or(IniSnapshot{}));
}

bool Save_Setting(const SettingKey& row, std::string_view text, const std::filesystem::path& file) {
  return Save_Setting_Texts(file, {&row}, {std::string(text)});
}

bool Save_Setting_If_Changed(const SettingKey& row, std::string_view text, const std::filesystem::path& file) {
  const std::string want = Trim_Blanks(text);
  // The fallback differs from any wanted text, so a missing key is created even when the wanted
  // value is empty. A secret given in the clear does not equal its sealed or hashed form and is
  // written each time.
  if (const auto snap = Read_Settings_File(file); snap && snap->Get(row.section, row.key, kMissingKey) == want)
    return true;
  return Save_Setting(row, want, file);
}

}  // namespace ovira
