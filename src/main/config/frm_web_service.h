#pragma once
#include <QDialog>
#include <QTimer>

#include "main/config/web_service_model.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ovira {

// The web-service window: the server's state and browse addresses, its
// port, page language and the site's names, and one button that closes the
// window with the result "OK" (the main window then starts a stopped server
// or stops a running one). The settings are locked while the server runs.
class FrmWebService final : public QDialog {
 public:
  FrmWebService(MainSettings& settings, bool running);
  // For tests: a fixed computer name and address list.
  FrmWebService(MainSettings& settings, bool running, std::string computer, std::vector<std::string> addresses);

  QLabel* Label1() const { return text_; }
  QLineEdit* Text1() const { return port_; }
  QLineEdit* TextThai() const { return thai_; }
  QLineEdit* TextEnglish() const { return english_; }
  QComboBox* Combo1() const { return language_; }
  QPushButton* Command1() const { return button_; }
  QLabel* LblRefusal() const { return refusal_; }
  QWidget* Shape1() const { return shape_; }

 private:
  void Port_Changed();

  WebServiceModel model_;
  QLabel* text_ = nullptr;
  QLineEdit* port_ = nullptr;
  QLineEdit* thai_ = nullptr;
  QLineEdit* english_ = nullptr;
  QComboBox* language_ = nullptr;
  QPushButton* button_ = nullptr;
  QLabel* refusal_ = nullptr;
  QWidget* shape_ = nullptr;
  QTimer blink_;
  bool blink_on_ = false;
};

}  // namespace ovira
