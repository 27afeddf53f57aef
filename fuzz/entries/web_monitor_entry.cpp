/*
 * Puts one fuzz input through the monitor file's write, read and page building, and aborts when a
 * property fails. The first byte picks the page options and the rest is the file's text. That text
 * must read back unchanged, and its page must hold as many '<' and line breaks as the page of a
 * copy without markup characters.
 */
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "entries/fuzz_entries.h"
#include "platform/clock.h"
#include "webserver/web_monitor.h"

namespace ovira::fuzz {

namespace {

std::string Page(const uint8_t flags, std::string file_text) {
  static constexpr std::array<std::string_view, 4> kScopes = {"[ PABX ]", "", "[ PABX ]\\[ Sales ]",
                                                              "[ PABX ]\\[ Sales ]\\[ East ]"};
  MonitorPageInput in;
  in.file_text = std::move(file_text);
  in.english = (flags & 1) != 0;
  in.show_authorize = (flags & 2) != 0;
  in.show_transfer = (flags & 4) != 0;
  in.show_department = (flags & 8) != 0;
  // The bits above the four switches choose the scope: flags 0x20 give entry 2, flags 0x70 give 7
  // % 4 = 3.
  in.scope = std::string(kScopes[(flags >> 4) % kScopes.size()]);
  in.refresh_seconds = "30";
  in.title = "Company";
  in.now = LocalDateTime{2026, 12, 20, 10, 0, 0, 1};
  return Build_Monitor_Page(in);
}

}  // namespace

int Web_Monitor(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!Write_Input_File(Monitor_File(), text)) return 0;
  const std::string read = Read_Monitor_File();
  if (read != text) std::abort();
  // Every value is shown as text: markup characters in the file add no
  // markup to the page.
  std::string plain = read;
  // One character replaces one, so the copy keeps its length and its line breaks.
  std::replace_if(plain.begin(), plain.end(), [](char c) { return c == '<' || c == '>' || c == '&' || c == '"'; }, 'x');
  const std::string page = Page(data[0], read);
  const std::string plain_page = Page(data[0], plain);
  if (std::count(page.begin(), page.end(), '<') != std::count(plain_page.begin(), plain_page.end(), '<')) std::abort();
  if (std::count(page.begin(), page.end(), '\n') != std::count(plain_page.begin(), plain_page.end(), '\n'))
    std::abort();
  if (Monitor_Lines(read).size() > kMonitorLinesKept) std::abort();
  return 0;
}

}  // namespace ovira::fuzz
