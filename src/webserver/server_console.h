#pragma once
#include <QString>

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace ovira {

class WebReportServer;

// The requests the server window shows, latest last: each cut after
// kShownChars characters (marked "..."), and the whole kept to at most
// kLines lines and kChars characters by dropping the oldest requests.
// Adding a request costs the same however long the server has run: the
// window shows the text a few times a second, not at every request.
class ReceivedLog {
 public:
  static constexpr int kLines = 2000;
  static constexpr qsizetype kChars = 1 << 20;
  static constexpr qsizetype kShownChars = 4096;

  void Add(const QString& request);
  void Clear();
  // The requests, one after another, each on lines of its own.
  QString Text() const;
  int Lines() const { return lines_; }
  qsizetype Size() const { return chars_ > 0 ? chars_ - 1 : 0; }

 private:
  struct Entry {
    QString text;
    int lines = 0;
  };
  std::deque<Entry> entries_;
  int lines_ = 0;
  qsizetype chars_ = 0;  // the text's characters and one line end each
};

// What the server window's controls do, without the widgets: the option
// switches and boxes write their keys and change the running server, the
// hidden labels count clicks, and the test panel sends a hand-written
// answer on a connection. The window only shows and forwards.
class ServerConsole {
 public:
  // The four check boxes, in the window's order.
  enum class Switch { Transfer, Authorize, Department, Icon };
  // What a click on the more/less label does to the window.
  enum class View { Unchanged, Full, Narrow };

  static constexpr int kClicksToAct = 5;

  explicit ServerConsole(WebReportServer& server);

  bool Switch_On(Switch which) const;
  // The new value is used from the next request on and written as "1" or "0".
  void Set_Switch(Switch which, bool ticked);

  // The session lifetime box. An empty answer changes nothing (nothing
  // returned); any other answer is written as typed, and the lifetime is
  // its whole number, at least 1 tick, so a stray text cannot end every
  // session at once. Returns the button's new caption.
  std::optional<std::string> Set_Logout_Time(const std::string& answer);
  std::string Logout_Caption() const;
  std::string Logout_Default() const;

  // The language mode box: "0" both, "1" Thai, "2" English. An empty answer
  // or a number outside 0..2 changes nothing. Returns the new caption.
  std::optional<std::string> Set_Language_Mode(const std::string& answer);
  static std::string Language_Caption(std::string_view mode);
  std::string Language_Default() const;

  // The refresh box's commit: blanks removed, anything outside 20..300 or
  // not a whole number becomes "60". Returns the text the box then shows.
  std::string Commit_Refresh(const std::string& typed);
  std::string Refresh_Text() const;

  // The more/less label: five clicks open the full view, one click on the
  // "<" caption closes it again.
  View Click_More(bool full_view);
  // The close label: at five clicks the server asks to be started again
  // ([Systems] OviraWSReboot "1") and ends; true then.
  bool Click_Close();
  // The clicks counted so far; the 58-second tick starts them again.
  int Clicks() const { return clicks_; }
  void Reset_Clicks() { clicks_ = 0; }

  // The hide label.
  void Hide();
  // The close button: every browser connection is closed and its slot
  // given back; the listener stays, so new browsers still connect.
  void Close_All_Connections();

  // The test panel: the page header for a body of `body_bytes` bytes, and
  // the send of header and body on the connection named by `slot_text`.
  // False when the text names no open connection.
  static std::string Test_Header(size_t body_bytes);
  bool Send_Test(const std::string& slot_text, const std::string& head, const std::string& body);
  static std::string Send_Failed_Text(const std::string& slot_text);

 private:
  WebReportServer& server_;
  int clicks_ = 0;
};

}  // namespace ovira
