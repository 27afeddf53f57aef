#include "main/reports/export/xlsx_export.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <unistd.h>
#include <xlsxwriter.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <regex>
#include <vector>
#include <system_error>

#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

// A name beside the target that no other writer of this process uses.
std::filesystem::path Temporary_Beside(const std::filesystem::path& file) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  return file.parent_path() / (".~" + file.stem().string() + "-" + std::to_string(::getpid()) + "-" +
                               std::to_string(stamp) + "-" + std::to_string(counter++) + ".xlsx");
}

void Remove_Quietly(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
}

}  // namespace

std::string Sheet_Cell_Text(const std::string& value, bool no_breaks) {
  if (value.empty()) return " ";
  if (!no_breaks || Trim_Blanks(value).empty()) return value;
  std::string out;
  for (char c : value)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

bool Write_Xlsx_File(const std::filesystem::path& file, std::string_view sheet_name, const SheetCells& cells) {
  const std::filesystem::path temp = Temporary_Beside(file);
  const std::string temp_name = temp.string();
  lxw_workbook* book = workbook_new(temp_name.c_str());
  if (!book) {
    Diag_Log(DiagEvent::Export, "spreadsheet not created: " + file.string());
    return false;
  }
  const std::string sheet(sheet_name);
  lxw_worksheet* ws = workbook_add_worksheet(book, sheet.empty() ? nullptr : sheet.c_str());
  bool ok = ws != nullptr;
  for (size_t r = 0; ok && r < cells.size(); ++r)
    for (size_t c = 0; ok && c < cells[r].size(); ++c) {
      if (cells[r][c].empty()) continue;
      ok = worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), cells[r][c].c_str(),
                                  nullptr) == LXW_NO_ERROR;
    }
  // The workbook is closed (and freed) on every path; only a clean close
  // leaves a whole file.
  const lxw_error closed = workbook_close(book);
  if (!ok || closed != LXW_NO_ERROR) {
    Remove_Quietly(temp);
    Diag_Log(DiagEvent::Export, "spreadsheet not written: " + file.string() + " (" +
                                    (closed != LXW_NO_ERROR ? lxw_strerror(closed) : "cell refused") + ")");
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    Remove_Quietly(temp);
    Diag_Log(DiagEvent::Export, "spreadsheet not written: " + file.string() + " (" + ec.message() + ")");
    return false;
  }
  return true;
}

SheetCells With_Numbered_Column_Names(const SheetCells& rows, int columns) {
  SheetCells out;
  out.reserve(rows.size() + 1);
  std::vector<std::string> names;
  for (int k = 1; k <= columns; ++k) names.push_back(std::to_string(k));
  out.push_back(std::move(names));
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

DesktopOpener Command_Desktop_Opener(std::string program, int wait_ms) {
  return [program = std::move(program), wait_ms](const std::filesystem::path& file) {
    // Openers still running when the wait ended; kept (and reachable) until
    // a later call finds them ended.
    static auto* running = new std::vector<std::unique_ptr<QProcess>>;
    std::erase_if(*running, [](const auto& p) { return p->state() == QProcess::NotRunning || p->waitForFinished(0); });
    auto p = std::make_unique<QProcess>();
    p->setProgram(QString::fromStdString(program));
    p->setArguments({QString::fromStdString(file.string())});
    p->start();
    if (!p->waitForStarted(wait_ms)) {
      Diag_Log(DiagEvent::Export, "desktop opener did not start: " + program);
      return false;
    }
    if (!p->waitForFinished(wait_ms)) {
      running->push_back(std::move(p));
      return true;
    }
    const bool ok = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    if (!ok)
      Diag_Log(DiagEvent::Export, "desktop opener " + program + " failed (status " + std::to_string(p->exitCode()) +
                                      ") for " + file.string());
    return ok;
  };
}

DesktopOpener Default_Desktop_Opener() { return Command_Desktop_Opener("xdg-open", 5000); }

// <stem>-<process id>-<time stamp>.xlsx, the names Open_Xlsx_In_Desktop gives.
bool Is_Desktop_Sheet_Name(std::string_view file_name) {
  static const std::regex name(R"(.+-[0-9]+-[0-9]+\.xlsx)");
  return std::regex_match(file_name.begin(), file_name.end(), name);
}

void Remove_Old_Desktop_Sheets(const std::filesystem::path& temp_folder, std::chrono::seconds age) {
  std::error_code ec;
  const auto before = std::filesystem::file_time_type::clock::now() - age;
  for (const auto& entry : std::filesystem::directory_iterator(temp_folder, ec)) {
    if (!entry.is_regular_file(ec) || !Is_Desktop_Sheet_Name(entry.path().filename().string())) continue;
    const auto written = entry.last_write_time(ec);
    if (!ec && written < before) Remove_Quietly(entry.path());
  }
}

bool Open_Xlsx_In_Desktop(const std::filesystem::path& temp_folder, std::string_view stem,
                          std::string_view sheet_name, const SheetCells& cells, const DesktopOpener& opener) {
  if (!opener) return false;
  std::error_code ec;
  std::filesystem::create_directories(temp_folder, ec);
  Remove_Old_Desktop_Sheets(temp_folder);
  const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
  const std::filesystem::path file =
      temp_folder / (std::string(stem) + "-" + std::to_string(::getpid()) + "-" + std::to_string(stamp) + ".xlsx");
  if (!Write_Xlsx_File(file, sheet_name, cells)) return false;
  if (opener(file)) return true;
  Remove_Quietly(file);
  Diag_Log(DiagEvent::Export, "no desktop opener for " + file.string());
  return false;
}

}  // namespace ovira
