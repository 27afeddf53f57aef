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
  std::lock_guard<std::mutex> hold(g_log_failure_lock);
  if (error == 0) {
    g_log_failure = 0;
    return;
  }
  if (error != g_log_failure)
    Write_Standard_Error(stamp + " " + Program() + " log cannot write " + file.string() + ": " +
                         std::strerror(error) + "; the log goes to standard error\n");
  g_log_failure = error;
  Write_Standard_Error(line);
}

}  // namespace

void Set_Diag_Program(std::string_view program) { Program() = std::string(program); }

namespace {

// The length of the UTF-8 character the text starts with; 0 when its first
// bytes are no UTF-8 character.
std::size_t Utf8_Char_Size(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t size = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < size) return 0;
  for (std::size_t i = 1; i < size; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
  }
  return size;
}

}  // namespace

std::string Diag_Excerpt(std::string_view text, std::size_t max) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::string_view rest = text.substr(at);
    const std::size_t size = Utf8_Char_Size(rest);
    const std::size_t put = size == 0 ? 1 : size;
    if (out.size() + put > max) break;
    const auto c = static_cast<unsigned char>(rest[0]);
    // C1 controls (U+0080..U+009F) are C2 80..C2 9F.
    const bool control = (size == 1 && (c < 0x20 || c == 0x7F)) ||
                         (size == 2 && c == 0xC2 && static_cast<unsigned char>(rest[1]) < 0xA0);
    if (size == 0)
      out.push_back('?');
    else if (control)
      out.push_back(' ');
    else
      out.append(rest.substr(0, size));
    at += put;
  }
  if (at < text.size()) out += "...";
  return out;
}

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
  for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  const auto folder = App_File("Temp");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // One write() with O_APPEND keeps lines from several programs whole.
  const std::filesystem::path file = folder / name;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    const ssize_t n = ::write(fd, line.data(), line.size());
    if (n != static_cast<ssize_t>(line.size())) error = n < 0 ? errno : ENOSPC;
    ::close(fd);
  }
  Log_Elsewhere(file, std::string(stamp), line, error);
}

}  // namespace ovira
