/*
 * Reads the extension directory once and lays it out as a flat list of text rows, grouped by
 * department. The read splits the records into department paths and extension lines; both are
 * sorted, and each department then finds its own extensions by a binary search on the path. Rows
 * are collected raw under a row limit, and the display rules are applied in a last pass. A failure
 * on the way gives an empty list with the reason.
 */
#include "main/startup/property_list.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "main/intake/directory_tables.h"
#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/department_names.h"
#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Fields of DataExtension (0-based in an ExtensionRow).
constexpr size_t kType = 0, kExtNumber = 1, kRoomNumber = 2, kNameThai = 3, kFullPathThai = 7, kFullPathEng = 8,
                 kAuthorizeCode = 9, kTypeExt = 10, kInternalSet = 11;

// The 14 values of one extension in list order; what the sorted list of
// extension lines keeps together by department.
struct ExtensionLine {
  std::string full_path;  // department path + "\< number >"
  std::array<std::string, kPropertyColumnCount + 1> slot{};  // 1..14
};

constexpr std::string_view kRootPrefix = "[ PABX ]\\";

// Removes the prefix wherever it occurs, not just in front, so "[ PABX ]\Sales" becomes "Sales".
// Each round shortens the text, so the loop ends.
std::string Without_Root_Prefix(std::string path) {
  for (size_t at; (at = path.find(kRootPrefix)) != std::string::npos;) path.erase(at, kRootPrefix.size());
  return path;
}

struct HeadingTitles {
  std::string_view english, thai;
};
constexpr HeadingTitles kHeading[kPropertyColumnCount + 1] = {
    {"", ""},
    {"", ""},
    {"Name", "ชื่อเจ้าของ"},
    {"Number", "หมายเลข"},
    {"Code", "Code"},
    {"Status", "สถานะ"},
    {"Room", "ห้องเลขที่"},
    {"Internal", "โทรภายใน"},
    {"Incoming", "โทรเข้า"},
    {"Local", "ในพื้นที่"},
    {"Mobile", "มือถือ"},
    {"Long Dx", "ต่างจังหวัด"},
    {"Inter", "ต่างประเทศ"},
    {"Tie Line", "Tie Line"},
    {"Telnet", "Telnet"},
};

// Checked before adding, so exactly kPropertyRowLimit rows still fit. The exception is caught in
// Build_Property_List, which turns it into a failed build.
void Store(std::vector<PropertyRow>& rows, PropertyRow row) {
  if (static_cast<int>(rows.size()) >= kPropertyRowLimit) throw std::runtime_error("more than 20,000 rows");
  rows.push_back(std::move(row));
}

}  // namespace

const std::array<std::string_view, kPropertyColumnCount + 1>& Property_Column_Titles() {
  static const std::array<std::string_view, kPropertyColumnCount + 1> titles = {
      "", "", "Name", "Extension", "Autorize", "Type", "Room", "Internal", "Incoming",
      "Local", "Mobile", "LongDx", "Inter", "Tieline", "Telnet"};
  return titles;
}

// Leaves columns 2 (name) and 5 (type) uncentred among the titled ones.
bool Property_Column_Centred(int n) { return n == 3 || n == 4 || n >= 6; }

PropertyRow Shown_Property_Row(PropertyRow row) {
  if (row[5] == "Opr" || row[5] == "Ext") row[6] = "-";
  for (int c = 7; c <= kPropertyColumnCount; ++c)
    if (row[static_cast<size_t>(c)] == "0") row[static_cast<size_t>(c)] = "-";
  return row;
}

PropertyListBuild Build_Property_List(SQLite::Database& db, std::string_view str_Language, bool administrator) {
  PropertyListBuild out;
  const bool thai = str_Language == "Thai";
  try {
    std::vector<std::string> departments;
    // The English edition names a department by its English path where it
    // has one; its extensions are found under its Thai path.
    DepartmentNames names(std::vector<ExtensionRow>{}, str_Language);
    std::vector<ExtensionLine> extensions;
    // The fixed read order, together with the stable sort below, keeps lines with equal paths in
    // rowid order.
    SQLite::Statement q(db, Select_Extension_Fields_Sql() + " ORDER BY rowid");
    while (q.executeStep()) {
      const ExtensionRow r = Read_Extension_Row(q);  // trimmed, NULL as empty
      // Any record whose type is not "Ext" is taken as a department. This is another field than
      // kTypeExt, which holds the kind shown in column 5.
      if (r[kType] != "Ext") {
        departments.push_back(r[kFullPathThai]);
        names.Add(r[kFullPathThai], r[kFullPathEng]);
        continue;
      }
      ExtensionLine line;
      line.full_path = r[kFullPathThai];
      line.slot[1] = r[kFullPathThai];
      line.slot[2] = r[kNameThai];
      line.slot[3] = r[kExtNumber];
      line.slot[4] = Shown_Account_Code(r[kAuthorizeCode], administrator, r[kNameThai]);
      line.slot[5] = r[kTypeExt];
      line.slot[6] = r[kRoomNumber];
      // Eight neighbouring fields, 11 to 18 of the record, fill columns 7 (Internal) to 14
      // (Telnet).
      for (size_t k = 0; k < 8; ++k) line.slot[7 + k] = r[kInternalSet + k];
      extensions.push_back(std::move(line));
    }
    // Plain text order keeps the lines of one department together.
    std::sort(departments.begin(), departments.end());
    std::stable_sort(extensions.begin(), extensions.end(),
                     [](const ExtensionLine& a, const ExtensionLine& b) { return a.full_path < b.full_path; });

    std::vector<PropertyRow> rows;
    // Two empty rows open and close the list, and one follows each department. A single department
    // with two extensions gives 2 + 1 name + 1 heading + 2 + 1 + 2 = 9 rows.
    Store(rows, {});
    Store(rows, {});
    for (const std::string& dep : departments) {
      PropertyRow dep_row{};
      dep_row[2] = Without_Root_Prefix(names.Shown(dep));
      Store(rows, dep_row);
      // Only the extensions directly below: "<path>\<" then the number.
      const std::string prefix = dep + "\\<";
      // Needs the sort above: lines sharing a prefix then stand side by side, so the scan can stop
      // at the first that differs. For "Sales" the prefix "Sales\<" takes "Sales\< 201 >" but not
      // "Sales\North\< 305 >", which belongs to the lower department.
      auto it = std::lower_bound(extensions.begin(), extensions.end(), prefix,
                                 [](const ExtensionLine& e, const std::string& p) { return e.full_path < p; });
      // The heading waits for the first extension, so a department without any shows only its
      // name.
      bool heading = false;
      for (; it != extensions.end() && it->full_path.starts_with(prefix); ++it) {
        if (!heading) {
          PropertyRow h{};
          for (int c = 2; c <= kPropertyColumnCount; ++c)
            h[static_cast<size_t>(c)] = std::string(thai ? kHeading[c].thai : kHeading[c].english);
          Store(rows, h);
          heading = true;
        }
        PropertyRow e{};
        // Starts at 2: slot 1 holds the full path, which is left out of the row.
        for (int c = 2; c <= kPropertyColumnCount; ++c) e[static_cast<size_t>(c)] = it->slot[static_cast<size_t>(c)];
        Store(rows, e);
      }
      Store(rows, {});
    }
    Store(rows, {});
    Store(rows, {});
    out.rows.reserve(rows.size());
    for (auto& r : rows) out.rows.push_back(Shown_Property_Row(std::move(r)));
  } catch (const std::exception& e) {
    out.ok = false;
    // Drops rows already moved over, so a failed build never carries part of a list.
    out.rows.clear();
    out.error = e.what();
    Diag_Log(DiagEvent::Directory, std::string("property list not built: ") + e.what());
  }
  return out;
}

}  // namespace ovira
