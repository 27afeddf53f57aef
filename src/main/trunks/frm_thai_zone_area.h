#pragma once
#include <QDialog>

class QPushButton;

namespace ovira {

inline constexpr int kZonePictureCloseMs = 30000;

// The zone picture: the zone code of every province, and the codes of
// rented mobile phones, on one borderless page. EXIT or 30 s closes it.
class FrmThaiZoneArea final : public QDialog {
 public:
  explicit FrmThaiZoneArea(QWidget* parent = nullptr);
  QPushButton* CmdExit() const { return exit_; }

 private:
  QPushButton* exit_ = nullptr;
};

}  // namespace ovira
