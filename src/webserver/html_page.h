#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace ovira {

// A constant piece of markup. Only a text known when the program is built
// can be one, so nothing that comes from a request, a setting or a file can
// reach a page without its escape.
class Markup {
 public:
  template <size_t N>
  consteval Markup(const char (&text)[N]) : text_(text, N - 1) {}  // NOLINT: literals convert on purpose
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// "&", "<", ">", '"' and "'" written as character references.
std::string Html_Escape(std::string_view text);

// A page under construction: markup is taken only as Markup, every other
// text is escaped on the way in. Lines end in CR LF.
class HtmlPage {
 public:
  HtmlPage& Raw(Markup markup);
  HtmlPage& Text(std::string_view text);
  // Markup and a line end.
  HtmlPage& Line(Markup markup);
  HtmlPage& End_Line();
  // A piece built the same way.
  HtmlPage& Add(const HtmlPage& piece);
  const std::string& str() const { return text_; }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace ovira
