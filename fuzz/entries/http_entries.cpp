/*
 * Runs a browser's stream through the HTTP framer alone, and through the framer, the grammar and
 * the web dispatcher together. Http_Framer frames the same bytes whole and in pieces and compares
 * the two results. Http_Grammar frames once, then for each request compares the dispatcher's
 * answer with the route and checks that log-in values are masked. A broken promise ends in abort,
 * so a normal return means that every check held.
 */
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "entries/fuzz_entries.h"
#include "webserver/http/request_framer.h"
#include "webserver/http/request_grammar.h"
#include "webserver/request_table.h"
#include "webserver/web_dispatcher.h"

namespace ovira::fuzz {

namespace {

using http::FramedRequest;
using http::RequestFramer;

struct Framed {
  std::vector<FramedRequest> requests;
  http::FrameRefusal refusal = http::FrameRefusal::None;
};

// The stream fed in pieces whose sizes cycle through `cuts` (one piece when
// there are none); the framer's promises are checked after every read.
Framed Feed_In_Pieces(std::string_view stream, const std::vector<size_t>& cuts) {
  RequestFramer framer;
  Framed f;
  size_t k = 0;
  while (!stream.empty()) {
    // The last piece is cut to what is left. No cut may be 0, or the stream would never get
    // shorter and the loop would not end.
    const size_t take = cuts.empty() ? stream.size() : std::min(cuts[k++ % cuts.size()], stream.size());
    for (auto& r : framer.Feed(stream.substr(0, take))) {
      if (r.head.size() > http::kMaxHeaderBytes || r.body.size() > http::kMaxBodyBytes) std::abort();
      f.requests.push_back(std::move(r));
    }
    // Checked after each read, because bytes held too long in the middle of a stream would no
    // longer show at its end.
    if (framer.Buffered() > http::kMaxHeaderBytes + http::kMaxBodyBytes) std::abort();
    stream.remove_prefix(take);
  }
  f.refusal = framer.Refusal();
  return f;
}

}  // namespace

int Http_Framer(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t count = std::min<size_t>(data[0] % 16, size - 1);
  std::vector<size_t> cuts;
  // Sizes run from 1 to 4081 in steps of 16: byte 0 gives 1, byte 3 gives 49, byte 255 gives 4081.
  // Small cuts split a header line, large ones can span several requests.
  for (size_t i = 0; i < count; ++i) cuts.push_back(1 + static_cast<size_t>(data[1 + i]) * 16 % 4096);
  const std::string_view stream(reinterpret_cast<const char*>(data + 1 + count), size - 1 - count);
  const Framed whole = Feed_In_Pieces(stream, {});
  const Framed pieces = Feed_In_Pieces(stream, cuts);
  if (whole.requests != pieces.requests || whole.refusal != pieces.refusal) std::abort();
  return 0;
}

int Http_Grammar(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool show_icon = (data[0] & 1) != 0;
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  // The server's dispatcher without sockets: a live session "K1", and a
  // command whose handler answers only some requests.
  struct Server {
    WebDispatcher dispatcher;
    RequestTable table;
    Server() {
      dispatcher.Set_Session_Check([](const std::string& key) { return key == "K1"; });
      dispatcher.Set_Main_Menu([](int, const std::string&) { return std::string("menu"); });
      dispatcher.Register("CMD_SUMMARY", [](const WebRequest& r) -> std::optional<std::string> {
        // A fourth item of even length is answered, "MENU=1" for example; "MENU=12" with its 7
        // characters gets nullopt, as does a request with fewer than four items.
        if (r.items.size() > 3 && r.items[3].size() % 2 == 0) return std::string("summary");
        return std::nullopt;
      });
    }
  };
  // Built on the first input and kept for the whole process, so the request table is not cleared
  // here between inputs.
  static Server server;
  RequestFramer framer;
  auto requests = framer.Feed(stream);
  // What never became a whole request still goes through the grammar, as a
  // head without its end.
  if (requests.empty()) requests.push_back({std::string(stream), ""});
  for (const FramedRequest& r : requests) {
    (void)http::Mask_Request_Text(r.head + r.body);
    const http::RoutedRequest routed = http::Route_Request(r.head, r.body, show_icon);
    // A slot from 1 to 1000 taken from the input's length: 1005 bytes give slot 6. All requests of
    // one input share it.
    const int slot = 1 + static_cast<int>(size % 1000);
    const WebAnswer answer = server.dispatcher.Answer(slot, r, show_icon, server.table);
    const bool file = routed.route == http::RequestRoute::Icon || routed.route == http::RequestRoute::MissingFile;
    // Aborts when both sides are true or both are false: a page for an icon or missing file, or no
    // page for any other route.
    if ((answer.kind == WebAnswer::Kind::Page) == file) std::abort();
    // A handled log-in leaves no value in the table.
    const std::vector<std::string>& row = server.table.Row(slot);
    if (!row.empty() && (row[0] == "CMD_LOGIN" || row[0] == "CMD_LOGIN_ENG"))
      for (const std::string& item : row) {
        const std::string_view name = http::Get_Item_Name(item);
        if ((name == "LOGIN" || name == "PASSWORD") && http::Get_Item_Value(item) != "****") std::abort();
      }
    // The item checks below need a command text, so other routes stop here, after the answer and
    // the table row have been checked.
    if (routed.route != http::RequestRoute::Command) continue;
    const std::vector<std::string> items = http::Split_Request_Items(routed.command_text);
    if (items.size() > http::kMaxRequestItems) std::abort();
    for (const std::string& item : items) {
      const std::string masked = http::Mask_Request_Item(item);
      const std::string_view name = http::Get_Item_Name(item);
      // The whole item is compared, so the name must survive as it was and only the value be
      // replaced: "LOGIN=abc" must become "LOGIN=****".
      if ((name == "LOGIN" || name == "PASSWORD") && masked != std::string(name) + "=****") std::abort();
      (void)http::Decode_Url_Text(http::Get_Item_Value(item));
    }
    for (std::string_view field : {"LOGINUSER", "TIMEREF", "MENU", "LOGIN", "PASSWORD"})
      (void)http::Decode_Url_Text(http::Get_Request_Value(items, field));
  }
  return 0;
}

}  // namespace ovira::fuzz
