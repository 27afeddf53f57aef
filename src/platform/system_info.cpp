/*
 * Asks the system for host name, user name and kernel release, with a fallback when a call fails.
 */
#include "platform/system_info.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>

namespace ovira {

std::string Get_Computer_Name() {
  char buf[50] = {};
  // The last byte stays zero, so a cut name still ends.
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  std::string name(buf);  // stops at the first NUL
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string Get_User_Name() {
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buf[1024];
  if (::getpwuid_r(::geteuid(), &entry, buf, sizeof buf, &found) == 0 && found && found->pw_name)
    return found->pw_name;
  return "uid " + std::to_string(::geteuid());
}

void Get_Windows_Version(int16_t& major, int16_t& minor) {
  major = 0;
  minor = 0;
  struct utsname u {};
  if (::uname(&u) != 0) return;
  char* end = nullptr;
  long ma = std::strtol(u.release, &end, 10);
  if (end == u.release) return;
  // Release "6.8.0-45" gives 6 and 8; without a dot after the first number the minor stays 0.
  long mi = (*end == '.') ? std::strtol(end + 1, nullptr, 10) : 0;
  major = static_cast<int16_t>(ma);
  minor = static_cast<int16_t>(mi);
}

}  // namespace ovira
