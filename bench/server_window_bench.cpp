// The server window's received text: the cost of one request shown, on a
// fresh window and on one whose text is full (after 2,200 large requests),
// through the window as the server's signal reaches it. The two figures
// should stay alike however long the server has run.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "webserver/frm_server.h"
#include "webserver/web_report_server.h"

namespace {

QApplication& Widget_App() {
  static int argc = 1;
  static char name[] = "server_window_bench";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A fresh <app> for the server, removed afterwards.
class TempApp {
 public:
  TempApp() {
    std::string name = (std::filesystem::temp_directory_path() / "ovira-window-bench-XXXXXX").string();
    if (!::mkdtemp(name.data())) return;
    root_ = name;
    std::error_code ec;
    for (const char* folder : {"Setting", "Temp", "Run"}) std::filesystem::create_directories(root_ / folder, ec);
    std::ofstream(root_ / "Setting" / "Configuration.ini") << "[Systems]\r\nstr_OviraWS_Port_Number=0\r\n";
    ::setenv("OVIRA_HOME", root_.c_str(), 1);
  }
  ~TempApp() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  bool Ready() const { return !root_.empty(); }

 private:
  std::filesystem::path root_;
};

void Received_Request(benchmark::State& state, int requests_before) {
  Widget_App();
  TempApp app;
  if (!app.Ready()) {
    state.SkipWithError("no temporary folder for the server");
    return;
  }
  ovira::WebTimings none;
  none.WebIdleClose = none.WebRefreshFirst = none.WebRefresh = none.WebAutoClose = none.WebLogoutTick =
      none.WebRequestLamp = 0;
  auto server = std::make_unique<ovira::WebReportServer>(none);
  auto window = std::make_unique<ovira::FrmServer>(*server);
  window->show();
  const QString large = "GET /CMD_SUMMARY_SUB?LOGINUSER=X&MENU=" + QString(20000, 'x') + " HTTP/1.1";
  const QString request = "GET /CMD_MAINMENU?LOGINUSER=X&TIMEREF=1&MENU=Main HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (int n = 0; n < requests_before; ++n) emit server->Server().Request_Received(1, large);
  QCoreApplication::processEvents();
  for (auto _ : state) emit server->Server().Request_Received(1, request);
  window.reset();
  server.reset();
}

void BM_ReceivedRequestFreshWindow(benchmark::State& state) { Received_Request(state, 0); }
void BM_ReceivedRequestFullWindow(benchmark::State& state) { Received_Request(state, 2200); }

}  // namespace

BENCHMARK(BM_ReceivedRequestFreshWindow)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReceivedRequestFullWindow)->Iterations(2000)->Unit(benchmark::kMicrosecond);
