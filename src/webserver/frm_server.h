#pragma once
#include <QWidget>
#include <array>

class QLabel;
class QListWidget;

namespace ovira {

class WebReportServer;

// The server window: a narrow status strip (7810 x 2670 twips) with the
// title, the listening state, the lamps of session slots 1 to 9 and the
// session lists. It holds nothing of its own: it shows the server and
// hides or shows itself as the server says ([Systems] OviraWS).
class FrmServer : public QWidget {
  Q_OBJECT

 public:
  explicit FrmServer(WebReportServer& server, QWidget* parent = nullptr);
  // Redraws the sessions and the caption from the server.
  void Refresh();

 private:
  WebReportServer& server_;
  QLabel* label3_;
  QLabel* shape_request_;
  std::array<QLabel*, 10> lbl_login_{};
  QListWidget* list_action_;
  QListWidget* list_keep_login_;
};

}  // namespace ovira
