#pragma once
// An installation folder laid out the way scripts/build lays out its own,
// from the programs and the rate-table generator of this build. For test
// programs that know both folders (OVIRA_SOURCE_DIR, OVIRA_BINARY_DIR).
#include <QProcess>
#include <QString>
#include <filesystem>
#include <string>

namespace ovira::test {

// Empty on success, else the script's complaint.
inline std::string Lay_Out_Built_App(const std::filesystem::path& folder) {
  QProcess layout;
  layout.start(QString(OVIRA_SOURCE_DIR) + "/scripts/lay-out-app",
               {QString(OVIRA_BINARY_DIR), QString::fromStdString(folder.string())});
  if (!layout.waitForFinished(300000)) return "scripts/lay-out-app did not finish";
  if (layout.exitStatus() != QProcess::NormalExit || layout.exitCode() != 0)
    return "scripts/lay-out-app: " + layout.readAllStandardError().toStdString();
  return {};
}

}  // namespace ovira::test
