/*
 * Keeps failure notes in an ini file, handing each one to Write_Ini_Strings as a single row and
 * passing its success back to the caller.
 */
#include "shared/error_note_file.h"

#include <string>

#include "platform/app_path.h"
#include "shared/settings_file.h"

namespace ovira {

std::filesystem::path Error_Note_File() { return App_File("Keep-Error.ini"); }

bool Add_Error_Note(std::string_view moment, std::string_view what_failed) {
  const IniKeyDefault note[] = {{"Data", std::string(moment), std::string(what_failed)}};
  return Write_Ini_Strings(Error_Note_File(), note);
}

}  // namespace ovira
