#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTcpSocket;

namespace ovira {

// Takes the known words out of what arrives on an unframed text link: the
// words are taken in order, an incomplete beginning of a word waits for the
// next read, and bytes that start no known word are skipped. No word may be
// a prefix of another.
class StatusTokenReader {
 public:
  explicit StatusTokenReader(std::vector<std::string> words) : words_(std::move(words)) {}
  std::vector<std::string> Take(std::string_view received);
  const std::string& held() const { return held_; }

 private:
  std::vector<std::string> words_;
  std::string held_;
};

// The port of the status link from [FixSerial] IPServerPort, read afresh:
// 19009 when empty; a text that is no port number (1..65535) also gives
// 19009, with a diagnostic line.
int Status_Link_Port();

// The collector's end of the status link to the main program: a TCP client
// to 127.0.0.1. Every check finds the link up or down; three checks that
// find it down since the last "<n>PORT=ON" end the collector. The messages
// have no terminator.
class StatusLinkClient : public QObject {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<bool()> port_lamp_red;   // the exchange input is down
    std::function<void(bool)> link_lamp;   // true: green, false: red
    std::function<void()> show_on;         // "SHOW=ON" received
    std::function<void()> show_off;        // "SHOW=OFF" received
    std::function<void()> end_collector;   // the third failed check
  };

  StatusLinkClient(std::string site_digit, int first_check_ms, int check_ms, Hooks hooks,
                      QObject* parent = nullptr);
  ~StatusLinkClient() override;

  // Starts connecting to 127.0.0.1 at the port of the settings.
  void Connect_Status_Link();
  // Starts the checks (Timer4).
  void Start_Checks();
  // The link check, one tick of Timer4.
  void Check();
  bool Connected() const;
  // Sends the site digit and the word when the link is up; otherwise the
  // message is dropped.
  void Send_Word(std::string_view word);
  void Close();

  int int_Link_Fail_Count = 0;
  int check_interval() const { return timer_.interval(); }

 private:
  void Receive();

  std::string site_;
  int check_ms_;
  Hooks hooks_;
  std::unique_ptr<QTcpSocket> socket_;
  QTimer timer_;
  StatusTokenReader reader_{{"SHOW=ON", "SHOW=OFF"}};
};

}  // namespace ovira
