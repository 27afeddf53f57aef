#pragma once
#include <QDialog>
#include <QTimer>
#include <array>
#include <string>
#include <string_view>

#include "main/trunks/trunk_tree.h"
#include "shared/port_code_maps.h"
#include "shared/trunk_dial_rates.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ovira {

// What the trunk window works on: the directory connection, the add-code
// tables it edits and its special rates it reloads when it closes.
struct TrunkWindowContext {
  SQLite::Database* db = nullptr;
  PortCodeMaps& port_codes;
  SpecialRateLists& special_rates;
  std::string language;  // "Thai" shows the Thai captions and keeps the ticked trunks sorted
};

// The trunk window: the trunk tree with a check box on every node, and the
// edit panel of the trunk clicked. Closing writes AddDial.ini and NECTRK.ini
// whole and reloads its special rates; the opener then reloads the trunk
// table.
class FrmTrunkSet final : public QDialog {
 public:
  static constexpr int kRuleRows = 16;
  struct RuleRow {
    QLineEdit* pre_number = nullptr;
    QLineEdit* zone = nullptr;
    QCheckBox* cut = nullptr;
    QRadioButton* internal = nullptr;
    QRadioButton* outgoing = nullptr;
    QRadioButton* tie_line = nullptr;
    QRadioButton* tel_net = nullptr;
    QButtonGroup* kinds = nullptr;
  };

  explicit FrmTrunkSet(TrunkWindowContext context);

  // Reads the directory again and rebuilds the tree: the root shown, nothing ticked.
  void Rebuild();
  // The node of this path, or nullptr.
  QTreeWidgetItem* Node_At(std::string_view path) const;
  std::string Node_Path(const QTreeWidgetItem* item) const;
  // Shows a node in the panel as a click on it does.
  void Show_Node(QTreeWidgetItem* item);

  const TrunkTree& tree() const { return tree_; }
  const TrunkChecks& checks() const { return checks_; }
  TrunkNodeKind shown_kind() const { return shown_kind_; }

  QTreeWidget* TreeView1() const { return tree_view_; }
  QLabel* LabelAmount() const { return amount_; }
  QLabel* LabelSaving() const { return saving_; }
  QLineEdit* TxtName() const { return name_; }
  QLineEdit* TxtPort() const { return port_; }
  QLineEdit* TxtZoneCode() const { return zone_; }
  QLineEdit* TxtAddress() const { return address_; }
  QLineEdit* TxtExtAdd() const { return ext_add_; }
  QLineEdit* TxtDialAdd() const { return dial_add_; }
  QRadioButton* Status_Option(int column) const;  // kTrunkColNoLineReverse .. kTrunkColTelNet
  const RuleRow& Rule(int row) const { return rules_[static_cast<size_t>(row)]; }  // 0 = rule a
  QPushButton* CmdAdd() const { return add_; }
  QPushButton* CmdDel() const { return del_; }
  QPushButton* CmdMove() const { return move_; }
  QPushButton* CmdSave() const { return save_; }
  QPushButton* ShowAddCodes() const { return show_codes_; }
  QLabel* Message() const { return message_; }

 protected:
  void done(int result) override;

 private:
  QWidget* Build_Panel();
  void Clear_Panel();
  void Fill_Panel(const TrunkRow& row);
  TrunkRow Panel_Row() const;
  void Enable_Node_Buttons();
  void Node_Checked(QTreeWidgetItem* item);
  void Save_Clicked();
  void Saving_Tick();
  void Show_Message(const std::string& text);

  TrunkWindowContext context_;
  TrunkTree tree_;
  TrunkChecks checks_;
  TrunkNodeKind shown_kind_ = TrunkNodeKind::Root;
  bool filling_tree_ = false;
  int saving_ticks_ = 0;
  QTimer saving_timer_;

  QTreeWidget* tree_view_ = nullptr;
  QLabel* amount_ = nullptr;
  QLabel* saving_ = nullptr;
  QLabel* message_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* port_ = nullptr;
  QLineEdit* zone_ = nullptr;
  QLineEdit* address_ = nullptr;
  QLineEdit* ext_add_ = nullptr;
  QLineEdit* dial_add_ = nullptr;
  QLabel* ext_label_ = nullptr;
  QLabel* dial_label_ = nullptr;
  std::array<QRadioButton*, 4> status_{};
  QButtonGroup* status_group_ = nullptr;
  std::array<RuleRow, kRuleRows> rules_{};
  QPushButton* add_ = nullptr;
  QPushButton* del_ = nullptr;
  QPushButton* move_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* show_codes_ = nullptr;
};

}  // namespace ovira
