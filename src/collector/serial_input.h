#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QSerialPort;

namespace ovira {

// Line settings of a serial port from the settings text "speed,parity,data
// bits,stop bits" ("9600,n,8,1"); nullopt when a part is not one that a
// port takes.
struct SerialLineSettings {
  int speed = 9600;
  char parity = 'N';  // N, E, O, M or S
  int data_bits = 8;  // 5..8
  int stop_tenths = 10;  // 10, 15 or 20
};
std::optional<SerialLineSettings> Parse_Serial_Settings(std::string_view text);

// The serial input of a collector: opens the port of the settings, reads
// what arrives and hands the bytes on. Opening reports its outcome through
// the hooks (port lamp, status link, StatusPort).
class SerialInput : public QObject {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<void(const std::string&)> port_label;  // LabelComport
    std::function<void(bool)> port_lamp_green;           // ShapeComport: dark green or red
    std::function<void(std::string_view)> send_word;     // on the status link, when it is up
    std::function<void(const std::string&)> port_status; // str_Port_Status and StatusPort: "OK"/"ERR"
    std::function<void(std::string_view)> received;      // bytes read, in reads of at most 1024
    // The open port was closed: a record it was in the middle of ends
    // there and is not joined to what comes after a reopen.
    std::function<void()> closed;
    // The link's diagnostic lines: the port (its device, or "Com<n>" when it
    // names none) went down for a cause, or is open.
    std::function<void(std::string_view link, std::string_view cause)> link_down;
    std::function<void(std::string_view link)> link_up;
  };
  explicit SerialInput(Hooks hooks, QObject* parent = nullptr);
  ~SerialInput() override;

  // Open_Comm_Port with the port number text and the line settings text.
  bool Open_Comm_Port(const std::string& port, const std::string& settings);
  bool Is_Open() const;
  void Close();

 private:
  void Read_All();
  // The open port failed (a cable adapter pulled, the line hung up): it is
  // closed and reported down, so that the port retry opens it again.
  void Port_Failed(const std::string& why);
  void Close_Port();
  Hooks hooks_;
  std::unique_ptr<QSerialPort> port_;
  std::string link_;  // the port opened last
};

}  // namespace ovira
