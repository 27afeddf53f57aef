/*
 * Builds page text by appending to one string, escaping whatever does not come in as Markup. The
 * appending methods return the page itself, so calls can be chained.
 */
#include "webserver/html_page.h"

namespace ovira {

std::string Html_Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

HtmlPage& HtmlPage::Raw(Markup markup) {
  text_ += markup.text();
  return *this;
}

HtmlPage& HtmlPage::Text(std::string_view text) {
  text_ += Html_Escape(text);
  return *this;
}

HtmlPage& HtmlPage::Line(Markup markup) { return Raw(markup).End_Line(); }

HtmlPage& HtmlPage::End_Line() {
  text_ += "\r\n";
  return *this;
}

// Appended without a second escape, which would turn an "&amp;" already in the piece into
// "&amp;amp;".
HtmlPage& HtmlPage::Add(const HtmlPage& piece) {
  text_ += piece.text_;
  return *this;
}

}  // namespace ovira
