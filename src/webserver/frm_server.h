#pragma once
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <array>

#include "webserver/server_console.h"

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace ovira {

class WebReportServer;

// The refresh box: locked until a double-click; a second double-click or
// Enter commits what was typed.
class RefreshBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit RefreshBox(QWidget* parent = nullptr);
  bool Locked() const { return isReadOnly(); }
  void Lock(bool locked);

 signals:
  void Commit();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
};

// The server window: a narrow status strip (7810 x 2670 twips) with the
// listening state, the lamps of session slots 1 to 9, the session lists and
// the server's own options; five clicks on ">" open the full view
// (17720 x 10900 twips) with the received text and the test panel. It holds
// nothing of its own: it shows the server, and its controls act through a
// ServerConsole. Every box it opens is non-blocking, so requests go on
// being answered while it waits. A busy server pays for what a person can
// see: the lamps are set when they turn on or off, the strip is drawn a few
// times a second at the most.
class FrmServer : public QWidget {
  Q_OBJECT

 public:
  explicit FrmServer(WebReportServer& server, QWidget* parent = nullptr);
  // Redraws the sessions and the caption from the server now; a look (a
  // lamp, the icon box's colour) is set only where it changed.
  void Refresh();
  ServerConsole& Console() { return console_; }
  bool Full_View() const { return full_view_; }

 protected:
  // The hidden labels take clicks and the text boxes double-clicks.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build_Strip();
  // The strip's rows, top to bottom.
  QHBoxLayout* Build_Status_Row();
  QHBoxLayout* Build_Login_Lamps();
  QGridLayout* Build_Switches();
  QHBoxLayout* Build_Buttons();
  QHBoxLayout* Build_Session_Lists();
  void Build_Full_View();
  void Set_Full_View(bool full);
  void Ask_Logout_Time();
  void Ask_Language();
  void Close_Connections();
  void Send_Test();
  void Show_Connections(int count);
  // Refresh at once when the strip was not drawn within the last moment,
  // else once at its end, for every change that came in it.
  void Refresh_Soon();

  WebReportServer& server_;
  ServerConsole console_;
  ReceivedLog received_;
  QTimer show_received_;
  QTimer strip_timer_;
  bool strip_due_ = false;
  bool full_view_ = false;
  int connection_count_ = -1;  // not shown in the caption until a connection comes or goes
  QLabel* label2_;
  QLabel* label3_;
  QLabel* shape_server_;
  QLabel* shape_request_;
  QLabel* label6_;
  QLabel* label7_;
  QLabel* label8_;
  std::array<QLabel*, 10> lbl_login_{};
  QListWidget* list_action_;
  QListWidget* list_keep_login_;
  RefreshBox* txt_refresh_;
  QPushButton* command5_;
  QPushButton* command6_;
  QPushButton* cmd_close_;
  std::array<QCheckBox*, 4> checks_{};
  QWidget* full_panel_;
  QLabel* lbl_status_;
  QPlainTextEdit* text_receive_;
  QLabel* label4_;
  QPlainTextEdit* text_head_;
  QPlainTextEdit* text_code_;
  QLineEdit* text_tenant_;
  QPushButton* cmd_send_;
  QLineEdit* text_code_file_;
  QLabel* label5_;
};

}  // namespace ovira
