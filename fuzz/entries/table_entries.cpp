/*
 * Loads rate tables, calculation settings and number lists from fuzzed files and uses them as
 * calls would. Both entries clear the files of earlier inputs, write the input as one chosen file,
 * load everything, and then try a set of numbers against the result. Rating_Tables prices a
 * made-up call for each number and checks that saved calculation settings load back to the same
 * text. List_Files checks that written lists read back the same, and Check_Lists compares the list
 * look-ups with a simple walk of its own.
 */
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "entries/fuzz_entries.h"
#include "main/call/current_call.h"
#include "main/rating/calculation_file.h"
#include "main/rating/charge_calculation.h"
#include "main/rating/longdx_matrix.h"
#include "main/rating/rate_code_files.h"
#include "main/rating/rate_code_lookups.h"
#include "platform/app_path.h"
#include "platform/file_io.h"
#include "shared/number_lists.h"
#include "shared/text.h"

namespace ovira::fuzz {

namespace {

// Needs at least one byte, since size - 1 would wrap round at 0; both entries return early on
// empty input.
std::string_view Text_After_First(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data + 1), size - 1};
}

// Dialled numbers of every kind, and the lines of the input as numbers too.
std::vector<std::string> Numbers_To_Try(std::string_view text) {
  // These seven come first, so even an input without usable lines tries them.
  std::vector<std::string> numbers{"1234021234567", "0812345678", "034123456", "00144207946", "0011876555", "1001",
                                   "7"};
  for (const std::string& line : Split_Lines(text)) {
    // Leaves room for at most five numbers from the input, which bounds the work for each run.
    if (numbers.size() >= 12) break;
    // Keeps what stands before the first "|" or "=": "02 | North" gives "02". A line with neither
    // is taken whole, and one that is blank there uses up no place.
    const std::string t = Trim_Blanks(line.substr(0, line.find_first_of("|=")));
    if (!t.empty()) numbers.push_back(t);
  }
  return numbers;
}

}  // namespace

int Rating_Tables(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static constexpr std::array<std::string_view, 10> kFiles = {
      "Rate/Code-Internal.txt", "Rate/Code-Incoming.txt",      "Rate/Code-Local.txt",   "Rate/Code-Mobile.txt",
      "Rate/Code-Longdx.txt",   "Rate/Code-International.txt", "Rate/Code-Tieline.txt", "Rate/Code-Telnet.txt",
      "Rate/Rate-LongDx.txt",   "Setting/Calculation.ini"};
  const size_t which = data[0] % kFiles.size();
  const std::string_view text = Text_After_First(data, size);
  Use_Scratch_Home();
  // All ten files and their ".old" copies go, not just the chosen one, so that a result depends on
  // this input alone and a crash can be replayed from it.
  for (std::string_view f : kFiles) {
    std::error_code ec;
    std::filesystem::remove(App_File(std::string(f)), ec);
    std::filesystem::remove(App_File(std::string(f) + ".old"), ec);
  }
  if (!Write_Input_File(App_File(std::string(kFiles[which])), text)) return 0;

  RateCodeTables tables;
  LongDxMatrix matrix;
  (void)Load_Rate_Tables(tables, matrix, true).Start_Up_Message();
  CalculationTable calculation;
  // The defaults are read first, so pricing has settings whichever file was chosen; a fuzzed
  // Calculation.ini is read on top of them.
  Read_Calculation_Text(Default_Calculation_Text(), calculation);
  if (which == 9) {
    try {
      Read_Calculation_Text(text, calculation);
    } catch (const std::runtime_error&) {
      // Refused with its line; what came before stays, as at start-up.
    }
    // What is saved loads back to the same text.
    const std::string saved = Calculation_Text(calculation);
    // The texts are compared, not the tables. This read stands outside the try above, so saved
    // text that the reader refuses leaves the function as an exception instead of being passed
    // over.
    CalculationTable again;
    Read_Calculation_Text(saved, again);
    if (Calculation_Text(again) != saved) std::abort();
  }

  // Calls of every class, with a row of the tables where one matches.
  const ChargeSettings settings;
  const std::array<std::string, 8> sets{"1", "2", "3", "4", "5", "6", "7", "8"};
  const std::array<std::string, 8> seconds{"0", "0", "0", "0", "0", "0", "0", "0"};
  const SpecialRateMatch special;
  const std::string in_force = "NO";
  // Varies the made-up calls by fixed arithmetic rather than chance, so the same input gives the
  // same calls.
  size_t k = 0;
  for (const std::string& number : Numbers_To_Try(text)) {
    // New for each number, so a row found for one number cannot carry over to the next.
    CodeRecord code;
    (void)Find_Rate_Code_Row(tables, number, code);
    CurrentCall call;
    Clear_Current_Call(call);
    call.str_Call_DialNumber = number;
    // Runs through "1" to "8" and starts again: k = 7 gives "8", k = 8 gives "1".
    call.str_Call_Destype = std::to_string(1 + k % 8);
    call.str_Call_DestinationGroup = std::to_string(3000 + (k * 7) % 90);
    (void)Find_Mobile_Row(tables, call, code);
    (void)Find_LongDx_Row(tables, call, code);
    // For k = 4 this is 4 % 3 = 1 minute and 68 % 60 = 8 seconds, written below as "1:08"; k = 0
    // gives a call of no length.
    call.int_Call_Duration_Min = static_cast<std::int32_t>(k % 3);
    call.int_Call_Duration_Sec = static_cast<std::int16_t>((k * 17) % 60);
    call.str_Call_LongMin = std::to_string(call.int_Call_Duration_Min) + ":" +
                            (call.int_Call_Duration_Sec < 10 ? "0" : "") + std::to_string(call.int_Call_Duration_Sec);
    call.str_Call_LongTime = k % 2 == 0 ? "10:00:00" : "23:59:30";
    call.str_Call_Trunk_Zone = std::to_string(3000 + (k * 13) % 80);
    call.int_Call_Show = 1;
    // Put together after the look-ups, because they may fill in the code row that goes into it.
    const ChargeInputs in{settings, calculation, matrix, sets, seconds, special, in_force, code};
    // The charge itself is not compared with anything; the call only has to get through.
    Calculate_Charge(call, in);
    ++k;
  }
  return 0;
}

namespace {

// The per-call answers of the lists, against a plain walk of what the
// loader kept.
void Check_Lists(const NumberLists& lists, const std::vector<std::string>& numbers) {
  auto live = [](const std::vector<std::string>& slots, size_t limit) {
    std::vector<std::string> out;
    for (const std::string& s : slots) {
      // The first empty slot ends the list, so "02", "", "08" counts as "02" alone. It also means
      // no entry is empty, which the e.back() below relies on.
      if (s.empty() || out.size() == limit) break;
      out.push_back(s);
    }
    return out;
  };
  const auto cut_out = live(lists.str_Cut_Out_List.slot_list(), kCutOutSlots);
  const auto free_call = live(lists.str_Free_Call_List.slot_list(), kFreeCallSlots);
  for (const std::string& n : numbers) {
    bool cut = false;
    for (const std::string& e : cut_out) {
      const bool prefix = e.back() == 'X' || e.back() == 'x';
      // An entry ending in X or x matches by its beginning: "02X" takes "021234", while "1001"
      // takes only "1001". A lone "X" has an empty beginning and takes every number.
      if (prefix ? n.starts_with(std::string_view(e).substr(0, e.size() - 1)) : n == e) cut = true;
    }
    // Without this a lone "X" would also cut out the empty number.
    if (n.empty()) cut = false;
    if ((Is_Cut_Out_Number(lists, n) == "YES") != cut) std::abort();
    bool free = false;
    // Free-call entries have no wildcard; each one matches as a plain beginning.
    for (const std::string& e : free_call) free = free || n.starts_with(e);
    if (lists.str_Free_Call_List.Begins(n) != free) std::abort();
    (void)Find_Auto_Map_Department(lists, n);
    (void)Is_Slip_Extension(lists, n);
  }
}

}  // namespace

int List_Files(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = Text_After_First(data, size);
  Use_Scratch_Home();
  const std::array<std::filesystem::path, 6> files = {Cut_Out_File(), Free_Call_File(),  Auto_Map_File(),
                                                      Slip_File(),    Owner_Call_File(), Owner_Code_File()};
  for (const auto& f : files) {
    std::error_code ec;
    std::filesystem::remove(f, ec);
  }
  // OVIRA_FUZZ_LIST_KIND=<0..5> holds a run to one file kind, so that each
  // kind can be given a fuzzing time of its own.
  static const char* const held_kind = std::getenv("OVIRA_FUZZ_LIST_KIND");
  // The variable is read once per process. Text that is not a number counts as 0, the cut-out
  // file. The input's first byte is left out of the file text even when the kind is held.
  const size_t which = held_kind ? static_cast<size_t>(std::atoi(held_kind)) % files.size() : data[0] % files.size();
  if (!Write_Input_File(files[which], text)) return 0;

  // What the loader takes is written back and read again unchanged.
  switch (which) {
    case 0:
      // A failed write skips the comparison, since the file then need not hold what was read.
      if (const auto e = Read_Cut_Out_Entries(); Write_Cut_Out_File(e) && Read_Cut_Out_Entries() != e) std::abort();
      break;
    case 1:
      if (const auto e = Read_Free_Call_Entries(); Write_Free_Call_File(e) && Read_Free_Call_Entries() != e)
        std::abort();
      break;
    case 2:
      if (const auto p = Read_Auto_Map_Pairs(); Write_Auto_Map_File(p) && Read_Auto_Map_Pairs() != p) std::abort();
      break;
    case 4:
    case 5: {
      // Taken before the write, which replaces the file it is read from.
      const std::string saved = Owner_File_Text(Read_Owner_Pairs(files[which]));
      const bool written = which == 4 ? Write_Owner_Call_File(Read_Owner_Pairs(files[which]))
                                      : Write_Owner_Code_File(Read_Owner_Pairs(files[which]));
      if (written && Owner_File_Text(Read_Owner_Pairs(files[which])) != saved) std::abort();
      break;
    }
    // Reached by kind 3, the slip list, which is only loaded below and not written back.
    default:
      break;
  }

  // Loaded after the write-back, so the lists come from the rewritten file where there was one.
  // The other five files were removed above, so their loaders meet a missing file.
  NumberLists lists;
  Load_Cut_Out_File(lists);
  Load_Free_Call_File(lists);
  Load_Auto_Map_File(lists);
  Load_Slip_List(lists);
  Load_Owner_File(lists, Owner_Call_File(), "Call");
  Load_Owner_File(lists, Owner_Code_File(), "Code");
  Check_Lists(lists, Numbers_To_Try(text));
  return 0;
}

}  // namespace ovira::fuzz
