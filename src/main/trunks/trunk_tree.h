#pragma once
// The trunk tree without widgets: the entries of the directory's rows sorted
// as the window lists them, the nodes built from them, the trunks the user
// has ticked, and what the edit panel's buttons allow for a node.
#include <SQLiteCpp/Database.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "main/call/directory_rows.h"
#include "main/trunks/trunk_directory.h"
#include "shared/port_code_maps.h"

namespace ovira {

// The tree shows at most this many entries; one more is a reading failure.
inline constexpr int kTrunkTreeEntryLimit = 20000;

enum class TrunkNodeKind { Root, Group, Trunk };

struct TrunkTreeNode {
  std::string text;  // also the node's key: "[ PABX ]", "[ name ]" or "< number >"
  int parent = -1;   // node index; -1 for the root
  TrunkNodeKind kind = TrunkNodeKind::Root;
};

struct TrunkTree {
  std::vector<std::string> entries;  // "TYPE=Address", sorted as the window's list box
  std::vector<TrunkTreeNode> nodes;  // node 0 is the root; parents come before their children
  std::unordered_map<std::string, int> by_text;
  int trunk_rows = 0;      // rows whose Type is "TRK": the amount label
  bool too_many = false;   // more entries than the tree shows
  std::vector<int> skipped;  // entries (0-based) the tree could not place: kept out, building goes on
};

// Sorts the entries (case ignored, the order of every sorted list) and
// builds the nodes. A group entry adds a group below the root, a trunk entry
// a trunk below the root or below the group its address names. An entry that
// does not fit (an address of another form, a group with no row, a key met
// before) is passed over and recorded in skipped.
TrunkTree Build_Trunk_Tree(const std::vector<TrunkEntryRow>& rows);

// The node's path from the root, elements joined by "\": for a row's node,
// the row's Address.
std::string Trunk_Node_Path(const TrunkTree& tree, int node);
// The trunk number of a trunk node's path: between the first "<" and the
// last ">", trimmed; empty when the path does not end with ">".
std::string Trunk_Path_Number(std::string_view path);
// The group names (without brackets) in list order, for the group chooser;
// "PABX" first for the root.
std::vector<std::string> Trunk_Group_Choices(const TrunkTree& tree);

// The port numbers of the ticked trunk nodes: in the order of ticking, or
// kept in list order in the Thai edition.
class TrunkChecks {
 public:
  explicit TrunkChecks(bool keep_sorted = false) : keep_sorted_(keep_sorted) {}
  void Tick(const std::string& port);
  // Removes the first equal port only.
  void Untick(const std::string& port);
  void Clear() { ports_.clear(); }
  const std::vector<std::string>& ports() const { return ports_; }

 private:
  bool keep_sorted_;
  std::vector<std::string> ports_;
};

// Which of the panel's buttons work for the node shown.
struct TrunkNodeButtons {
  bool add = false;
  bool remove = false;
  bool move = false;
  bool save = false;
};
TrunkNodeButtons Trunk_Node_Buttons(TrunkNodeKind kind);

// The add codes of a port, blanks removed: a code is set, an empty one
// removes the port's code. An empty port changes nothing.
void Store_Port_Add_Codes(PortCodeMaps& maps, std::string_view port, std::string_view ext_add,
                          std::string_view dial_add);

// The edit panel's "Save.. Edit": the add codes lose every blank and are set
// for the port (an empty code removes the port's code), then the row fields
// are written into every row of the port's number. The add codes change
// even when no row holds the number. A zone a trunk cannot take
// (Trunk_Zone_Storable) is refused, and then nothing changes.
struct TrunkPanelSave {
  bool zone_refused = false;
  std::string ext_add;   // the codes as saved, blanks removed
  std::string dial_add;
  TrunkWriteResult write;
};
TrunkPanelSave Save_Trunk_Panel(SQLite::Database& db, PortCodeMaps& maps, const TrunkRow& panel,
                                std::string_view ext_add, std::string_view dial_add);

}  // namespace ovira
