#pragma once
// A directory for the Summary department lists: the root, departments three
// levels below Sales, a sibling whose name begins like Sales, and
// extensions with and without names. The Thai paths and names differ from
// the English ones, so a run that reads the wrong language finds nothing.
#include <string>
#include <utility>

#include "main/intake/extension_lookup.h"
#include "main/reports/engine/report_run.h"

namespace ovira::test {

inline const std::string kSales = "[ PABX ]\\[ Sales ]";
inline const std::string kNight = kSales + "\\[ Night ]";
inline const std::string kLate = kNight + "\\[ Late ]";
inline const std::string kSalesEast = "[ PABX ]\\[ Sales East ]";
inline const std::string kSalesThai = "[ PABX ]\\[ ฝ่ายขาย ]";
inline const std::string kNightThai = kSalesThai + "\\[ กะดึก ]";
inline const std::string kLateThai = kNightThai + "\\[ ดึกมาก ]";

inline ExtensionRow Directory_Row(const std::string& type, const std::string& number, const std::string& name_eng,
                                  const std::string& path_eng, const std::string& name_thai = {},
                                  const std::string& path_thai = {}) {
  ExtensionRow r{};
  r[kExtColType - 1] = type;
  r[kExtColExtNumber - 1] = number;
  r[kExtColNameEng - 1] = name_eng;
  r[kExtColNameThai - 1] = name_thai;
  r[kExtColInnerFullPathEng - 1] = path_eng;
  r[kExtColInnerFullPathThai - 1] = path_thai;
  return r;
}

// The Thai path a call of this directory carries for an English path:
// its department's Thai path in front of what follows the department.
inline std::string Thai_Path_Of(const std::string& english) {
  const std::string east = "[ PABX ]\\[ ฝ่ายขายตะวันออก ]";
  for (const auto& [eng, thai] : {std::pair{kLate, kLateThai}, std::pair{kNight, kNightThai},
                                  std::pair{kSalesEast, east}, std::pair{kSales, kSalesThai}})
    if (english == eng || english.starts_with(eng + "\\")) return thai + english.substr(eng.size());
  return english;
}

// Fills `directory` and points `inputs` at it, with the department rows.
inline void Fill_Sales_Directory(DirectoryTables& directory, ReportInputs& inputs) {
  auto ext = [&](const char* type, const char* number, const char* name, const std::string& dep, const char* thai,
                 const std::string& dep_thai) {
    directory.extensions.rows.push_back(Directory_Row(type, number, name, dep + "\\" + number, thai,
                                                      dep_thai + "\\" + number));
  };
  // Table order is not path order.
  ext("Ext", "< 102 >", "  Desk ", kSales, "โต๊ะ", kSalesThai);
  ext("EXT ", "< 101 >", "", kSales, "", kSalesThai);
  ext("ext", "< 103 >", "Guard", kNight, "ยาม", kNightThai);
  ext("Ext", "< 104 >", "", kLate, "", kLateThai);
  ext("Ext", "< 105 >", "Tab\tName\r\n", kSalesEast, "", "[ PABX ]\\[ ฝ่ายขายตะวันออก ]");
  ext("Ext", "", "No number", kSales, "", kSalesThai);
  inputs.directory = &directory;
  inputs.department_rows = {
      Directory_Row("HOT", "", "", "[ PABX ]", "", "[ PABX ]"),
      Directory_Row("Dep", "", "", kLate, "", kLateThai),
      Directory_Row("Dep", "", "", kSales, "", kSalesThai),
      Directory_Row("dep", "", "", kSalesEast, "", "[ PABX ]\\[ ฝ่ายขายตะวันออก ]"),
      Directory_Row("Dep", "", "", kNight, "", kNightThai),
  };
}

}  // namespace ovira::test
