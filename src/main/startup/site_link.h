#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shared/sites.h"

namespace ovira {

// What the collectors last reported on the status channel.
struct SiteLinkState {
  // SiteLinkTable row n: column 1 the link word ("ON"/"OFF"), column 2 the
  // index of the connection the site last reported on.
  std::array<std::array<std::string, 2>, kSiteCount + 1> SiteLinkTable{};
  SiteTexts str_Site_Port_Status;  // "ON"/"OFF", empty until reported
  SiteTexts str_Site_Show_Status;  // "ON"/"OFF": the collector was told to show its window
  int int_Accepted_Connections = 0;
};

// Start values: both tables empty, every site "not shown".
void Clear_Site_Link_State(SiteLinkState& link);

// Takes the known status tokens out of the front of the buffer, in order:
// "<d>PORT=ON", "<d>PORT=OFF", "<d>NEED=ON", "<d>NEED=OFF" (d a digit) and
// the bare "PORT=ON"/"PORT=OFF". Unknown bytes are skipped; an incomplete
// token at the end stays in the buffer for the next read.
std::vector<std::string> Take_Status_Tokens(std::string& buffer);

// What one token asks of the main window besides the stored state.
enum class StatusTokenEffect { None, BarePortMessage, PortOn, PortOff, NeedOff, NeedOn };

// Applies one token received on connection `index`: the site's row and port
// state, and the keys [ShowCom] StatusPort and [Corvex<n>] Status.
StatusTokenEffect Apply_Status_Token(SiteLinkState& link, std::string_view token, int index);

}  // namespace ovira
