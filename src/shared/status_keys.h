#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ovira {

// [ShowAnarize] Status of Configuration.ini: "Yes" when it reads "1", else
// "No". An empty key is set to "1" first.
std::string Read_Show_Anarize();

// [Password] Status, which every collector reads before it agrees to close.
void Set_Password_Status_On();
void Set_Password_Status_Off();

// The main window's caption with the PABX name of [NamePABX] Name:
// str_Main_Title + "  ::::  " + name. With no name the key is written empty
// and nullopt says the caption stays as it is.
std::optional<std::string> Show_Main_Caption_PABX_Name(std::string_view str_Main_Title);

}  // namespace ovira
