/*
 * Builds the header sections that go before a page or a file, and formats dates, time stamps and
 * file names for the web side. Page_Header and File_Header add one line after another and close
 * with an empty line, so the body can follow directly. The caller supplies the time already broken
 * down and the size of the body; no clock or file is read here.
 */
#include "webserver/http/response_writer.h"

#include <array>
#include <cstdio>

namespace ovira::http {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Two digits of a number that should be 0..99 (anything else is printed in
// full, never cut).
std::string Two_Digits(int n) {
  // A 32-bit int takes at most 11 characters with its sign, so the buffer also holds values
  // outside 0..99.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

std::string Year(const std::tm& t) {
  char buf[16];
  // tm_year counts from 1900, so 124 is printed as "2024".
  std::snprintf(buf, sizeof buf, "%04d", t.tm_year + 1900);
  return buf;
}

std::string Line(std::string_view name, std::string_view value) {
  std::string line(name);
  line += ": ";
  line += value;
  line += "\r\n";
  return line;
}

// The idle time a kept connection waits for its next request.
constexpr std::string_view kKeepAliveLine = "Keep-Alive: timeout=60, max=100\r\n";

// The page header's lines on the connection's fate, in their place.
std::string Connection_Lines(AfterAnswer after) {
  if (after == AfterAnswer::Close) return Line("Connection", "close");
  return std::string(kKeepAliveLine) + Line("Connection", "Keep -Alive");
}

}  // namespace

std::string_view Web_Day_Name(int weekday) {
  static constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  // Days count from 1 for Sunday; a number outside 1..7 gives an empty name instead of reading
  // past the array.
  return (weekday >= 1 && weekday <= 7) ? kDays[static_cast<size_t>(weekday - 1)] : std::string_view();
}

std::string Web_Date(const std::tm& local) {
  const std::string_view month =
      (local.tm_mon >= 0 && local.tm_mon < 12) ? kMonths[static_cast<size_t>(local.tm_mon)] : std::string_view();
  // tm_wday counts from 0 for Sunday, hence the + 1: a 3 is passed as 4 and gives "Wed".
  std::string date(Web_Day_Name(local.tm_wday + 1));
  date += ", " + Two_Digits(local.tm_mday) + " ";
  date += month;
  date += " " + Year(local) + " " + Two_Digits(local.tm_hour) + ":" + Two_Digits(local.tm_min) + ":" +
          Two_Digits(local.tm_sec) + " GMT";
  return date;
}

std::string Page_Header(size_t body_bytes, const std::tm& local, AfterAnswer after) {
  std::string h = "HTTP/1.1 200 OK\r\n";
  h += Line("Date", Web_Date(local));
  h += Line("Server", "OviraWS");
  h += Line("Last-Modified", "Wed, 11 Sep 2019 15:46:59 GMT");
  h += Line("Accept-Ranges", "bytes");
  // This must be the size in bytes of the body as encoded, not its number of characters, or the
  // client cannot tell where the answer ends.
  h += Line("Content-Length", std::to_string(body_bytes));
  h += Connection_Lines(after);
  h += Line("Content-Type", "text/html; charset=UTF-8");
  h += "\r\n";
  return h;
}

std::string File_Header(std::string_view file_name, size_t file_bytes, const std::tm& local, AfterAnswer after) {
  std::string h = "HTTP/1.1 200 OK\r\n";
  h += Line("Server", "OviraWS");
  h += Line("Date", Web_Date(local));
  h += Line("Content-Type", "image");
  h += Line("Accept-Ranges", "bytes");
  h += Line("Last-Modified", "Wed, 16 Dec 2020 15:46:59 GMT");
  // Here the two lines on the connection's fate stand apart, so Connection_Lines does not fit.
  // This test and the one for the Connection line below must agree.
  if (after == AfterAnswer::KeepOpen) h += kKeepAliveLine;
  h += Line("Content-Description", "File Transfer");
  h += Line("Content-Transfer-Encoding", "binary");
  h += Line("Content-Disposition", "filename=" + std::string(file_name));
  h += Line("Connection", after == AfterAnswer::KeepOpen ? "Keep -Alive" : "close");
  h += Line("Content-Length", std::to_string(file_bytes));
  h += "\r\n";
  return h;
}

std::string Now_Stamp_Web(const std::tm& local) {
  // tm_mon counts from 0, so a 2 is written as "03". With every part padded to a fixed width,
  // stamps with four-digit years sort by time when compared as text.
  return Year(local) + Two_Digits(local.tm_mon + 1) + Two_Digits(local.tm_mday) + "-" + Two_Digits(local.tm_hour) +
         Two_Digits(local.tm_min) + Two_Digits(local.tm_sec);
}

std::string_view Get_File_Name_Web(std::string_view path) {
  const size_t last = path.find_last_of("\\/");
  // A path with no separator, or with nothing after its last one, comes back whole: "a/b.ico"
  // gives "b.ico", "a/b/" stays "a/b/". The result points into the caller's text and is valid only
  // as long as that is.
  if (last == std::string_view::npos || last + 1 == path.size()) return path;
  return path.substr(last + 1);
}

}  // namespace ovira::http
