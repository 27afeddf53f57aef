/*
 * Writes string cells to an .xlsx file and hands such a file to a desktop program without
 * blocking. Show_Sheet_In_Desktop writes the sheet first and calls the opener second. The opener
 * built here starts a QProcess whose end, start failure or timeout competes to give the single
 * answer, so it needs a running Qt event loop. Each process stays in a shared set until it has
 * ended or failed to start.
 */
#include "main/reports/export/xlsx_export.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QString>
#include <QStringList>
#include <unistd.h>
#include <xlsxwriter.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

// A name beside the target that no other writer of this process uses.
std::filesystem::path Temporary_Beside(const std::filesystem::path& file) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // The name stays in the target's folder because a rename cannot cross file systems. The process
  // id separates programs, and the counter separates calls that read the same clock value.
  return file.parent_path() / (".~" + file.stem().string() + "-" + std::to_string(::getpid()) + "-" +
                               std::to_string(stamp) + "-" + std::to_string(counter++) + ".xlsx");
}

void Remove_Quietly(const std::filesystem::path& file) {
  // The error code keeps a failed clean-up from throwing over the failure being reported.
  std::error_code ec;
  std::filesystem::remove(file, ec);
}

}  // namespace

std::string Sheet_Cell_Text(const std::string& value, bool no_breaks) {
  // Write_Xlsx_File skips empty texts, so the blank is what makes the cell exist in the sheet.
  if (value.empty()) return " ";
  if (!no_breaks || Trim_Blanks(value).empty()) return value;
  std::string out;
  // Breaks are dropped, not replaced: "a\r\nb" becomes "ab".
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
  // A null name lets libxlsxwriter pick its default sheet name.
  lxw_worksheet* ws = workbook_add_worksheet(book, sheet.empty() ? nullptr : sheet.c_str());
  bool ok = ws != nullptr;
  // `ok` ends both loops at the first refused cell, yet control still reaches workbook_close.
  for (size_t r = 0; ok && r < cells.size(); ++r)
    for (size_t c = 0; ok && c < cells[r].size(); ++c) {
      if (cells[r][c].empty()) continue;
      ok = worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), cells[r][c].c_str(),
                                  nullptr) == LXW_NO_ERROR;
    }
  // The workbook is closed (and freed) on every path; only a clean close
  // leaves a whole file.
  const lxw_error closed = workbook_close(book);
  // A refused cell discards the file even when the close succeeded, since the sheet would lack
  // data.
  if (!ok || closed != LXW_NO_ERROR) {
    Remove_Quietly(temp);
    Diag_Log(DiagEvent::Export, "spreadsheet not written: " + file.string() + " (" +
                                    (closed != LXW_NO_ERROR ? lxw_strerror(closed) : "cell refused") + ")");
    return false;
  }
  std::error_code ec;
  // The rename replaces an existing target, including the file that the desktop route claimed to
  // reserve its name.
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
  // With 3 columns the first row is "1", "2", "3"; with 0 it is an empty row, and the data still
  // moves down by one.
  for (int k = 1; k <= columns; ++k) names.push_back(std::to_string(k));
  out.push_back(std::move(names));
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

namespace {

// Openers still running, kept (and reachable) until they end; one that
// outlives the program is neither waited for nor killed.
std::set<QProcess*>& Running_Openers() {
  // The set is never freed, so a process that ends late in shutdown can still be erased from it.
  static auto* running = new std::set<QProcess*>;
  return *running;
}

void Forget_Opener(QProcess* p) {
  Running_Openers().erase(p);
  // Called from the process's own signal, where deleting it at once would destroy the sender while
  // it is still emitting.
  p->deleteLater();
}

}  // namespace

DesktopOpener Command_Desktop_Opener(std::string program, int wait_ms) {
  return [program = std::move(program), wait_ms](const std::filesystem::path& file, OpenAnswer answer) {
    const QString found = QStandardPaths::findExecutable(QString::fromStdString(program));
    if (found.isEmpty()) {
      Diag_Log(DiagEvent::Export, "no desktop opener: " + program);
      // Answered before the call returns; Show_Sheet_In_Desktop relies on that to fall back to the
      // chooser.
      if (answer) answer(OpenOutcome::Missing);
      return;
    }
    // The first of end, start failure and wait answers; the rest is logged.
    auto pending = std::make_shared<OpenAnswer>(std::move(answer));
    auto reply = [pending](OpenOutcome outcome) {
      if (!*pending) return;
      // The answer is moved out and cleared before it runs, so a second event finds nothing to
      // call, even one raised from inside the answer.
      OpenAnswer once = std::move(*pending);
      *pending = nullptr;
      once(outcome);
    };
    auto* p = new QProcess;
    Running_Openers().insert(p);
    const std::string name = file.string();
    QObject::connect(p, &QProcess::finished, p, [p, reply, program, name](int code, QProcess::ExitStatus status) {
      // The exit code means something only after a normal exit, so both are tested.
      const bool ok = status == QProcess::NormalExit && code == 0;
      if (!ok)
        Diag_Log(DiagEvent::Export,
                 "desktop opener " + program + " failed (status " + std::to_string(code) + ") for " + name);
      reply(ok ? OpenOutcome::Opened : OpenOutcome::Failed);
      Forget_Opener(p);
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [p, reply, program](QProcess::ProcessError error) {
      // A failed start emits no finished signal, so this handler must release the process itself.
      // Other errors are left to finished, or it would be released twice.
      if (error != QProcess::FailedToStart) return;  // a crash ends through finished
      Diag_Log(DiagEvent::Export, "desktop opener did not start: " + program);
      reply(OpenOutcome::Failed);
      Forget_Opener(p);
    });
    // With `p` as context, the timer dies with the process. When it does fire, the process keeps
    // running and stays in the set.
    QTimer::singleShot(wait_ms, p, [reply, program, name] {
      Diag_Log(DiagEvent::Export, "desktop opener " + program + " still running for " + name);
      reply(OpenOutcome::Unknown);
    });
    // Started last, so that even an immediate failure finds its handlers connected.
    p->start(found, {QString::fromStdString(name)});
  };
}

DesktopOpener Default_Desktop_Opener() { return Command_Desktop_Opener("xdg-open", 5000); }

DesktopRoute Show_Sheet_In_Desktop(const std::filesystem::path& file, std::string_view sheet_name,
                                   const SheetCells& cells, const DesktopOpener& opener,
                                   std::function<void(OpenOutcome outcome)> answered) {
  if (file.empty() || !opener || !Write_Xlsx_File(file, sheet_name, cells)) {
    // A failed write still leaves the claimed file under this name, so it is removed before the
    // chooser takes over.
    if (!file.empty()) Remove_Quietly(file);
    return DesktopRoute::FileRoute;
  }
  // Missing comes before the opener returns; one that comes later finds the
  // sheet already handed over, and the user is told where it is.
  struct Turn {
    bool returned = false;
    bool missing = false;
  };
  auto turn = std::make_shared<Turn>();
  opener(file, [turn, answered = std::move(answered)](OpenOutcome outcome) {
    if (outcome == OpenOutcome::Missing) {
      if (!turn->returned) {
        turn->missing = true;
        return;
      }
      // Too late for the chooser, as the caller has already been told Handed; as Failed it still
      // leads to the message about the kept file.
      outcome = OpenOutcome::Failed;
    }
    if (answered) answered(outcome);
  });
  turn->returned = true;
  // `missing` can be set only before the opener returned, and in that case `answered` was not run,
  // so the caller gets one outcome, not two.
  if (!turn->missing) return DesktopRoute::Handed;
  Remove_Quietly(file);
  return DesktopRoute::FileRoute;
}

}  // namespace ovira
