// What a log line shows of a text it names: printable UTF-8, and a mark
// where the text goes on.
#include <gtest/gtest.h>

#include <string>

#include "shared/text.h"

namespace ovira {
namespace {

TEST(PrintableExcerpt, MarksWhereTheTextGoesOn) {
  const std::string thai = "\xE0\xB8\x81\xE0\xB8\x82";  // two Thai letters, three bytes each
  struct Case {
    const char* what;
    std::string text;
    std::size_t max;
    std::string excerpt;
  };
  const Case cases[] = {
      {"a text within the bound is whole", "550 5.7.1 refused", 40, "550 5.7.1 refused"},
      {"a text of exactly the bound is not marked", "abcd", 4, "abcd"},
      {"a longer one is cut and marked", "abcdef", 4, "abcd..."},
      {"the cut never splits a letter", thai, 4, "\xE0\xB8\x81..."},
      {"a block of zero bytes", std::string(1 << 20, '\0'), 8, "        ..."},
      {"broken bytes at the end are shown, not marked", "ab\xFF\xE0\xB8", 40, "ab???"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Printable_Excerpt(c.text, c.max), c.excerpt);
  }
}

}  // namespace
}  // namespace ovira
