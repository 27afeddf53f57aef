#pragma once
#include <string>
#include <vector>

#include "shared/main_settings.h"

namespace ovira {

// The web-service window without widgets: the web report server's port,
// page language and the site's names, and the addresses browsers reach it
// under. The settings can be changed only while the server is stopped.
class WebServiceModel {
 public:
  // computer: this machine's name; addresses: its local IPv4 addresses.
  WebServiceModel(MainSettings& settings, bool running, std::string computer, std::vector<std::string> addresses);

  bool running() const { return running_; }
  // 0 "ภาษาไทย" (stored "1"), 1 "English" ("2"), 2 "ไทย - English" ("0").
  int language() const { return language_; }
  // Stored at once.
  void Choose_Language(int index);

  std::string port, thai, english;

  // The browse address with the computer name, and the address text:
  // welcome line, state, then one address per line (the computer name
  // first, then up to five local addresses). Port 80 is left out.
  std::string Computer_Address() const;
  std::string Address_Text() const;
  // The browse address file gets the computer-name address only while its
  // OviraURL is empty.
  void Fill_Browse_Address() const;

  // The button: the port (blanks removed) must be a whole number from 1 to
  // 65535; refused: false with the reason. Otherwise the port and the names
  // go into memory and their keys.
  bool Confirm();
  const std::string& refusal() const { return refusal_; }

 private:
  std::string Address(const std::string& host) const;
  MainSettings& settings_;
  bool running_;
  std::string computer_;
  std::vector<std::string> addresses_;
  int language_ = 2;
  std::string refusal_;
};

}  // namespace ovira
