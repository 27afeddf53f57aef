#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "webserver/html_page.h"
#include "webserver/icon_file.h"

namespace ovira {

// A finished page as it goes to the browser: its text in memory, or, for a
// page too large to keep there, a temporary file that holds it. The file has
// no name in any folder: it is gone once the page is sent or dropped.
struct WebPageBody {
  WebPageBody() = default;
  WebPageBody(std::string page) : text(std::move(page)) {}  // NOLINT: a page in memory converts on purpose
  WebPageBody(const char* page) : text(page) {}              // NOLINT

  uint64_t Size() const { return file ? file->Size() : text.size(); }
  bool Empty() const { return Size() == 0; }

  std::string text;             // the page, unless it is in `file`
  std::optional<SendFile> file;  // read from its start
};

// A page larger than this is written into a temporary file as it is made.
inline constexpr size_t kKeepPageInMemoryBytes = 256 * 1024;

// The web server's own folder for those files: <app>/Temp/WebPages.
std::filesystem::path Web_Page_Folder();

// Where a page is written as it is made. It stays in memory up to a
// threshold; past it, what is held moves into a temporary file of the
// folder (made 0700 when missing, refused when others may enter it) and the
// rest follows in pieces, so a page of any size costs a bounded amount of
// memory. The file is made without a name (or its name is removed at once)
// and is open for its owner only: nothing stays behind in the folder, also
// when the server stops mid-way. A file that cannot be made or written
// throws std::runtime_error: a page cut short is never sent.
class WebPageOut {
 public:
  // A page kept in memory whatever its size.
  WebPageOut() = default;
  WebPageOut(std::filesystem::path folder, size_t keep_in_memory);
  WebPageOut(const WebPageOut&) = delete;
  WebPageOut& operator=(const WebPageOut&) = delete;
  ~WebPageOut();

  WebPageOut& Add(std::string_view bytes);
  WebPageOut& Add(const HtmlPage& piece) { return Add(piece.str()); }
  // A finished page (of another writer) appended whole, read from its file
  // in pieces when it is in one.
  WebPageOut& Append(WebPageBody piece);
  // A new, empty writer that keeps to this one's folder and threshold.
  std::unique_ptr<WebPageOut> Alike() const { return std::make_unique<WebPageOut>(folder_, keep_in_memory_); }
  // The page written so far, finished; the writer is empty afterwards.
  WebPageBody Finish();
  // Whether the page has moved into a file.
  bool In_File() const { return fd_ >= 0; }

 private:
  void Move_To_File();
  void Write_Held();

  std::filesystem::path folder_;
  size_t keep_in_memory_ = SIZE_MAX;
  std::string held_;  // the page in memory, or the bytes not yet written to the file
  int fd_ = -1;
  uint64_t written_ = 0;
};

// A writer for one page the server answers with: in memory up to
// kKeepPageInMemoryBytes, then in the server's page folder.
WebPageOut Web_Page_Out();

}  // namespace ovira
