/*
 * Closes one site's collector and starts it again without blocking: Restart_Collector sends the
 * close request, sets up a polling timer and returns. Each tick looks in the instance registry,
 * and the closure finish ends the wait once, either because no copy is left or because the time is
 * up. The timer is a child of the program object, so if that goes first, done does not run.
 */
#include "main/startup/collector_restart.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <string>

#include "main/startup/main_program.h"
#include "platform/diag_log.h"
#include "platform/instance_registry.h"
#include "shared/status_keys.h"

namespace ovira {

void Restart_Collector(MainProgram& program, int site, bool start_again, std::function<void(bool started)> done,
                       CollectorRestartTimings timings) {
  const std::string name = "Corvex" + std::to_string(site);
  // A collector honours a close request only while the permission is "ON".
  const SettingKey& permission = Run_State_Row("Password", "Status");
  const std::string permission_before = Stored_Setting(permission);
  if (permission_before != "ON") Set_Password_Status_On();
  Close_Windows_By_Title(name);

  auto* poll = new QTimer(&program);
  QElapsedTimer since;
  since.start();
  auto finish = [&program, poll, site, start_again, permission_before, done = std::move(done)](bool left) {
    poll->stop();
    // This runs inside the timer's own slot, so the timer, which holds this closure, may only be
    // deleted later, from the event loop.
    poll->deleteLater();
    // Set back before the start and before done, on both ways out.
    if (permission_before != "ON") Save_Setting(Run_State_Row("Password", "Status"), permission_before);
    bool started = false;
    if (left && start_again) started = program.Start_Collector(site);
    if (done) done(started);
  };
  QObject::connect(poll, &QTimer::timeout, poll, [name, since, timings, finish] {
    if (Registered_Instances(name).empty()) return finish(true);
    if (since.elapsed() >= timings.give_up_ms) {
      Diag_Log(DiagEvent::Collector, name + " did not close; not started again");
      finish(false);
    }
  });
  poll->start(timings.poll_ms);
}

}  // namespace ovira
