#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/settings_table.h"

namespace ovira {

// One row of the collector's model table: the model number that steers the
// input path and the record procedure, and the characters that open and close
// a record.
struct CollectorModel {
  int model = 99;
  int frame_start = 10;  // LF
  int frame_end = 13;    // CR
};

inline constexpr int kStx = 2;
inline constexpr int kEtx = 3;

// CollectorModelTable: the trimmed record format name compared exactly
// (case-sensitive) with the known names in table order; anything else,
// the empty text included, is model 99 with LF/CR.
CollectorModel CollectorModelTable(std::string_view pabx);

enum class InputPath { Serial, TcpServer, TcpClient };
// Use other than exactly "IP" is the serial port; "IP" with model 90, 95 or
// 96 is the TCP server (the exchange connects to us), else the TCP client.
InputPath Choose_Input_Path(std::string_view use, int model);

// The collector state that its start-up sets and its other units read.
struct CollectorState {
  std::string str_Collector_Section;  // "Corvex<n>"
  std::string str_Collector_Number;   // "<n>"
  std::string str_Collector_Use;
  std::string str_Collector_Port;
  std::string str_Collector_Settings;  // "9600,n,8,1"
  std::string str_Collector_IP;
  std::string str_Collector_IPPort;
  int int_Pabx_Model = 99;
  int int_Frame_Start = 10;
  int int_Frame_End = 13;
  int int_List_Max_Lines = 25;
  std::string str_Show_State = "Hide";
  std::string str_Settings_Dialog_Open;
  std::string str_Port_Status;  // "", "OK" or "ERR"
  std::string str_Device_Number;
  std::string str_Device_Parity;  // upper-cased, as shown
  std::string str_Reconnect_Ticks;
  std::string str_Reconnect_Countdown;
  std::string str_Reconnect_Count = "0";
  int int_Window_Width_Twips = 14000;
  int int_Window_Height_Twips = 7125;
  std::string str_Base_Caption;
  std::string str_Password_Status;
  int int_Exit_Click_Count = 0;
  int int_List_DblClick_Count = 0;
  int int_Auto_Hide_Seconds = 0;
  int int_IP_Server_Unlock_Ms = 0;  // time since the TCP server's editors were unlocked
  int int_Link_Fail_Count = 0;
};

// "Corvex<n> - Communication", the window title that carries the site.
std::string Collector_Title(int site);

// The settings part of the start-up for site 1..9: reads and repairs the
// collector's own [Corvex<n>] keys of Configuration.ini (device number and
// parity, exchange log-in defaults, reconnect time, window size, the eight
// input keys) and looks the model up. design_height_twips is the window's
// current height, written as ShowHigh together with the ShowWide default.
void Load_Collector_Settings(CollectorState& state, int site, int design_height_twips = 7125);

// The caption: base, "  ::::  " and Name when Name is not empty, then
// "  [ " Pabx "  -  " Zone " ]". Writes " " to an empty Name.
std::string Set_Window_Caption(const CollectorState& state);

// [ShowColor] Status as a colour value (written "&H8000000F" when empty):
// decimal, or hexadecimal after "&H", read as far as it is a number, kept as
// a signed 32-bit value. Negative values name system colours by their low
// byte; others are BGR with red in the low byte.
int32_t Colour_Value(std::string_view text);
std::string Read_Window_Colour_Text();

// Sets str_Password_Status from [Password] Status; true when it is exactly
// "ON" after trimming (an administrator is logged on to the main program).
bool Read_Password_Status(CollectorState& state);

// The device file of a Port setting: "1".."15" are /dev/ttyS0../dev/ttyS14;
// a value that begins with "/" is a device path as it stands. Empty for
// anything else.
std::string Serial_Device_Path(std::string_view port);

// The reconnect time in ticks of 10 s from a typed or stored text, with
// blanks, commas and points removed: a whole number of 1 or more, else "60"
// (0 or letters would close a working connection at every tick).
std::string Reconnect_Ticks_Text(std::string_view typed);

// The site (1..9) of a section "Corvex<n>", else 0; of a loaded state, 0
// before the load.
int Collector_Site_Of(std::string_view section);
int Collector_Site(const CollectorState& state);
// The declared row of a key of the collector's section: its own keys and
// the site keys it shares with the main program. Throws std::out_of_range
// for a key that is not declared.
const SettingKey& Collector_Key_Row(const CollectorState& state, std::string_view key);
// A key of the collector's section read trimmed, as stored (no default, no
// write); written trimmed in one locked write.
std::string Read_Collector_Key(const CollectorState& state, std::string_view key);
void Write_Collector_Key(const CollectorState& state, std::string_view key, std::string_view value);

}  // namespace ovira
