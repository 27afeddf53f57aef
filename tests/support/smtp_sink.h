#pragma once
// The test mail server (support/smtp_sink.py under the system's Python) on
// loopback, with a CA and a server certificate made by openssl in a folder
// of its own: its ports, what it received, and the python email module's
// reading of a received message.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "support/widget_app.h"

namespace ovira::test {

inline constexpr const char* kUser = "mailer@example.com";
inline constexpr const char* kPassword = "s3cret-Pass!word";

inline bool Run(const QString& program, const QStringList& args, const std::filesystem::path& folder) {
  QProcess p;
  p.setWorkingDirectory(QString::fromStdString(folder.string()));
  p.start(program, args);
  return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A CA, a certificate for localhost and 127.0.0.1 signed by it, and the
// mail server on its free ports, all in a folder of its own. The "slow"
// port answers the end of a message after `slow_reply_s` seconds.
class Sink {
 public:
  explicit Sink(double slow_reply_s = 20) {
    folder_ = std::filesystem::path(dir_.path().toStdString());
    std::filesystem::create_directories(folder_ / "out");
    const QString ec = "ec";
    const QStringList curve = {"-pkeyopt", "ec_paramgen_curve:prime256v1"};
    ok_ = Run("openssl", QStringList{"req", "-x509", "-newkey", ec} + curve +
                             QStringList{"-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                                         "/CN=Mail Test CA"},
              folder_) &&
          Run("openssl", QStringList{"req", "-newkey", ec} + curve +
                             QStringList{"-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                                         "/CN=localhost"},
              folder_);
    {
      std::FILE* f = std::fopen((folder_ / "ext.cnf").c_str(), "w");
      std::fputs("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n", f);
      std::fclose(f);
    }
    ok_ = ok_ && Run("openssl",
                     {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                      "-out", "server.pem", "-days", "2", "-extfile", "ext.cnf"},
                     folder_);
    if (!ok_) return;
    server_.start("/usr/bin/python3", {QString(OVIRA_TEST_DATA_DIR "/support/smtp_sink.py"), "--out", Q(folder_ / "out"),
                                       "--cert", Q(folder_ / "server.pem"), "--key", Q(folder_ / "server.key"),
                                       "--user", kUser, "--password", kPassword, "--refuse", "nobody@example.com",
                                       "--slow-reply", QString::number(slow_reply_s), "--lifetime", "300"});
    ok_ = server_.waitForStarted(10000) && server_.waitForReadyRead(20000);
    if (!ok_) return;
    const QJsonObject ports = QJsonDocument::fromJson(server_.readLine()).object();
    for (const char* k :
         {"plain", "starttls", "starttls-auth", "implicit", "relay", "logon", "silent", "greeting", "stall", "slow"})
      ports_[k] = ports.value(k).toInt();
    ok_ = ports_["plain"] > 0;
  }
  ~Sink() {
    server_.closeWriteChannel();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished(5000);
  }
  static QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }
  int Marks(const std::string& before, const std::string& after) const {
    int n = 0;
    while (std::filesystem::exists(out() / (before + std::to_string(n + 1) + after))) ++n;
    return n;
  }
  bool ok() const { return ok_; }
  std::string port(const std::string& kind) { return std::to_string(ports_[kind]); }
  std::string ca() const { return (folder_ / "ca.pem").string(); }
  std::filesystem::path out() const { return folder_ / "out"; }
  // From now on the server answers `step` ("RCPT", or "DATA": the end of a
  // message) for `address` with these bytes (CRLF between lines, none at
  // the end).
  void Answer_With(const std::string& step, const std::string& address, const std::string& bytes) const {
    std::filesystem::create_directories(out() / "answers");
    const std::filesystem::path file = out() / "answers" / (step + "-" + address);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  int count() const {
    int n = 0;
    while (std::filesystem::exists(out() / ("msg-" + std::to_string(n + 1) + ".json"))) ++n;
    return n;
  }
  // Messages the "stall" port has taken whole and never answered.
  int held() const { return Marks("held-", ".eml"); }
  // Connections the "silent" or the "greeting" port has taken.
  int connected(const std::string& kind) const { return Marks("connected-" + kind + "-", ""); }
  QJsonObject Envelope(int n) const {
    QFile f(Q(out() / ("msg-" + std::to_string(n) + ".json")));
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
  }
  std::string Check(int n) const {
    QProcess p;
    p.start("/usr/bin/python3", {QString(OVIRA_TEST_DATA_DIR "/support/smtp_sink.py"), "--check",
                                 Q(out() / ("msg-" + std::to_string(n) + ".eml"))});
    p.waitForFinished(30000);
    return p.readAllStandardOutput().toStdString() + (p.exitCode() ? "defects" : "");
  }

 private:
  QTemporaryDir dir_;
  std::filesystem::path folder_;
  QProcess server_;
  std::map<std::string, int> ports_;
  bool ok_ = false;
};

// A fixture whose test suite shares one test mail server: started (with the
// program's widget application) before the suite's first test, ended after
// its last; each test fails at once when it did not start. Its "slow" port
// answers the end of a message after `SlowReplyS` seconds.
template <class Fixture, int SlowReplyS = 20>
class With_Sink : public Fixture {
 public:
  static void SetUpTestSuite() {
    Fixture::SetUpTestSuite();
    Widget_App();
    sink_ = new Sink(SlowReplyS);
  }
  static void TearDownTestSuite() {
    delete sink_;
    sink_ = nullptr;
    Fixture::TearDownTestSuite();
  }
  static inline Sink* sink_ = nullptr;

 protected:
  void SetUp() override {
    Fixture::SetUp();
    ASSERT_TRUE(sink_->ok()) << "the test mail server did not start";
  }
};
}  // namespace ovira::test
