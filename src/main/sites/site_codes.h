#pragma once
// A site's list of account codes, each with an extension and a trunk add
// code, kept as one setting ("code=ext/trunk|code=ext/trunk|...") and edited
// on the sorted list editor, one line per code: a tab, the code, a tab, the
// extension add code, a tab, the trunk add code.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/sites.h"
#include "shared/sorted_list_editor.h"

namespace ovira {

// The list line of one code.
std::string Site_Code_Line(std::string_view code, std::string_view ext_add, std::string_view trunk_add);
// The lines of a stored text, in its order. A text ending with "|" gives a
// last line of a single tab; an empty text gives none.
std::vector<std::string> Site_Code_Lines(std::string_view text);
// The stored text of the lines, in their order: the inverse of the lines'
// reading and of the split Select_Site makes into SiteCodeTable.
std::string Site_Code_Text(const std::vector<std::string>& lines);
// The three fields of a line (code, extension add, trunk add).
std::vector<std::string> Site_Code_Cells(std::string_view line);

// The editor of site n's list: filled from memory, sorted, stored on Save
// into site n's entry and [Corvex<n>] Add_MultiCodeSite_Number. A code with
// an empty text is passed over. A code is refused, with the reason in
// refusal(), when a box holds "|", "=", "/" or a tab, when the list already
// holds kSiteCodeEntries codes, or when the stored text would grow past the
// 511 characters a setting holds.
class SiteCodeEditor {
 public:
  SiteCodeEditor(SiteSettings& sites, int site);

  SortedListEditor& editor() { return *editor_; }
  int site() const { return site_; }
  // Why the last code typed was refused; empty when it was not.
  const std::string& refusal() const { return refusal_; }

 private:
  SiteSettings& sites_;
  int site_;
  std::string refusal_;
  std::unique_ptr<SortedListEditor> editor_;
};

}  // namespace ovira
