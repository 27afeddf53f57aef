#pragma once
// Reads a written .xlsx back for a test: the texts of its cells by reference
// ("B4"), through `unzip -p` (the shared strings hold the texts; the sheet
// holds their indexes).
#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/folder_files.h"

namespace ovira::test {

inline std::string Unzip_Member(const std::filesystem::path& file, const std::string& member) {
  QProcess p;
  p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), QString::fromStdString(file.string()),
                                    QString::fromStdString(member)});
  p.waitForFinished(10000);
  return p.readAllStandardOutput().toStdString();
}

inline std::string Xml_Unescape(std::string s) {
  const std::pair<const char*, const char*> map[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                                     {"&apos;", "'"}, {"_x000D_", "\r"}, {"&amp;", "&"}};
  for (auto [from, to] : map)
    for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::string(from).size(), to);
  return s;
}

// Cell reference -> text, for every string cell of the first sheet.
inline std::map<std::string, std::string> Xlsx_Cells(const std::filesystem::path& file) {
  std::vector<std::string> strings;
  const std::string shared = Unzip_Member(file, "xl/sharedStrings.xml");
  const std::regex si(R"(<si><t(?: [^>]*)?>([^<]*)</t></si>)");
  for (auto it = std::sregex_iterator(shared.begin(), shared.end(), si); it != std::sregex_iterator(); ++it)
    strings.push_back(Xml_Unescape((*it)[1]));
  std::map<std::string, std::string> cells;
  const std::string sheet = Unzip_Member(file, "xl/worksheets/sheet1.xml");
  const std::regex c(R"re(<c r="([A-Z]+[0-9]+)"[^>]*t="s"[^>]*><v>([0-9]+)</v></c>)re");
  for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), c); it != std::sregex_iterator(); ++it) {
    const size_t i = std::stoul((*it)[2]);
    cells[(*it)[1]] = i < strings.size() ? strings[i] : "<bad index>";
  }
  return cells;
}

}  // namespace ovira::test
