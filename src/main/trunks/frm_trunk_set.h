#pragma once
#include <QDialog>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "main/trunks/trunk_add_input.h"
#include "main/trunks/trunk_maintenance.h"
#include "main/trunks/trunk_tree.h"
#include "shared/announce.h"
#include "shared/port_code_maps.h"
#include "shared/trunk_dial_rates.h"

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace ovira {

// What the trunk window works on: the directory connection, the add-code
// tables it edits and its special rates it reloads when it closes.
struct TrunkWindowContext {
  SQLite::Database* db = nullptr;
  PortCodeMaps& port_codes;
  SpecialRateLists& special_rates;
  std::string language;  // "Thai" shows the Thai captions and keeps the ticked trunks sorted
  // Questions and notices; without them the window keeps its own, unseen.
  AnnounceState* announce = nullptr;
  AnnounceHost* host = nullptr;
  // The trunk text the add box offers, kept between openings of the window.
  std::string* default_trunk_range = nullptr;
  std::string current_zone;  // the zone of a new trunk
  // A use of the window that counts for the program's idle close.
  std::function<void()> activity;
};

// The trunk window: the trunk tree with a check box on every node, and the
// edit panel of the trunk clicked. Its commands add groups and trunks,
// delete and move them, copy the panel onto the ticked trunks (the C key)
// and delete trunks in bulk. Closing writes AddDial.ini and NECTRK.ini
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
  QLabel* LblExtAdd() const { return ext_label_; }
  QLabel* LblDialAdd() const { return dial_label_; }
  QWidget* Frame1() const { return frame1_; }
  QListWidget* ListDep() const { return list_dep_; }
  QPushButton* CmdOk() const { return chooser_ok_; }
  QPushButton* CmdCancel() const { return chooser_cancel_; }
  const std::string& chosen_group() const { return chosen_group_; }
  QLabel* Label12() const { return label12_; }
  QLineEdit* Text1() const { return text1_; }
  QLineEdit* Text2() const { return text2_; }
  QPushButton* CmdDelTrkRang() const { return del_range_; }
  // Rebuilds come 500 ms after the command that asks for them.
  bool rebuild_pending() const { return rebuild_timer_.isActive(); }
  bool bulk_delete_pending() const { return bulk_timer_.isActive(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  QWidget* Build_Panel();
  void Build_Port_And_Status(QWidget* panel, QVBoxLayout* column);
  void Build_Rules(QWidget* panel, QVBoxLayout* column);
  void Build_Codes_And_Buttons(QWidget* panel, QVBoxLayout* column);
  void Clear_Panel();
  void Fill_Panel(const TrunkRow& row);
  TrunkRow Panel_Row() const;
  void Enable_Node_Buttons();
  void Node_Checked(QTreeWidgetItem* item);
  void Save_Clicked();
  // A zone the trunk cannot take: said, logged, and the box shown for mending.
  void Refuse_Zone();
  void Saving_Tick();
  void Show_Message(const std::string& text);

  // The commands that change the tree (frm_trunk_set_commands.cpp).
  void Build_Chooser();
  void Build_Range_Controls(QBoxLayout* below_tree);
  void Connect_Commands();
  void Ask(const std::string& text, std::function<void(bool ok)> answered);
  void Tell(const std::string& text);
  void Request_Rebuild();
  void Clone_Command();
  void Add_Clicked();
  void Add_Trunks_Answered();
  void Delete_Clicked();
  void Delete_Ticked_One_By_One(std::vector<std::string> ports, size_t next);
  void Report_Delete(const DirectoryDeleteResult& result);
  void Show_Group_Chooser();
  void Hide_Group_Chooser();
  void Chooser_Ok();
  void Toggle_Add_Code_Box(QLabel* label, QLineEdit* box);
  void Toggle_Range_Controls();
  void Delete_Range_Clicked();
  void Delete_All_Double_Click();
  void Run_Bulk_Delete();
  std::string Text(std::string_view name) const;

  TrunkWindowContext context_;
  TrunkTree tree_;
  TrunkChecks checks_;
  TrunkNodeKind shown_kind_ = TrunkNodeKind::Root;
  std::string shown_text_;
  AnnounceState own_announce_;
  HeadlessAnnounceHost own_host_;
  TrunkAddInput add_input_;
  std::string own_trunk_range_{"A100200-A100209"};
  std::string chosen_group_;
  int delete_all_clicks_ = 0;
  bool deleted_any_ = false;
  bool bulk_all_ = false;
  // Where a repeated bulk delete of the same kind and bounds goes on.
  struct BulkCursor {
    bool all = false;
    std::string lower, upper;
    std::int64_t after = 0;
  };
  std::optional<BulkCursor> bulk_cursor_;
  QTimer rebuild_timer_;
  QTimer bulk_timer_;
  bool filling_tree_ = false;
  bool clone_key_down_ = false;  // C was pressed in the tree without Ctrl or Alt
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
  QWidget* frame1_ = nullptr;
  QWidget* chooser_ = nullptr;
  QListWidget* list_dep_ = nullptr;
  QPushButton* chooser_ok_ = nullptr;
  QPushButton* chooser_cancel_ = nullptr;
  QLabel* label12_ = nullptr;
  QLabel* label11_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QPushButton* del_range_ = nullptr;
};

}  // namespace ovira
