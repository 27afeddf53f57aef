#pragma once
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace ovira::http {

// The English three-letter day name of a weekday numbered from 1 = Sunday;
// empty for any other number.
std::string_view Web_Day_Name(int weekday);

// The value of the Date line, from the local time as it stands (not
// converted): "Sat, 03 Feb 2024 09:05:07 GMT". Day and month names are
// English whatever the locale.
std::string Web_Date(const std::tm& local);

// What becomes of the connection once an answer has gone: its header says
// so. A connection kept open is told the idle time it is kept for, with the
// connection line in the fixed text of the kept answers ("Keep -Alive"); one
// the server closes is told "Connection: close" and no idle time.
enum class AfterAnswer { KeepOpen, Close };

// The header of a page answer, ready for the wire (every line ends in CR LF,
// an empty line closes it); `body_bytes` is the page's length in bytes.
std::string Page_Header(size_t body_bytes, const std::tm& local, AfterAnswer after);

// The header of a file answer: `file_name` names the file for the browser,
// `file_bytes` is its length.
std::string File_Header(std::string_view file_name, size_t file_bytes, const std::tm& local, AfterAnswer after);

// The value of the hidden form field TIMEREF: "yyyymmdd-hhmmss".
std::string Now_Stamp_Web(const std::tm& local);

// The file name part of a path: the text after its last "\" or "/"; the
// whole path when it holds neither or ends with one.
std::string_view Get_File_Name_Web(std::string_view path);

}  // namespace ovira::http
