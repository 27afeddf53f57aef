/*
 * Turns a settings text into serial line settings, opens the port with them and passes on the
 * bytes that arrive. Results leave through the hooks, each tested before its call, so a caller may
 * leave hooks empty. A new opening, a requested close and a failure of the open port share
 * Close_Port, which runs the closed hook before the failure is reported as link down. link_ is set
 * at each opening and names the port in later reports.
 */
#include "collector/serial_input.h"

#include <QSerialPort>

#include "collector/collector_settings.h"
#include "collector/link_log.h"
#include "shared/text.h"

namespace ovira {

std::optional<SerialLineSettings> Parse_Serial_Settings(std::string_view text) {
  const auto parts = Split_Text(text, ",");
  if (parts.size() != 4) return std::nullopt;
  SerialLineSettings s;
  const std::string speed = Trim_Blanks(parts[0]);
  // Seven digits at most keep the value within an int: 9999999 passes, 10000000 is refused by its
  // length alone.
  if (!Is_All_Digits(speed) || speed.size() > 7) return std::nullopt;
  s.speed = static_cast<int>(Val_Whole(speed));
  if (s.speed < 50) return std::nullopt;
  const std::string parity = Upper_Ascii(Trim_Blanks(parts[1]));
  // The length test comes first, so parity[0] exists. Case does not matter: "n" was raised to 'N'
  // above.
  if (parity.size() != 1 || std::string_view("NEOMS").find(parity[0]) == std::string_view::npos)
    return std::nullopt;
  s.parity = parity[0];
  const std::string bits = Trim_Blanks(parts[2]);
  // "08" is refused for its length rather than read by its first digit; "7" gives '7' - '0' = 7.
  if (bits.size() != 1 || bits[0] < '5' || bits[0] > '8') return std::nullopt;
  s.data_bits = bits[0] - '0';
  const std::string stop = Trim_Blanks(parts[3]);
  // Counted in tenths so that one and a half stays a whole number, 15. The text must match
  // exactly: "2.0" is refused.
  if (stop == "1") s.stop_tenths = 10;
  else if (stop == "1.5") s.stop_tenths = 15;
  else if (stop == "2") s.stop_tenths = 20;
  else return std::nullopt;
  return s;
}

namespace {

bool Apply(QSerialPort& port, const SerialLineSettings& s) {
  QSerialPort::Parity parity = QSerialPort::NoParity;
  switch (s.parity) {
    case 'E': parity = QSerialPort::EvenParity; break;
    case 'O': parity = QSerialPort::OddParity; break;
    case 'M': parity = QSerialPort::MarkParity; break;
    case 'S': parity = QSerialPort::SpaceParity; break;
    default: break;
  }
  const auto stop = s.stop_tenths == 20   ? QSerialPort::TwoStop
                    : s.stop_tenths == 15 ? QSerialPort::OneAndHalfStop
                                          : QSerialPort::OneStop;
  // The first setting the port refuses ends the chain and makes the result false. Qt's DataBits
  // values equal the bit counts 5 to 8, so the cast holds for what the parser lets through.
  return port.setBaudRate(s.speed) && port.setParity(parity) &&
         port.setDataBits(static_cast<QSerialPort::DataBits>(s.data_bits)) && port.setStopBits(stop) &&
         port.setFlowControl(QSerialPort::NoFlowControl);
}

}  // namespace

SerialInput::SerialInput(Hooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), port_(std::make_unique<QSerialPort>()) {
  connect(port_.get(), &QSerialPort::readyRead, this, &SerialInput::Read_All);
  connect(port_.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    // Errors while opening are the opening's own outcome.
    if (!port_->isOpen()) return;
    // Taken before Port_Failed closes the port, because closing a Qt device resets its error
    // string.
    const std::string qt = port_->errorString().toStdString();
    if (e == QSerialPort::ResourceError)
      Port_Failed("the device went away; " + qt);
    else if (e == QSerialPort::ReadError)
      Port_Failed("read failed, the line hung up or the device went away; " + qt);
    else if (e == QSerialPort::WriteError)
      Port_Failed("write failed; " + qt);
  });
}

void SerialInput::Port_Failed(const std::string& why) {
  Close_Port();
  if (hooks_.port_status) hooks_.port_status("ERR");
  if (hooks_.port_lamp_green) hooks_.port_lamp_green(false);
  if (hooks_.send_word) hooks_.send_word("PORT=OFF");
  if (hooks_.link_down) hooks_.link_down(link_, "port error (" + why + ")");
}

SerialInput::~SerialInput() {
  // The signals are cut first, so closing cannot call back into an object being destroyed. The
  // closed hook does not run here.
  port_->disconnect(this);
  if (port_->isOpen()) port_->close();
}

bool SerialInput::Is_Open() const { return port_->isOpen(); }

void SerialInput::Close() { Close_Port(); }

void SerialInput::Close_Port() {
  // A second close does nothing, so the closed hook runs once for each port that was open.
  if (!port_->isOpen()) return;
  port_->close();
  if (hooks_.closed) hooks_.closed();
}

bool SerialInput::Open_Comm_Port(const std::string& port, const std::string& settings) {
  const std::string label = "Com" + port + " : " + settings;
  if (hooks_.port_label) hooks_.port_label(label);
  const std::string device = Serial_Device_Path(port);
  link_ = Serial_Link_Name(port);
  // A failure can come with the port open or not: refused line settings are found after the
  // opening, a bad port number before an earlier port has been closed.
  auto fail = [&](std::string_view why) {
    if (hooks_.link_down) hooks_.link_down(link_, "port error (" + std::string(why) + ")");
    if (hooks_.port_status) hooks_.port_status("ERR");
    if (port_->isOpen()) {
      Close_Port();
      if (hooks_.port_lamp_green) hooks_.port_lamp_green(false);
      if (hooks_.send_word) hooks_.send_word("PORT=OFF");
    }
    return false;
  };
  if (device.empty()) return fail("no such port number");
  // Closing before the new name is set also ends a record begun on the earlier port.
  Close_Port();
  port_->setPortName(QString::fromStdString(device));
  if (!port_->open(QIODevice::ReadWrite)) return fail("cannot open: " + port_->errorString().toStdString());
  // The port is open before its line settings are applied.
  const auto line = Parse_Serial_Settings(settings);
  if (!line) return fail("line settings not understood: " + settings);
  if (!Apply(*port_, *line)) return fail("line settings not taken: " + port_->errorString().toStdString());
  if (hooks_.port_lamp_green) hooks_.port_lamp_green(true);
  if (hooks_.send_word) hooks_.send_word("PORT=ON");
  if (hooks_.port_label) hooks_.port_label(label);
  if (hooks_.port_status) hooks_.port_status("OK");
  if (hooks_.link_up) hooks_.link_up(link_);
  return true;
}

void SerialInput::Read_All() {
  // At most 1024 characters per read; the framing gives the same records
  // however the stream is divided, so every waiting byte is taken now.
  char buf[1024];
  for (;;) {
    const qint64 n = port_->read(buf, sizeof buf);
    // 0 means nothing more is waiting, -1 an error or a port the hook has closed. The view points
    // into buf, which the next read overwrites, so a receiver must copy what it keeps.
    if (n <= 0) break;
    if (hooks_.received) hooks_.received(std::string_view(buf, static_cast<size_t>(n)));
  }
}

}  // namespace ovira
