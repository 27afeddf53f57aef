/*
 * Describes the layouts of the directory, month and summary databases as plain data: tables,
 * columns, starting rows and indexes. The field-name lists feed the builders in the unnamed
 * namespace, and the schema accessors near the end keep what those builders return. Each list and
 * schema is a function-local static, made on the first call and handed out by const reference, so
 * callers share one unchanging copy and need no set-up order. The summary kind helpers choose the
 * layout and index key for each summary schema. No database is opened or changed here.
 */
#include "main/store/schemas.h"

namespace ovira {

namespace {

// N is deduced from the name array, so the columns follow the list's length and order. Each one is
// Text without a default value.
template <size_t N>
std::vector<ColumnDef> Text_Columns(const std::array<std::string, N>& names) {
  std::vector<ColumnDef> cols;
  cols.reserve(N);
  for (const auto& n : names) cols.push_back({n, ColumnType::Text, std::nullopt});
  return cols;
}

DatabaseSchema Build_Directory_Schema() {
  DatabaseSchema s;
  s.name = "DataPhone";
  s.version = 1;
  TableDef ext{std::string(kDataExtensionTable), Text_Columns(Extension_Field_Names()), {}};
  // The root of the department tree.
  ext.seed_rows.push_back({{"Type", "HOT"}, {"InnerFullPathThai", "[ PABX ]"}, {"InnerFullPathEng", "[ PABX ]"}});
  TableDef trk{std::string(kDataTrunkTable), Text_Columns(Trunk_Field_Names()), {}};
  // The root of the trunk tree.
  trk.seed_rows.push_back({{"Type", "HOT"}, {"PortName", "[ PABX ]"}});
  s.tables.push_back(std::move(ext));
  s.tables.push_back(std::move(trk));
  return s;
}

DatabaseSchema Build_Month_Schema() {
  DatabaseSchema s;
  s.name = "Report";
  // 2: the calls' date and time index.
  s.version = 2;
  TableDef data{std::string(kDataTable), {}, {}};
  for (const auto& n : Data_Field_Names()) {
    // Matched by exact spelling: renaming either field in Data_Field_Names alone would silently
    // make its column Text. The other fields stay Text, even those such as Total and Charge.
    const bool number = n == "Date" || n == "LongTime";
    data.columns.push_back({n, number ? ColumnType::Integer : ColumnType::Text, std::nullopt});
  }
  s.tables.push_back(std::move(data));
  s.indexes.push_back({std::string(kCallTimeIndex), std::string(kDataTable), {"Date", "LongTime"}});
  return s;
}

// A non-empty `third_key` must name a column of the table, and Hour and Day exist only with
// `hour_layout`. For HDep the table gets Date, Item, Hour, Day and then the value columns, and the
// key is Date, Item, Hour.
DatabaseSchema Build_Summary_Schema(bool hour_layout, std::string_view third_key, std::string name) {
  DatabaseSchema s;
  s.name = std::move(name);
  s.version = 1;
  TableDef data{std::string(kDataTable), {}, {}};
  data.columns.push_back({"Date", ColumnType::Integer, std::nullopt});
  data.columns.push_back({"Item", ColumnType::Text, std::nullopt});
  // Both columns are added whichever of them is the third key, so HDep and WDep files differ in
  // their index and not in their columns.
  if (hour_layout) {
    data.columns.push_back({"Hour", ColumnType::Text, std::nullopt});
    data.columns.push_back({"Day", ColumnType::Text, std::nullopt});
  }
  // A value column that nothing has written reads "-", which counts as zero.
  for (const auto& n : Summary_Value_Columns()) data.columns.push_back({n, ColumnType::Text, std::string("-")});
  s.tables.push_back(std::move(data));
  // The highest [Data] rowid of the month file that the sums hold. A new
  // file holds none, so whoever writes it first sums the whole month. A file
  // made before the mark existed has no such table (the version stays 1, so
  // no migration adds one with a wrong 0): the store reads it as caught up.
  TableDef mark{std::string(kSummaryMarkTable), {}, {}};
  mark.columns.push_back({"Name", ColumnType::Text, std::nullopt});
  mark.columns.push_back({"Value", ColumnType::Integer, std::nullopt});
  mark.seed_rows.push_back({{"Name", "Data"}, {"Value", "0"}});
  s.tables.push_back(std::move(mark));
  IndexDef key{std::string(kSummaryKeyIndex), std::string(kDataTable), {"Date", "Item"}};
  if (!third_key.empty()) key.columns.emplace_back(third_key);
  s.indexes.push_back(std::move(key));
  return s;
}

}  // namespace

std::vector<std::string> TableDef::Column_Names() const {
  std::vector<std::string> out;
  out.reserve(columns.size());
  for (const auto& c : columns) out.push_back(c.name);
  return out;
}

// Compares names exactly, case included, and answers null when no table matches. The pointer leads
// into `tables`, so it holds only while that vector is neither changed nor destroyed.
const TableDef* DatabaseSchema::Find_Table(std::string_view table) const {
  for (const auto& t : tables)
    if (t.name == table) return &t;
  return nullptr;
}

const std::array<std::string, kExtensionFieldCount>& Extension_Field_Names() {
  static const std::array<std::string, kExtensionFieldCount> names = {
      "Type",      "ExtNumber",    "RoomNumber", "NameThai",  "NameEng",    "InnerThai",        "InnerEng",
      "InnerFullPathThai", "InnerFullPathEng", "AuthorizeCode", "TypeExt", "InternalSet", "IncommingSet",
      "LocalSet",  "MobileSet",    "LongDxSet",  "InternationalSet", "TielineSet", "TelnetSet"};
  return names;
}

const std::array<std::string, kTrunkFieldCount>& Trunk_Field_Names() {
  static const std::array<std::string, kTrunkFieldCount> names = [] {
    std::array<std::string, kTrunkFieldCount> n;
    const char* head[] = {"Type",    "Inner",         "PortName",    "PortNumber", "ZoneCode",
                          "Address", "NoLineReverse", "LineReverse", "TieLine",    "TelNet"};
    const char* stems[] = {"PreNumber", "ZoneCode", "PreCutNumber", "Internal", "Outgoing", "TieLine", "TelNet"};
    size_t i = 0;
    for (const char* h : head) n[i++] = h;
    // Each group adds the seven stems behind its own letter, after the ten head names. Stem k of
    // group g lands at 10 + 7 * g + k: g = 1, k = 2 gives n[19], "bPreCutNumber". kTrunkFieldCount
    // must therefore equal 10 + 7 * kTrunkRuleGroups, or the array is overrun or left with empty
    // names.
    for (int g = 0; g < kTrunkRuleGroups; ++g)
      for (const char* st : stems) n[i++] = std::string(1, static_cast<char>('a' + g)) + st;
    return n;
  }();
  return names;
}

const std::array<std::string, kDataFieldCount>& Data_Field_Names() {
  static const std::array<std::string, kDataFieldCount> names = {
      "Show",        "Space",           "User",       "DialNumber",    "Date",           "LongTime",
      "time",        "Authorize",       "Start",      "Extension",     "Next",           "Trunk",
      "LongMin",     "Min",             "Charge",     "Rate",          "Total",          "status",
      "Destination", "DestinationGroup", "Department", "Destype",      "StatusThai",     "StatusEnglish",
      "DestinationThai", "DestinationEnglish", "DepThai", "DepEnglish", "NameThai",      "NameEnglish",
      "DialCode"};
  return names;
}

const std::array<std::string, 8>& Summary_Stems() {
  static const std::array<std::string, 8> stems = {"Intenal", "Incoming", "Local", "Mobile",
                                                   "Long",    "Over",     "Tie",   "Net"};
  return stems;
}

const std::array<std::string, kSummaryValueColumnCount>& Summary_Value_Columns() {
  static const std::array<std::string, kSummaryValueColumnCount> cols = [] {
    std::array<std::string, kSummaryValueColumnCount> c;
    size_t i = 0;
    // Four columns per stem: the bare name, then the C, T and M forms. Stem s starts at 4 * s, so
    // Mobile (s = 3) is at 12 and CMobile at 13. The eight stems fill 32 slots, which
    // kSummaryValueColumnCount has to match.
    for (const auto& s : Summary_Stems()) {
      c[i++] = s;
      c[i++] = "C" + s;
      c[i++] = "T" + s;
      c[i++] = "M" + s;
    }
    return c;
  }();
  return cols;
}

std::string_view Summary_Kind_Name(SummaryKind kind) {
  switch (kind) {
    case SummaryKind::DExt: return "DExt";
    case SummaryKind::DDep: return "DDep";
    case SummaryKind::MExt: return "MExt";
    case SummaryKind::MDep: return "MDep";
    case SummaryKind::HDep: return "HDep";
    case SummaryKind::WDep: return "WDep";
  }
  // Reached only by a value outside the listed kinds.
  return "";
}

bool Summary_Is_Daily(SummaryKind kind) { return kind == SummaryKind::DExt || kind == SummaryKind::DDep; }

bool Summary_Has_Hour_Layout(SummaryKind kind) { return kind == SummaryKind::HDep || kind == SummaryKind::WDep; }

// The answer must match a column name of the hour layout, since it goes into the index as it is.
// Empty leaves the key at Date and Item.
std::string_view Summary_Third_Key(SummaryKind kind) {
  if (kind == SummaryKind::HDep) return "Hour";
  if (kind == SummaryKind::WDep) return "Day";
  return "";
}

bool Summary_Kind_Built(const SummaryBuildSwitches& sw, SummaryKind kind) {
  // The master switch overrides the others: while it is off, no kind is built, whatever its own
  // switch says.
  if (!sw.bMaster) return false;
  switch (kind) {
    case SummaryKind::DExt: return sw.bDExt;
    case SummaryKind::DDep: return sw.bDDep;
    case SummaryKind::MExt: return sw.bMExt;
    case SummaryKind::MDep: return sw.bMDep;
    case SummaryKind::HDep: return sw.bHDep;
    case SummaryKind::WDep: return sw.bWDep;
  }
  return false;
}

const DatabaseSchema& Directory_Schema() {
  static const DatabaseSchema s = Build_Directory_Schema();
  return s;
}

const DatabaseSchema& Month_Schema() {
  static const DatabaseSchema s = Build_Month_Schema();
  return s;
}

const DatabaseSchema& Summary_Schema(SummaryKind kind) {
  // One layout per kind so that a file names its kind in messages; the
  // day/month kinds share the action layout, HDep and WDep the hour layout.
  static const std::array<DatabaseSchema, 6> all = [] {
    std::array<DatabaseSchema, 6> a;
    for (size_t i = 0; i < kSummaryKinds.size(); ++i)
      a[i] = Build_Summary_Schema(Summary_Has_Hour_Layout(kSummaryKinds[i]), Summary_Third_Key(kSummaryKinds[i]),
                                  std::string(Summary_Kind_Name(kSummaryKinds[i])));
    return a;
  }();
  // The array was filled in kSummaryKinds order but is read by enum value, so that list must hold
  // the kinds in enum order, counting from 0. Otherwise a kind would get another kind's name and
  // key. A new kind also needs a larger array than six.
  return all[static_cast<size_t>(kind)];
}

}  // namespace ovira
