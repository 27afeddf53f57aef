/*
 * Keeps the fixed menu captions and button tool tips in Thai and English, and copies one language
 * at a time into the run state's Main_Texts map, keyed by control name. Set_Main_Texts picks the
 * language, Fill_Texts walks both tables, and Main_Text reads single entries back. The tables are
 * also handed out as spans, which carry what the map lacks: order, parents, separators and
 * shortcuts. No control is touched here, so after a language switch the texts have to be read from
 * the map again to become visible.
 */
#include "main/startup/main_texts.h"

#include <array>

#include "main/startup/work_modes.h"

namespace ovira {
namespace {

// Entries with one caption show it in both languages. Every caption begins
// with one blank; " Screen && Print" shows one ampersand in a menu.
constexpr std::array<MainMenuEntry, 50> kMenuTree{{
    {"MnuManagement", "", " การแสดงและพิมพ์", " Screen && Print", ""},
    {"MnuTabreport", "MnuManagement", " รายงาน tab...", " Report tab...", ""},
    {"MnuTextreport", "MnuManagement", " รายงาน text...", " Report text...", ""},
    {"-", "MnuManagement", "", "", ""},
    {"MnuPrinting", "MnuManagement", " สั่งพิมพ์..", " Printing", ""},
    {"MnuPrintingPreview", "MnuManagement", " แสดงก่อนพิมพ์", " Print Preview", ""},
    {"MnuPrintingSetting", "MnuManagement", " กำหนดและติดตั้งครื่องพิมพ์", " Printing Setting", ""},
    {"-", "MnuManagement", "", "", ""},
    {"MnuFontOnScreen", "MnuManagement", " ตัวอักษร.. จอภาพ", " Font on Screen", ""},
    {"MnuFontOnPrint", "MnuManagement", " ตัวอักษร.. เครื่องพิมพ์", " Font on Printer", ""},
    {"-", "MnuManagement", "", "", ""},
    {"MnuExit", "MnuManagement", " ออกจากระบบ", " Exit", "Ctrl+X"},
    {"MnuSystem", "", " ควบคุมระบบ", " Configuration", ""},
    {"MnuLogon", "MnuSystem", " เข้ารหัสผู้ควบคุมระบบ", " Admin Login", "Ctrl+I"},
    {"MnuLogoff", "MnuSystem", " ออกจากรหัสผู้ควบคุมระบบ", " Admin Logout", "Ctrl+O"},
    {"-", "MnuSystem", "", "", ""},
    {"MnuChangePassword", "MnuSystem", " เปลี่ยนรหัสผู้ควบคุมระบบ", " Change Password", ""},
    {"MnuUserAccount", "MnuSystem", " User Account", " User Account", ""},
    {"-", "MnuSystem", "", "", ""},
    {"MnuConfigPort", "MnuSystem", " กำหนดแบบ PABX", " PABX Form", ""},
    {"MnuChangeExchange", "MnuSystem", " กำหนดพื้นที่การโทร", " Call Zone Setting", ""},
    {"MnuPabxName", "MnuSystem", " Change Name of PABX", " Change Name of PABX", ""},
    {"-", "MnuSystem", "", "", ""},
    {"MnuAutoSlip", "MnuSystem", " Auto Slip", " Auto Slip", ""},
    {"-", "MnuSystem", "", "", ""},
    {"MnuQEmail", "MnuSystem", " Q-Email", " Q-Email", ""},
    // The web and communication captions follow their state, not the language.
    {"MnuWebService", "MnuSystem", " Web Service", " Web Service", ""},
    {"MnuStartupPC", "MnuSystem", " Run at startup PC", " Run at startup PC", ""},
    {"-", "MnuSystem", "", "", ""},
    {"MnuMultiSite1", "MnuSystem", " Parameter Corvex - 1", " Parameter Corvex - 1", ""},
    {"MnuMultiSite2", "MnuSystem", " Parameter Corvex - 2", " Parameter Corvex - 2", ""},
    {"MnuMultiSite3", "MnuSystem", " Parameter Corvex - 3", " Parameter Corvex - 3", ""},
    {"MnuMultiSite4", "MnuSystem", " Parameter Corvex - 4", " Parameter Corvex - 4", ""},
    {"MnuMultiSite5", "MnuSystem", " Parameter Corvex - 5", " Parameter Corvex - 5", ""},
    {"MnuMultiSite6", "MnuSystem", " Parameter Corvex - 6", " Parameter Corvex - 6", ""},
    {"MnuMultiSite7", "MnuSystem", " Parameter Corvex - 7", " Parameter Corvex - 7", ""},
    {"MnuMultiSite8", "MnuSystem", " Parameter Corvex - 8", " Parameter Corvex - 8", ""},
    {"MnuMultiSite9", "MnuSystem", " Parameter Corvex - 9", " Parameter Corvex - 9", ""},
    {"-", "MnuSystem", "", "", ""},
    {"MnuShowComport", "MnuSystem", " Communication - ON", " Communication - ON", ""},
    {"MnuEdit", "", " เปลี่ยนแปลงข้อมูล", " Setting", ""},
    {"MnuCallShowAll", "MnuEdit", " กำหนดแสดงการโทร", " Calling Show", ""},
    {"-", "MnuEdit", "", "", ""},
    {"MnuChangeTimer", "MnuEdit", " กำหนดจับเวลาโทร", " Timer Setting", ""},
    {"MnuChangeRate", "MnuEdit", " กำหนดอัตราค่าบริการโทรศัพท์", " Service Rate", ""},
    {"-", "MnuEdit", "", "", ""},
    {"MnuReload", "MnuEdit", " อ่านข้อมูลมาวิเคราะห์ใหม่", " Reload Data", ""},
    {"MnuHelp", "", " กำหนดภาษา", " Language", ""},
    // The entry names the language it switches to.
    {"MnuChangeLaunguage", "MnuHelp", " English", " ภาษาไทย", ""},
}};

// Same row type as the menu, but parent and shortcut stay empty and the texts have no leading
// blank. The names share one map with the menu names, so a name used in both tables would lose its
// menu caption to the tip, which is written later.
constexpr std::array<MainMenuEntry, 10> kButtonTips{{
    {"CmdScanData", "", "แสดงการโทรล่าสุด", "Live calls", ""},
    {"CmdDetail", "", "รายงานค่าโทรรายครั้ง", "Billing report", ""},
    {"CmdAnarize", "", "วิเคราะห์การโทร", "Analysis report", ""},
    {"CmdSummary", "", "สรุปการโทร", "Summary report", ""},
    {"CmdTraffic", "", "ปริมาณการใช้สาย", "Traffic report", ""},
    {"CmdDepartment", "", "หน่วยงานและเบอร์ภายใน", "Departments and extensions", ""},
    {"CmdExtension", "", "เบอร์ภายใน", "Extensions", ""},
    {"CmdTrunk", "", "สายนอก", "Trunks and routes", ""},
    {"CmdProperty", "", "รายการคุณสมบัติเบอร์ภายใน", "Extension property list", ""},
    {"CmdSearch", "", "ค้นหาการโทร", "Find calls", ""},
}};

// Overwrites the entry of each named control and leaves other keys in the map alone. Whatever text
// stood under one of these names before the call is replaced, so calling it again with the other
// language needs no clearing first.
void Fill_Texts(MainRunState& run, bool thai) {
  // The two arrays differ in length and therefore in type; spans give them a common type for one
  // loop. Separators are skipped because they all share the name "-" and would fall together under
  // a single key.
  for (std::span<const MainMenuEntry> table : {std::span<const MainMenuEntry>(kMenuTree), std::span<const MainMenuEntry>(kButtonTips)})
    for (const MainMenuEntry& e : table)
      if (e.name != "-") run.Main_Texts[std::string(e.name)] = std::string(thai ? e.thai : e.english);
}

}  // namespace

// The span points into a constant table with static lifetime, so callers may keep it without
// copying.
std::span<const MainMenuEntry> Main_Menu_Tree() { return kMenuTree; }
std::span<const MainMenuEntry> Main_Button_Tips() { return kButtonTips; }

// Has to build the same wording as the MnuMultiSite rows of the menu table: site 3 gives "
// Parameter Corvex - 3", leading blank included. The number is not checked against a range.
std::string Multi_Site_Caption(int site) { return " Parameter Corvex - " + std::to_string(site); }

void Set_Main_Texts_English(MainRunState& run) { Fill_Texts(run, false); }
void Set_Main_Texts_Thai(MainRunState& run) { Fill_Texts(run, true); }

// The match is exact, including case: "Thai" selects Thai, while "THAI" or an empty word falls to
// English.
void Set_Main_Texts(MainRunState& run, std::string_view str_Language) {
  if (str_Language == "Thai")
    Set_Main_Texts_Thai(run);
  else
    Set_Main_Texts_English(run);
}

// Returns a copy, so the caller's text does not change when a later language switch refills the
// map.
std::string Main_Text(const MainRunState& run, std::string_view name) {
  const auto it = run.Main_Texts.find(name);
  // An unknown name gives an empty text and adds no entry. Separators are never filled in, so "-"
  // is not found through Fill_Texts either.
  return it == run.Main_Texts.end() ? std::string() : it->second;
}

}  // namespace ovira
