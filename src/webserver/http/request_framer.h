#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::http {

// Largest header section (request line and header lines up to and including
// the empty line) and largest body a connection may send.
inline constexpr size_t kMaxHeaderBytes = 8 * 1024;
inline constexpr size_t kMaxBodyBytes = 16 * 1024;

// One whole request as it came off the wire: `head` runs to the end of the
// empty line that closes the header section (CR LF CR LF included), `body`
// holds exactly the bytes its Content-Length announced.
struct FramedRequest {
  std::string head;
  std::string body;
  bool operator==(const FramedRequest&) const = default;
};

// Why a connection's bytes can no longer be read as requests. The server
// answers such a connection with the start page and closes it.
enum class FrameRefusal {
  None,
  HeaderTooLarge,     // no end of the header section within kMaxHeaderBytes
  BodyTooLarge,       // Content-Length above kMaxBodyBytes
  TransferEncoding,   // a Transfer-Encoding line: only Content-Length bodies are read
  BadContentLength,   // a Content-Length that is not all digits, or two that differ
};

// Whether the request's header section asks for the connection to be closed
// after the answer ("Connection: close").
bool Asks_To_Close(std::string_view head);
// Whether the connection closes once the request is answered: it asks so,
// or it is an HTTP/1.0 request (which closes by default) that does not ask
// for keep-alive.
bool Closes_After_Answer(std::string_view head);
// Whether the request is a HEAD: its answer is the head alone, the same
// head as the page would have, with no body after it.
bool Asks_Head_Only(std::string_view head);

// The request framer of one connection. Fed with every read as it comes, it
// gives the same requests however the stream is divided: a request split
// over reads comes out once it is whole, several requests in one read come
// out one by one in order. A body is read on any method that announces one,
// so it is never taken for the next request. Once refused, the framer takes
// nothing more; requests completed before the fault still come out.
class RequestFramer {
 public:
  std::vector<FramedRequest> Feed(std::string_view bytes);
  FrameRefusal Refusal() const { return refusal_; }
  // Bytes held for a request not yet whole; never above
  // kMaxHeaderBytes + kMaxBodyBytes.
  size_t Buffered() const { return buffer_.size(); }

 private:
  // Takes the whole requests at the front of the buffer; sets refusal_ on a
  // fault.
  void Take_Requests(std::vector<FramedRequest>& out);

  std::string buffer_;
  FrameRefusal refusal_ = FrameRefusal::None;
};

}  // namespace ovira::http
