/*
 * Turns a line of the display ring into the cells of a list row, with no screen involved.
 * Map_Ring_Line makes the ListCall, Filter_Call_Kind_And_Site judges it and may clear its counted
 * mark, List_Row_Text makes the cells, and Call_Row_Placed gives the last word. The filter has to
 * run before the placing test, which reads the mark it leaves. The site row and the keyboard
 * choice use the filter's site numbers, with "0" for all sites.
 */
#include "main/window/live_list.h"

#include <Qt>

#include "main/startup/display_ring.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Any number but 0 is on here, while Is_One takes 1 alone: a flag of "2" passes this test and
// fails the other.
bool On(std::string_view flag) { return Val_Number(flag) != 0; }
bool Is_One(std::string_view flag) { return Val_Number(flag) == 1; }

// The search goes on behind the inserted text, so a replacement is not itself searched. from must
// not be empty, since an empty text is found at every position.
void Replace_All(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::optional<ListCall> Map_Ring_Line(std::string_view line, std::string_view str_Language, bool administrator) {
  if (Trim_Blanks(line).empty()) return std::nullopt;
  // Value 0 is the counted mark, 21 the call class, 22 to 29 are pairs of Thai and other-language
  // texts, and 30 is the dial code.
  std::array<std::string, 31> f = Display_Line_Values(line);
  ListCall call;
  // Values 2..21 are fields 1..20.
  for (int F = 1; F <= kListColumns; ++F) call.field[static_cast<size_t>(F)] = std::move(f[static_cast<size_t>(F)]);
  call.destype = static_cast<int>(Val_Whole(f[21]));
  call.dial_code = std::move(f[30]);
  const bool thai = str_Language == "Thai";
  // The chosen text overwrites what the loop put in the field, so these lines must stay after it.
  // Any language but exactly "Thai" takes the second of each pair.
  call.field[17] = std::move(thai ? f[22] : f[23]);
  call.field[kFieldDestination] = std::move(thai ? f[24] : f[25]);
  call.field[kFieldDepartment] = std::move(thai ? f[26] : f[27]);
  std::string& authorize = call.field[kFieldAuthorize];
  if (!authorize.empty() && !administrator && authorize[0] == '<')
    authorize = "< " + Trim_Blanks(thai ? f[28] : f[29]) + " >";
  call.counted = f[0] == "1";
  return call;
}

std::string Short_Department(std::string_view department) {
  std::string text(department);
  // "[ PABX ]\[ Sales ]\<101>" is cut to "[ PABX ]\[ Sales ]", loses its root and then its
  // brackets, and ends as "Sales".
  const size_t cut = text.find("\\<");
  if (cut == std::string::npos) return text;
  text.erase(cut);
  // A path that is the root alone keeps its name, so "[ PABX ]\<101>" gives "PABX".
  if (text != "[ PABX ]") Replace_All(text, "[ PABX ]\\", "");
  Replace_All(text, "[ ", "");
  Replace_All(text, " ]", "");
  return text;
}

std::array<int, kListColumns + 1> List_Column_Fields(const ListColumnLayout& layout) {
  std::array<int, kListColumns + 1> fields{};
  for (int i = 1; i <= kListColumns; ++i) fields[static_cast<size_t>(i)] = List_Column_Field(layout, i);
  return fields;
}

std::array<std::string, kListColumns + 1> List_Row_Text(const ListCall& call, const ListTextSettings& settings) {
  std::array<std::string, kListColumns + 1> text{};
  for (int i = 1; i <= kListColumns; ++i) {
    const int F = settings.fields ? (*settings.fields)[static_cast<size_t>(i)] : List_Column_Field(settings.layout, i);
    std::string& cell = text[static_cast<size_t>(i)];
    if (F == kFieldDialNumber) {
      cell = call.field[kFieldDialNumber];
      // The trimmed copy only decides whether there is a code; the code goes into the cell
      // untrimmed.
      const std::string code = Trim_Blanks(call.dial_code);
      if (Is_One(settings.show.str_Calling_Show_DialCode) && !code.empty()) {
        // With code "9", sign "-" and number "1234" the cell is "9-1234"; a destination that
        // begins with "Tie " gives "91234" when the tie-line setting is "1".
        const bool tie_line = call.field[kFieldDestination].rfind("Tie ", 0) == 0;
        if (tie_line && settings.reload.Status_Do_Tieline_CodeAddCall == "1")
          cell = call.dial_code + cell;
        else
          cell = call.dial_code + settings.reload.str_SignAddCodeDial + cell;
      }
    } else if (F == kFieldAuthorize) {
      cell = call.field[kFieldAuthorize];
      // The extension's name takes the place of the account text altogether; without a lookup
      // function the cell is empty.
      if (settings.status_ShowNameInReport)
        cell = settings.extension_name ? settings.extension_name(call.field[kFieldExtension]) : std::string();
      for (char& c : cell)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    } else if (F >= 1 && F <= 19) {
      cell = call.field[static_cast<size_t>(F)];
    } else {
      // Field 20 lands here, and so does any number outside 1 to 19.
      cell = Short_Department(call.field[kFieldDepartment]);
    }
  }
  return text;
}

bool Filter_Call_Kind_And_Site(ListCall& call, const CallingShowFlags& show, std::string_view str_Show_Site) {
  const std::string* kinds[] = {&show.str_Calling_Show_Type_1, &show.str_Calling_Show_Type_2,
                                &show.str_Calling_Show_Type_3, &show.str_Calling_Show_Type_4,
                                &show.str_Calling_Show_Type_5, &show.str_Calling_Show_Type_6,
                                &show.str_Calling_Show_Type_7, &show.str_Calling_Show_Type_8};
  bool shown = false;
  if (call.destype >= 1 && call.destype <= 8) {
    shown = On(*kinds[call.destype - 1]);
  } else if (call.destype == 9) {
    shown = true;
    call.counted = false;
  } else {
    // A line without a class of 1..9 (a damaged or foreign line) is listed
    // like an unclassified call, so that it is seen rather than lost.
    shown = true;
    call.counted = false;
  }
  // Only classes 1 to 8 can still be hidden here. An uncounted one is brought back when both flags
  // are exactly 1.
  if (!shown && Is_One(show.str_Calling_Show_AllMistake) && !call.counted && Is_One(show.str_Calling_Show_Mistake))
    shown = true;
  const std::string site = Trim_Blanks(str_Show_Site);
  if (site.empty() || site == "0") return shown;
  const std::string& space = call.field[kFieldSpace];
  if (site == "1") return shown && space.empty();
  return shown && space == site;
}

bool Call_Row_Placed(bool shown, const ListCall& call, const CallingShowFlags& show) {
  if (!shown) return false;
  // A hidden uncounted call needs a flag that reads as 0, so "2" keeps the row here although the
  // filter's rule above asks for 1.
  if (!call.counted && Val_Number(show.str_Calling_Show_Mistake) == 0) return false;
  return true;
}

std::array<std::string, kListColumns + 1> List_Site_Row(const ListColumnLayout& layout, std::string_view str_Show_Site,
                                                      const SiteSettings& sites) {
  std::array<std::string, kListColumns + 1> row{};
  const std::string site = Trim_Blanks(str_Show_Site);
  if (site.empty() || site == "0") return row;
  const long n = Val_Whole(site);
  // The range is checked before n is used as an index into the site names; a number outside it
  // leaves the row empty.
  if (n < 1 || n > kSiteCount) return row;
  for (int i = 1; i <= kListColumns; ++i)
    if (List_Column_Field(layout, i) == kFieldDialNumber)
      row[static_cast<size_t>(i)] = "PABX-" + site + " (" + sites.str_Site_Name[static_cast<size_t>(n)] + ")";
  return row;
}

std::optional<std::string> Site_Key_Choice(int key, const SiteSettings& sites) {
  if (key == Qt::Key_A) return std::string("0");
  int site = 0;
  // Qt numbers the digit keys and the function keys consecutively, so Key_3 and Key_F3 both give
  // 3. A site of 0 then means that no site key was pressed.
  if (key >= Qt::Key_1 && key <= Qt::Key_9) site = key - Qt::Key_0;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F9) site = key - Qt::Key_F1 + 1;
  if (site == 0) return std::nullopt;
  if (Val_Number(sites.str_Site_MultiAction[static_cast<size_t>(site)]) < 1) return std::nullopt;
  return std::to_string(site);
}

}  // namespace ovira
