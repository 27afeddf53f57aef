#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace ovira {

class Collector;
struct CollectorState;

// A label that reports single clicks and double-clicks.
class ClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> on_click;
  std::function<void()> on_double_click;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// A text box that reports double-clicks.
class ClickEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> on_double_click;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// The collector's one window: the latest records, lamps for the input, the
// status link and the traffic, the size controls and a few readouts. It
// draws the Collector's display and hands the operator's actions to it.
class FrmSerialCommunication : public QWidget {
  Q_OBJECT
 public:
  explicit FrmSerialCommunication(Collector& collector, QWidget* parent = nullptr);
  // Redraws from the collector's display.
  void Refresh();
  // The port label's double click: the port settings window, modal without
  // a nested event loop; the input opens again once it has closed.
  void Open_Port_Settings();
  // The port settings window open now, if any.
  QDialog* Port_Settings() const { return port_settings_; }
  // Opens the reconnect-time window without waiting.
  void Open_Re_Connect();

 private:
  void Place_Reconnect_Status();
  void Lay_Out();
  void Edit_Double_Click(ClickEdit* box, bool idle);
  int Px(int twips) const;
  void Place(QWidget* w, int left, int top, int width, int height);  // in twips
  void Build_Top_Row();
  void Build_Lamps_And_List();
  void Build_Server_Controls();

  Collector& collector_;
  QPointer<QDialog> port_settings_;
  bool refreshing_ = false;
  unsigned long shown_list_version_ = ~0UL;
  QCheckBox* Check1 = nullptr;
  QLabel* ShapeComport = nullptr;
  ClickLabel* LabelComport = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QPushButton* Command4 = nullptr;
  ClickLabel* LblAutoHide = nullptr;
  QLabel* Shape_TCP_LINK = nullptr;
  ClickLabel* LblSize = nullptr;
  QLabel* ShapeIPLedIn = nullptr;
  QLabel* ShapeIPLedOut = nullptr;
  ClickLabel* LabelTimeReConnect = nullptr;
  QLabel* LabelTimeReConnect_State = nullptr;
  QGroupBox* Frame1 = nullptr;
  QListWidget* List1 = nullptr;
  ClickLabel* LbVersion = nullptr;
  ClickLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Shape_IPServer_Close = nullptr;
  ClickEdit* Text2 = nullptr;
  ClickEdit* Text3 = nullptr;
  QCheckBox* Check2 = nullptr;
  QLabel* LblDeviceNumber = nullptr;
  QLabel* LblDeviceParity = nullptr;
  ClickLabel* Label1 = nullptr;
  QLabel* Label_ReConnect_Show_Status = nullptr;
  QLabel* LblExchangeNote = nullptr;
};

// The colour a colour value names: a negative value is the system colour of
// its low byte (15, the button face), any other is BGR with red in the low
// byte.
QColor Colour_Of(int32_t value);

}  // namespace ovira
