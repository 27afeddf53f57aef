// The built OviraWS program on a temporary installation and a high port,
// driven by curl and by a raw connection.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "shared/settings_file.h"
#include "support/event_pump.h"
#include "support/temp_app.h"
#include "support/widget_app.h"

namespace ovira {
namespace {

const std::filesystem::path kProgram = std::filesystem::path(OVIRA_BINARY_DIR) / "OviraWS";

uint16_t Free_Port() {
  QTcpServer probe;
  probe.listen(QHostAddress::Any, 0);
  return probe.serverPort();
}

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
    if (process.state() != QProcess::NotRunning) {
      process.terminate();
      if (!process.waitForFinished(10000)) process.kill();
      process.waitForFinished(5000);
    }
  }
  bool Run(const std::string& port_text, const std::string& timings = "") {
    Write_Ini_String("Systems", "str_OviraWS_Port_Number", port_text, Configuration_Ini());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OVIRA_HOME", QString::fromStdString(app.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (!timings.empty()) env.insert("OVIRA_TIMINGS", QString::fromStdString(timings));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QString::fromStdString(kProgram.string()), {});
    if (!process.waitForStarted(10000)) return false;
    // Listening is announced in the diagnostic log.
    return test::Pump_Until([&] { return app.Diag_Has("listen", "web service listens on port"); });
  }
  QString Url(const std::string& path) const { return QString::fromStdString("http://127.0.0.1:" + port + path); }

  test::TempApp app;
  QProcess process;
  std::string port = std::to_string(Free_Port());
};

TEST_F(OviraWsProgram, AnswersTheWelcomePageWithTheFixedHeader) {
  ASSERT_TRUE(Run(port));
  const CurlResult r = Curl({"-i", Url("/")});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\r\nServer: OviraWS\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("\r\nContent-Type: text/html; charset=UTF-8\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("<html>"), std::string::npos);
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

}  // namespace
}  // namespace ovira
