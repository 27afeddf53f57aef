#pragma once
// The exchange's location zone: the zone in use, a new zone, and whether
// every trunk row takes it too. Closes by itself a minute after it opened.
#include <QDialog>
#include <QTimer>
#include <string>

#include "shared/settings_file.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace SQLite {
class Database;
}

namespace ovira {

inline constexpr int kZoneSetCloseMs = 60000;

class FrmThaiZoneSet final : public QDialog {
 public:
  FrmThaiZoneSet(SystemKeysInMemory& keys, SQLite::Database* db, const std::string& back_colour,
                 QWidget* parent = nullptr);

  QLineEdit* TxtZone() const { return zone_; }
  QLineEdit* TxtNewZone() const { return new_zone_; }
  QCheckBox* Check1() const { return all_trunks_; }
  QPushButton* CmdSave() const { return save_; }
  QLabel* Label3() const { return help_; }
  QTimer& Timer1() { return close_; }
  // The zone picture open over the window, if any.
  QDialog* Picture() const { return picture_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Save();
  void Show_Picture();

  SystemKeysInMemory& keys_;
  SQLite::Database* db_;
  QLineEdit* zone_ = nullptr;
  QLineEdit* new_zone_ = nullptr;
  QCheckBox* all_trunks_ = nullptr;
  QPushButton* save_ = nullptr;
  QLabel* help_ = nullptr;
  QTimer close_;
  QDialog* picture_ = nullptr;
};

}  // namespace ovira
