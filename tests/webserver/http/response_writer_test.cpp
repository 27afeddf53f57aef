/*
 * Checks the exact bytes of the response headers and the small date and name helpers behind them.
 * The headers are built from a size, a time and the choice to keep or close the connection, all
 * passed in by the caller, so a fixed sample time makes the whole text predictable. Line order
 * counts, as the comparisons cover the complete header up to its closing blank line.
 */
#include "webserver/http/response_writer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace ovira::http {
namespace {

// Saturday 3 February 2024, 09:05:07.
std::tm Sample_Time() {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so February is 1.
  t.tm_year = 2024 - 1900;
  t.tm_mon = 1;
  t.tm_mday = 3;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  // Set by hand because nothing here calls mktime to derive it; 6 is Saturday.
  t.tm_wday = 6;
  return t;
}

// A kept connection is told its idle time and the fixed "Keep -Alive"; one
// the server closes after the answer is told "close", and no idle time.
TEST(ResponseWriter, PageHeaderBytes) {
  const std::string page = "<html>\xE0\xB8\x81</html>";  // 16 bytes: a Thai letter takes 3
  const std::string before =
      "HTTP/1.1 200 OK\r\n"
      "Date: Sat, 03 Feb 2024 09:05:07 GMT\r\n"
      "Server: OviraWS\r\n"
      "Last-Modified: Wed, 11 Sep 2019 15:46:59 GMT\r\n"
      "Accept-Ranges: bytes\r\n"
      "Content-Length: 16\r\n";
  const std::string after = "Content-Type: text/html; charset=UTF-8\r\n\r\n";
  EXPECT_EQ(Page_Header(page.size(), Sample_Time(), AfterAnswer::KeepOpen),
            before + "Keep-Alive: timeout=60, max=100\r\nConnection: Keep -Alive\r\n" + after);
  EXPECT_EQ(Page_Header(page.size(), Sample_Time(), AfterAnswer::Close), before + "Connection: close\r\n" + after);
}

TEST(ResponseWriter, FileHeaderBytes) {
  // The expected text is in three pieces because the connection lines are not together here:
  // Keep-Alive stands before the file lines and Connection after them. On Close the first
  // disappears and the second keeps its place.
  const std::string front =
      "HTTP/1.1 200 OK\r\n"
      "Server: OviraWS\r\n"
      "Date: Sat, 03 Feb 2024 09:05:07 GMT\r\n"
      "Content-Type: image\r\n"
      "Accept-Ranges: bytes\r\n"
      "Last-Modified: Wed, 16 Dec 2020 15:46:59 GMT\r\n";
  const std::string file_lines =
      "Content-Description: File Transfer\r\n"
      "Content-Transfer-Encoding: binary\r\n"
      "Content-Disposition: filename=favicon.ico\r\n";
  const std::string length = "Content-Length: 3270\r\n\r\n";
  EXPECT_EQ(File_Header("favicon.ico", 3270, Sample_Time(), AfterAnswer::KeepOpen),
            front + "Keep-Alive: timeout=60, max=100\r\n" + file_lines + "Connection: Keep -Alive\r\n" + length);
  EXPECT_EQ(File_Header("favicon.ico", 3270, Sample_Time(), AfterAnswer::Close),
            front + file_lines + "Connection: close\r\n" + length);
}

TEST(ResponseWriter, DayAndMonthNamesAreEnglishWhateverTheLocale) {
  // Copied into a string, since a later setlocale call may overwrite the text the pointer leads
  // to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "th_TH.UTF-8", "de_DE.UTF-8", "C.UTF-8"}) {
    // A locale that is not installed leaves the current one in force, so it is skipped.
    if (std::setlocale(LC_ALL, locale) == nullptr) continue;
    SCOPED_TRACE(locale);
    std::tm t = Sample_Time();
    EXPECT_EQ(Web_Date(t), "Sat, 03 Feb 2024 09:05:07 GMT");
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_wday = 2;
    t.tm_hour = 23;
    EXPECT_EQ(Web_Date(t), "Tue, 31 Dec 2024 23:05:07 GMT");
  }
  // The locale belongs to the whole process and would otherwise carry over into later tests.
  std::setlocale(LC_ALL, before.c_str());

  // Days count from 1 for Sunday to 7 for Saturday, one more than tm_wday; 0 and 8 lie outside and
  // give an empty name.
  const char* days[] = {"", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", ""};
  for (int d = 0; d <= 8; ++d) EXPECT_EQ(Web_Day_Name(d), days[d]) << d;
}

TEST(ResponseWriter, StampAndFileName) {
  EXPECT_EQ(Now_Stamp_Web(Sample_Time()), "20240203-090507");
  EXPECT_EQ(Get_File_Name_Web("Setting/icons/favicon.ico"), "favicon.ico");
  EXPECT_EQ(Get_File_Name_Web("C:\\app\\x.ico"), "x.ico");
  EXPECT_EQ(Get_File_Name_Web("favicon.ico"), "favicon.ico");
  // With nothing after the last separator, the text comes back whole.
  EXPECT_EQ(Get_File_Name_Web("Setting\\"), "Setting\\");
}

}  // namespace
}  // namespace ovira::http
