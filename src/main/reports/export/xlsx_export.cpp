#include "main/reports/export/xlsx_export.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <unistd.h>
#include <xlsxwriter.h>

#include <atomic>
#include <chrono>
#include <system_error>

#include "platform/diag_log.h"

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

DesktopOpener Default_Desktop_Opener() {
  return [](const std::filesystem::path& file) {
    return QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{QString::fromStdString(file.string())});
  };
}

bool Open_Xlsx_In_Desktop(const std::filesystem::path& temp_folder, std::string_view stem,
                          std::string_view sheet_name, const SheetCells& cells, const DesktopOpener& opener) {
  if (!opener) return false;
  std::error_code ec;
  std::filesystem::create_directories(temp_folder, ec);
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
