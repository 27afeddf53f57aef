/*
 * Turns a framed request into a route and a command text, and splits, searches, decodes and masks
 * the fields in such text. Route_Request reads the request line and gives the text that
 * Split_Request_Items cuts into items. Get_Request_Value returns a field still encoded, and
 * Decode_Url_Text makes it readable; splitting has to come first, since a decoded "&" or "=" would
 * look like a separator. The functions keep no state between calls.
 */
#include "webserver/http/request_grammar.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "webserver/http/http_text.h"

namespace ovira::http {

namespace {

std::string_view Trim_Spaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Drops every slash, not just the leading one: "/a/b" becomes "ab". An encoded "%2F" is left
// alone.
std::string Without_Slashes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '/') out.push_back(c);
  return out;
}

int Hex_Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The bytes as valid UTF-8: each maximal invalid part becomes U+FFFD.
std::string Valid_Utf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    const auto b = static_cast<uint8_t>(in[i]);
    if (b < 0x80) {
      out.push_back(in[i++]);
      continue;
    }
    // Stays 0 for bytes that cannot begin a character: a lone continuation byte, C0, C1 and F5
    // upwards. Each of these is replaced by itself.
    size_t need = 0;
    uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      if (b == 0xE0) lo = 0xA0;          // no overlong forms
      if (b == 0xED) hi = 0x9F;          // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;          // nothing above U+10FFFF
    }
    size_t good = 0;  // continuation bytes that fit
    if (need > 0) {
      while (good < need && i + 1 + good < in.size()) {
        const auto c = static_cast<uint8_t>(in[i + 1 + good]);
        const uint8_t min = good == 0 ? lo : 0x80, max = good == 0 ? hi : 0xBF;
        if (c < min || c > max) break;
        ++good;
      }
    }
    if (need > 0 && good == need) {
      out.append(in.substr(i, need + 1));
    } else {
      out.append(kReplacement);
    }
    // Skips the lead byte and the continuation bytes that fitted; the byte that did not fit is
    // looked at afresh. E2 82 41 gives one U+FFFD for the first two bytes and then "A".
    i += 1 + good;
  }
  return out;
}

bool Is_Masked_Name(std::string_view name) {
  return Equal_No_Case(name, "LOGIN") || Equal_No_Case(name, "PASSWORD");
}

constexpr std::string_view kMask = "****";

}  // namespace

RequestLine Read_Request_Line(std::string_view head) {
  RequestLine line;
  const size_t eol = head.find("\r\n");
  if (eol == std::string_view::npos) return line;
  const std::string_view first = head.substr(0, eol);
  const size_t b1 = first.find(' ');
  if (b1 == std::string_view::npos) return line;
  const size_t b2 = first.find(' ', b1 + 1);
  if (b2 == std::string_view::npos) return line;
  line.method = first.substr(0, b1);
  line.path = first.substr(b1 + 1, b2 - b1 - 1);
  // Everything after the second blank counts as the version, so a line with a third blank fails
  // the exact version test in Route_Request.
  line.version = first.substr(b2 + 1);
  line.well_formed = true;
  return line;
}

RoutedRequest Route_Request(std::string_view head, std::string_view body, bool show_icon) {
  RoutedRequest routed;
  const RequestLine line = Read_Request_Line(head);
  // Each early return before a route is set leaves the default, StartPage.
  if (!line.well_formed || line.version != "HTTP/1.1") return routed;
  if (line.method == "POST") {
    const std::string command = Without_Slashes(line.path);
    // The path is compared without its slashes but with any query, so "/CMD_LOGIN/" matches and
    // "/CMD_LOGIN?a=1" does not.
    if (command != "CMD_LOGIN" && command != "CMD_LOGIN_ENG") return routed;
    routed.route = RequestRoute::Command;
    // The "?" puts a POST into the same form as a GET: "/CMD_LOGIN" with the body "LOGIN=a"
    // becomes "CMD_LOGIN?LOGIN=a". Slashes in the body are dropped too.
    routed.command_text = Without_Slashes(line.path + "?" + std::string(body));
    return routed;
  }
  // A HEAD is routed as its GET, so that it gets the same head.
  if (line.method != "GET" && line.method != "HEAD") return routed;
  if (line.path == "/") {
    routed.route = RequestRoute::Welcome;
    return routed;
  }
  const std::string_view path = line.path;
  // While the icon is not shown, an ".ico" path is treated as a command like any other path.
  if (show_icon && path.size() >= 4 && Equal_No_Case(path.substr(path.size() - 4), ".ico")) {
    // Only the server's own icon is ever sent; any other icon name counts as
    // a missing file.
    routed.route = Equal_No_Case(path, "/favicon.ico") ? RequestRoute::Icon : RequestRoute::MissingFile;
    return routed;
  }
  routed.route = RequestRoute::Command;
  routed.command_text = Without_Slashes(path);
  return routed;
}

std::vector<std::string> Split_Request_Items(std::string_view text) {
  std::vector<std::string> items;
  if (text.find('?') == std::string_view::npos) return items;
  text = Trim_Spaces(text);
  // Searched again because trimming may have moved it. It is certain to be found, as trimming
  // removes only blanks.
  const size_t q = text.find('?');
  items.emplace_back(text.substr(0, q));
  std::string_view rest = text.substr(q + 1);
  // "CMD?a=1&b=2" gives "CMD", "a=1" and "b=2"; "CMD?" gives "CMD" and one empty item. At the
  // limit the loop ends and the remaining text is dropped.
  while (items.size() < kMaxRequestItems) {
    const size_t amp = rest.find('&');
    if (amp == std::string_view::npos) {
      items.emplace_back(Trim_Spaces(rest));
      break;
    }
    items.emplace_back(rest.substr(0, amp));
    rest.remove_prefix(amp + 1);
  }
  return items;
}

std::string_view Get_Item_Name(std::string_view item) {
  const size_t eq = item.find('=');
  return eq == std::string_view::npos ? std::string_view() : item.substr(0, eq);
}

std::string_view Get_Item_Value(std::string_view item) {
  const size_t eq = item.find('=');
  return eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
}

std::string Get_Request_Value(const std::vector<std::string>& items, std::string_view name) {
  for (const std::string& item : items) {
    // In "CMD?a=1&&b=2" the third item is empty, so a search for "b" ends there and gives an empty
    // text, the same result as for a missing field.
    if (item.empty()) break;
    if (Equal_No_Case(Get_Item_Name(item), name)) return std::string(Get_Item_Value(item));
  }
  return {};
}

std::string Decode_Url_Text(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '+') {
      bytes.push_back(' ');
      ++i;
    } else if (c != '%') {
      bytes.push_back(c);
      ++i;
    } else {
      // Up to two hex digits after the "%"; none at all (the text ends)
      // counts 0.
      const size_t avail = std::min<size_t>(2, text.size() - i - 1);
      int value = 0;
      bool hex = true;
      for (size_t k = 0; k < avail; ++k) {
        const int d = Hex_Digit(text[i + 1 + k]);
        if (d < 0) {
          hex = false;
          break;
        }
        // "%41" gives 4, then 4 * 16 + 1 = 65, which is "A". A single digit at the very end counts
        // alone: "%4" gives the byte 4.
        value = value * 16 + d;
      }
      if (hex) {
        bytes.push_back(static_cast<char>(value));
        i += 1 + avail;
      } else {
        // Only the "%" is copied; the characters after it are read again by the normal rules, so
        // "%+1" becomes "% 1".
        bytes.push_back('%');
        ++i;
      }
    }
  }
  // Checked only once all bytes are decoded, because one character may be spread over several
  // escapes, such as "%C3%A4".
  return Valid_Utf8(bytes);
}

std::string Mask_Request_Text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto is_separator = [](char c) { return c == '&' || c == ' ' || c == '\r' || c == '\n' || c == '?'; };
  // Unlike the list above, this one lacks "?": a question mark can come before a name but does not
  // end a value, so "PASSWORD=a?b" is masked whole.
  auto ends_value = [](char c) { return c == '&' || c == ' ' || c == '\r' || c == '\n'; };
  size_t i = 0;
  while (i < text.size()) {
    const bool at_name = i == 0 || is_separator(text[i - 1]);
    if (at_name && !is_separator(text[i])) {
      size_t eq = i;
      while (eq < text.size() && text[eq] != '=' && !is_separator(text[eq])) ++eq;
      // The name must match from its start to the "=", so "XLOGIN=a" is copied unchanged.
      if (eq < text.size() && text[eq] == '=' && Is_Masked_Name(text.substr(i, eq - i))) {
        out.append(text.substr(i, eq - i + 1));
        out.append(kMask);
        // The skip stops on the separator, which the next round copies, and the field after it is
        // then recognised: "LOGIN=a&PASSWORD=b" becomes "LOGIN=****&PASSWORD=****".
        i = eq + 1;
        while (i < text.size() && !ends_value(text[i])) ++i;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

std::string Mask_Request_Item(std::string_view item) {
  const size_t eq = item.find('=');
  if (eq == std::string_view::npos || !Is_Masked_Name(item.substr(0, eq))) return std::string(item);
  return std::string(item.substr(0, eq + 1)) + std::string(kMask);
}

}  // namespace ovira::http
