/*
 * Converts a site's stored code text to tabbed list lines and back, and sets up a SortedListEditor
 * on top of the two conversions. The editor gets two callbacks: take checks one typed entry and
 * adds its line, and store writes the whole list to memory and then to the file. Both hold the
 * SiteCodeEditor's address, so it must stay in place while its editor is in use.
 */
#include "main/sites/site_codes.h"

#include "platform/ini_file.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

namespace {

// These characters mark the field and entry borders in the stored text or the list line, so a
// field holding one would be split wrongly when read back.
constexpr std::string_view kSeparators = "|=/\t";

// A missing box counts as an empty one, so a short list of typed fields is accepted.
std::string Field(const std::vector<std::string>& typed, size_t i) {
  return i < typed.size() ? Trim_Blanks(typed[i]) : std::string();
}

}  // namespace

std::string Site_Code_Line(std::string_view code, std::string_view ext_add, std::string_view trunk_add) {
  std::string line = "\t";
  line.append(code).append("\t").append(ext_add).append("\t").append(trunk_add);
  return line;
}

std::vector<std::string> Site_Code_Lines(std::string_view stored) {
  const std::string text = Trim_Blanks(stored);
  std::vector<std::string> lines;
  std::string line;
  std::string part;
  // Each separator closes the part gathered so far. "12=5/9|7=3/4" gives tab 12 tab 5 tab 9 at the
  // "|", then starts again with 7.
  for (char c : text) {
    if (c == '=') {
      line = "\t" + part;
    } else if (c == '/') {
      line += "\t" + part;
    } else if (c == '|') {
      line += "\t" + part;
      lines.push_back(line);
      line.clear();
    } else {
      part += c;
      continue;
    }
    part.clear();
  }
  // The last entry has no "|" behind it, so it is added here.
  if (!text.empty()) lines.push_back(line + "\t" + part);
  return lines;
}

std::string Site_Code_Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    std::string part;
    int tabs = 0;
    for (char c : line) {
      if (c != '\t') {
        part += c;
        continue;
      }
      // The first tab opens a line, the second ends the code and the third ends the extension add
      // code; what follows is the trunk add code. Tab 12 tab 5 tab 9 becomes "12=5/9".
      ++tabs;
      if (tabs == 1 && !text.empty()) text += "|";
      if (tabs == 2) text += part + "=";
      if (tabs == 3) text += part + "/";
      part.clear();
    }
    text += part;
  }
  return text;
}

std::vector<std::string> Site_Code_Cells(std::string_view line) {
  std::vector<std::string> cells = Split_Text(line, "\t");
  // The line's opening tab yields an empty first cell; without dropping it the code would not be
  // cell 0.
  if (!cells.empty() && cells.front().empty() && !line.empty() && line.front() == '\t') cells.erase(cells.begin());
  // Callers can index three cells whatever the line held: missing ones are empty, extra ones are
  // cut.
  cells.resize(3);
  return cells;
}

SiteCodeEditor::SiteCodeEditor(SiteSettings& sites, int site) : sites_(sites), site_(site) {
  SortedListRules rules;
  rules.file_name = "Configuration.ini";
  rules.limit = kSiteCodeEntries;
  rules.click_ends_entry = true;
  rules.stored_on_save = true;
  rules.take = [this](const std::vector<std::string>& typed, const AddListLine& add) {
    refusal_.clear();
    const std::string code = Field(typed, 0);
    const std::string ext = Field(typed, 1);
    const std::string trunk = Field(typed, 2);
    if (code.empty()) return true;
    for (const std::string* f : {&code, &ext, &trunk}) {
      if (f->find_first_of(kSeparators) != std::string::npos) {
        refusal_ = "A code and its add codes cannot hold \"|\", \"=\", \"/\" or a tab.";
        return false;
      }
    }
    if (editor_->Count() >= static_cast<size_t>(kSiteCodeEntries)) {
      refusal_ = "The list holds " + std::to_string(kSiteCodeEntries) + " codes, the most a site keeps.";
      return false;
    }
    const std::string line = Site_Code_Line(code, ext, trunk);
    // The limit applies to the whole stored text, separators included, so it is measured on a copy
    // with the new line added.
    std::vector<std::string> after = editor_->lines();
    after.push_back(line);
    if (Char_Count(Site_Code_Text(after)) > kIniValueMax) {
      refusal_ = "The list would be longer than " + std::to_string(kIniValueMax) +
                 " characters, the most a setting holds.";
      return false;
    }
    add(line);
    return true;
  };
  rules.store = [this](const std::vector<std::string>& lines) {
    const std::string text = Site_Code_Text(lines);
    // Memory takes the list before the write, so it holds the new codes even when Ini_Put fails.
    sites_.str_Site_Add_MultiCodeSite_Number[static_cast<size_t>(site_)] = text;
    return Ini_Put(Configuration_Ini(), "Corvex" + std::to_string(site_), "Add_MultiCodeSite_Number", text);
  };
  editor_ = std::make_unique<SortedListEditor>(std::move(rules));
  std::vector<std::string> lines =
      Site_Code_Lines(sites_.str_Site_Add_MultiCodeSite_Number[static_cast<size_t>(site_)]);
  std::vector<std::string> left_out;
  // Entries past the limit do not go into Fill; they are handed over through Set_Left_Out instead.
  if (lines.size() > static_cast<size_t>(kSiteCodeEntries)) {
    left_out.assign(lines.begin() + kSiteCodeEntries, lines.end());
    lines.resize(static_cast<size_t>(kSiteCodeEntries));
  }
  editor_->Fill(lines);
  editor_->Set_Left_Out(std::move(left_out));
}

}  // namespace ovira
