#include "main/parsers/parser_contract.h"

#include <algorithm>
#include <optional>

#include "main/rating/call_completion.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {

namespace {

std::string Without_Line_Breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') out.push_back(c);
  return out;
}

// False when the record is no call (a start key of a length that no layout
// has, a date or time no calendar has): the record is rejected.
bool Complete(Completion completion, CurrentCall& call, const CompletionInputs& in) {
  switch (completion) {
    case Completion::MMDDhhmmss: return Complete_Call_MMDDhhmmss(call, in);
    case Completion::DDMMhhmmss: return Complete_Call_DDMMhhmmss(call, in);
    case Completion::Duration_Seconds: return Complete_Call_Duration_Seconds(call, in);
    case Completion::Duration_Tenths: return Complete_Call_Duration_Tenths(call, in);
    case Completion::NEC_SMDR: return Complete_Call_NEC_SMDR(call, in);
    case Completion::MM_DD_YY: return Complete_Call_MM_DD_YY(call, in);
    case Completion::DD_MM_YY: return Complete_Call_DD_MM_YY(call, in);
    case Completion::Norther: return Complete_Call_Norther(call, in);
    case Completion::Start_End: return Complete_Call_Start_End(call, in);
    case Completion::Start_End_Unanswered: return Complete_Call_Start_End_Unanswered(call, in);
    case Completion::By_Variant: break;
  }
  Diag_Log(DiagEvent::Parser, "a parser finished a call without naming its completion");
  return false;
}

// A field as an exchange prints it: printable characters of valid UTF-8.
// A control character (NUL, a stray line or frame character) or a broken
// byte sequence is damage on the line, never part of a number.
bool Clean_Field(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t more = 0;
    unsigned least = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
      least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      least = 0x10000;
    } else {
      return false;
    }
    if (i + more >= text.size()) return false;
    unsigned code = c & (0x3Fu >> more);
    for (size_t k = 1; k <= more; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      code = (code << 6) | (t & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    // C1 control characters are control characters too.
    if (code >= 0x80 && code <= 0x9F) return false;
    i += more + 1;
  }
  return true;
}

}  // namespace

bool Call_Fields_Clean(const CurrentCall& call) {
  for (const std::string* field :
       {&call.str_Call_DialNumber, &call.str_Call_Extension, &call.str_Call_User, &call.str_Call_Trunk,
        &call.str_Call_Authorize, &call.str_Call_Start, &call.str_Call_DialCode, &call.str_Call_Unanswered,
        &call.str_Call_Start_Key, &call.str_Call_End_Key, &call.str_Call_Duration_Text})
    if (!Clean_Field(*field)) return false;
  return true;
}

std::string Begin_Record(ParserRun& run, std::string_view record) {
  if (run.edition == ParserEdition::Live) {
    run.call.str_Call_Record.assign(record);
    Clear_Current_Call(run.call);
  }
  const std::string_view trimmed = Trim_Blanks_View(record);
  if (std::none_of(trimmed.begin(), trimmed.end(), [](char c) { return c == '\r' || c == '\n'; }))
    return std::string(trimmed);
  return Trim_Blanks(Without_Line_Breaks(trimmed));
}

void Reject_Record(ParserRun& run, std::string_view work) {
  // Only the live path writes the NEC error log.
  if (run.log_rejects && run.edition == ParserEdition::Live && run.services.log_error_line)
    run.services.log_error_line(work);
  if (run.edition == ParserEdition::Reload && run.bReload_Save_Error_Records) {
    std::string line = Trim_Blanks(work);
    line += "\r\n";
    if (!Append_File_Locked(App_File("Record/Error-Record.txt"), line))
      Diag_Log(DiagEvent::Archive, "could not keep a rejected line in Record/Error-Record.txt");
  }
  run.counters.LblErrShow += 1;
}

void Set_Dial_Code(ParserRun& run, std::string_view code, bool keep) {
  run.call.str_Call_DialCode.assign(code);
  run.call.str_Out_DialCode.assign(code);
  if (keep) Add_Dial_Code(run.settings.port_codes, code);
}

void Set_Status_Words(ParserRun& run, std::string_view thai, std::string_view english) {
  run.call.str_Call_StatusThai.assign(thai);
  run.call.str_Call_StatusEnglish.assign(english);
  run.call.str_Call_Status.assign(run.settings.keys.str_Language == "Thai" ? thai : english);
}

std::string Account_Code_Form(std::string_view code) {
  std::string formed = "< " + std::string(code) + " >";
  return Trim_Blanks(formed) == "<  >" ? std::string() : formed;
}

bool Finish_Call(ParserRun& run, std::string_view work, Completion completion,
                 const std::function<void(ParserRun&)>& before_queue,
                 const std::function<void(ParserRun&)>& after_cut_out, bool cut_out_test) {
  CurrentCall& call = run.call;
  const ParserServices& services = run.services;

  // A damaged record is no call: kept as an error, never stored with a
  // phantom extension or number.
  if (!Call_Fields_Clean(call)) {
    Reject_Record(run, work);
    return false;
  }
  // A cut-out extension is not recorded.
  if (cut_out_test && !Is_Cut_Out_Number(run.settings.lists, call.str_Call_Extension).empty()) {
    Reject_Record(run, work);
    return false;
  }
  if (after_cut_out) after_cut_out(run);
  // A blank extension stands under its own word.
  if (call.str_Call_Extension.empty()) {
    call.str_Call_Extension = run.settings.system.strExtension_Space_Replace;
    call.str_Call_User = run.settings.system.strExtension_Space_Replace;
  }
  // The trunk first: its access-code rules may make the call internal.
  const TrunkRecordView trunk = services.find_current_trunk ? services.find_current_trunk(call) : TrunkRecordView{};
  call.str_Call_Trunk_Zone.assign(Trim_Blanks_View(trunk.ZoneCode));
  // The extension lookup receives the raw account code.
  const ExtensionRecordView extension =
      services.find_current_extension ? services.find_current_extension(call) : ExtensionRecordView{};
  // The account code in the form the reports show.
  call.str_Call_Authorize = Account_Code_Form(call.str_Call_Authorize);
  // Department and names from the extension's directory row.
  call.str_Call_DepThai.assign(Trim_Blanks_View(extension.InnerFullPathThai));
  call.str_Call_DepEnglish.assign(Trim_Blanks_View(extension.InnerFullPathEng));
  call.str_Call_NameThai.assign(Trim_Blanks_View(extension.NameThai));
  call.str_Call_NameEnglish.assign(Trim_Blanks_View(extension.NameEng));
  call.str_Call_Department =
      run.settings.keys.str_Language == "Thai" ? call.str_Call_DepThai : call.str_Call_DepEnglish;
  // The edition decides the intake mode the completion works in; the
  // settings are copied only when theirs differs.
  const std::string_view mode = run.edition == ParserEdition::Reload ? "Reload" : "New";
  std::optional<CompletionSettings> other_mode;
  if (run.settings.completion.str_Intake_Mode != mode) {
    other_mode = run.settings.completion;
    other_mode->str_Intake_Mode = mode;
  }
  const CompletionInputs inputs{other_mode ? *other_mode : run.settings.completion, trunk.marks, services.classify,
                                services.charge, services.special_rates};
  if (!Complete(completion, call, inputs)) {
    Reject_Record(run, work);
    return false;
  }
  // Free and operator calls are marked, then the call is queued and shown.
  const std::string choice = services.transfer_choice ? services.transfer_choice(call) : std::string();
  Mark_Free_Or_Operator_Call(call, run.settings.lists, choice, Trim_Blanks_View(extension.TypeExt));
  if (before_queue) before_queue(run);
  if (services.queue_call_record) services.queue_call_record(call);
  if (run.edition == ParserEdition::Live) {
    if (services.insert_record) services.insert_record(call);
  } else if (services.store_display_line) {
    services.store_display_line(call);
  }
  return true;
}

}  // namespace ovira
