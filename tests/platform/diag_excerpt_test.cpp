// Texts from outside made fit for a log line: valid UTF-8, no control
// character, cut at a letter's boundary.
#include <gtest/gtest.h>

#include <string>

#include "platform/diag_log.h"

namespace ovira {
namespace {

TEST(DiagExcerpt, KeepsLettersBlanksControlsAndMarksBrokenBytes) {
  const std::string thai = "\xE0\xB8\x81\xE0\xB8\x82";  // two Thai letters, three bytes each
  struct Case {
    const char* what;
    std::string text;
    std::size_t max;
    std::string excerpt;
  };
  const Case cases[] = {
      {"plain text stays", "550 5.7.1 refused", 40, "550 5.7.1 refused"},
      {"a cut is marked", "abcdef", 4, "abcd..."},
      {"a text of exactly the bound is not cut", "abcd", 4, "abcd"},
      {"Thai letters stay whole", thai, 40, thai},
      {"a cut never splits a letter", thai, 4, "\xE0\xB8\x81..."},
      {"control bytes, NUL and DEL become blanks", std::string("a\tb\0c\x7F" "d\r\n", 9), 40, "a b c d  "},
      {"a C1 control becomes one blank", "a\xC2\x85" "b", 40, "a b"},
      {"Latin-1 bytes are no UTF-8", "caf\xE9 na\xEFve", 40, "caf? na?ve"},
      {"a lone 0xFF", "\xFF", 40, "?"},
      {"a letter cut short at the end", "ab\xE0\xB8", 40, "ab??"},
      {"an overlong form", "\xC0\x80", 40, "??"},
      {"a surrogate", "\xED\xA0\x80", 40, "???"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 40, "????"},
      {"a four-byte letter stays", "\xF0\x9F\x93\x9E", 40, "\xF0\x9F\x93\x9E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Diag_Excerpt(c.text, c.max), c.excerpt);
  }
}

}  // namespace
}  // namespace ovira
