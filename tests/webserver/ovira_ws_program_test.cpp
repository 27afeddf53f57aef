// The built OviraWS program on a temporary installation and a high port,
// driven by curl and by a raw connection.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "main/store/call_store.h"
#include "main/users/frm_change_password.h"
#include "main/users/frm_menu_user_account.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/instance_registry.h"
#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "shared/ui/modal_window.h"
#include "shared/user_levels.h"
#include "store/store_entries.h"
#include "store/store_fixture.h"
#include "support/event_pump.h"
#include "support/form_encoded.h"
#include "support/free_port.h"
#include "support/road_records.h"
#include "support/temp_app.h"
#include "support/widget_app.h"
#include "web_directory_fixture.h"
#include "web_golden.h"
#include "webserver/html_page.h"

namespace ovira {
namespace {

using test::Stored_Dial_Numbers;

const std::filesystem::path kProgram = std::filesystem::path(OVIRA_BINARY_DIR) / "OviraWS";

struct CurlResult {
  int exit_code = -1;
  std::string out;
};

CurlResult Curl(const QStringList& arguments) {
  QProcess curl;
  curl.start("curl", QStringList{"-s", "--max-time", "20"} + arguments);
  CurlResult r;
  if (!curl.waitForFinished(120000)) return r;
  r.exit_code = curl.exitCode();
  const QByteArray out = curl.readAllStandardOutput();
  r.out.assign(out.constData(), static_cast<size_t>(out.size()));
  return r;
}

size_t Open_Descriptors(qint64 pid) {
  size_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return n;
}

// OviraWS started on a fresh installation; stopped with SIGTERM at the end.
class OviraWsProgram : public ::testing::Test {
 protected:
  OviraWsProgram() {
    test::Widget_App();
    app.Make_Folder("Setting");
    app.Make_Folder("Temp");
  }
  ~OviraWsProgram() override {
    End_Ovira();
    if (process.state() != QProcess::NotRunning) {
      process.terminate();
      if (!process.waitForFinished(10000)) process.kill();
      process.waitForFinished(5000);
    }
  }
  // With service_on, [Systems] OviraWSAction is "ON", as the main program
  // writes it before it starts the server.
  bool Run(const std::string& port_text, const std::string& timings = "", bool service_on = true) {
    Write_Ini_String("Systems", "str_OviraWS_Port_Number", port_text, Configuration_Ini());
    if (service_on) Write_Ini_String("Systems", "OviraWSAction", "ON", Configuration_Ini());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OVIRA_HOME", QString::fromStdString(app.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (!timings.empty()) env.insert("OVIRA_TIMINGS", QString::fromStdString(timings));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!output_file.empty()) {
      process.setStandardOutputFile(QString::fromStdString(output_file.string()));
      process.setStandardErrorFile(QString::fromStdString(output_file.string()), QIODevice::Append);
    }
    process.start(QString::fromStdString(kProgram.string()), {});
    if (!process.waitForStarted(10000)) return false;
    // Listening is announced in the diagnostic log.
    return test::Pump_Until([&] { return app.Diag_Has("listen", "web service listens on port"); });
  }
  QString Url(const std::string& path) const { return QString::fromStdString("http://127.0.0.1:" + port + path); }

  // The built Ovira on this installation, with OviraWS and the collectors
  // beside it as an installation lays them out, its web server on `port`
  // and switched on. `keys` go into Configuration.ini first; `timings` are
  // added to the short start-up ones. The web server's heartbeat watch stays
  // off unless the timings make Ovira's midnight timer tick fast.
  bool Start_Ovira(const std::vector<IniEntry>& keys, const std::string& timings) {
    const std::filesystem::path build = OVIRA_BINARY_DIR;
    std::filesystem::create_symlink(build / "Ovira", app / "Ovira");
    std::filesystem::create_symlink(kProgram, app / "OviraWS");
    for (int n = 1; n <= 4; ++n)
      std::filesystem::create_symlink(build / "Corvex", app / ("Corvex" + std::to_string(n)));
    std::vector<IniEntry> all = {{"FixSerial", "IPServerPort", std::to_string(test::Free_Port())},
                                 {"Systems", "str_OviraWS_Port_Number", port},
                                 {"Systems", "OviraWSAction", "ON"},
                                 {"Systems", "OviraWSServerOnChk", "99"}};
    all.insert(all.end(), keys.begin(), keys.end());
    if (!Ini_Put(Configuration_Ini(), all)) return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OVIRA_HOME", QString::fromStdString(app.path().string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((app / "xdg").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("OVIRA_TIMINGS", QString::fromStdString("StartWaitTicks=1,TimerOpenAppStep=20,CloseSettle=0,"
                                                       "AnnounceTimeout=50,WebRefreshFirst=100," +
                                                       timings));
    ovira.setProcessEnvironment(env);
    ovira.setProcessChannelMode(QProcess::ForwardedChannels);
    ovira.start(QString::fromStdString((app / "Ovira").string()), {});
    return ovira.waitForStarted(10000);
  }
  // Ovira stopped as a service stop does it, then whatever it started.
  void End_Ovira() {
    if (ovira.state() == QProcess::NotRunning) return;
    ovira.terminate();
    if (!ovira.waitForFinished(30000)) ovira.kill();
    ovira.waitForFinished(5000);
    for (const char* name : {"OviraWS", "Corvex1", "Corvex2", "Corvex3", "Corvex4"})
      for (long pid : Registered_Instances(name)) ::kill(static_cast<pid_t>(pid), SIGKILL);
  }
  // Collector 1 takes records in the exchange's own layout over TCP.
  static std::vector<IniEntry> Site_One_Keys() {
    return {{"Corvex1", "Use", "IP"},           {"Corvex1", "IP", "127.0.0.1"},
            {"Corvex1", "IPPort", std::to_string(test::Free_Port())},
            {"Corvex1", "Port", "1"},           {"Corvex1", "Pabx", "SIEMENS HICOM 150"},
            {"Corvex1", "MultiAction", "1"},    {"Systems", "intStepToGetData", "1"}};
  }
  // The log-in page's session key, empty when the log-in failed.
  static std::string Session_Key(const std::string& page) {
    const std::string before_key = "NAME=\"LOGINUSER\" VALUE=\"";
    const size_t at = page.find(before_key);
    return at == std::string::npos ? std::string() : page.substr(at + before_key.size(), 32);
  }

  // A report month written through the store, the month summaries left to
  // the readers.
  bool Store_Report_Month(const std::vector<std::string>& entries) {
    app.Make_Folder("Record");
    SummaryBuildSwitches switches;
    switches.bMaster = false;
    return Store_Call_Entries(entries, CallStoreInputs{switches}).ok;
  }
  // The session key of a level log-on word (sent as "@word") logged in
  // through a language's log-in command; empty when the log-in failed.
  std::string Log_In_Word(const std::string& command, const std::string& word) {
    return Session_Key(Curl({"--data", QString::fromStdString("TIMEREF=1&LOGIN=%40" + word + "&PASSWORD=%40" + word),
                             Url(command)})
                           .out);
  }
  void Log_Out(const std::string& key) { Curl({Url("/CMD_MAINMENU?LOGINUSER=" + key + "&TIMEREF=5&MENU=Log+Out")}); }
  // A report as a browser of the session reaches it once its family is
  // chosen: the form the department page's choice opens, then the page the
  // form's fields ask for.
  struct ReportFetch {
    CurlResult form;
    CurlResult report;
  };
  ReportFetch Fetch_Report(const std::string& key, const std::string& choice, const std::string& fields) {
    ReportFetch r;
    r.form = Curl({Url("/CMD_SUMMARY?LOGINUSER=" + key + "&TIMEREF=3&MENU=" + choice + "&Button=++++OK++++")});
    r.report = Curl({Url("/CMD_SUMMARY_SUB?LOGINUSER=" + key + "&TIMEREF=4" + fields + "&BUTTON=++Report++")});
    return r;
  }

  // A page of the web session of a level log-on word (sent as "@word").
  // Ovira's watchdog restarts a server that a busy machine kept from its
  // heartbeat, and the new server knows no session: its start page means
  // log in again and ask once more.
  std::string Session_Page(const std::string& word, const std::string& query) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (session_key.empty()) session_key = Log_In_Word("/CMD_LOGIN_ENG", word);
      const std::string page = Curl({Url("/CMD_MAINMENU?LOGINUSER=" + session_key + "&TIMEREF=1&" + query)}).out;
      if (!session_key.empty() && page.find("ACTION=\"CMD_LOGIN") == std::string::npos) return page;
      session_key.clear();
    }
    return {};
  }

  test::TempApp app;
  QProcess process;
  QProcess ovira;
  std::string session_key;
  std::filesystem::path output_file;  // where OviraWS's own output goes; forwarded when empty
  std::string port = std::to_string(test::Free_Port());
};

TEST_F(OviraWsProgram, AnswersTheWelcomePageWithTheFixedHeader) {
  ASSERT_TRUE(Run(port));
  const CurlResult r = Curl({"-i", Url("/")});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\r\nServer: OviraWS\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("\r\nContent-Type: text/html; charset=UTF-8\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("Welcome to - Ovira System Web Service 2.5.1.1"), std::string::npos);
}

TEST_F(OviraWsProgram, ALogInSplitAcrossWritesIsAnsweredOnce) {
  ASSERT_TRUE(Run(port));
  QTcpSocket s;
  s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(std::stoi(port)));
  ASSERT_TRUE(s.waitForConnected(5000));
  const std::string body = "TIMEREF=20240203-090507&LOGIN=admin&PASSWORD=admin1";
  s.write(("POST /CMD_LOGIN_ENG HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\nTIMEREF=2024")
              .c_str());
  ASSERT_TRUE(s.waitForBytesWritten(5000));
  EXPECT_FALSE(s.waitForReadyRead(500));
  s.write(body.substr(12).c_str());
  std::string got;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end)
    if (s.waitForReadyRead(100)) got += s.readAll().toStdString();
  size_t answers = 0;
  for (size_t at = got.find("HTTP/1.1 200 OK"); at != std::string::npos; at = got.find("HTTP/1.1 200 OK", at + 1))
    ++answers;
  EXPECT_EQ(answers, 1u) << got;
  EXPECT_EQ(s.state(), QAbstractSocket::ConnectedState);
}

TEST_F(OviraWsProgram, AThousandIconsLeaveNoSlotAndNoDescriptorBehind) {
  std::string icon(20000, '\0');
  for (size_t i = 0; i < icon.size(); ++i) icon[i] = static_cast<char>(i % 253);
  app.Write("Setting/favicon.ico", icon);
  ASSERT_TRUE(Run(port));
  ASSERT_EQ(Curl({Url("/")}).exit_code, 0);
  const qint64 pid = process.processId();
  const size_t before = Open_Descriptors(pid);
  // One curl run, a thousand transfers, each of them on a new connection
  // since the server closes after the file.
  const std::filesystem::path config = app / "curl.txt";
  {
    std::ofstream out(config);
    for (int i = 0; i < 1000; ++i)
      out << "url = \"" << Url("/favicon.ico").toStdString() << "\"\noutput = \"/dev/null\"\n";
  }
  const CurlResult r = Curl({"-w", "%{size_download}\\n", "-K", QString::fromStdString(config.string())});
  EXPECT_EQ(r.exit_code, 0);
  size_t whole = 0;
  for (size_t at = 0; (at = r.out.find("20000\n", at)) != std::string::npos; at += 6) ++whole;
  EXPECT_EQ(whole, 1000u);
  EXPECT_TRUE(test::Pump_Until([&] { return Open_Descriptors(pid) <= before; }))
      << Open_Descriptors(pid) << " descriptors open, " << before << " before";
  // Every slot is free again: more browsers than there are slots still get
  // the welcome page.
  const CurlResult after = Curl({"-i", Url("/")});
  EXPECT_EQ(after.out.rfind("HTTP/1.1 200 OK", 0), 0u);
}

TEST_F(OviraWsProgram, NoFileIsSentForOtherIconPathsALinkOrAFolder) {
  app.Write("Setting/favicon.ico", "ICON");
  app.Write("Setting/x.ico", "X");
  app.Write("x.ico", "X");
  ASSERT_TRUE(Run(port));
  for (const char* path : {"/x.ico", "/../Setting/favicon.ico", "/Setting/favicon.ico"}) {
    const CurlResult r = Curl({"--path-as-is", "-i", Url(path)});
    EXPECT_EQ(r.exit_code, 52) << path;  // the server closed without an answer
    EXPECT_EQ(r.out, "") << path;
  }
  EXPECT_EQ(Curl({Url("/favicon.ico")}).out, "ICON");
  std::filesystem::remove(app / "Setting/favicon.ico");
  std::filesystem::create_symlink(app / "x.ico", app / "Setting/favicon.ico");
  EXPECT_EQ(Curl({"-i", Url("/favicon.ico")}).exit_code, 52);
  std::filesystem::remove(app / "Setting/favicon.ico");
  std::filesystem::create_directory(app / "Setting/favicon.ico");
  EXPECT_EQ(Curl({"-i", Url("/favicon.ico")}).exit_code, 52);
}

TEST_F(OviraWsProgram, ATakenPortFallsBackTo81AndWritesItBack) {
  QTcpServer taken;
  ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
  {
    QTcpServer probe81;
    if (!probe81.listen(QHostAddress::Any, 81)) GTEST_SKIP() << "port 81 cannot be used here";
  }
  ASSERT_TRUE(Run(std::to_string(taken.serverPort())));
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Systems", "str_OviraWS_Port_Number", ""), "81");
  const CurlResult r = Curl({"-i", "http://127.0.0.1:81/"});
  EXPECT_EQ(r.out.rfind("HTTP/1.1 200 OK", 0), 0u);
}

TEST_F(OviraWsProgram, AnIdleConnectionIsClosed) {
  ASSERT_TRUE(Run(port, "WebIdleClose=300"));
  QTcpSocket s;
  s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(std::stoi(port)));
  ASSERT_TRUE(s.waitForConnected(5000));
  EXPECT_TRUE(s.waitForDisconnected(10000));
}

bool Finished(QProcess& p) { return test::Pump_Until([&] { return p.state() == QProcess::NotRunning; }); }

TEST_F(OviraWsProgram, AFreshFolderGetsTheDefaultsAndTheServerEndsWithoutTheService) {
  ASSERT_TRUE(Run(port, "WebRefreshFirst=100", false));
  ASSERT_TRUE(Finished(process));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
  const std::filesystem::path config = Configuration_Ini();
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"OviraWSTimeRefreshMonitorPage", "60"}, {"OviraWSTimeAutoLogout", "120"}, {"strShowWebIcon", "1"},
           {"OviraWSSystemLanguage", "1"}, {"OviraWSXFerShow", "1"}, {"OviraWSAuthorizeShow", "0"},
           {"OviraWSDepShow", "0"}, {"OviraWS", "OFF"}})
    EXPECT_EQ(Read_Ini_String(config, "Systems", key, "<absent>"), value) << key;
}

TEST_F(OviraWsProgram, WritesTheHeartbeatAndEndsOnAStopSignal) {
  Write_Ini_String("Systems", "OviraWSServerOnChk", "5", Configuration_Ini());
  ASSERT_TRUE(Run(port, "WebAutoClose=100,WebRefreshFirst=100"));
  EXPECT_TRUE(test::Pump_Until(
      [&] { return Read_Ini_String(Configuration_Ini(), "Systems", "OviraWSServerOnChk", "") == "0"; }));
  QTest::qWait(300);  // past the first look at the service switch
  ASSERT_EQ(process.state(), QProcess::Running);
  process.terminate();
  ASSERT_TRUE(Finished(process));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(OviraWsProgram, EndsOnTheMainProgramsCloseRequest) {
  ASSERT_TRUE(Run(port, "WebRefreshFirst=100"));
  ASSERT_TRUE(test::Pump_Until([] { return !Registered_Instances("OviraWS").empty(); }));
  // A browser connected: the unload closes it.
  QTcpSocket browser;
  browser.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(std::stoi(port)));
  ASSERT_TRUE(browser.waitForConnected(5000));
  EXPECT_GE(Close_Windows_By_Title("OviraWS"), 1);
  ASSERT_TRUE(Finished(process));
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_TRUE(browser.state() == QAbstractSocket::UnconnectedState || browser.waitForDisconnected(5000));
}

// A log-on word set through the user-account window and a user password
// set through the password window each open a web session in their mode;
// afterwards neither stands in any file of the installation.
TEST_F(OviraWsProgram, CurlLogsInWithAWordAndAPasswordSetInTheWindowsAndGetsTheMainMenu) {
  const std::string word = "Web-Word-7391";
  const std::string password = "Pass-Word-5517";
  {
    auto* box = new FrmChangePassword("English");
    std::string result;
    Open_Modal(box, [&result](const std::string& r) { result = r; });
    box->ComboUser()->setCurrentIndex(3);  // User4
    QTest::keyClicks(box->TextPassword(), QString::fromStdString(password));
    QTest::mouseClick(box->CmdOk(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(result, "Save");
  }
  {
    UserLevelTableData live;
    Load_User_Level_Table(live);
    auto* box = new FrmMenuUserAccount(live, {}, "English");
    std::string result;
    Open_Modal(box, [&result](const std::string& r) { result = r; });
    box->ComboLevel()->setCurrentIndex(1);  // level 2
    box->ListEntries()->selectRow(2);       // entry 3
    QTest::keyClicks(box->TextWord(), QString::fromStdString(word));
    QTest::mouseClick(box->CmdSetWord(), Qt::LeftButton);
    QTest::mouseClick(box->CmdSave(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(result, "Save");
  }
  Write_Ini_String("Systems", "str_Level_Login_Action_Status", "1", Configuration_Ini());
  // The program's own output is kept among the installation's files, so the
  // search at the end covers it too.
  output_file = app / "ws-output.txt";
  ASSERT_TRUE(Run(port, "WebRefreshFirst=100"));
  const std::string field = "%40" + word;
  const CurlResult wrong =
      Curl({"--data", QString::fromStdString("TIMEREF=1&LOGIN=" + field + "&PASSWORD=" + field + "x"),
            Url("/CMD_LOGIN_ENG")});
  EXPECT_NE(wrong.out.find("ACTION=\"CMD_LOGIN_ENG\""), std::string::npos) << wrong.out;
  const CurlResult r = Curl({"--data", QString::fromStdString("TIMEREF=1&LOGIN=" + field + "&PASSWORD=" + field),
                             Url("/CMD_LOGIN_ENG")});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("ACTION=\"CMD_MAINMENU\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Please select menu for do report"), std::string::npos);
  // The key of the new session leads back to the main menu.
  const std::string key = Session_Key(r.out);
  ASSERT_FALSE(key.empty());
  const CurlResult menu = Curl({Url("/CMD_MAINMENU?LOGINUSER=" + key + "&TIMEREF=1&MENU=-----")});
  EXPECT_NE(menu.out.find("ACTION=\"CMD_MAINMENU\""), std::string::npos) << menu.out;
  const CurlResult out = Curl({Url("/CMD_MAINMENU?LOGINUSER=" + key + "&TIMEREF=1&MENU=Log+Out")});
  EXPECT_NE(out.out.find("ACTION=\"CMD_LOGIN\""), std::string::npos) << out.out;  // the Thai start page
  ASSERT_TRUE(test::Pump_Until([&] { return app.Read("Webreport.txt").find("Level2/1") != std::string::npos; }));
  // The mode is read at every log-in.
  Write_Ini_String("Systems", "str_Level_Login_Action_Status", "0", Configuration_Ini());
  const CurlResult thai =
      Curl({"--data", QString::fromStdString("TIMEREF=1&LOGIN=" + password + "&PASSWORD=" + password),
            Url("/CMD_LOGIN")});
  EXPECT_NE(thai.out.find("กรุณาเลือกเมนูที่ต้องการทำรายการ"), std::string::npos) << thai.out;
  process.terminate();
  ASSERT_TRUE(Finished(process));
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(app.path(), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string text = app.Read(std::filesystem::relative(it->path(), app.path()).string());
    EXPECT_EQ(text.find(word), std::string::npos) << it->path();
    EXPECT_EQ(text.find(password), std::string::npos) << it->path();
  }
}

// With Ovira running and short timings, a killed server stops its
// heartbeat and Ovira's watchdog starts it again.
TEST_F(OviraWsProgram, TheMainProgramsWatchdogStartsAKilledServerAgain) {
  ASSERT_TRUE(Start_Ovira({}, "TimerMidnight=200,WebAutoClose=100,WebRefresh=200"));
  std::vector<long> first;
  const bool started = test::Pump_Until([&] { return (first = Registered_Instances("OviraWS")).size() == 1; });
  // The watch begins with the server's first heartbeat.
  const bool beating = started && test::Pump_Until([] {
    return Read_Ini_String(Configuration_Ini(), "Systems", "OviraWSServerOnChk", "") != "99";
  });
  ASSERT_TRUE(beating) << app.Read_Diag_Log();
  ::kill(static_cast<pid_t>(first.front()), SIGKILL);
  std::vector<long> again;
  const bool restarted = test::Pump_Until([&] {
    again = Registered_Instances("OviraWS");
    return again.size() == 1 && again.front() != first.front();
  });
  // The new copy registers before it listens: ask until it answers.
  const bool answers = restarted && test::Pump_Until([&] {
    return Curl({"-i", Url("/")}).out.rfind("HTTP/1.1 200 OK", 0) == 0;
  });
  End_Ovira();
  EXPECT_TRUE(restarted) << app.Read_Diag_Log();
  EXPECT_TRUE(answers);
}

// A call record handed to a running Ovira reaches the monitor page of the
// server it started: each page is built from the file as Ovira last
// rewrote it, and only a live session gets it.
TEST_F(OviraWsProgram, TheMonitorPageFollowsTheFileARunningOviraRewrites) {
  std::vector<IniEntry> keys = Site_One_Keys();
  keys.insert(keys.end(), {{"Systems", "OviraWSSystemLanguage", "2"},
                           {"Systems", "str_Level_Login_Action_Status", "1"},
                           {"Level1", "1", Hash_Password("monitor-word").value_or("") + "|[ PABX ]"}});
  // Ovira rewrites the monitor file at each midnight-timer tick.
  ASSERT_TRUE(Start_Ovira(keys, "TimerMidnight=1000,WebRefresh=200"));
  const bool serving = test::Pump_Until([&] { return Curl({"-i", Url("/")}).out.rfind("HTTP/1.1 200 OK", 0) == 0; });
  ASSERT_TRUE(serving) << app.Read_Diag_Log();
  ASSERT_NE(Session_Page("monitor-word", "MENU=-----"), "") << app.Read_Diag_Log();

  // Records in the exchange's own layout, dated today.
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  char day_month[32];
  std::snprintf(day_month, sizeof day_month, "%02d.%02d.", today.tm_mday, today.tm_mon + 1);
  auto record = [&](const std::string& dialled) {
    std::string line(79, ' ');
    auto put = [&line](size_t pos, const std::string& v) { line.replace(pos - 1, v.size(), v); };
    put(1, day_month);
    put(10, "10:15:00");
    put(19, "T12");
    put(24, "201");
    put(36, "00:01:00");
    put(45, dialled);
    put(77, "ABC");
    return line + "\r\n";
  };
  const std::string monitor = "MENU=Communication+Monitoring";
  bool seen_first = false, seen_both = false;
  std::string page;
  if (Append_File_Self_Locked(app / "Temp1.Tmp", record("022345699"))) {
    seen_first = test::Pump_Until([&] {
      page = Session_Page("monitor-word", monitor);
      return page.find(">022345699<") != std::string::npos;
    });
  }
  if (seen_first && Append_File_Self_Locked(app / "Temp1.Tmp", record("022345700"))) {
    seen_both = test::Pump_Until([&] {
      page = Session_Page("monitor-word", monitor);
      return page.find(">022345700<") != std::string::npos;
    });
  }
  const std::string stranger =
      Curl({Url("/CMD_MAINMENU?LOGINUSER=0123456789ABCDEF0123456789ABCDEF&TIMEREF=1&MENU=Communication+Monitoring")})
          .out;
  End_Ovira();
  ASSERT_TRUE(seen_first) << page << app.Read_Diag_Log();
  ASSERT_TRUE(seen_both) << page;
  // Newest first, as the main program wrote them.
  EXPECT_LT(page.find(">022345700<"), page.find(">022345699<"));
  EXPECT_NE(page.find("<META HTTP-EQUIV=\"REFRESH\" content=\"60\">"), std::string::npos);
  EXPECT_EQ(stranger.find("CMD_COMMUNICATION_SUB_REPORT"), std::string::npos);
  EXPECT_NE(stranger.find("ACTION=\"CMD_LOGIN_ENG\""), std::string::npos) << stranger;
}

// The road a person takes, in headless Chromium: welcome, language,
// English log-in, main menu, log-out.
TEST_F(OviraWsProgram, AHeadlessBrowserLogsInAndOut) {
  if (!std::filesystem::exists("/usr/bin/chromedriver")) GTEST_SKIP() << "chromium-driver is not installed";
  const IniEntry keys[] = {{"Systems", "str_Level_Login_Action_Status", "1"},
                           {"Systems", "OviraWSSystemLanguage", "0"},
                           {"Level1", "1", Hash_Password("browser-word").value_or("") + "|[ PABX ]"}};
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), keys));
  ASSERT_TRUE(Run(port, "WebRefreshFirst=100"));
  QProcess browser;
  browser.setProcessChannelMode(QProcess::ForwardedChannels);
  browser.start("/usr/bin/python3", {QString(OVIRA_TEST_DATA_DIR) + "/webserver/browser_log_in.py",
                                     Url(""), "browser-word"});
  ASSERT_TRUE(browser.waitForStarted(10000));
  ASSERT_TRUE(browser.waitForFinished(180000));
  EXPECT_EQ(browser.exitCode(), 0);
  EXPECT_NE(app.Read("Webreport.txt").find("ID Level1/1 Login"), std::string::npos);
}

// The report road in headless Chromium for a user limited to Sales: the
// department page and the report form list only Sales, and the main program
// is asked to store its waiting calls.
TEST_F(OviraWsProgram, AHeadlessBrowserTakesTheReportRoadOfALimitedUser) {
  if (!std::filesystem::exists("/usr/bin/chromedriver")) GTEST_SKIP() << "chromium-driver is not installed";
  test::Write_Web_Directory(app.path());
  const IniEntry keys[] = {
      {"Systems", "str_Level_Login_Action_Status", "1"},
      {"Systems", "OviraWSSystemLanguage", "2"},
      {"Level1", "1", Hash_Password("sales-word").value_or("") + "|[ PABX ]\\[ Sales ]"}};
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), keys));
  ASSERT_TRUE(Run(port, "WebRefreshFirst=100"));
  QProcess browser;
  browser.setProcessChannelMode(QProcess::ForwardedChannels);
  browser.start("/usr/bin/python3", {QString(OVIRA_TEST_DATA_DIR) + "/webserver/browser_report_road.py",
                                     Url(""), "sales-word"});
  ASSERT_TRUE(browser.waitForStarted(10000));
  ASSERT_TRUE(browser.waitForFinished(180000));
  EXPECT_EQ(browser.exitCode(), 0);
  EXPECT_EQ(Read_Ini_String(app / "WebRefresh.req", "Refresh", "Action", ""), "ON");
}

// The Summary road in headless Chromium through the browser's own
// submissions, for a department whose name holds Thai text, "&" and "'" and
// an extension whose names hold markup: the department reaches the form
// encoded with its Thai text intact, the English report names the
// extension by its English name, and the markup is shown as text, never
// run.
TEST_F(OviraWsProgram, AHeadlessBrowserSubmitsTheSummaryFormOfADepartmentWithMarkupInItsNames) {
  if (!std::filesystem::exists("/usr/bin/chromedriver")) GTEST_SKIP() << "chromium-driver is not installed";
  test::Write_Web_Directory(app.path());
  const std::string markup = "<img src=x onerror=\"document.title='hit'\">";
  const std::string lab = "[ PABX ]\\[ วิจัย R&D 'Lab' ]";
  const std::string lab_name = "ห้องทดลอง " + markup, lab_english = "Lab & \"Co\" " + markup;
  {
    SQLite::Database db((app / "Data" / "DataPhone.db").string(), SQLite::OPEN_READWRITE);
    SQLite::Statement ins(db,
                          "INSERT INTO DataExtension (Type, ExtNumber, NameThai, NameEng, InnerFullPathThai, "
                          "InnerFullPathEng) VALUES (?, ?, ?, ?, ?, ?)");
    const std::string rows[][6] = {{"Dep", "", "วิจัย R&D 'Lab'", "R&D <Lab>", lab, lab},
                                   {"Ext", "< 5001 >", lab_name, lab_english, lab + "\\< 5001 >",
                                    lab + "\\< 5001 >"}};
    for (const auto& r : rows) {
      ins.reset();
      for (int i = 0; i < 6; ++i) ins.bind(i + 1, r[i]);
      ins.exec();
    }
  }
  const auto call = [](const std::string& dep, const std::string& user, const std::string& number,
                       const char* total) {
    const std::string path = dep + "\\< " + user + " >";
    return test::Entry_Of({{test::fUser, user}, {test::fDialNumber, number}, {test::fDepartment, path}, {27, path},
                           {26, path}, {test::fDestype, "3"}, {test::fTotal, total}, {test::fLongMin, "1:05"}});
  };
  const std::vector<std::string> entries = {call(lab, "5001", markup, "7.25"), call(lab, "5001", "021111111", "1.50"),
                                            call("[ PABX ]\\[ Sales ]", "1001", "022222222", "9.75")};
  ASSERT_TRUE(Store_Report_Month(entries));
  const IniEntry keys[] = {{"Systems", "str_Level_Login_Action_Status", "1"},
                           {"Systems", "OviraWSSystemLanguage", "2"},
                           {"Level1", "1", Hash_Password("lab-word").value_or("") + "|[ PABX ]"}};
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), keys));
  ASSERT_TRUE(Run(port, "WebRefreshFirst=100"));

  const std::string findings_file = (app / "Temp" / "browser_findings.json").string();
  QProcess browser;
  browser.setProcessChannelMode(QProcess::ForwardedChannels);
  browser.start("/usr/bin/python3",
                {QString(OVIRA_TEST_DATA_DIR) + "/webserver/browser_summary_markup.py", Url(""), "lab-word",
                 QString::fromStdString("[ วิจัย R&D 'Lab' ]"), QString::fromStdString(findings_file),
                 QString(OVIRA_BINARY_DIR) + "/browser_summary_markup.png"});
  ASSERT_TRUE(browser.waitForStarted(10000));
  ASSERT_TRUE(browser.waitForFinished(180000));
  ASSERT_EQ(browser.exitCode(), 0);
  const QJsonObject seen = QJsonDocument::fromJson(QByteArray::fromStdString(app.Read("Temp/browser_findings.json"))).object();
  const auto text = [&seen](const char* name) { return seen.value(name).toString().toStdString(); };
  EXPECT_EQ(text("log_in_url").find("PASSWORD"), std::string::npos) << text("log_in_url");
  EXPECT_TRUE(seen.value("departments").toArray().contains(QString::fromStdString("[ วิจัย R&D 'Lab' ]")));
  EXPECT_TRUE(seen.value("department_sent").toBool()) << text("form_url");
  EXPECT_LT(text("form_url").find("LOGINUSER="), text("form_url").find("MENU=")) << text("form_url");
  EXPECT_NE(text("report_url").find("DATE1=01%2F01%2F2024"), std::string::npos) << text("report_url");
  // The markup never ran: the title stands, and no image or script came
  // from the data.
  EXPECT_EQ(text("report_title"), text("title"));
  EXPECT_EQ(seen.value("images").toInt(-1), 0);
  EXPECT_EQ(seen.value("scripts").toInt(-1), 0);
  const std::string body = text("body_text");
  EXPECT_NE(body.find(lab_english), std::string::npos) << body;
  EXPECT_NE(body.find("8.75"), std::string::npos) << text("report_url");  // the extension's two calls
  EXPECT_EQ(body.find("9.75"), std::string::npos) << body;  // Sales' call is not in the department
  bool lab_row = false;
  for (const QJsonValue& row : seen.value("rows").toArray()) {
    for (const QJsonValue& cell : row.toArray())
      lab_row = lab_row || cell.toString().toStdString().find("< 5001 >") != std::string::npos;
  }
  EXPECT_TRUE(lab_row) << body;
}

// Ovira running with its store after each intake batch switched off: a
// taken call waits in its queue until a browser opens a department page,
// whose request file makes Ovira store the call and remove the file.
TEST_F(OviraWsProgram, ADepartmentPageMakesTheRunningMainProgramStoreItsWaitingCalls) {
  std::vector<IniEntry> keys = Site_One_Keys();
  keys.insert(keys.end(), {{"Systems", "str_Save_Database_After_Analyze_Suddenly", "0"},
                           {"Systems", "str_Level_Login_Action_Status", "1"},
                           {"Level1", "1", Hash_Password("store-word").value_or("") + "|[ PABX ]"}});
  // Ovira rewrites the monitor file at each midnight-timer tick.
  ASSERT_TRUE(Start_Ovira(keys, "TimerMidnight=1000,WebAutoClose=100,WebRefresh=200"));
  auto answering = [&] { return Curl({"-i", Url("/")}).out.rfind("HTTP/1.1 200 OK", 0) == 0; };
  const bool serving = test::Pump_Until(answering) || test::Pump_Until(answering);
  ASSERT_TRUE(serving) << app.Read_Diag_Log();

  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  char day_month[32], month_file[64];
  std::snprintf(day_month, sizeof day_month, "%02d.%02d.", today.tm_mday, today.tm_mon + 1);
  std::snprintf(month_file, sizeof month_file, "Report-%02d%04d.db", today.tm_mon + 1, today.tm_year + 1900);
  const std::filesystem::path month = app / "Record" / month_file;
  ASSERT_TRUE(Append_File_Self_Locked(app / "Temp1.Tmp",
                                      test::Siemens_Line(day_month, "10:15:00", "T12", "201", "00:01:00", "022345699") +
                                          "\r\n"));
  const bool taken = test::Pump_Until([&] { return app.Read("WebMonitor.txt").find("|022345699|") != std::string::npos; });
  const bool waiting = taken && Stored_Dial_Numbers(month).empty();

  const std::string department = Session_Page("store-word", "MENU=Summary+Report+");
  const bool stored = test::Pump_Until([&] {
    return Stored_Dial_Numbers(month) == std::vector<std::string>{"022345699"} &&
           !std::filesystem::exists(app / "WebRefresh.req");
  });
  End_Ovira();
  EXPECT_TRUE(taken) << app.Read_Diag_Log();
  EXPECT_TRUE(waiting);
  EXPECT_NE(department.find("ACTION=\"CMD_SUMMARY\""), std::string::npos) << department;
  EXPECT_TRUE(stored) << app.Read_Diag_Log();
}

// A fetched report page against its golden page, the date line's stamp
// masked.
void Expect_Page_Golden(const std::string& page, const char* name) {
  static const std::regex stamp("\\d\\d/\\d\\d/\\d\\d\\d\\d \\d\\d:\\d\\d:\\d\\d");
  test::Expect_Golden(std::regex_replace(page, stamp, "dd/mm/yyyy hh:mm:ss"), name);
}

// The report form's site, dial code and range: the whole of January 2024.
constexpr const char* kJanuary2024 =
    "&CODE=ALL&PABXCODE=ALL&DATE1=01%2F01%2F2024&TIME1=00%3A00%3A00&DATE2=31%2F01%2F2024&TIME2=23%3A59%3A59";

// The Summary pages as a logged-on browser fetches them, in both languages,
// compared with golden pages (the date line's stamp aside).
TEST_F(OviraWsProgram, CurlFetchesTheThreeSummaryPagesInBothLanguages) {
  test::Write_Web_Directory(app.path());
  const auto call = [](const std::string& thai_dep, const std::string& english_dep, const std::string& user,
                       int destype, const char* total, const char* show, const char* minutes) {
    const std::string thai = thai_dep + "\\< " + user + " >", english = english_dep + "\\< " + user + " >";
    return test::Entry_Of({{test::fUser, user}, {test::fDepartment, english}, {27, english}, {26, thai},
                           {test::fDestype, std::to_string(destype)}, {test::fTotal, total}, {test::fShow, show},
                           {test::fLongMin, minutes}});
  };
  const std::string sales = "[ PABX ]\\[ Sales ]", sales_english = "[ PABX ]\\[ Sales Dept ]";
  const std::string stock = "[ PABX ]\\[ Stock ]", stock_english = "[ PABX ]\\[ Warehouse ]";
  const std::vector<std::string> entries = {
      call(sales, sales_english, "1001", 3, "1.25", "1", "1:05"),
      call(sales, sales_english, "1001", 3, "2.50", "1", "2:30"),
      call(sales, sales_english, "1002", 4, "4.00", "1", "0:40"),
      call(sales, sales_english, "1002", 4, "0.00", "0", "0:00"),
      call(stock, stock_english, "2001", 1, "12000.00", "1", "59:30"),
      call(sales + "\\[ East ]", sales_english + "\\[ Eastern ]", "1101", 5, "3.00", "1", "0:45"),
      call("[ PABX ]", "[ PABX ]", "3001", 6, "0.50", "1", "0:10")};
  ASSERT_TRUE(Store_Report_Month(entries));
  const IniEntry keys[] = {{"Systems", "str_Level_Login_Action_Status", "1"},
                           {"Systems", "VAT_AddInReport", "7.00"},
                           {"Level1", "1", Hash_Password("sum-word").value_or("") + "|[ PABX ]"}};
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), keys));
  ASSERT_TRUE(Run(port));

  const std::string range = kJanuary2024;
  struct Page {
    const char* department;  // the department page's choice
    const char* fields;      // the report form's own fields
    const char* golden;
  };
  const struct Language {
    const char* log_in;
    std::vector<Page> pages;
  } languages[] = {
      {"/CMD_LOGIN_ENG",
       {{"ALL+DEPARTMENT", "&MENU=&SUM1=OK&SUM3=OK&SUM4=OK&SUM5=OK&SUM6=OK&REPORT=REP1&OPT1=OK",
         "curl_summary_eng_all_cost_vat.html"},
        {"%5B+Sales+%5D", "&MENU=%5B+Sales+%5D&SUM3=OK&SUM4=OK&REPORT=REP2&OPT3=OK",
         "curl_summary_eng_dep_count_sorted.html"},
        {"%5B+Sales+%5D", "&MENU=%3C+1001+%3E&SUM3=OK&SUM4=OK&REPORT=REP3", "curl_summary_eng_ext_time.html"}}},
      {"/CMD_LOGIN",
       {{"ALL+DEPARTMENT", "&MENU=&SUM1=OK&SUM3=OK&SUM4=OK&REPORT=REP4&OPT2=OK",
         "curl_summary_tha_all_missed_data_only.html"},
        {"%5B+Sales+%5D", "&MENU=%5B+Sales+%5D&SUM3=OK&SUM4=OK&REPORT=REP1&OPT1=OK&OPT3=OK",
         "curl_summary_tha_dep_cost_vat_sorted.html"},
        {"%5B+Sales+%5D", "&MENU=%3C+1001+%3E&SUM3=OK&REPORT=REP1&OPT1=OK", "curl_summary_tha_ext_cost_vat.html"}}},
  };
  for (const Language& language : languages) {
    const std::string key = Log_In_Word(language.log_in, "sum-word");
    ASSERT_FALSE(key.empty());
    Curl({Url("/CMD_MAINMENU?LOGINUSER=" + key + "&TIMEREF=2&MENU=Summary+Report+")});
    for (const Page& page : language.pages) {
      const ReportFetch fetched = Fetch_Report(key, page.department, range + page.fields);
      EXPECT_NE(fetched.form.out.find("CMD_SUMMARY_SUB"), std::string::npos) << fetched.form.out;
      EXPECT_EQ(fetched.report.exit_code, 0) << page.golden;
      Expect_Page_Golden(fetched.report.out, page.golden);
    }
    // One session per account: the next log-in comes after this log-out.
    Log_Out(key);
  }
  // The sub-department display has no page: the browser gets the main menu.
  const std::string key = Log_In_Word("/CMD_LOGIN_ENG", "sum-word");
  ASSERT_FALSE(key.empty());
  Curl({Url("/CMD_MAINMENU?LOGINUSER=" + key + "&TIMEREF=2&MENU=Summary+Report+")});
  const CurlResult sub = Curl({Url("/CMD_SUMMARY_SUB?LOGINUSER=" + key + "&TIMEREF=4" + range + "&SUMSUB=OK")});
  EXPECT_NE(sub.out.find("ACTION=\"CMD_MAINMENU\""), std::string::npos) << sub.out;
}

// The Analysis pages as logged-on browsers fetch them: a whole-exchange
// account in both languages, and an account limited to Sales whose page
// over all departments holds only the calls below Sales.
TEST_F(OviraWsProgram, CurlFetchesAnalysisPagesInBothLanguagesAndWithinTheAccountsScope) {
  test::Write_Web_Directory(app.path());
  const auto call = [](const std::string& dep, const std::string& user, const char* number, int destype,
                       const char* total, const char* show, const char* minutes) {
    const std::string path = dep + "\\< " + user + " >";
    return test::Entry_Of({{test::fUser, user}, {test::fDialNumber, number}, {test::fDepartment, path},
                           {27, path}, {26, path}, {test::fDestype, std::to_string(destype)},
                           {test::fTotal, total}, {test::fShow, show}, {test::fLongMin, minutes}});
  };
  const std::string sales = "[ PABX ]\\[ Sales ]", stock = "[ PABX ]\\[ Stock ]";
  const std::vector<std::string> entries = {
      call(sales, "1001", "021111111", 3, "1.25", "1", "1:05"),
      call(sales, "1001", "021111111", 3, "2.50", "1", "2:30"),
      call(sales, "1002", "0812222222", 4, "4.00", "1", "0:40"),
      call(sales, "1002", "0812222222", 4, "0.00", "0", "0:00"),
      call(sales, "1001", "029%'<b>", 3, "9.00", "1", "0:05"),
      call(stock, "2001", "0013334444", 6, "1200.00", "1", "59:30"),
      call(stock, "2001", "021111111", 3, "0.75", "1", "0:20"),
      call(sales + "\\[ East ]", "1101", "025555555", 3, "3.00", "1", "0:45"),
      call("[ PABX ]", "3001", "026666666", 3, "0.50", "1", "0:10")};
  ASSERT_TRUE(Store_Report_Month(entries));
  const IniEntry keys[] = {{"Systems", "str_Level_Login_Action_Status", "1"},
                           {"Level1", "1", Hash_Password("ana-word").value_or("") + "|[ PABX ]"},
                           {"Level1", "2", Hash_Password("part-word").value_or("") + "|[ PABX ]\\[ Sales ]"}};
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), keys));
  ASSERT_TRUE(Run(port));

  const std::string range = kJanuary2024;
  const struct Page {
    const char* log_in;
    const char* word;
    const char* department;  // the department page's choice
    const char* fields;      // the report form's own fields
    const char* golden;
  } pages[] = {
      {"/CMD_LOGIN_ENG", "ana-word", "ALL+DEPARTMENT", "&MENU=&SUM3=OK&SUM4=OK&SUM6=OK&SORT=COST",
       "curl_analysis_eng_all_cost.html"},
      {"/CMD_LOGIN_ENG", "ana-word", "%5B+Sales+%5D", "&MENU=%5B+Sales+%5D&SUM3=OK&SUM4=OK",
       "curl_analysis_eng_dep_count.html"},
      {"/CMD_LOGIN", "ana-word", "%5B+Sales+%5D", "&MENU=%3C+1001+%3E&SUM3=OK&SORT=TIME",
       "curl_analysis_tha_ext_time.html"},
      {"/CMD_LOGIN_ENG", "part-word", "ALL+DEPARTMENT",
       "&MENU=&SUM1=OK&SUM2=OK&SUM3=OK&SUM4=OK&SUM5=OK&SUM6=OK&SUM7=OK&SUM8=OK&SORT=MIS",
       "curl_analysis_eng_scoped_all_missed.html"},
  };
  for (const Page& page : pages) {
    const std::string key = Log_In_Word(page.log_in, page.word);
    ASSERT_FALSE(key.empty()) << page.word;
    Curl({Url("/CMD_MAINMENU?LOGINUSER=" + key + "&TIMEREF=2&MENU=Analyze+Report+")});
    const ReportFetch fetched = Fetch_Report(key, page.department, range + page.fields);
    EXPECT_NE(fetched.form.out.find("SORT"), std::string::npos) << fetched.form.out;
    const CurlResult& report = fetched.report;
    EXPECT_EQ(report.exit_code, 0) << page.golden;
    Expect_Page_Golden(report.out, page.golden);
    if (std::string(page.word) == "part-word") {
      EXPECT_NE(report.out.find("025555555"), std::string::npos);  // East lies below Sales
      for (const char* outside : {"0013334444", "026666666"}) EXPECT_EQ(report.out.find(outside), std::string::npos);
    }
    // One session per account: the next log-in comes after this log-out.
    Log_Out(key);
  }
}

// The Billing pages as a logged-on browser fetches them, in both languages
// and under the options of the form, compared with golden pages (the date
// line's stamp aside).
TEST_F(OviraWsProgram, CurlFetchesBillingPagesInBothLanguages) {
  test::Write_Web_Directory(app.path());
  const auto call = [](const std::string& thai_dep, const std::string& english_dep, const std::string& user,
                       int destype, const char* total, const char* show, const char* dial) {
    const std::string thai = thai_dep + "\\< " + user + " >", english = english_dep + "\\< " + user + " >";
    return test::Entry_Of({{test::fUser, user}, {test::fDepartment, english}, {27, english}, {26, thai},
                           {test::fDestype, std::to_string(destype)}, {test::fTotal, total}, {test::fShow, show},
                           {test::fDialNumber, dial}, {25, "Bangkok & <Metro>"}, {24, "กรุงเทพ"}});
  };
  const std::string sales = "[ PABX ]\\[ Sales ]", sales_english = "[ PABX ]\\[ Sales Dept ]";
  const std::vector<std::string> entries = {
      call(sales, sales_english, "1001", 3, "1,234.50", "1", "021234567"),
      call(sales, sales_english, "1001", 3, "2.50", "0", "021234568"),
      call(sales, sales_english, "1002", 4, "10.00", "1", "0811330000"),
      call(sales, sales_english, "1002", 4, "0.00", "0", "0811339999"),
      call(sales + "\\[ East ]", sales_english + "\\[ Eastern ]", "1101", 3, "3.00", "1", "021111133"),
      call("[ PABX ]\\[ Stock ]", "[ PABX ]\\[ Warehouse ]", "2001", 3, "5.00", "1", "021234567")};
  ASSERT_TRUE(Store_Report_Month(entries));
  const IniEntry keys[] = {{"Systems", "str_Level_Login_Action_Status", "1"},
                           {"Level1", "1", Hash_Password("bil-word").value_or("") + "|[ PABX ]"}};
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), keys));
  ASSERT_TRUE(Run(port));

  const std::string range = kJanuary2024;
  struct Page {
    const char* fields;  // the report form's own fields
    const char* golden;
  };
  const struct Language {
    const char* log_in;
    std::vector<Page> pages;
  } languages[] = {
      {"/CMD_LOGIN_ENG",
       {{"&MENU=%5B+Sales+%5D&SUM3=OK&SUM4=OK", "curl_billing_eng_dep.html"},
        {"&MENU=%3C+1001+%3E&SUM3=OK&SHOWMIS=OK&SHOWUSERNAME=OK&SHOWGROUPDEP=OK", "curl_billing_eng_ext_all_columns.html"},
        {"&MENU=%5B+Sales+%5D&SUM3=OK&SUM4=OK&SORT=DIALNUMBER&SORTNUMBER=%2B1133%2B", "curl_billing_eng_dial.html"}}},
      {"/CMD_LOGIN",
       {{"&MENU=%5B+Sales+%5D&SUM3=OK&SUM4=OK&MISONLY=OK", "curl_billing_tha_dep_missed_only.html"},
        {"&MENU=%5B+Sales+%5D&SUM4=OK&SORT=EXTENSION&SORTNUMBER=1002&SHOWGROUPDEP=OK",
         "curl_billing_tha_typed_extension.html"}}},
  };
  for (const Language& language : languages) {
    const std::string key = Log_In_Word(language.log_in, "bil-word");
    ASSERT_FALSE(key.empty());
    Curl({Url("/CMD_MAINMENU?LOGINUSER=" + key + "&TIMEREF=2&MENU=Billing+Report+")});
    for (const Page& page : language.pages) {
      const ReportFetch fetched = Fetch_Report(key, "%5B+Sales+%5D", range + page.fields);
      EXPECT_NE(fetched.form.out.find("CMD_SUMMARY_SUB"), std::string::npos) << fetched.form.out;
      EXPECT_EQ(fetched.report.exit_code, 0) << page.golden;
      Expect_Page_Golden(fetched.report.out, page.golden);
    }
    Log_Out(key);
  }
}
// The Traffic pages as a logged-on browser fetches them, over the turn of
// a year, for a department whose name holds markup characters, compared
// with golden pages (the date line's stamp aside).
TEST_F(OviraWsProgram, CurlFetchesTheTrafficViewsInBothLanguages) {
  test::Write_Web_Directory(app.path());
  const std::string rd = "[ PABX ]\\[ R&D <2> ]", sales = "[ PABX ]\\[ Sales ]";
  const auto call = [](const std::string& dep, const char* date, const char* time, int destype, const char* total,
                       const char* show, const char* minutes) {
    const std::string month_file = std::string("Report-") + (date + 3)[0] + (date + 3)[1] + (date + 6) + ".db";
    const std::string path = dep + "\\< 1001 >";
    return test::Entry_Of({{test::fUser, "1001"}, {test::fDepartment, path}, {27, path}, {26, path},
                           {test::fDate, date}, {test::fLongTime, time}, {test::fDestype, std::to_string(destype)},
                           {test::fTotal, total}, {test::fShow, show}, {test::fLongMin, minutes}},
                          month_file);
  };
  const std::vector<std::string> entries = {
      call(rd, "30/12/2024", "09:15:00", 1, "1234.50", "1", "75:30"),
      call(rd, "30/12/2024", "09:40:00", 3, "2.00", "1", "1:45"),
      call(rd, "31/12/2024", "23:59:30", 3, "0.00", "0", "0:00"),
      call(rd, "01/01/2025", "00:00:00", 4, "3.25", "1", "0:45"),
      call(sales, "02/01/2025", "12:00:00", 3, "9.00", "1", "1:00"),
      call(sales, "03/01/2025", "12:00:00", 3, "5.00", "1", "1:00")};
  ASSERT_TRUE(Store_Report_Month(entries));
  const IniEntry keys[] = {{"Systems", "str_Level_Login_Action_Status", "1"},
                           {"Level1", "1", Hash_Password("tra-word").value_or("") + "|[ PABX ]"}};
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), keys));
  ASSERT_TRUE(Run(port));

  const std::string range =
      "&CODE=ALL&PABXCODE=ALL&DATE1=30%2F12%2F2024&TIME1=00%3A00%3A00&DATE2=02%2F01%2F2025&TIME2=23%3A59%3A59"
      "&SUM1=OK&SUM3=OK&SUM4=OK";
  const std::string department = "&MENU=%5B+R%26D+%3C2%3E+%5D";
  struct Page {
    std::string fields;
    const char* golden;
  };
  const struct Language {
    const char* log_in;
    std::vector<Page> pages;
  } languages[] = {
      {"/CMD_LOGIN_ENG",
       {{range + department + "&SHOW=DATE&REPORT=COST", "curl_traffic_eng_dep_date_cost.html"},
        {range + "&MENU=&SHOW=HOUR&REPORT=CALL", "curl_traffic_eng_all_hour_call.html"},
        // No class ticked: the weekday labels and empty totals alone.
        {"&CODE=ALL&PABXCODE=ALL&DATE1=30%2F12%2F2024&TIME1=00%3A00%3A00&DATE2=02%2F01%2F2025&TIME2=23%3A59%3A59"
         "&MENU=&SHOW=WEEK&REPORT=MIS",
         "curl_traffic_eng_all_week_mis_no_class.html"}}},
      {"/CMD_LOGIN",
       {{range + department + "&SHOW=WEEK&REPORT=TIME", "curl_traffic_tha_dep_week_time.html"},
        {"&CODE=ALL&PABXCODE=ALL&DATE1=31%2F12%2F2024&TIME1=00%3A00%3A00&DATE2=31%2F12%2F2024&TIME2=23%3A59%3A59"
         "&SUM1=OK&SUM3=OK&MENU=&SHOW=DATE&REPORT=MIS",
         "curl_traffic_tha_all_one_day_mis.html"}}},
  };
  for (const Language& language : languages) {
    const std::string key = Log_In_Word(language.log_in, "tra-word");
    ASSERT_FALSE(key.empty());
    Curl({Url("/CMD_MAINMENU?LOGINUSER=" + key + "&TIMEREF=2&MENU=Traffic+Report+")});
    for (const Page& page : language.pages) {
      const ReportFetch fetched = Fetch_Report(key, "ALL+DEPARTMENT", page.fields);
      EXPECT_NE(fetched.form.out.find("CMD_SUMMARY_SUB"), std::string::npos) << fetched.form.out;
      EXPECT_EQ(fetched.report.exit_code, 0) << page.golden;
      Expect_Page_Golden(fetched.report.out, page.golden);
    }
    // One session per account: the next log-in comes after this log-out.
    Log_Out(key);
  }
}


// A page's markup text read back: the character references the pages
// write turned into their characters.
std::string Html_Text(std::string_view markup) {
  static const std::pair<std::string_view, char> kReferences[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  for (size_t at = 0; at < markup.size();) {
    bool replaced = false;
    for (const auto& [reference, ch] : kReferences) {
      if (markup.substr(at).starts_with(reference)) {
        out += ch;
        at += reference.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += markup[at++];
  }
  return out;
}

// A text as a browser reads an entry's text: every run of blanks made one
// blank, the blanks at either end taken off.
std::string Collapsed(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const bool blank = ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f';
    if (!blank) out += ch;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// An entry of a page's MENU list: the text it shows and what a browser
// sends for it.
struct MenuEntry {
  std::string text;
  std::string value;
  bool operator==(const MenuEntry&) const = default;
};
std::ostream& operator<<(std::ostream& out, const MenuEntry& e) {
  return out << "[" << e.text << "] sends [" << e.value << "]";
}

// The MENU list of a page as a browser reads it: an entry's text is what
// stands between its tag and the next one, its blanks run together and
// trimmed; what it sends is its VALUE, else that text.
std::vector<MenuEntry> Menu_Entries(const std::string& page) {
  std::vector<MenuEntry> entries;
  const size_t begin = page.find("<SELECT NAME=\"MENU\"");
  if (begin == std::string::npos) return entries;
  const size_t end = page.find("</SELECT>", begin);
  for (size_t at = page.find("<OPTION", begin); at < end; at = page.find("<OPTION", at + 1)) {
    const size_t tag_end = page.find('>', at);
    const std::string tag = page.substr(at, tag_end - at);
    const size_t text_end = std::min(page.find('<', tag_end), end);
    const std::string text = Collapsed(Html_Text(page.substr(tag_end + 1, text_end - tag_end - 1)));
    MenuEntry e{text, text};
    if (const size_t v = tag.find("VALUE=\""); v != std::string::npos)
      e.value = Html_Text(tag.substr(v + 7, tag.find('"', v + 7) - v - 7));
    entries.push_back(e);
  }
  return entries;
}

// A report page with what differs from one request to the next (the date
// line's stamp and the form's time reference) masked.
std::string Report_Masked(const std::string& page) {
  static const std::regex stamp("\\d\\d/\\d\\d/\\d\\d\\d\\d \\d\\d:\\d\\d:\\d\\d|\\d{8}-\\d{6}");
  return std::regex_replace(page, stamp, "*");
}

// Departments whose names a browser's reading of an entry's text would
// change (a double blank, a blank at the edge inside the brackets), or
// whose names hold markup characters, each with one extension and a call
// of its own amount, reported from the department page and from the report
// form's list in both languages and every report family: what a browser
// sends for the department's entry reports the same calls, the same totals
// and the same page as the department's path itself. Chromium, where
// installed, derives the entries' values as the reading here does.
TEST_F(OviraWsProgram, EveryDepartmentEntryAsABrowserSendsItReportsTheDepartmentsOwnCalls) {
  test::Write_Web_Directory(app.path());
  const struct Department {
    std::string thai, english;  // paths below the root, as the pages show them
    std::string extension, total;
  } departments[] = {
      {"[ Two  Blanks ]", "[ Two  Blanks ]", "1201", "11.25"},
      {"[  Leading ]", "[  Leading ]", "1202", "12.50"},
      {"[ Trailing  ]", "[ Trailing End ]", "1203", "13.75"},
      {"[ R&D ]", "[ R&D ]", "1204", "14.20"},
      {"[ a<b ]", "[ a<b ]", "1205", "15.25"},
      {"[ ฝ่าย  ขาย ]", "[ Sales  Team ]", "1206", "16.50"},
      {"[ Two  Blanks ]\\[ R&D  <Lab> ]", "[ Two  Blanks ]\\[ R&D  <Lab> ]", "1207", "17.75"},
  };
  std::vector<std::string> entries;
  {
    SQLite::Database db((app / "Data" / "DataPhone.db").string(), SQLite::OPEN_READWRITE);
    SQLite::Statement ins(db,
                          "INSERT INTO DataExtension (Type, ExtNumber, NameThai, NameEng, InnerFullPathThai, "
                          "InnerFullPathEng) VALUES (?, ?, ?, ?, ?, ?)");
    for (const Department& d : departments) {
      const std::string thai = "[ PABX ]\\" + d.thai, english = "[ PABX ]\\" + d.english;
      const std::string number = "< " + d.extension + " >";
      const std::string rows[][6] = {{"Dep", "", d.thai, d.english, thai, english},
                                     {"Ext", number, "ผู้ใช้ " + d.extension, "User " + d.extension,
                                      thai + "\\" + number, english + "\\" + number}};
      for (const auto& r : rows) {
        ins.reset();
        for (int i = 0; i < 6; ++i) ins.bind(i + 1, r[i]);
        ins.exec();
      }
      entries.push_back(test::Entry_Of({{test::fUser, d.extension}, {test::fExtension, d.extension},
                                        {test::fDepartment, thai + "\\" + number}, {26, thai + "\\" + number},
                                        {27, english + "\\" + number}, {test::fDestype, "3"},
                                        {test::fTotal, d.total}}));
    }
  }
  ASSERT_TRUE(Store_Report_Month(entries));
  const IniEntry keys[] = {{"Systems", "str_Level_Login_Action_Status", "1"},
                           {"Level1", "1", Hash_Password("eng-word").value_or("") + "|[ PABX ]"},
                           {"Level1", "2", Hash_Password("tha-word").value_or("") + "|[ PABX ]"}};
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), keys));
  ASSERT_TRUE(Run(port));

  const struct Family {
    const char* menu;    // the main menu's entry
    const char* fields;  // the report form's own fields
    bool all_departments;  // the department page offers "ALL DEPARTMENT"
  } families[] = {{"Summary+Report+", "&SUM3=OK&REPORT=REP1", true},
                  {"Billing+Report+", "&SUM3=OK", false},
                  {"Analyze+Report+", "&SUM3=OK&SORT=COST", true},
                  {"Traffic+Report+", "&SUM3=OK&SHOW=DATE&REPORT=COST", true}};
  struct Seen {
    std::string address;
    std::vector<MenuEntry> entries;
  };
  std::vector<Seen> seen;  // every list page, for the browser's own reading
  std::vector<std::string> keys_in_use;
  for (const bool english : {true, false}) {
    const std::string key = Log_In_Word(english ? "/CMD_LOGIN_ENG" : "/CMD_LOGIN", english ? "eng-word" : "tha-word");
    ASSERT_FALSE(key.empty());
    keys_in_use.push_back(key);
    const std::string session = "LOGINUSER=" + key;
    // The entry a page lists for a department, by the text it shows.
    const auto entry_of = [&](const std::vector<MenuEntry>& list, const Department& d) -> std::optional<MenuEntry> {
      const std::string shown = Collapsed(english ? d.english : d.thai);
      for (const MenuEntry& e : list)
        if (e.text == shown) return e;
      return std::nullopt;
    };
    for (const Family& family : families) {
      const std::string menu_address = "/CMD_MAINMENU?" + session + "&TIMEREF=2&MENU=" + family.menu;
      const std::string department_page = Curl({Url(menu_address)}).out;
      const std::vector<MenuEntry> listed = Menu_Entries(department_page);
      seen.push_back({menu_address, listed});
      const std::string report = "/CMD_SUMMARY_SUB?" + session + "&TIMEREF=4" + kJanuary2024 + family.fields;
      // From the department page: the entry leads to the department's form,
      // whose report covers the department chosen.
      for (const Department& d : departments) {
        const std::string what = std::string(family.menu) + (english ? " English " : " Thai ") + d.thai;
        const std::optional<MenuEntry> entry = entry_of(listed, d);
        ASSERT_TRUE(entry) << what << "\n" << department_page;
        const auto through_form = [&](const std::string& choice) {
          const std::string form = Curl({Url("/CMD_SUMMARY?" + session + "&TIMEREF=3&MENU=" +
                                             test::Form_Encoded(choice) + "&Button=++++OK++++")})
                                       .out;
          const std::string heading = english ? "List of Extension in Department : " : "หมายเลขภายในของแผนก : ";
          EXPECT_NE(form.find(heading + Html_Escape(english ? d.english : d.thai) + "<BR>"), std::string::npos)
              << what << " sent as [" << choice << "]\n" << form;
          return Curl({Url(report + "&MENU=")}).out;
        };
        const std::string sent = through_form(entry->value);
        const std::string path = through_form(d.thai);
        EXPECT_NE(path.find(d.total), std::string::npos) << what << "\n" << path;
        EXPECT_EQ(Report_Masked(sent), Report_Masked(path)) << what << " sent as [" << entry->value << "]";
      }
      if (!family.all_departments) continue;
      // From the report form's list of all departments.
      const std::string form_address = "/CMD_SUMMARY?" + session + "&TIMEREF=3&MENU=ALL+DEPARTMENT&Button=++++OK++++";
      const std::vector<MenuEntry> offered = Menu_Entries(Curl({Url(form_address)}).out);
      seen.push_back({form_address, offered});
      for (const Department& d : departments) {
        const std::string what = std::string(family.menu) + (english ? " English form " : " Thai form ") + d.thai;
        const std::optional<MenuEntry> entry = entry_of(offered, d);
        ASSERT_TRUE(entry) << what;
        const std::string sent = Curl({Url(report + "&MENU=" + test::Form_Encoded(entry->value))}).out;
        const std::string path = Curl({Url(report + "&MENU=" + test::Form_Encoded(d.thai))}).out;
        EXPECT_NE(path.find(d.total), std::string::npos) << what << "\n" << path;
        EXPECT_EQ(Report_Masked(sent), Report_Masked(path)) << what << " sent as [" << entry->value << "]";
      }
    }
  }
  if (!std::filesystem::exists("/usr/bin/chromedriver")) return;
  // Chromium reads the same lists into the same values.
  const std::string findings_file = (app / "Temp" / "browser_menu_values.json").string();
  QStringList arguments = {QString(OVIRA_TEST_DATA_DIR) + "/webserver/browser_menu_values.py",
                           QString::fromStdString(findings_file)};
  for (const Seen& s : seen) arguments << Url(s.address);
  QProcess browser;
  browser.setProcessChannelMode(QProcess::ForwardedChannels);
  browser.start("/usr/bin/python3", arguments);
  ASSERT_TRUE(browser.waitForStarted(10000));
  ASSERT_TRUE(browser.waitForFinished(180000));
  ASSERT_EQ(browser.exitCode(), 0);
  const QJsonArray pages = QJsonDocument::fromJson(QByteArray::fromStdString(app.Read("Temp/browser_menu_values.json"))).array();
  ASSERT_EQ(pages.size(), static_cast<qsizetype>(seen.size()));
  for (qsizetype i = 0; i < pages.size(); ++i) {
    std::vector<MenuEntry> read;
    for (const QJsonValue& e : pages[i].toArray())
      read.push_back({e.toArray()[0].toString().toStdString(), e.toArray()[1].toString().toStdString()});
    EXPECT_EQ(read, seen[static_cast<size_t>(i)].entries) << seen[static_cast<size_t>(i)].address;
  }
  for (const std::string& key : keys_in_use) Log_Out(key);
}

}  // namespace
}  // namespace ovira
