#pragma once
// The live call list as a model over the display ring: five head rows, the
// call rows newest first, three blank rows. The list is never edited call
// by call; every redraw walks the ring again through the row filter. What
// the list's logic reads (the display switch, the find filter) lives here.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "main/intake/directory_tables.h"
#include "main/startup/display_ring.h"
#include "main/startup/work_modes.h"
#include "main/window/live_list.h"
#include "shared/settings_file.h"
#include "shared/system_settings.h"
#include "shared/text_rows_model.h"

namespace ovira {

// The program state the list reads.
struct LiveListSources {
  DisplayRing& ring;
  const ListColumnLayout& layout;
  const CallingShowFlags& show;
  const ReloadSettings& reload;
  const SystemSettings& system;     // status_ShowNameInReport
  const SystemKeysInMemory& keys;   // str_Language
  const SiteSettings& sites;
  const MainRunState& run;          // str_Show_Site, str_Admin_Log_On, str_Deferred_Action
  const ExtensionTable& extensions;
};

class LiveListModel final : public TextRowsModel {
 public:
  explicit LiveListModel(LiveListSources sources, QObject* parent = nullptr);

  // The live display switch: while off no call row is placed (a large
  // rebuild from raw files turns it off).
  bool bList_Display_On = true;
  // The find filter; empty passes every call.
  std::function<bool(const ListCall& call, const std::array<std::string, kListColumns + 1>& text)> find_filter;

  // Full rebuild: head rows (site and titles as they stand now), column
  // alignments, then the call rows from the ring.
  void Rebuild();
  // Redraw of the call rows from the ring; the head rows stay. Answers the
  // ring lines walked, newest first (the web monitor file's lines).
  std::vector<std::string> Redraw();
  // Every row removed (a choice that changes what the list shows, until the
  // rebuild it queues).
  void Clear();

  int call_rows() const { return call_rows_; }
  // The width in twips of list column 1..20 (element 0 unused); 0 hides it.
  std::array<double, kListColumns + 1> Column_Widths_Twips() const;
  // Whether a row (0-based) is a call row.
  bool Is_Call_Row(int row) const { return row >= kListHeadRows && row < kListHeadRows + call_rows_; }
  const LiveListSources& sources() const { return sources_; }

 private:
  bool administrator() const;
  void Build_Head();

  LiveListSources sources_;
  std::vector<TextRow> head_;
  int call_rows_ = 0;
};

}  // namespace ovira
