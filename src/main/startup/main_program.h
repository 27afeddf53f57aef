#pragma once
// The program state first: some of its headers use names that Qt's headers
// define as macros.
#include "main/startup/main_state.h"

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "main/startup/main_parser_services.h"
#include "main/startup/main_timers.h"
#include "main/startup/main_timings.h"
#include "main/startup/status_listener.h"
#include "main/store/month_index_pass.h"
#include "main/store/pending_store_writer.h"
#include "main/store/processing_run.h"
#include "platform/clock.h"
#include "platform/diag_log.h"
#include "platform/socket_owner.h"
#include "shared/announce.h"
#include "shared/reload_find_settings.h"

namespace ovira {

class ProgramInstance;

// What the main program asks of its window. Every hook may be empty. The
// program reaches its window only through these; the window includes the
// program, never the other way round.
struct MainWindowHooks {
  std::function<void()> Show_Wait_Window;
  std::function<void()> Hide_Main_Window;
  std::function<void()> Show_Main_Window;  // maximised
  // The default printer's name; empty when the machine has none (printing
  // then goes to PDF files and start-up goes on).
  std::function<std::string()> Default_Printer_Name;
  std::function<void()> Refresh;              // counters, captions, site status
  std::function<void()> Show_List_From_Ring;  // redraw the live list
  std::function<void()> Apply_Background_Colour;  // repaint with int_Back_Color; empty: Refresh
  // Runs right after start-up has shown a message window; the window may
  // shorten its self-answer (MainTimings::AnnounceTimeout).
  std::function<void()> After_Announce_Shown;
  std::function<void(int exit_code)> End_Program;
  // The processing window of a store run: called when the run begins, after
  // each of its ticks and once when it has ended (view.ended), a failure
  // included (view.error).
  std::function<void(const ProcessingView& view)> Show_Processing;
};

// Units that are built elsewhere plug in here; an empty seam is passed over.
struct MainProgramSeams {
  std::function<void()> Load_Pending_Queue;   // takes <app>/DBaseLog.txt into the pending queue
  std::function<int()> Pending_Count;         // calls waiting to be stored
  std::function<void()> Store_Pending_Calls;  // stores every waiting call before the end
  std::function<void()> Load_Rate_Tables;
  CalculationFileAccess calculation;
  std::function<void(const std::string& line)> Transfer_Ring_Line;  // a saved ring line for the transfer matcher
  // Replace the program's own intake tick and save tick when set (the
  // program's own: the hand-off intake, the record loop and the save timer).
  std::function<void()> Polling_Tick;   // TimerPoolingSource
  std::function<void()> Save_Tick;      // TimerSaveDBase
  // The call store the queue hands its waiting entries to (answers how many
  // it committed); empty: nothing is stored and the entries stay queued.
  PendingStoreRun Call_Store;
  // Fills the call-output hooks of the parser services (queue writer, live
  // list, display ring, archive and error log).
  std::function<void(ParserServices&)> Fill_Call_Output;
  // The midnight timer's jobs built elsewhere (mail run, log-off, report
  // day, closing idle windows). Left empty, the backup, the web server's
  // start and close, and the intake pause and resume take the program's own.
  MidnightHooks midnight;
  // The log-off of the menu (MnuLogoff_Click), for the idle log-off.
  std::function<void()> Log_Off;
  // Stops a mail run under way at once (the shutdown's first step): its
  // mails not sent are logged as failed with `why`, their files deleted.
  std::function<void(const std::string& why)> Stop_Mail_Run;
  // Replaces TimerReload's own handling of its commands other than "FIRST"
  // (upper-cased); empty: the program's own (reload batch, list redraws).
  std::function<void(const std::string& command)> Deferred_Action;
  // One archived raw line to the reload parser of the current site's format.
  std::function<void(const std::string& line)> Reload_Line;
  std::function<void()> Refill_Live_List;  // the live list from the display ring
  // The live list's call-kind switches: kept aside when a reload begins
  // (given the archive's line count plus one, unused) and put back when it
  // ends. Empty: the program keeps its own copy.
  std::function<void(const std::string& line_count)> Keep_Calling_Show;
  std::function<void()> Restore_Calling_Show;
  // Measures the record loop's time slice and paces the redraws of a store
  // run's progress; empty: the steady clock.
  WorkClock Work_Clock;
};

// Exit status of a start that ends on one of its failure routes.
inline constexpr int kStartFailedExit = 3;
// Exit status of a stop that left calls unstored (kept in the journal or the
// intake file for the next start).
inline constexpr int kUnstoredCallsExit = 4;

// The main program's start-up, its timers and its shutdown. It runs on the
// event loop of the program; main() creates it and then its window, which
// attaches itself as the program's view and forwards its load, the wait
// window's click and its close request. The program's work is cut by job:
// main_program.cpp (timers, intake), main_start_up*.cpp (start-up),
// main_reload.cpp (reload control), main_store_run.cpp (the store run) and
// main_shutdown.cpp (close and stop); the menu and label handlers live in
// MainCommands beside it.
class MainProgram : public QObject {
 public:
  // A program without a view: its message windows stay in a host without a
  // screen until a view attaches.
  MainProgram(MainState& state, const Clock& clock, MainTimings timings, MainProgramSeams seams = {});
  // A program with its view given at once (tests without a window).
  MainProgram(MainState& state, AnnounceHost& host, const Clock& clock, MainTimings timings, MainWindowHooks hooks,
              MainProgramSeams seams = {});
  ~MainProgram() override;

  // The window attaches as the program's view: its message-window host and
  // its hooks replace the ones before. Detach_View (the window's end) leaves
  // the program without a view again.
  void Attach_View(AnnounceHost& host, MainWindowHooks hooks);
  void Detach_View();

  // The window's load: program log, wait window, the start-up step timer.
  void Form_Load();
  // A click on the wait window's label: the start-up runs at the next tick.
  void Wait_Label_Click();
  // The window's close (and the registry's close request): only in the
  // ready state, only by the administrator ("29NO"), after the question.
  void Form_Unload_Request();
  // SIGTERM, SIGINT, SIGHUP or the desktop session's end: the shutdown steps
  // without the administrator gate and without the question, then the end.
  void Stop_Requested(int signal);
  // The exit status of a stop: kUnstoredCallsExit (logged) when calls are
  // left unstored, else 0.
  int Stop_Exit_Code();

  // Starts <app>/Corvex<n> when the file exists; false when it is missing or
  // the start failed (logged).
  bool Start_Collector(int site);
  // Starts the web report server <app>/OviraWS, for the menu, the start-up
  // and the watchdog alike: OviraWSReboot is cleared first; only a started
  // process sets bWeb_Server_Running and OviraWSAction "ON". A missing
  // program file or a failed start is logged and answers false, the state
  // unchanged.
  bool Start_Web_Server();
  // Asks the web report server to close: OviraWSReboot "0", a close request
  // to its windows, bWeb_Server_Running off and OviraWSAction "OFF".
  void Stop_Web_Server();
  // The shutdown steps in their order; each failure is logged and the steps
  // go on.
  void Run_Shutdown_Steps();
  // Writes the waiting call slips to the slip file.
  void Flush_Auto_Slip_Lines();

  const MainTimings& timings() const { return timings_; }
  const Clock& clock() const { return clock_; }
  MainState& state() { return state_; }
  AnnounceHost& host() { return *host_; }
  // Redraws the view (counters, captions, site status) through its hook.
  void Refresh();
  CollectorStatusServer& status_server() { return status_server_; }
  // The seams, for the window's commands that fill the log-off and mail
  // hooks once they exist.
  MainProgramSeams& seams() { return seams_; }
  bool shutdown_done() const { return shutdown_done_; }

  QTimer TimerOpenAppStep;
  QTimer TimerReload;
  QTimer TimerRunTempInFirst;
  QTimer TimerStatusPort;
  QTimer TimerMidnight;
  QTimer TimerTCP1;
  QTimer TimerPoolingSource;
  QTimer TimerLogOff;
  QTimer TimerSaveDBase;
  QTimer Timer_AutoSlip;
  QTimer TimerCheckReload;
  QTimer TimerAfterReload;
  QTimer TimerAfterReload_PauseScreen;
  QTimer TimerHideSerial;
  QTimer TimerLblStatusCom;
  QTimer TimerTrigPooling;
  QTimer Timer_After_LabelType_Click;
  QTimer TimerRunning_New;  // the ticks of a store run

  // A store run of the waiting calls in ticks (transactions) of up to 1,000
  // entries, one after the other without a pause; the event loop turns
  // between two of them, so that the timers and the status channel go on.
  // Its progress is redrawn at most every TimerRunning_New ms. The intake
  // holds (busy mark) until the run has ended. False when no call waits or a
  // run is already under way.
  bool Start_Store_Run();
  bool store_running() const { return processing_ != nullptr; }

  // The reload menu once the operator has chosen a month's raw archive and
  // the waiting calls are stored: the day's counts are kept aside, the
  // archive's lines go into the intake array behind an "END" entry, and the
  // first batch runs at the next tick. Records that carry no year take the
  // archive's. False (nothing changed) when the program is not ready, the
  // file is no month archive ("DATA-MMYYYY.TXT") or cannot be read.
  bool Start_Reload(const std::filesystem::path& archive);
  // The built-in command handling of TimerReload (not "FIRST").
  void Run_Deferred_Action(const std::string& command);
  // Stops a reload under way: its month keeps the original files, the calls
  // it queued are dropped, the day's counts and the call-kind switches come
  // back and the live intake resumes. The reason is logged and shown on the
  // store's status line.
  void Abort_Reload(const std::string& reason);
  bool reload_running() const { return state_.month_rebuild.Active(); }

 private:
  void TimerOpenAppStep_Timer();
  void Start_Up_Sequence();
  void Set_Start_Values();
  void Phase_One_Start();
  void Phase_One_Rest();
  void Phase_Two();
  void Phase_Two_Settings();
  void Phase_Two_Sites_And_Lists();
  void Phase_Two_Tables_And_Files();
  void TimerReload_Timer();
  void TimerRunTempInFirst_Timer();
  void Timer_AutoSlip_Timer();
  void TimerCheckReload_Timer();
  void TimerAfterReload_Timer();
  void TimerAfterReload_PauseScreen_Timer();
  void Start_Web_Server_At_Start_Up();
  void TimerMidnight_Timer();
  void TimerTCP1_Timer();
  void TimerLogOff_Timer();
  void TimerHideSerial_Timer();
  void Status_Token(int site, StatusTokenEffect effect);
  void TimerPoolingSource_Timer();
  void TimerTrigPooling_Timer();
  void TimerSaveDBase_Timer();
  void Timer_After_LabelType_Click_Timer();
  void Sync_Intake_Timers();
  // The whole store at once: for the shutdown, which cannot wait for ticks.
  PendingStoreRun Store_Run();
  // For the store triggers (save timer, counter click, web request): starts
  // the ticked run and answers 0, as nothing is committed yet; the entries
  // stay queued until its ticks have stored them.
  PendingStoreRun Store_Trigger();
  ProcessingRun::StoreTick Store_Tick();
  void TimerRunning_New_Timer();
  void Next_Store_Tick();
  void End_Store_Run();
  // One step of the index pass over the older month files, on the save
  // timer's tick once the start-up is done; never while a store run or a
  // reload has month files open.
  void Month_Index_Tick();
  // After the final store run of a reload: the rebuilt month takes the
  // place of the original when the run stored all it queued, else the
  // reload is stopped.
  void Finish_Reload(bool stored_all);
  // The end of a reload, finished or stopped: the call-kind switches back,
  // the live list redrawn, the program ready and the live intake on.
  void Resume_After_Reload();
  // A run under way is finished at once (at shutdown).
  void Finish_Store_Run();
  // After a store trigger: the intake stays held while the run goes on.
  void Hold_While_Storing();
  // While a batch is rated (live or reload), its calls go to the store's own
  // thread in parts, every kStoreHandCalls calls or kStoreHandEvery of
  // rating, so storing goes on beside the rating. Nothing is handed while a
  // store run is under way, nor after a part failed in this batch (the
  // batch end's store run takes the rest as before).
  void Hand_To_Store_Writer();
  // Whether Hand_To_Store_Writer would hand a part right now, without a
  // wait: the record loop then ends its tick early.
  bool Store_Writer_Waits();
  // Waits for the part on the store's thread and takes its result: its
  // committed calls leave the queue, the rest stays first in line.
  void Settle_Store_Writer();
  bool store_writer_busy() const { return store_writer_ && store_writer_->Handed() > 0; }
  // Nothing goes to the store's thread while a store run is under way,
  // after a part failed in this batch, or while a test stores on its own.
  bool Store_Writer_Usable() const { return !processing_ && !store_part_failed_ && !seams_.Call_Store; }
  // Runs a step of the record loop or of a reload with the directory rows it
  // adds in one write (DirectoryStepWrite); when that write fails, the
  // directory tables in memory are read again, so they hold stored rows only.
  // A failure of the step itself is passed on once its rows are committed.
  void With_Directory_Step_Write(const std::function<void()>& step);
  // The queue writer, raw archive and NEC error log of the parser services.
  void Fill_Call_Output(ParserServices& services);
  IntakeWorkplace Workplace();
  // A failure route of the first phase: the message, then the end.
  void End_Start(std::string_view code, std::string_view step, std::string_view error);
  // The listen route when the status port is held by a program other than
  // a copy of this one: a message that names the port and its holder.
  void End_Start_Port_Held(uint16_t port, const PortListener& listener, std::string_view error);
  // Runs one step of the second phase or the shutdown; a failure is logged
  // with the step's name and the next step runs.
  void Guarded(DiagEvent event, std::string_view step, const std::function<void()>& body);

  MainState& state_;
  HeadlessAnnounceHost no_view_host_;  // until a view attaches
  AnnounceHost* host_;
  const Clock& clock_;
  MainTimings timings_;
  MainWindowHooks hooks_;
  MainProgramSeams seams_;
  MainParserWiring live_parser_;    // the record loop's parser services
  MainParserWiring reload_parser_;  // the reload's
  CollectorStatusServer status_server_;
  std::unique_ptr<ProgramInstance> instance_;
  std::unique_ptr<ProcessingRun> processing_;
  MonthIndexPass month_index_pass_;  // listed at the end of the start-up
  // The reload has queued its last calls: the end of the store run finishes it.
  bool reload_finish_due_ = false;
  bool run_just_started_ = false;       // by a trigger that has not yet returned
  WorkTime progress_shown_{};           // when the run's progress was last redrawn
  ReloadRepaint reload_repaint_;        // the reload's redraws of the list and counters
  // The display ring as it was when the reload under way began.
  std::unique_ptr<DisplayRing> ring_before_reload_;
  std::string store_trouble_before_;   // the store's trouble text when the run began
  bool start_failed_ = false;
  // The message about a collector that names no site is open: such
  // messages open no second window until it is closed.
  bool outdated_collector_shown_ = false;
  bool phase_two_done_ = false;
  bool shutdown_done_ = false;
  WorkTime store_handed_at_{};      // the batch's start or its last part handed over
  WorkTime batch_shown_{};          // the batch's start or its last redraw of the list and counters
  bool store_part_failed_ = false;  // in this batch
  // The last hand found nothing it could hand (a journal that cannot be
  // written): ticks are not ended early for the store until a hand succeeds.
  bool hand_refused_ = false;
  // Last, so that it ends (finishing its write) before the rest goes.
  std::unique_ptr<PendingStoreWriter> store_writer_;
};

// [Systems] Grandstream_IP_PABX_UCM_6xxx (48), _Prefix ("-") and _Digits
// ("-") into the current site, defaults written when empty.
void Load_Grandstream_Current(CurrentSite& current);

// The pending counter's caption while a reload runs: the whole percentage
// of the cursor over the total and " %"; "100 %" only for the end mark
// "END" (a rounded 100 reads "99 %"). Empty for a cursor that is no number
// or a total of 0.
std::string Reload_Progress_Caption(std::string_view cursor, int32_t total);

// Delivered rate files and manuals found in <app> move to <app>/Rate and
// <app>/zManual (manuals only when <app>/zManual/Manual.pdf exists; they
// leave <app> either way). False with the failing file in *error when a copy
// fails.
bool Place_Delivered_Rate_Files(std::string* error);
bool Place_Delivered_Manuals(std::string* error);

}  // namespace ovira
