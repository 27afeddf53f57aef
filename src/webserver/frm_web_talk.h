#pragma once
#include <QDialog>

class QListWidget;
class QTimer;

namespace ovira {

class RequestTable;

// The request list window: the last request of the first 30 connections,
// item by item, rebuilt every 1.5 seconds. Log-in values show as "****".
class FrmWebTalk : public QDialog {
  Q_OBJECT

 public:
  explicit FrmWebTalk(const RequestTable& table, QWidget* parent = nullptr);
  // Rebuilds the list now (the timer does it on every tick).
  void Refresh();
  QListWidget* List() const { return list_; }

 private:
  const RequestTable& table_;
  QListWidget* list_;
  QTimer* timer_;
};

}  // namespace ovira
