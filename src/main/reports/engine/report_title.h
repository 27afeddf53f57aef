#pragma once
// The title of a report as its labels and captions show it, and the title
// of an extension item read from the directory.
#include <string>
#include <string_view>
#include <vector>

#include "shared/text.h"

namespace ovira {

// The title with every "[ PABX ]\[" (the root step of a department path)
// read as "[".
std::string Shown_Report_Title(std::string_view title);

// What the path lookup of an extension reads of one directory row. Whether
// the row is an extension row is the reader's to say: each reader has its
// own form of the type.
struct ExtensionPathRow {
  bool extension = false;
  std::string_view number;  // ExtNumber
  std::string_view path;    // the full path in the title's language
};

// How blank fields take part in the lookup. Count: a blank code finds an
// extension row whose number is blank, and a row without a path gives an
// empty title. Skip: a blank code finds nothing, and a row whose path is
// empty is passed over.
enum class ExtensionPathBlanks { Count, Skip };

// True when `row` is an extension row of `wanted` (a trimmed code) that
// gives a title.
bool Extension_Path_Matches(const ExtensionPathRow& row, std::string_view wanted, ExtensionPathBlanks blanks);

// The title of an extension item: the trimmed full path of the last
// extension row whose trimmed number is the trimmed code; `title` as it was
// when no row matches. `read(row)` gives the ExtensionPathRow of a row.
template <class Row, class Read>
std::string Extension_Path_Title(const std::vector<Row>& rows, std::string_view code, std::string title, Read read,
                                 ExtensionPathBlanks blanks) {
  const std::string wanted = Trim_Blanks(code);
  for (const Row& row : rows) {
    const ExtensionPathRow fields = read(row);
    if (Extension_Path_Matches(fields, wanted, blanks)) title = Trim_Blanks(fields.path);
  }
  return title;
}

}  // namespace ovira
