#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace ovira {

// A text from outside (a record line, a peer's reply) made fit for one log
// line: whole UTF-8 letters only, control characters and DEL as blanks, a
// byte that is no part of a well-formed letter as '?'. A text longer than
// `max_bytes` is cut at a letter's boundary and "..." marks the cut, so the
// excerpt never holds more than `max_bytes` + 3 bytes.
std::string Printable_Excerpt(std::string_view s, std::size_t max_bytes);

}  // namespace ovira
