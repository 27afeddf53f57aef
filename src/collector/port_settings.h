#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collector/collector_settings.h"

namespace ovira {

// The port list of the port settings window: "Com1" to "Com15", then the
// serial device files present (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*).
std::vector<std::string> Port_List_Entries(const std::string& dev_folder = "/dev");

// What the port settings window shows and edits.
struct PortDialogValues {
  std::vector<std::string> ports;
  int port = -1;     // index in ports, -1 none
  int speed = 4;     // "1200", "2400", "4800", "9600", "19200"
  int parity = 2;    // "None", "Even", "Odd"
  int length = 2;    // "6 Bits", "7 Bits", "8 Bits"
  int stop = 0;      // "1 Bit", "2 Bits"
  bool ip = false;   // ChkIP
  std::string ip_address;
  std::string ip_port;
  std::string user;
  bool password_stored = false;  // the box shows a fixed mask, never the password
  bool password_unreadable = false;  // stored, but it cannot be opened: to be typed again
  bool device_parity_shown = false;  // model 11 only
  int device_parity = 2;         // "None", "Even", "Odd"
};

// Fills the window from the memory copies, the file and the shown device
// parity (the collector window's label).
PortDialogValues Load_Port_Dialog(const CollectorState& state, std::string_view device_parity_label,
                                  const std::string& dev_folder = "/dev");

// Save: the memory copies and [Corvex<n>] keys. new_password is nullopt when
// the password box was left untouched: the stored password stays. The
// device parity letter goes to the state (the label) and the file for
// model 11 only.
void Save_Port_Dialog(const PortDialogValues& v, const std::optional<std::string>& new_password,
                      CollectorState& state);

}  // namespace ovira
