/*
 * Writes one-line diagnostic records to a monthly file in the installation's Temp folder, and to
 * standard error when the file fails. Diag_Log forms the line, tries the file and passes the
 * outcome to Log_Elsewhere on every call, success included, because that is how the remembered
 * failure is cleared. The time comes from the program clock, so an installed clock also decides
 * the file name.
 */
#include "platform/diag_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/app_path.h"
#include "platform/clock.h"

namespace ovira {

namespace {
std::string& Program() {
  static std::string name = "Ovira";
  return name;
}
}  // namespace

namespace {

std::mutex g_log_failure_lock;
int g_log_failure = 0;  // the reason the log could not be written last, 0 while it can

void Write_Standard_Error(std::string_view text) {
  // A write may take only part of the text, so the rest is tried again; an interrupted call is
  // repeated and any other failure gives up silently.
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// A line the log file did not take goes to standard error, so that no fault
// goes unsaid; the reason the log cannot be written is given once, and again
// whenever it changes.
void Log_Elsewhere(const std::filesystem::path& file, const std::string& stamp, std::string_view line, int error) {
  // The lock covers the remembered reason and keeps a notice together with its line among the
  // threads of this program.
  std::lock_guard<std::mutex> hold(g_log_failure_lock);
  if (error == 0) {
    g_log_failure = 0;
    return;
  }
  // Two lines lost to a full disk give one notice and both lines. After a success the same error
  // is announced again.
  if (error != g_log_failure)
    Write_Standard_Error(stamp + " " + Program() + " log cannot write " + file.string() + ": " +
                         std::strerror(error) + "; the log goes to standard error\n");
  g_log_failure = error;
  Write_Standard_Error(line);
}

}  // namespace

void Set_Diag_Program(std::string_view program) { Program() = std::string(program); }

std::string_view Diag_Event_Word(DiagEvent event) {
  switch (event) {
    case DiagEvent::Startup: return "startup";
    case DiagEvent::Shutdown: return "shutdown";
    case DiagEvent::Settings: return "settings";
    case DiagEvent::Listen: return "listen";
    case DiagEvent::Link: return "link";
    case DiagEvent::Collector: return "collector";
    case DiagEvent::Intake: return "intake";
    case DiagEvent::Journal: return "journal";
    case DiagEvent::Store: return "store";
    case DiagEvent::Archive: return "archive";
    case DiagEvent::Parser: return "parser";
    case DiagEvent::Rating: return "rating";
    case DiagEvent::Directory: return "directory";
    case DiagEvent::Timing: return "timing";
    case DiagEvent::Reload: return "reload";
    case DiagEvent::Backup: return "backup";
    case DiagEvent::Print: return "print";
    case DiagEvent::Registry: return "registry";
    case DiagEvent::Web: return "web";
    case DiagEvent::Mail: return "mail";
    case DiagEvent::Report: return "report";
    case DiagEvent::Export: return "export";
  }
  // Reached only by a value that is none of the named events.
  return "event";
}

void Diag_Log(DiagEvent event, std::string_view text) {
  const LocalDateTime t = Program_Clock().Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  char name[32];
  std::snprintf(name, sizeof name, "Diag-%04d%02d.txt", t.year, t.month);
  std::string line = std::string(stamp) + " " + Program() + " " + std::string(Diag_Event_Word(event)) + " ";
  // Line breaks become blanks so that a record stays on one line.
  for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  const auto folder = App_File("Temp");
  std::error_code ec;
  // The error is not looked at here: if the folder cannot be made, the open below fails and gives
  // the reason.
  std::filesystem::create_directories(folder, ec);
  // One write() with O_APPEND keeps lines from several programs whole.
  const std::filesystem::path file = folder / name;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  // errno is saved at once, before a later call can change it.
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    const ssize_t n = ::write(fd, line.data(), line.size());
    // A short write sets no errno, so it is reported as a full disk.
    if (n != static_cast<ssize_t>(line.size())) error = n < 0 ? errno : ENOSPC;
    ::close(fd);
  }
  Log_Elsewhere(file, std::string(stamp), line, error);
}

}  // namespace ovira
