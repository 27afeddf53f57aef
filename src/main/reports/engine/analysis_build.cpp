#include "main/reports/engine/analysis_build.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <utility>

#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/row_hand_off.h"
#include "main/reports/engine/selection_lists.h"
#include "main/reports/engine/summary_department_rows.h"
#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr std::string_view kAllDepartment = "[ All Department ]";
constexpr std::string_view kSomeDepartment = "[ Some Department ]";
constexpr std::string_view kAllExtension = "[ All Extension ]";
constexpr std::string_view kSomeExtension = "[ Some Extension ]";

// The text between the first "<" and the first ">", trimmed; false when the
// text holds no such pair.
bool Between_Angles(std::string_view text, std::string& out) {
  const std::size_t open = text.find('<');
  const std::size_t close = text.find('>');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
  out = Trim_Blanks(text.substr(open + 1, close - open - 1));
  return true;
}

const std::string& Class_Label(int call_class) { return Call_Class_Labels()[static_cast<std::size_t>(call_class - 1)]; }

// The text trimmed, then without line breaks: a part of `text` when it
// holds no line break, else built in `room`.
std::string_view Tidy_View(std::string_view text, std::string& room) {
  // Trim_Blanks_View by hand: this runs for nine fields of every call.
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  const std::string_view t = text.substr(b, e - b);
  if (t.find('\r') == std::string_view::npos && t.find('\n') == std::string_view::npos) return t;
  room.assign(t);
  std::erase_if(room, [](char ch) { return ch == '\r' || ch == '\n'; });
  return room;
}

// The texts a load keeps of a stored call, in the order the rooms of a
// prepared call name them.
enum ReadText : std::size_t {
  kShow, kUser, kDialNumber, kAuthorize, kExtension, kTrunk, kDestinationGroup, kDepThai, kDepEnglish, kName,
  kReadTexts
};

// The stored fields a load keeps of a call, as read. The texts stand one
// after another in one buffer, so a read call is a few cache lines that
// the reading thread writes and the keeping thread reads.
struct ReadCall {
  std::string texts;
  std::array<std::uint32_t, kReadTexts + 1> starts{};  // where each text begins, then the end
  std::int64_t LongMin = 0;
  Decimal Total;
  int Destype = 0;

  std::string_view Text(ReadText t) const {
    return std::string_view(texts).substr(starts[t], starts[t + 1] - starts[t]);
  }

  void Read(const CallRow& stored, bool thai) {
    const std::array<const std::string*, kReadTexts> from = {
        &stored.Show,  &stored.User,  &stored.DialNumber, &stored.Authorize, &stored.Extension, &stored.Trunk,
        &stored.DestinationGroup, &stored.DepThai, &stored.DepEnglish,
        // the extension's name in the language of the report
        thai ? &stored.NameThai : &stored.NameEnglish};
    texts.clear();
    for (std::size_t t = 0; t < kReadTexts; ++t) {
      starts[t] = static_cast<std::uint32_t>(texts.size());
      texts.append(*from[t]);
    }
    starts[kReadTexts] = static_cast<std::uint32_t>(texts.size());
    LongMin = stored.LongMin;
    Total = stored.Total;
    Destype = stored.Destype;
  }
};

// The fields a run keeps of a read call, as the report keeps them: every
// text trimmed and without line breaks, Show as a whole number, and the
// account code shown as the user may see it. The texts are parts of the
// read call or of the rooms, which are reused from call to call. The read
// call is not written: a row the keeping thread wrote would have to come
// back from its core before the reading thread could fill it again.
class CallPreparer {
 public:
  const AnalysisCallFields& Prepare(const ReadCall& read, bool administrator) {
    AnalysisCallFields& f = fields_;
    f.User = Tidy(read, kUser);
    f.DialNumber = Tidy(read, kDialNumber);
    f.Authorize = Tidy(read, kAuthorize);
    f.Extension = Tidy(read, kExtension);
    f.Trunk = Tidy(read, kTrunk);
    f.DestinationGroup = Tidy(read, kDestinationGroup);
    f.DepThai = Tidy(read, kDepThai);
    f.DepEnglish = Tidy(read, kDepEnglish);
    f.LongMin = read.LongMin;
    f.Total = read.Total;
    f.Destype = read.Destype;
    const std::string_view shown = Tidy(read, kShow);
    // "0" and "1" as they are: nearly every call is one of them.
    if (shown == "0" || shown == "1") {
      f.Show = shown;
    } else {
      std::string& show = rooms_[kShow];
      show = std::to_string(Val_Whole(shown));
      f.Show = show;
    }
    if (!administrator && !f.Authorize.empty()) {
      std::string& code = rooms_[kAuthorize];
      code = Shown_Account_Code(f.Authorize, administrator, Tidy(read, kName));
      f.Authorize = code;
    }
    return f;
  }

 private:
  std::string_view Tidy(const ReadCall& read, ReadText t) { return Tidy_View(read.Text(t), rooms_[t]); }

  AnalysisCallFields fields_;
  std::array<std::string, kReadTexts> rooms_;
};

// Keeps read calls in their class lists, in the order they were read, up
// to each class's limit. A few calls at a time are asked for in the lists'
// tables before the first of them is kept.
class CallKeeper {
 public:
  CallKeeper(AnalysisRun& run, const AnalysisInputs& inputs) : run_(run), inputs_(inputs) {}

  void Keep(std::span<const ReadCall> calls) {
    for (std::size_t at = 0; at < calls.size(); at += kAsked)
      Keep_Asked(calls.subspan(at, std::min(kAsked, calls.size() - at)));
  }
  // The calls left out of each class, past its limit.
  const std::array<std::size_t, kAnalyzeClasses>& Past_Limit() const { return past_limit_; }

 private:
  // Their table rows stay in the nearest caches until the calls are kept.
  static constexpr std::size_t kAsked = 64;
  struct Asked {
    CallPreparer preparer;
    AnalysisCallFields fields;
    std::size_t cls = 0;  // 0..7
    AnalysisCallList::Ahead ahead;
  };

  void Keep_Asked(std::span<const ReadCall> calls) {
    std::size_t n = 0;
    for (const ReadCall& read : calls) {
      Asked& a = asked_[n];
      a.fields = a.preparer.Prepare(read, inputs_.report.administrator);
      if (a.fields.User.empty()) continue;
      a.cls = static_cast<std::size_t>(a.fields.Destype - 1);
      run_.class_calls[a.cls].Ask(a.fields, a.ahead);
      ++n;
    }
    for (std::size_t i = 0; i < n; ++i) run_.class_calls[asked_[i].cls].Ask_Closer(asked_[i].ahead);
    for (std::size_t i = 0; i < n; ++i) {
      const Asked& a = asked_[i];
      AnalysisCallList& list = run_.class_calls[a.cls];
      if (list.size() >= inputs_.limits.lines_per_class[a.cls]) {
        ++past_limit_[a.cls];
        continue;
      }
      list.push_back(a.fields, a.ahead);
    }
  }

  AnalysisRun& run_;
  const AnalysisInputs& inputs_;
  std::array<Asked, kAsked> asked_;
  std::array<std::size_t, kAnalyzeClasses> past_limit_{};
};

// Calls read on the report's thread are kept on a second one: batches of
// this many calls go round between the two.
constexpr std::size_t kKeptBatchCalls = 512;
constexpr std::size_t kKeptBatches = 4;

// "< x >" pieces of a text, as x.
void Add_Angle_Keys(std::string_view item, std::unordered_set<std::string>& keys) {
  for (std::size_t p = item.find("< "); p != std::string_view::npos; p = item.find("< ", p + 1))
    for (std::size_t q = item.find(" >", p + 2); q != std::string_view::npos; q = item.find(" >", q + 1))
      keys.emplace(item.substr(p + 2, q - p - 2));
}

// The first that fits of the carrier prefixes of an international number.
const std::string& Carrier_Label_Of(std::string_view number) {
  static const std::array<std::pair<std::string_view, std::size_t>, 8> kPrefixes = {{
      {"001", 0}, {"009", 1}, {"007", 2}, {"008", 3}, {"005", 4}, {"004", 5}, {"006", 6}, {"1549", 7}}};
  for (const auto& [prefix, label] : kPrefixes)
    if (number.starts_with(prefix)) return Carrier_Labels()[label];
  return Carrier_Labels()[8];
}

const std::string& Type_Label_Of(double g, double zone) {
  const auto& labels = Call_Class_Labels();  // Internal, Incoming, Local, Mobile, Long Dx, Over Sea, Tie Line, Tel Net
  if (g >= 1000 && g <= 1099) return labels[0];
  if ((g >= 1100 && g <= 1999) || g == zone) return labels[2];
  if (g >= 2000 && g <= 2999) return labels[1];
  if (g >= 3000 && g <= 3499) return labels[4];
  if (g >= 3500 && g <= 3999) return labels[3];
  if (g >= 4000 && g <= 4999) return labels[5];
  if (g >= 5000 && g <= 5999) return labels[6];
  if (g >= 6000 && g <= 6999) return labels[7];
  return labels[2];
}

// What the selection tests of one class need, worked out once per class.
struct SelectionTests {
  const ReportCriteria& c;
  const AnalyzeSelection& sel;
  const AnalyzeExtChunks& chunks;
  bool thai = false;
  double zone = 0;
  std::vector<std::string> items;
  std::vector<std::string> dep_keys;   // DEP "SOME": item + "\<"
  std::vector<std::string> ext_keys;   // EXT: the extension key of each item
  std::string entry1_dep_key;          // DEP "DEP": entry 1 + "\<"
  std::string entry1_ext_key;          // EXT "EXT": the extension key of entry 1
  std::unordered_set<std::string> group_heads;  // the first eight characters of each item
  std::unordered_set<std::string> item_set;
  std::vector<std::string> trunks;     // up to the first empty entry

  SelectionTests(const ReportCriteria& criteria, const AnalyzeSelection& selection, const AnalyzeExtChunks& ext,
                 const ReportInputs& in)
      : c(criteria), sel(selection), chunks(ext) {
    thai = in.str_Language == "Thai";
    zone = Val_Number(in.str_Current_Zone);
    items = Chosen_Analyze_Items(c.str_Report_Select_List);
    const std::string entry1 = Trim_Blanks(c.str_Report_Select_List.Entry(1));
    for (const auto& i : items) {
      dep_keys.push_back(i + "\\<");
      ext_keys.push_back(Trim_Blanks(CheckExtension(i)));
      group_heads.insert(Left_Chars(i, 8));
      item_set.insert(i);
    }
    entry1_dep_key = entry1 + "\\<";
    entry1_ext_key = Trim_Blanks(CheckExtension(entry1));
    for (const auto& t : sel.trunk_list) {
      if (Trim_Blanks_View(t).empty()) break;
      trunks.push_back(Trim_Blanks(t));
    }
  }

  static bool Contains_Any(std::string_view text, const std::vector<std::string>& keys) {
    for (const auto& k : keys)
      if (text.find(k) != std::string_view::npos) return true;
    return false;
  }

  bool Destination_Passes(const AnalysisCall& call) const {
    const std::string& title = c.str_Report_Title;
    const double g = Val_Number(call.DestinationGroup);
    const auto group_check = [&] { return group_heads.contains("< " + call.DestinationGroup + " >"); };
    const auto international = [&] { return g >= 4000 && g <= 4999; };
    if (title == "[ ALL ]") return true;
    if (title == "[ Internal ]") return g >= 1000 && g <= 1099 && group_check();
    if (title == "[ Local ]") return g >= 1100 && (g <= 1999 || g == zone || g == 9999) && group_check();
    if (title == "[ Incoming ]") return g >= 2000 && g <= 2999 && group_check();
    if (title == "[ Long Dx ]") return g >= 3000 && g <= 3499 && g != zone && group_check();
    if (title == "[ Mobile ]") return g >= 3500 && g <= 3999 && group_check();
    if (title == "[ Over Sea ]") return international() && item_set.contains(Carrier_Label_Of(call.DialNumber));
    if (title == "[ Tie Line ]") return g >= 5000 && g <= 5999 && group_check();
    if (title == "[ Tel Net ]") return g >= 6000 && g <= 6999 && group_check();
    if (title == "[ Some Destination ]") return item_set.contains(Type_Label_Of(g, zone));
    // A carrier title: international calls of that carrier; "[ OTHER - XXX ]"
    // takes the numbers that begin with no carrier prefix.
    for (const auto& carrier : Carrier_Labels())
      if (title == carrier) return international() && Carrier_Label_Of(call.DialNumber) == carrier && group_check();
    return false;
  }

  bool Passes(const AnalysisCall& call) const {
    const std::string& group = c.str_Report_Group;
    const std::string& mode = sel.mode;
    // The items were chosen in one language and the call may have been
    // stored in the other: either of its paths may hold the item.
    const std::string_view dep = thai ? call.DepThai : call.DepEnglish;
    const std::string_view other = thai ? call.DepEnglish : call.DepThai;
    const auto holds_any = [&](const auto& keys) { return Contains_Any(dep, keys) || Contains_Any(other, keys); };
    const auto holds = [&](const std::string& key) {
      return dep.find(key) != std::string_view::npos || other.find(key) != std::string_view::npos;
    };
    if (group == "DEP") {
      if (mode == "ALL") return true;
      if (mode == "SOME") return holds_any(dep_keys);
      if (mode == "DEP") return holds(entry1_dep_key);
      return false;
    }
    if (group == "EXT") {
      if (mode == "ALL" || mode == "SOME") return chunks.on ? chunks.keys.contains(call.User) : holds_any(ext_keys);
      if (mode == "EXT") return holds(entry1_ext_key);
      return false;
    }
    if (group == "TRK") {
      for (const auto& t : trunks)
        if (Trunk_Entry_Matches(t, call.Trunk)) return true;
      return false;
    }
    if (group == "DES") return Destination_Passes(call);
    return false;
  }
};

// A department's calls are stored with its path in the language of the
// moment they were stored: they are found by the Thai path they all carry.
void Department_By_Thai_Path(CallQuery& query, const std::string& department, const ReportInputs& inputs) {
  const auto by_stored_text = [&](const CallQuery::Equals& e) { return e.column == "Department"; };
  if (std::none_of(query.equals.begin(), query.equals.end(), by_stored_text)) return;
  std::erase_if(query.equals, by_stored_text);
  query.begins_with.push_back({"DepThai", Department_Path_In(inputs, department, "Thai") + "\\<"});
}

}  // namespace

CallColumns Analysis_Call_Columns(std::string_view language, bool administrator) {
  CallColumns columns = CallColumns::Of({"Show", "User", "DialNumber", "Authorize", "Extension", "Trunk", "LongMin",
                                         "Total", "DestinationGroup", "Destype", "DepThai", "DepEnglish"});
  // The administrator sees account codes as they are stored.
  if (administrator) return columns;
  return columns.Add(language == "Thai" ? "NameThai" : "NameEnglish");
}

std::vector<std::string> Chosen_Analyze_Items(const SelectionList& list) {
  std::vector<std::string> items;
  for (std::size_t i = 2; i <= list.Last(); ++i) {
    std::string t = Trim_Blanks(list.Entry(i));
    if (t.empty()) break;
    items.push_back(std::move(t));
  }
  return items;
}

std::array<bool, kAnalyzeClasses> Ticked_Analyze_Classes(const ReportShowSettings& show) {
  std::array<bool, kAnalyzeClasses> ticked{};
  for (std::size_t c = 0; c < ticked.size(); ++c) ticked[c] = show.int_Analyze_Report_Show[c + 1] == 1;
  return ticked;
}

std::string Analyze_Space_Of(std::string_view report_pabx) {
  return report_pabx == "1" ? std::string() : std::string(report_pabx);
}

AnalyzeLoadChoice Choose_Analyze_Loader(const ReportCriteria& c) {
  AnalyzeLoadChoice ch;
  const std::string& group = c.str_Report_Group;
  const std::string label = Trim_Blanks(c.str_Report_Select_List.Entry(1));
  const std::string& title = c.str_Report_Title;
  if (group == "DEP") {
    ch.loader = AnalyzeLoader::Department;
    ch.values.push_back(label == kAllDepartment || label == kSomeDepartment ? title : label);
  } else if (group == "EXT") {
    ch.loader = AnalyzeLoader::Extension;
    std::string number;
    if (label == kAllExtension || label == kSomeExtension || label.starts_with("["))
      ch.values.push_back(title);
    else if (Between_Angles(label, number))
      ch.values.push_back(number);
    else
      ch.unreadable = label;
  } else if (group == "TRK") {
    ch.loader = AnalyzeLoader::Trunk;
    std::string code;
    if (label.starts_with("[")) {
      ch.values.push_back(title);
    } else if (Between_Angles(title, code)) {
      ch.values.push_back(code);
      const std::size_t colon = title.find(':');
      if (colon != std::string::npos) {
        // An empty name would read the calls without a trunk, which no entry names.
        std::string name = Trim_Blanks(std::string_view(title).substr(colon + 1));
        if (!name.empty() && name != code) ch.values.push_back(std::move(name));
      }
    } else {
      ch.unreadable = title;
    }
  } else if (group == "DES") {
    if (!Trim_Blanks_View(c.str_Report_Select_List.Entry(3)).empty()) {
      ch.loader = AnalyzeLoader::All;
      ch.values.push_back(title);
    } else {
      ch.loader = AnalyzeLoader::DestinationGroup;
      ch.values.push_back(Trim_Blanks(Mid_Chars(c.str_Report_Select_List.Entry(2), 2, 6)));
    }
  }
  return ch;
}

CallQuery Analyze_Loader_Query(AnalyzeLoader loader, const std::string& value, const ReportCriteria& c,
                               std::string_view space) {
  CallQuery q;
  switch (loader) {
    case AnalyzeLoader::Department:
      if (value != kAllDepartment && value != kSomeDepartment) q.equals.push_back({"Department", value});
      break;
    case AnalyzeLoader::Extension:
      if (value == kAllExtension || value == kSomeExtension) break;
      if (value.starts_with("["))
        q.equals.push_back({"Department", c.str_Report_Title});
      else
        q.equals.push_back({"User", value});
      break;
    case AnalyzeLoader::Trunk:
      if (!value.starts_with("[")) q.equals.push_back({"Trunk", value});
      break;
    case AnalyzeLoader::DestinationGroup:
      q.equals.push_back({"DestinationGroup", value});
      break;
    case AnalyzeLoader::All:
    case AnalyzeLoader::None:
      break;
  }
  if (space != "0") q.equals.push_back({"Space", std::string(space)});
  return q;
}

AnalyzeExtChunks Analyze_Ext_Chunks_Of(const ReportCriteria& c) {
  AnalyzeExtChunks ch;
  if (c.str_Report_Group != "EXT") return ch;
  const std::vector<std::string> items = Chosen_Analyze_Items(c.str_Report_Select_List);
  if (items.size() <= kAnalyzeExtDirectItems) return ch;
  ch.on = true;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i % kAnalyzeExtChunkItems == 0) ch.texts.emplace_back();
    ch.texts.back() += items[i] + "|";
    // An item is one piece of its text: no "< x >" runs across a "|".
    Add_Angle_Keys(items[i], ch.keys);
  }
  return ch;
}

void Plan_Analysis_Months(AnalysisRun& run) {
  const ReportWindow w = Report_Window_Of(run.criteria);
  run.plan = Plan_Report_Months(w.start_date, w.start_time, w.end_date, w.end_time);
  run.planned = true;
}

void Load_Analysis_Calls(AnalysisRun& run, const AnalysisInputs& inputs) {
  if (!run.planned) Plan_Analysis_Months(run);
  const ReportCriteria& c = run.criteria;
  for (auto& list : run.class_calls) list.clear();
  run.load_notes = ReportTable{};
  if (c.str_Report_Group == "EXT") run.ext_chunks = Analyze_Ext_Chunks_Of(c);

  const AnalyzeLoadChoice choice = Choose_Analyze_Loader(c);
  const ReportWindow w = Report_Window_Of(c);
  const SpecialFilters special = Special_Filters_Of(c);
  const std::string space = Analyze_Space_Of(c.str_Report_PABX);
  const MonthCallReader& reader = inputs.reader ? inputs.reader : MonthCallReader(Read_Month_Calls);
  const CallColumns columns = Analysis_Call_Columns(inputs.report.str_Language, inputs.report.administrator);

  Note_Read_Outcome(run.load_notes, run.plan, MonthReadOutcome{});
  if (!choice.unreadable.empty()) {
    Diag_Log(DiagEvent::Report, "analysis selection names no item to read: " + choice.unreadable);
    run.load_notes.Leave_Out(choice.unreadable, "no number between \"<\" and \">\"",
                             "The selection " + choice.unreadable +
                                 " names no number to read; no calls were read and the report is incomplete.");
  }
  CallKeeper keeper(run, inputs);
  {
    // Reading and keeping overlap: the month files are read here and their
    // calls kept on the hand-off's thread, which alone touches the class
    // lists and the keeper until Finish.
    RowHandOff<ReadCall> hand_off(kKeptBatchCalls, kKeptBatches,
                                  [&keeper](std::span<const ReadCall> calls) { keeper.Keep(calls); });
    const bool thai = inputs.report.str_Language == "Thai";
    const auto on_row = [&](const CallRow& stored) {
      if (!In_Report_Window(w, stored.Date, stored.LongTime) || !Passes_Special_Filters(special, stored)) return true;
      if (stored.Destype < 1 || stored.Destype > kAnalyzeClasses) return true;
      hand_off.Next().Read(stored, thai);
      return true;
    };
    for (const std::string& value : choice.values) {
      CallQuery query = Analyze_Loader_Query(choice.loader, value, c, space);
      if (choice.loader == AnalyzeLoader::Department) Department_By_Thai_Path(query, value, inputs.report);
      query.columns = columns;
      const MonthReadOutcome outcome = reader(run.plan.months, query, on_row, inputs.read_options);
      ++run.month_reads;
      Note_Read_Outcome(run.load_notes, MonthPlan{}, outcome);
    }
    hand_off.Finish();
  }
  const std::array<std::size_t, kAnalyzeClasses>& past_limit = keeper.Past_Limit();
  for (int cls = 1; cls <= kAnalyzeClasses; ++cls) {
    const std::size_t n = past_limit[static_cast<std::size_t>(cls - 1)];
    if (n == 0) continue;
    const std::string limit = std::to_string(inputs.limits.lines_per_class[static_cast<std::size_t>(cls - 1)]);
    Diag_Log(DiagEvent::Report, "analysis class " + Class_Label(cls) + " full at " + limit + " calls; " +
                                    std::to_string(n) + " more left out");
    run.load_notes.Leave_Out(std::to_string(n) + " calls of " + Class_Label(cls),
                             "more than " + limit + " calls in one class",
                             "The class " + Class_Label(cls) + " holds at most " + limit + " calls; " +
                                 std::to_string(n) + " more were left out and the report is incomplete.");
  }
  run.loaded = true;
}

void Count_Analyze_Call(ReportFigures& f, bool connected, Decimal cost, std::int64_t seconds) {
  ++f.calls;
  if (connected)
    ++f.connected;
  else
    ++f.missed;
  f.cost = Add_Cost_Rounded(f.cost, cost);
  f.seconds += seconds;
}

AnalyzeClassSums Sum_Analysis_Class(const AnalysisRun& run, int call_class, const AnalyzeSelection& selection,
                                    const AnalysisInputs& inputs) {
  AnalyzeClassSums sums;
  sums.call_class = call_class;
  if (call_class < 1 || call_class > kAnalyzeClasses) return sums;
  const SelectionTests tests(run.criteria, selection, run.ext_chunks, inputs.report);
  const ReportInputs& in = inputs.report;
  const AnalysisCallList& calls = run.class_calls[static_cast<std::size_t>(call_class - 1)];
  // The row of each dialled number of the list for calls of the class's own
  // Destype (all a load keeps); by number and Destype for any other.
  constexpr std::size_t kNoRow = SIZE_MAX;
  std::vector<std::size_t> row_of_number(calls.Numbers(), kNoRow);
  std::map<std::pair<std::uint32_t, int>, std::size_t> row_of_other;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const AnalysisCall call = calls[i];
    const FindFields fields{call.DialNumber, call.Extension, call.Trunk, call.DestinationGroup};
    if (!Do_Find_Pattern_Filter(in.find_label, in.find, fields)) continue;
    if (!tests.Passes(call)) continue;
    const std::uint32_t number = calls.Number_Of(i);
    std::size_t& row = call.Destype == call_class
                           ? row_of_number[number]
                           : row_of_other.try_emplace({number, call.Destype}, kNoRow).first->second;
    if (row == kNoRow) {
      if (sums.rows.size() >= inputs.limits.keys_per_class) {
        ++sums.calls_past_cap;
        continue;
      }
      row = sums.rows.size();
      sums.rows.push_back({call.DialNumber, call.Destype, {}});
    }
    Count_Analyze_Call(sums.rows[row].figures, call.Connected(), call.Total, call.LongMin);
  }
  return sums;
}

void Refresh_Analysis(AnalysisRun& run, const AnalyzeSelection& selection, const AnalysisInputs& inputs) {
  if (!run.loaded || !Trim_Blanks_View(inputs.report.find_label).empty()) Load_Analysis_Calls(run, inputs);
  run.table = run.load_notes;
  run.sections.clear();
  for (int cls = 1; cls <= kAnalyzeClasses; ++cls) {
    if (!inputs.ticked[static_cast<std::size_t>(cls - 1)]) continue;
    AnalyzeClassSums sums = Sum_Analysis_Class(run, cls, selection, inputs);
    if (sums.calls_past_cap > 0) {
      const std::string cap = std::to_string(inputs.limits.keys_per_class);
      const std::string n = std::to_string(sums.calls_past_cap);
      Diag_Log(DiagEvent::Report, "analysis class " + Class_Label(cls) + " reached " + cap +
                                      " dialled numbers; " + n + " calls to further numbers not counted");
      run.table.Leave_Out(n + " calls to further numbers of " + Class_Label(cls),
                          "more than " + cap + " dialled numbers in one class",
                          "The class " + Class_Label(cls) + " has more than " + cap + " dialled numbers; " + n +
                              " calls to further numbers are not counted and the report is incomplete.");
    }
    run.sections.push_back(std::move(sums));
  }
}

}  // namespace ovira
