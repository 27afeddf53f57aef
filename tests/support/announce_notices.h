#pragma once
// The notices a window left open on a headless message host, read as a user
// reads them.
#include <string>
#include <vector>

#include "shared/announce.h"
#include "shared/text.h"

namespace ovira::test {

// The first line of text of every open message (the closing "Click OK to
// continue ..." aside), each then closed with OK.
inline std::vector<std::string> Close_Notices(HeadlessAnnounceHost& host) {
  std::vector<std::string> out;
  for (const auto& open : host.open()) {
    std::string text;
    for (const std::string& line : Split_Text(open.model->message(), "\r\n"))
      if (text.empty() && !line.empty() && line != "Click OK to continue ...") text = line;
    out.push_back(text);
    open.model->Ok();
  }
  host.Settle();
  return out;
}

}  // namespace ovira::test
