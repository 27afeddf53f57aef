/*
 * Cuts a connection's byte stream into whole requests and reads a few facts from their heads. Feed
 * appends the input in bounded portions, and after each one Take_Requests removes the complete
 * requests from the front of the buffer, with the body length supplied by Announced_Body. Both
 * that and the Connection checks go through Visit_Header_Lines. A refusal is final: it ends the
 * loops, and the held bytes are dropped.
 */
#include "webserver/http/request_framer.h"

#include <algorithm>
#include <optional>

#include "webserver/http/http_text.h"

namespace ovira::http {

namespace {

constexpr std::string_view kEndOfHead = "\r\n\r\n";

std::string_view Trim_Blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

struct BodyLength {
  size_t length = 0;
  FrameRefusal refusal = FrameRefusal::None;
};

// Calls `visit(name, value)` for each header line after the request line,
// both trimmed, until it returns false.
template <typename Visit>
void Visit_Header_Lines(std::string_view head, Visit visit) {
  // Starting at the first CR LF skips the request line. In a head that ends with its empty line,
  // the last round sees that empty line, finds no colon, and the loop stops because at + 2 equals
  // the size.
  size_t at = head.find("\r\n");
  while (at != std::string_view::npos && at + 2 < head.size()) {
    const size_t start = at + 2;
    const size_t end = head.find("\r\n", start);
    // Without a further CR LF, end is npos; substr then cuts the count to what is left, and the
    // loop ends after this line.
    const std::string_view line = head.substr(start, end - start);
    at = end;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (!visit(Trim_Blanks(line.substr(0, colon)), Trim_Blanks(line.substr(colon + 1)))) return;
  }
}

// The body length the header lines announce (0 without a Content-Length).
BodyLength Announced_Body(std::string_view head) {
  BodyLength result;
  std::optional<size_t> seen;
  Visit_Header_Lines(head, [&](std::string_view name, std::string_view value) {
    if (Equal_No_Case(name, "Transfer-Encoding")) {
      result.refusal = FrameRefusal::TransferEncoding;
      return false;
    }
    if (!Equal_No_Case(name, "Content-Length")) return true;
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      result.refusal = FrameRefusal::BadContentLength;
      return false;
    }
    // Any value above the body limit is refused, so the count stops there
    // and a long run of digits cannot overflow.
    size_t n = 0;
    for (char c : value) {
      n = n * 10 + static_cast<size_t>(c - '0');
      if (n > kMaxBodyBytes) {
        n = kMaxBodyBytes + 1;
        break;
      }
    }
    // Numbers are compared, not texts: "5" and "005" agree, "5" and "6" are refused. Values above
    // the limit were all cut to kMaxBodyBytes + 1, so two different ones agree here and end as
    // BodyTooLarge below.
    if (seen && *seen != n) {
      result.refusal = FrameRefusal::BadContentLength;
      return false;
    }
    seen = n;
    return true;
  });
  if (result.refusal != FrameRefusal::None) return result;
  if (seen && *seen > kMaxBodyBytes) return {0, FrameRefusal::BodyTooLarge};
  result.length = seen.value_or(0);
  return result;
}

}  // namespace

namespace {

// Whether a Connection line carries the option (a list such as "close" or
// "keep-alive, Upgrade").
bool Connection_Option(std::string_view head, std::string_view option) {
  bool found = false;
  Visit_Header_Lines(head, [&found, option](std::string_view name, std::string_view value) {
    if (!Equal_No_Case(name, "Connection")) return true;
    while (!value.empty() && !found) {
      const size_t comma = value.find(',');
      // For "keep-alive, close" the first round compares "keep-alive" and the second " close" with
      // its blank trimmed. Whole list entries are compared, so "closed" does not count as "close".
      found = Equal_No_Case(Trim_Blanks(value.substr(0, comma)), option);
      value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    }
    return !found;
  });
  return found;
}

}  // namespace

bool Asks_To_Close(std::string_view head) { return Connection_Option(head, "close"); }

bool Closes_After_Answer(std::string_view head) {
  if (Asks_To_Close(head)) return true;
  const std::string_view request_line = head.substr(0, head.find("\r\n"));
  const size_t last_blank = request_line.find_last_of(' ');
  const std::string_view version =
      last_blank == std::string_view::npos ? std::string_view() : request_line.substr(last_blank + 1);
  const bool old_version = Equal_No_Case(version, "HTTP/1.0") || Equal_No_Case(version, "HTTP/0.9");
  return old_version && !Connection_Option(head, "keep-alive");
}

bool Asks_Head_Only(std::string_view head) { return head.starts_with("HEAD "); }

std::vector<FramedRequest> RequestFramer::Feed(std::string_view bytes) {
  std::vector<FramedRequest> out;
  // The input is taken in portions that fit the limits, so that a large read
  // never sits in the buffer whole.
  constexpr size_t kMaxHeld = kMaxHeaderBytes + kMaxBodyBytes;
  while (!bytes.empty() && refusal_ == FrameRefusal::None) {
    // Room is never 0, so each round moves forward. What Take_Requests leaves without a refusal is
    // either an unfinished head of at most kMaxHeaderBytes, or a whole head with less than its
    // announced body, which is below kMaxHeld in total.
    const size_t room = kMaxHeld + 1 - buffer_.size();
    const size_t take = std::min(room, bytes.size());
    buffer_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    Take_Requests(out);
  }
  if (refusal_ != FrameRefusal::None) {
    // The requests in out are copies, so those completed before the fault survive this.
    buffer_.clear();
    buffer_.shrink_to_fit();
  }
  return out;
}

void RequestFramer::Take_Requests(std::vector<FramedRequest>& out) {
  // Counts the bytes of finished requests. The buffer must stay unchanged inside the loop because
  // rest points into it; one erase at the end removes them together.
  size_t used = 0;
  while (refusal_ == FrameRefusal::None) {
    const std::string_view rest = std::string_view(buffer_).substr(used);
    // The search covers all held bytes each time, so an end mark split over two reads is still
    // found.
    const size_t end = rest.find(kEndOfHead);
    if (end == std::string_view::npos) {
      if (rest.size() > kMaxHeaderBytes) refusal_ = FrameRefusal::HeaderTooLarge;
      break;
    }
    const size_t head_size = end + kEndOfHead.size();
    // The end mark can arrive in the same portion that passes the limit, so a complete head needs
    // its own size check.
    if (head_size > kMaxHeaderBytes) {
      refusal_ = FrameRefusal::HeaderTooLarge;
      break;
    }
    const BodyLength body = Announced_Body(rest.substr(0, head_size));
    if (body.refusal != FrameRefusal::None) {
      refusal_ = body.refusal;
      break;
    }
    if (rest.size() - head_size < body.length) break;  // the body is still coming
    out.push_back({std::string(rest.substr(0, head_size)), std::string(rest.substr(head_size, body.length))});
    used += head_size + body.length;
  }
  buffer_.erase(0, used);
}

}  // namespace ovira::http
