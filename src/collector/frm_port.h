#pragma once
#include <QDialog>
#include <optional>
#include <string>

#include "collector/port_settings.h"
#include "shared/ui/masked_box.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ovira {

struct CollectorState;

// The collector's port settings dialog: serial port and line settings, or
// the exchange's TCP address and port, the exchange log-in, and the NEC
// device parity. Save stores into the state and [Corvex<n>]; Cancel and the
// title-bar close change nothing.
class Frmport : public QDialog {
  Q_OBJECT
 public:
  Frmport(CollectorState& state, const QColor& back, QWidget* parent = nullptr);
  QComboBox* Cmbport = nullptr;
  QComboBox* Cmbspeed = nullptr;
  QComboBox* Cmbparity = nullptr;
  QComboBox* Cmblength = nullptr;
  QComboBox* Cmbstop = nullptr;
  QCheckBox* ChkIP = nullptr;
  QCheckBox* ChkUserPwd = nullptr;
  QLineEdit* TxtTcpIp = nullptr;
  QLineEdit* TxtTcpPort = nullptr;
  QComboBox* CmbIPParity = nullptr;
  QPushButton* Cmdok = nullptr;
  QPushButton* Cmdcancel = nullptr;
  QLineEdit* TxtUser = nullptr;
  // Shows the mask of a stored password, which is never read into the window.
  MaskedBox* TxtPwd = nullptr;
  QWidget* LogOnPart = nullptr;

  void ChkIP_Click();
  void ChkUserPwd_Click();
  void Cmdok_Click();
  int height_twips() const { return height_twips_; }

 private:
  int Px(int twips) const;
  void Set_Height(int twips);

  CollectorState& state_;
  PortDialogValues values_;
  int height_twips_ = 4830;
};

}  // namespace ovira
