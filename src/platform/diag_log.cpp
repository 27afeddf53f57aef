#include "platform/diag_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/app_path.h"
#include "platform/clock.h"

namespace ovira {

namespace {
std::string& Program() {
  static std::string name = "Ovira";
  return name;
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
  int fd = ::open((folder / name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t n = ::write(fd, line.data(), line.size());
  (void)n;
  ::close(fd);
}

}  // namespace ovira
