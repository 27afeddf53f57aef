#pragma once
// The editor behind the windows that keep a settings list sorted: the list
// is taken from memory when the window opens, lines are typed in through one
// entry button ("New" then "Save", or "Add" then "OK"), selected lines are
// deleted, and the whole list is stored in memory and in its file at the
// close or on a Save button. Each window configures it with its rules; the
// window itself only shows the editor's state and forwards clicks.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "shared/list_slots.h"

namespace ovira {

// Hands one line to the list; answers false once no more may be added (the
// list is at its limit), so that a range stops there.
using AddListLine = std::function<bool(const std::string& line)>;

struct SortedListRules {
  std::string file_name;          // the list file, as log lines name it
  size_t limit = 0;               // most lines the list holds
  bool duplicates_refused = false;  // a line already listed is not added again
  bool byte_order = false;        // plain byte order instead of the list order
  bool full_list_blocks_entry = false;  // at the limit the entry button does nothing
  bool click_ends_entry = false;  // a click on the list drops a line being typed
  bool stored_on_save = false;    // false: stored when the window closes
  // Turns the typed fields into lines, each handed to `add`; false when the
  // typed text is malformed (what was added by then stays).
  std::function<bool(const std::vector<std::string>& typed, const AddListLine& add)> take;
  // New lines are taken only while this holds (empty: always).
  std::function<bool()> entry_allowed;
  // Stores the whole list (memory and file); false when the file could not
  // be written.
  std::function<bool(const std::vector<std::string>& lines)> store;
};

class SortedListEditor {
 public:
  explicit SortedListEditor(SortedListRules rules);

  const SortedListRules& rules() const { return rules_; }

  // Fills the list from the in-memory list: the lines before the first empty
  // one, at most the limit, sorted.
  void Fill(const std::vector<std::string>& memory);
  // The lines of the file that the in-memory list could not hold; they are
  // named in the log before the file is first rewritten without them.
  void Set_Left_Out(std::vector<std::string> lines) { left_out_ = std::move(lines); }
  const std::vector<std::string>& Left_Out() const { return left_out_; }
  // The warning to show when the window opens; empty when nothing was left
  // out.
  std::string Left_Out_Warning() const;

  const std::vector<std::string>& lines() const { return lines_; }
  size_t Count() const { return lines_.size(); }
  bool typing() const { return typing_; }
  bool can_delete() const { return can_delete_ && !typing_; }
  // The entry button reacts: a new line is allowed, and a full list does not
  // block it.
  bool Entry_Button_Enabled() const;

  enum class Press { Ignored, Opened, Taken, Malformed };
  // Why the last entry taken was refused as a whole, for the user; empty
  // when the list's own rules judged it.
  const std::string& refusal() const { return refusal_; }
  // The entry button: opens the entry when none is open, else takes the
  // typed fields and closes it.
  Press Press_Entry(const std::vector<std::string>& typed = {});
  // Closes the entry without taking anything.
  void End_Entry() { typing_ = false; }
  // A line of the list was clicked (row from 0): delete is enabled; the
  // line's text, for the entry box.
  std::string Click(size_t row);
  // A click outside the lines (a heading): delete is disabled.
  void Click_Nothing();
  // Deletes the given rows (from 0); delete is disabled afterwards.
  void Delete(std::vector<size_t> rows);

  // Stores the list now; the lines left out are logged before the first
  // rewrite. False when the file could not be written.
  bool Store();
  // The window closes: the list is stored when it is stored at close.
  // False when that store failed.
  bool Close();

  // The "SAVE" mark that blinks after a store on the Save button: five
  // blinks of two ticks, ending hidden.
  void Start_Blink();
  void Blink_Tick();
  bool blinking() const { return blinking_; }
  bool blink_shown() const { return blink_shown_; }

 private:
  bool Less(const std::string& a, const std::string& b) const;
  void Rebuild_Listed();

  SortedListRules rules_;
  std::vector<std::string> lines_;
  TextSet listed_;  // the lines, trimmed, when duplicates are refused
  std::vector<std::string> left_out_;
  std::string refusal_;
  bool typing_ = false;
  bool can_delete_ = false;
  bool blinking_ = false;
  bool blink_shown_ = false;
  int blink_count_ = 0;
};

}  // namespace ovira
