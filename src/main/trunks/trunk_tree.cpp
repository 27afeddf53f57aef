/*
 * Turns directory rows into the tree the window shows, and saves what the edit panel holds for a
 * trunk. Rows become sorted "TYPE=Address" strings, then nodes that point at their parent by
 * index, while by_text leads from a node's text to its index. Paths and group choices are read
 * back from the nodes. Ticked ports are held apart from the tree, by number.
 */
#include "main/trunks/trunk_tree.h"

#include <algorithm>

#include "main/intake/trunk_lookup.h"
#include "main/trunks/zone_codes.h"
#include "shared/list_slots.h"
#include "shared/sorted_list.h"
#include "shared/text.h"

namespace ovira {
namespace {

// "DEP=[ PABX ]\" and "TRK=[ PABX ]\": type, "=", the root's text, "\".
std::string Entry_Head(std::string_view type) { return std::string(type) + "=" + std::string(kTrunkRootText) + "\\"; }

bool Starts_With(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// A "\" is refused because it separates address elements: the text must be one element, or the
// path joined from it would read differently.
bool Is_Group_Text(std::string_view text) {
  return text.size() >= 4 && text.front() == '[' && text.back() == ']' && text.find('\\') == std::string_view::npos;
}

bool Is_Trunk_Text(std::string_view text) {
  return text.size() >= 2 && text.front() == '<' && text.back() == '>' && text.find('\\') == std::string_view::npos;
}

}  // namespace

TrunkTree Build_Trunk_Tree(const std::vector<TrunkEntryRow>& rows) {
  TrunkTree tree;
  tree.entries.reserve(rows.size());
  for (const TrunkEntryRow& row : rows) {
    if (row.type == "TRK") ++tree.trunk_rows;
    tree.entries.push_back(row.type + "=" + row.address);
  }
  // Sorting lets one pass suffice: "DEP=" entries come before "TRK=" ones, so a group is in
  // by_text before its trunks look for it.
  Sort_List(tree.entries);
  if (static_cast<int>(tree.entries.size()) > kTrunkTreeEntryLimit) tree.too_many = true;

  // The index is taken before the push, so it is the place the new node gets. When the text is
  // already a key, nothing changes and false comes back: the first entry with a text wins, even if
  // a later one names another group.
  auto add = [&tree](std::string text, int parent, TrunkNodeKind kind) {
    if (!tree.by_text.emplace(text, static_cast<int>(tree.nodes.size())).second) return false;
    tree.nodes.push_back({std::move(text), parent, kind});
    return true;
  };
  // Must come first: index 0 is used below as the parent of groups and ungrouped trunks.
  add(std::string(kTrunkRootText), -1, TrunkNodeKind::Root);

  const std::string group_head = Entry_Head("DEP");
  const std::string trunk_head = Entry_Head("TRK");
  // Entries past the limit are not read; the trunk run stops one before it.
  const size_t shown = std::min<size_t>(tree.entries.size(), kTrunkTreeEntryLimit - 1);
  for (size_t i = 0; i < shown; ++i) {
    const std::string& entry = tree.entries[i];
    bool placed = false;
    // Counts as placed though it gets no node, so it stays out of skipped.
    if (Starts_With(entry, "HOT=")) {
      placed = true;
    } else if (Starts_With(entry, group_head)) {
      const std::string text = Trim_Blanks(std::string_view(entry).substr(group_head.size()));
      placed = Is_Group_Text(text) && add(text, 0, TrunkNodeKind::Group);
    } else if (Starts_With(entry, trunk_head)) {
      const std::string_view rest = std::string_view(entry).substr(trunk_head.size());
      const size_t cut = rest.find('\\');
      if (cut == std::string_view::npos) {
        placed = Is_Trunk_Text(rest) && add(std::string(rest), 0, TrunkNodeKind::Trunk);
      } else {
        // "TRK=[ PABX ]\[ Sales ]\< 100 >" leaves "[ Sales ]\< 100 >" here: cut is 9, the parent
        // key "[ Sales ]", the trunk text "< 100 >". The kind is tested because by_text also holds
        // the root and the trunks.
        const auto parent = tree.by_text.find(std::string(rest.substr(0, cut)));
        const std::string_view text = rest.substr(cut + 1);
        placed = parent != tree.by_text.end() && tree.nodes[static_cast<size_t>(parent->second)].kind ==
                                                     TrunkNodeKind::Group &&
                 Is_Trunk_Text(text) && add(std::string(text), parent->second, TrunkNodeKind::Trunk);
      }
    }
    if (!placed) tree.skipped.push_back(static_cast<int>(i));
  }
  return tree;
}

std::string Trunk_Node_Path(const TrunkTree& tree, int node) {
  std::string path;
  for (int n = node; n >= 0; n = tree.nodes[static_cast<size_t>(n)].parent)
    path = tree.nodes[static_cast<size_t>(n)].text + (path.empty() ? "" : "\\" + path);
  return path;
}

std::string Trunk_Path_Number(std::string_view path) {
  if (path.empty() || path.back() != '>') return {};
  const size_t open = path.find('<');
  if (open == std::string_view::npos) return {};
  // For "[ PABX ]\< 100 >" open is 9 and the size 16, so the 5 characters from 10 are taken and
  // trimmed to "100". As the path ends with ">", open is at most size - 2 and the length cannot
  // wrap.
  return Trim_Blanks(path.substr(open + 1, path.size() - open - 2));
}

std::vector<std::string> Trunk_Group_Choices(const TrunkTree& tree) {
  std::vector<std::string> choices{"PABX"};
  for (const TrunkTreeNode& node : tree.nodes)
    if (node.kind == TrunkNodeKind::Group) choices.push_back(Trim_Blanks(node.text.substr(1, node.text.size() - 2)));
  return choices;
}

void TrunkChecks::Tick(const std::string& port) {
  if (!keep_sorted_) {
    ports_.push_back(port);
    return;
  }
  // Inserts after any equal port, so the list stays sorted and a port ticked twice is held twice.
  const auto at = std::upper_bound(ports_.begin(), ports_.end(), port,
                                   [](const std::string& a, const std::string& b) { return Sorted_List_Less(a, b); });
  ports_.insert(at, port);
}

void TrunkChecks::Untick(const std::string& port) {
  const auto it = std::find(ports_.begin(), ports_.end(), port);
  if (it != ports_.end()) ports_.erase(it);
}

TrunkNodeButtons Trunk_Node_Buttons(TrunkNodeKind kind) {
  switch (kind) {
    case TrunkNodeKind::Root:
      return {.add = true};
    case TrunkNodeKind::Group:
      return {.add = true, .remove = true};
    case TrunkNodeKind::Trunk:
      return {.remove = true, .move = true, .save = true};
  }
  return {};
}

void Store_Port_Add_Codes(PortCodeMaps& maps, std::string_view port, std::string_view ext_add,
                          std::string_view dial_add) {
  if (port.empty()) return;
  const std::string ext = Without_Blanks(ext_add), dial = Without_Blanks(dial_add);
  if (ext.empty())
    Delete_NEC_Trunk_Code(maps, port);
  else
    Set_NEC_Trunk_Code(maps, port, ext);
  if (dial.empty())
    Delete_Add_Dial_Code(maps, port);
  else
    Set_Add_Dial_Code(maps, port, dial);
}

TrunkPanelSave Save_Trunk_Panel(SQLite::Database& db, PortCodeMaps& maps, const TrunkRow& panel,
                                std::string_view ext_add, std::string_view dial_add) {
  TrunkPanelSave save;
  save.ext_add = Without_Blanks(ext_add);
  save.dial_add = Without_Blanks(dial_add);
  // Tested before the first write, so a refusal leaves maps and rows alone. The column constants
  // count from 1, the array from 0.
  if (!Trunk_Zone_Storable(panel[kTrunkColZoneCode - 1])) {
    save.zone_refused = true;
    return save;
  }
  Store_Port_Add_Codes(maps, panel[kTrunkColPortNumber - 1], save.ext_add, save.dial_add);
  save.write = Update_Trunk_Panel(db, panel);
  return save;
}

}  // namespace ovira
