#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::http {

// At most this many items per request: the command and 999 form fields.
inline constexpr size_t kMaxRequestItems = 1000;

// The first line of a request: method, path and version. `well_formed` is
// false when the head holds no CR LF or its first line fewer than two blanks.
struct RequestLine {
  std::string method;
  std::string path;
  std::string version;
  bool well_formed = false;
};
RequestLine Read_Request_Line(std::string_view head);

// What answers a framed request, before its command is looked at.
enum class RequestRoute {
  StartPage,    // not a request the server serves
  Welcome,      // GET (or HEAD) "/"
  Icon,         // GET (or HEAD) "/favicon.ico" while the icon is shown
  MissingFile,  // any other ".ico": no answer, the connection is closed
  Command,      // `command_text` goes to Split_Request_Items
};
struct RoutedRequest {
  RequestRoute route = RequestRoute::StartPage;
  std::string command_text;  // the path without "/" (for a POST: path "?" body)
};
// Only GET, HEAD and POST with version HTTP/1.1 are served (exact case), and
// POST only for the two log-in commands, whose fields travel in the body. A
// HEAD goes where its GET goes; the server then sends the head alone.
RoutedRequest Route_Request(std::string_view head, std::string_view body, bool show_icon);

// Items of one request: item 1 (index 0) the command, then the raw form
// fields "name=value" (still encoded) in the order received. Text without
// "?" gives no items. Fields past kMaxRequestItems are dropped.
std::vector<std::string> Split_Request_Items(std::string_view text);

// The text before the first "=": empty when there is no "=" or the item
// begins with it.
std::string_view Get_Item_Name(std::string_view item);
// The text after the first "=": empty when there is none.
std::string_view Get_Item_Value(std::string_view item);
// The raw value of the first item whose name matches `name` without regard
// to case; the search stops at the first empty item.
std::string Get_Request_Value(const std::vector<std::string>& items, std::string_view name);

// A form value decoded: "+" is a blank, "%" and two hex digits (either case)
// a byte, a "%" at the very end a zero byte; a "%" not followed by hex
// digits stays as it stands. The bytes are read as UTF-8, each invalid
// sequence becoming U+FFFD, so the result is always valid UTF-8.
std::string Decode_Url_Text(std::string_view text);

// The log-in values are never shown: in a received text, the value of every
// LOGIN and PASSWORD field (up to the next "&", blank, CR or LF) becomes
// "****"; in an item, everything after its "=".
std::string Mask_Request_Text(std::string_view text);
std::string Mask_Request_Item(std::string_view item);

}  // namespace ovira::http
