#pragma once
#include <ctime>
#include <string>

#include "platform/clock.h"
#include "shared/port_code_maps.h"
#include "shared/web_server_settings.h"
#include "webserver/html_page.h"
#include "webserver/web_directory.h"
#include "webserver/web_sessions.h"

namespace ovira {

// The program clock's time as the response writer takes it.
std::tm Web_Tm(const LocalDateTime& t);
std::tm Web_Now();

// The Billing display options of the report form, one set for the whole
// server: the last values of MISONLY, SHOWMIS, SHOWUSERNAME, SHOWGROUPDEP.
struct WebDisplayOptions {
  std::string str_Web_Missed_Only;
  std::string str_Web_Show_Missed;
  std::string str_Web_Show_Name;
  std::string str_Web_Show_Group_Dep;
};

// The page frame every page of the server is built from.
// Form_Page_Head: the blue head of a page that holds a form, with a level-2
// or level-3 heading; the refreshing variant asks the browser for the page
// again every 5 seconds.
HtmlPage Form_Page_Head(int level, Markup heading, bool refresh = false);
// Report_Page_Head: the white head of the result pages, headed by the
// company name; on the live monitor page it asks for the page again every
// refresh_seconds (empty: no refresh line).
HtmlPage Report_Page_Head(const std::string& title, const std::string& refresh_seconds = "");
// "<H6> @ In Service : DD/MM/YYYY HH:NN:SS</H6>", without a line end.
HtmlPage Service_Line(const LocalDateTime& now);
// The hidden TIMEREF field: when the page was built, "yyyymmdd-hhmmss".
HtmlPage Time_Ref_Field(const LocalDateTime& now);

// The welcome, language, log-in and main-menu pages. The five frame pieces
// are prepared once, when the server starts listening.
class WebPages {
 public:
  WebPages(const WebServerSettings& settings, WebSessions& sessions);

  void Prepare_Frame();

  std::string Page_Welcome() const;
  std::string Page_Language();
  std::string Page_Login_Thai();
  std::string Page_Login_English() const;
  // The start page of the language mode: "1" the Thai log-in page, "2" the
  // English one, anything else the language page.
  std::string Show_Start_Page();
  // The main menu of the key's session; empty when the key names none.
  // Each showing reloads the dial codes and the extension name table.
  std::string Page_Main_Menu(const std::string& key);

  // The company names read by the last language page or main menu.
  const std::string& str_Web_Title_Thai() const { return title_thai_; }
  const std::string& str_Web_Title_English() const { return title_english_; }
  WebDisplayOptions& Display_Options() { return display_; }
  // The dial codes and extension names as the last main menu read them.
  const DialCodeList& str_Dial_Code_List() const { return dial_codes_.str_Dial_Code_List; }
  const WebExtensionNames& str_Web_Extension_Names() const { return extension_names_; }

  const HtmlPage& str_Web_Head_Welcome() const { return head_welcome_; }
  const HtmlPage& str_Web_Head_Thai() const { return head_thai_; }
  const HtmlPage& str_Web_Head_English() const { return head_english_; }
  const HtmlPage& str_Web_Head_Refresh() const { return head_refresh_; }
  const HtmlPage& str_Web_Foot() const { return foot_; }
  // Ends the form of a form page and puts the foot under it: the page, whole.
  std::string Finish_Form_Page(HtmlPage& page) const;

 private:
  void Read_Titles();
  std::string Page_Login(bool english) const;

  const WebServerSettings& settings_;
  WebSessions& sessions_;
  HtmlPage head_welcome_, head_thai_, head_english_, head_refresh_, foot_;
  std::string title_thai_, title_english_;
  WebDisplayOptions display_;
  PortCodeMaps dial_codes_;
  WebExtensionNames extension_names_;
};

}  // namespace ovira
