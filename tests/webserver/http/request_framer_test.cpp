/*
 * Feeds byte streams to the request framer and compares the requests it hands out, its refusal and
 * the bytes it still holds. One table of streams gives the expected results, and three helpers
 * deliver each stream whole, cut in two, or byte by byte, since a network read can end anywhere.
 * The result must not depend on the cuts. Further tests look at the moment of a refusal and at
 * many requests in one read. A framer keeps its state between calls to Feed, so each run starts
 * with a new one.
 */
#include "webserver/http/request_framer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovira::http {
namespace {

struct Framed {
  std::vector<FramedRequest> requests;
  FrameRefusal refusal = FrameRefusal::None;
  // The most bytes the framer still held after a call to Feed, which shows whether unfinished
  // input stays within the limits.
  size_t max_buffered = 0;
};

Framed In_One_Piece(const std::string& stream) {
  RequestFramer framer;
  Framed f;
  f.requests = framer.Feed(stream);
  f.refusal = framer.Refusal();
  f.max_buffered = framer.Buffered();
  return f;
}

// The stream cut once at `at`.
Framed In_Two_Pieces(const std::string& stream, size_t at) {
  RequestFramer framer;
  Framed f;
  f.requests = framer.Feed(std::string_view(stream).substr(0, at));
  f.max_buffered = framer.Buffered();
  // A request begun in the first piece comes out of this second call, so the results of both are
  // joined in order.
  for (auto& r : framer.Feed(std::string_view(stream).substr(at))) f.requests.push_back(std::move(r));
  f.refusal = framer.Refusal();
  f.max_buffered = std::max(f.max_buffered, framer.Buffered());
  return f;
}

Framed Byte_By_Byte(const std::string& stream) {
  RequestFramer framer;
  Framed f;
  for (char c : stream) {
    for (auto& r : framer.Feed(std::string_view(&c, 1))) f.requests.push_back(std::move(r));
    f.max_buffered = std::max(f.max_buffered, framer.Buffered());
  }
  f.refusal = framer.Refusal();
  return f;
}

const std::string kGet = "GET /CMD_PAGE?TIMEREF=1 HTTP/1.1\r\nHost: x\r\n\r\n";
// The header name is in small letters on purpose: it has to be found whatever its case. The body
// after the blank line is 35 bytes.
const std::string kLogin =
    "POST /CMD_LOGIN HTTP/1.1\r\nHost: x\r\ncontent-length: 35\r\n\r\nTIMEREF=1&LOGIN=adm&PASSWORD=secret";

// A request with a head of exactly `head_size` bytes (padding in one header
// line) and a body of `body_size` bytes.
std::string Sized_Request(size_t head_size, size_t body_size) {
  std::string start = "POST /CMD_LOGIN HTTP/1.1\r\nContent-Length: " + std::to_string(body_size) + "\r\nX-Pad: ";
  const std::string end = "\r\n\r\n";
  // The padding fills what the other parts leave of head_size. A head_size smaller than those
  // parts would wrap around to a huge count, so callers must ask for more than the fixed text
  // needs.
  start.append(head_size - start.size() - end.size(), 'p');
  return start + end + std::string(body_size, 'b');
}

struct Case {
  const char* name;
  std::string stream;
  std::vector<FramedRequest> requests;
  FrameRefusal refusal;
};

std::vector<Case> Cases() {
  const std::string big_head = Sized_Request(kMaxHeaderBytes, 0);
  const std::string big_body = Sized_Request(200, kMaxBodyBytes);
  // Cuts a stream into the head, blank line included, and the body that follows it.
  auto split = [](const std::string& r, size_t head) { return FramedRequest{r.substr(0, head), r.substr(head)}; };
  // Requests that are complete before a bad one are still handed out: "header one over" gives the
  // GET first and the refusal after it. A length too big for any integer type counts as too large,
  // not as malformed, and the same length given twice is accepted while two different ones are
  // refused.
  return {
      {"get", kGet, {{kGet, ""}}, FrameRefusal::None},
      {"login body", kLogin, {split(kLogin, kLogin.size() - 35)}, FrameRefusal::None},
      {"pipelined", kGet + kLogin + kGet,
       {{kGet, ""}, split(kLogin, kLogin.size() - 35), {kGet, ""}}, FrameRefusal::None},
      {"body on a GET is not the next request",
       "GET / HTTP/1.1\r\nContent-Length: 4\r\n\r\nGET " + kGet,
       {{"GET / HTTP/1.1\r\nContent-Length: 4\r\n\r\n", "GET "}, {kGet, ""}}, FrameRefusal::None},
      {"same length twice", "GET / HTTP/1.1\r\nContent-Length: 2\r\nContent-Length:  2\r\n\r\nab",
       {{"GET / HTTP/1.1\r\nContent-Length: 2\r\nContent-Length:  2\r\n\r\n", "ab"}}, FrameRefusal::None},
      {"NUL bytes", std::string("GET /\0x HTTP/1.1\r\n\r\n", 20), {{std::string("GET /\0x HTTP/1.1\r\n\r\n", 20), ""}},
       FrameRefusal::None},
      {"header 8 KiB exactly", big_head, {split(big_head, kMaxHeaderBytes)}, FrameRefusal::None},
      {"header one over", kGet + Sized_Request(kMaxHeaderBytes + 1, 0), {{kGet, ""}}, FrameRefusal::HeaderTooLarge},
      {"header without end", std::string(kMaxHeaderBytes + 1, 'a'), {}, FrameRefusal::HeaderTooLarge},
      {"body 16 KiB exactly", big_body, {split(big_body, 200)}, FrameRefusal::None},
      {"body one over", Sized_Request(200, kMaxBodyBytes + 1), {}, FrameRefusal::BodyTooLarge},
      {"huge length", "POST /CMD_LOGIN HTTP/1.1\r\nContent-Length: 99999999999999999999999999\r\n\r\n", {},
       FrameRefusal::BodyTooLarge},
      {"transfer encoding", "POST /CMD_LOGIN HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n0\r\n\r\n", {},
       FrameRefusal::TransferEncoding},
      {"length not digits", "POST /CMD_LOGIN HTTP/1.1\r\nContent-Length: -1\r\n\r\n", {},
       FrameRefusal::BadContentLength},
      {"length empty", "POST /CMD_LOGIN HTTP/1.1\r\nContent-Length:\r\n\r\n", {}, FrameRefusal::BadContentLength},
      {"lengths differ", "POST /CMD_LOGIN HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", {},
       FrameRefusal::BadContentLength},
      {"incomplete body waits", kLogin.substr(0, kLogin.size() - 1), {}, FrameRefusal::None},
  };
}

TEST(RequestFramer, GivesTheSameRequestsHoweverTheStreamIsCut) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Framed whole = In_One_Piece(c.stream);
    EXPECT_EQ(whole.requests, c.requests);
    EXPECT_EQ(whole.refusal, c.refusal);
    // Both ends are included, so an empty first piece and an empty second one are tried too.
    for (size_t at = 0; at <= c.stream.size(); ++at) {
      const Framed cut = In_Two_Pieces(c.stream, at);
      // An assertion, so a bad stream stops at its first failing cut instead of reporting
      // thousands.
      ASSERT_EQ(cut.requests, c.requests) << "cut at " << at;
      ASSERT_EQ(cut.refusal, c.refusal) << "cut at " << at;
      ASSERT_LE(cut.max_buffered, kMaxHeaderBytes + kMaxBodyBytes);
    }
    const Framed bytes = Byte_By_Byte(c.stream);
    EXPECT_EQ(bytes.requests, c.requests);
    EXPECT_EQ(bytes.refusal, c.refusal);
  }
}

TEST(RequestFramer, RefusesOversizeHeadAsSoonAsItsLengthIsKnown) {
  RequestFramer framer;
  // A full header's worth of bytes with no end in sight is still waited on; the next byte settles
  // it. The refusal also empties the buffer.
  EXPECT_TRUE(framer.Feed(std::string(kMaxHeaderBytes, 'a')).empty());
  EXPECT_EQ(framer.Refusal(), FrameRefusal::None);
  EXPECT_TRUE(framer.Feed("a").empty());
  EXPECT_EQ(framer.Refusal(), FrameRefusal::HeaderTooLarge);
  EXPECT_EQ(framer.Buffered(), 0u);
  // Nothing more is taken once refused.
  EXPECT_TRUE(framer.Feed(kGet).empty());
}

TEST(RequestFramer, RefusesOversizeBodyBeforeItArrives) {
  RequestFramer framer;
  // 16385 is one byte over the 16 KiB limit. No body is sent at all, so the refusal has to come
  // from the declared length.
  EXPECT_TRUE(framer.Feed("POST /CMD_LOGIN HTTP/1.1\r\nContent-Length: 16385\r\n\r\n").empty());
  EXPECT_EQ(framer.Refusal(), FrameRefusal::BodyTooLarge);
}

TEST(RequestFramer, ManyPipelinedRequestsInOneReadComeOutInOrderWithinTheLimits) {
  std::string stream;
  // Together 64890 bytes, far more than one header and one body may take. The limits therefore
  // apply to each request and not to what a single read brings.
  for (int i = 0; i < 2000; ++i) stream += "GET /CMD_PAGE?N=" + std::to_string(i) + " HTTP/1.1\r\n\r\n";
  RequestFramer framer;
  const auto requests = framer.Feed(stream);
  ASSERT_EQ(requests.size(), 2000u);
  EXPECT_EQ(requests[1999].head, "GET /CMD_PAGE?N=1999 HTTP/1.1\r\n\r\n");
  EXPECT_EQ(framer.Refusal(), FrameRefusal::None);
  EXPECT_EQ(framer.Buffered(), 0u);
}

}  // namespace
}  // namespace ovira::http
