/*
 * Builds the rows of the live list from the program state and the display ring, and hands them to
 * TextRowsModel as one complete set. Rebuild makes the head rows afresh and then calls Redraw,
 * which copies them, walks the ring and adds the call rows and the blank tail. Clear also drops
 * the kept head, so the next Redraw reads the site and titles again. The sources are references
 * and must outlive the model.
 */
#include "main/window/live_list_model.h"

#include "main/startup/display_services.h"
#include "shared/text.h"

namespace ovira {

namespace {

TextRow Row_Of(std::array<std::string, kListColumns + 1> text) {
  TextRow row;
  row.cells.reserve(kListColumns);
  // Element 0 is left out, so list column 1 becomes cell 0 of the row.
  for (int i = 1; i <= kListColumns; ++i) row.cells.push_back(std::move(text[static_cast<size_t>(i)]));
  return row;
}

TextRow Blank_Row() { return TextRow{std::vector<std::string>(kListColumns), std::nullopt}; }

}  // namespace

LiveListModel::LiveListModel(LiveListSources sources, QObject* parent)
    : TextRowsModel(kListColumns, parent), sources_(sources) {}

bool LiveListModel::administrator() const { return sources_.run.str_Admin_Log_On == "YES"; }

// The rows pushed here must number kListHeadRows, because Redraw and Is_Call_Row use that constant
// to find the call rows.
void LiveListModel::Build_Head() {
  const std::string& language = sources_.keys.str_Language;
  head_.clear();
  head_.push_back(Blank_Row());
  head_.push_back(Row_Of(List_Site_Row(sources_.layout, sources_.run.str_Show_Site, sources_.sites)));
  head_.push_back(Blank_Row());
  head_.push_back(Row_Of(List_Title_Row(sources_.layout, language)));
  head_.push_back(Blank_Row());
  for (int i = 1; i <= kListColumns; ++i)
    Set_Alignment(i - 1, List_Field_Alignment(List_Column_Field(sources_.layout, i)));
}

void LiveListModel::Rebuild() {
  Build_Head();
  Redraw();
}

std::vector<std::string> LiveListModel::Redraw() {
  if (head_.empty()) Build_Head();
  std::vector<TextRow> rows = head_;
  rows.reserve(head_.size() + static_cast<size_t>(std::max<int>(sources_.reload.Max_Papx_View, 0)) + kListTailRows);
  const std::string& language = sources_.keys.str_Language;
  const bool admin = administrator();
  // A pending RELOAD-2 holds call rows back unless ReloadShow is "1". The ring is walked even so,
  // because the caller needs the lines.
  const bool placing = bList_Display_On && !(Upper_Ascii(sources_.run.str_Deferred_Action) == "RELOAD-2" &&
                                             Trim_Blanks(sources_.reload.ReloadShow) != "1");
  // The layout is read once for the whole walk; text_settings keeps a pointer to this array, which
  // therefore has to live until the walk ends.
  const std::array<int, kListColumns + 1> fields = List_Column_Fields(sources_.layout);
  const ListTextSettings text_settings{sources_.layout,
                                       sources_.show,
                                       sources_.reload,
                                       sources_.system.status_ShowNameInReport,
                                       [this, &language](const std::string& extension) {
                                         return Extension_Name(sources_.extensions, extension, language);
                                       },
                                       &fields};
  const std::string& show_site = sources_.run.str_Show_Site;
  auto place = [&](const std::string& line) {
    if (!placing) return false;
    std::optional<ListCall> call = Map_Ring_Line(line, language, admin);
    if (!call) return false;
    bool shown = Filter_Call_Kind_And_Site(*call, sources_.show, show_site);
    // Leaving here spares a rejected call the making of its texts, which the find filter needs.
    if (!shown) return false;
    auto text = List_Row_Text(*call, text_settings);
    if (find_filter && !find_filter(*call, text)) shown = false;
    if (!Call_Row_Placed(shown, *call, sources_.show)) return false;
    TextRow row = Row_Of(std::move(text));
    // The colour follows the mark as the filter left it, so a class 9 call is red even if its line
    // said counted.
    row.fore_colour = call->counted ? kListBlue : kListRed;
    rows.push_back(std::move(row));
    return true;
  };
  const int max_rows = std::max<int>(sources_.reload.Max_Papx_View, 0);
  std::vector<std::string> walked = Web_Monitor_Lines(sources_.ring, max_rows, place);
  // Counted before the tail is added, otherwise the blank rows would pass as calls.
  call_rows_ = static_cast<int>(rows.size()) - kListHeadRows;
  for (int i = 0; i < kListTailRows; ++i) rows.push_back(Blank_Row());
  Set_Rows(std::move(rows));
  return walked;
}

void LiveListModel::Clear() {
  head_.clear();
  call_rows_ = 0;
  Set_Rows({});
}

std::array<double, kListColumns + 1> LiveListModel::Column_Widths_Twips() const {
  return List_Column_Widths(sources_.layout);
}

}  // namespace ovira
