#pragma once
#include <string>
#include <string_view>

#include "collector/tcp_records.h"

namespace ovira {

struct CollectorState;
struct CollectorDisplay;

// What the TCP inputs use of the collector they belong to.
class TcpInputHost {
 public:
  virtual ~TcpInputHost() = default;
  virtual CollectorState& Input_State() = 0;
  virtual CollectorDisplay& Input_Display() = 0;
  // The display changed; the window redraws.
  virtual void Input_Changed() = 0;
  // "<n>" and the word on the status link, dropped when the link is down.
  virtual void Input_Send_Word(std::string_view word) = 0;
  // str_Port_Status and [Corvex<n>] StatusPort.
  virtual void Input_Port_Status(const std::string& status) = 0;
  // The exchange link (its address) went down for this cause, came up, or
  // was closed on purpose for this cause to be opened again at once: the
  // diagnostic log's lines of the site's link.
  virtual void Input_Link_Down(std::string_view link, std::string_view cause) = 0;
  virtual void Input_Link_Up(std::string_view link) = 0;
  virtual void Input_Link_Dropped(std::string_view link, std::string_view cause) = 0;
  virtual TcpLineSink& Input_Lines() = 0;
  // A read's lines are all written (the hand-off file is synced then).
  virtual void Input_Read_Done() = 0;
  virtual void Input_Received_Lamp() = 0;  // ShapeIPLedIn green for a moment
  virtual void Input_Sent_Lamp() = 0;      // ShapeIPLedOut red for a moment
  virtual void Input_Beep() = 0;
  // The operator's hidden exit by Label2: the collector ends at once.
  virtual void Input_End_Now() = 0;
};

}  // namespace ovira
