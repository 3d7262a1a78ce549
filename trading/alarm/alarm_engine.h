// TAlarmEngine: the alarm engine the frame makes after login in place of its
// TAlarm stand-in. It holds the user's price alarms and conditional orders,
// keeps them in ALARM.SET and DEALLIST.SET of the user folder, checks every
// quote update against them, plays the alarm sounds and shows the alarm and
// fired-order windows. The lists are used on the GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/containers/earray.h"
#include "marketdata/instruments/stkreal.h"
#include "shell/frame/window/service_standins.h"
#include "trading/alarm/alarm_files.h"
#include "trading/alarm/alarm_records.h"
#include "trading/alarm/alarm_sound_player.h"

class TComponent;
class TAlarmWin;
class TAlartfm;
class TSmartDealTriggeredDlg;

// What the engine asks of its surroundings; the defaults work over the loaded
// markets, the program clock and the main frame, tests put in their own.
struct AlarmServices {
  std::string userDir;  // where the list files live, ending in "\"
  InstrumentNaming naming;
  std::function<const STKREAL*(STKPTR)> quoteOf;
  std::function<DWORD(STKPTR)> divisorOf;  // 0: unknown
  // The decimals the instrument's prices show with; unset: those of its divisor.
  std::function<int(STKPTR)> decimalsOf;
  std::function<DWORD()> tickCount;
  std::function<void(SYSTEMTIME&)> localTime;
  std::function<bool(const char* path)> fileExists;
  // Posts a message without arguments to the main frame.
  std::function<void(UINT message)> postToFrame;
  // Tells the user of a list file that lost items (a warning box).
  std::function<void(const char* text)> warn;
  // Off: sounds are queued but no thread plays them.
  bool startSoundThread = true;
};
AlarmServices DefaultAlarmServices();

// Shown (a warning box) when the engine cannot have the memory it needs.
extern const char kAlarmOutOfMemory[];

class TAlarmEngine : public TAlarm {
 public:
  // Loads both lists and starts the sound thread; when the lists could not
  // take every stored record or the sound thread cannot run for want of
  // memory, the user is warned (kAlarmOutOfMemory) and the engine runs on
  // with what it has.
  explicit TAlarmEngine(AlarmServices services);
  // Frees the windows, stops the sounds and saves both lists, unless
  // ShutDown did so.
  ~TAlarmEngine() override;
  void ShutDown(UnsavedAtClose& unsaved) override;
  void ShowNotices() override;

  void CheckQuote(STKPTR instrument, const void* quote) override;
  // 0 for a quote without a last price, else 1.
  int Check(const STKPTR& instrument, const STKREAL& quote);
  // Lists that run out of memory are kept short (a failed allocation throws
  // nothing out of here) and are then not saved, so that the files keep
  // what the lists could not hold.
  void Load() override;
  void Save() override;
  void OnTimer() override {}
  void NewDay() override { RearmAll(); }
  void ShowTriggered() override;
  void ShowAlarmList() override;
  void CollectSubscriptions(KeyList& push, const std::function<bool(const STKPTR&)>& granted) override;

  // Records of the list files whose instruments the last load did not find:
  // not listed, written back after the lists, and counted against the
  // lists' limits so that a reload still reads them.
  int UnfoundAlarms() const { return static_cast<int>(unfoundAlarms_.size() / kAlarmRecordSize); }
  int UnfoundDeals() const { return static_cast<int>(unfoundDeals_.size() / kDealRecordSize); }
  bool AlarmListFull() const { return Alarms.GetCount() + UnfoundAlarms() >= kMaxAlarms; }

  // The index of the appended alarm, armed (also the caller's copy), or -1
  // when the list is full or memory runs out.
  int AddAlarm(AlarmData& alarm);
  // list 0 alarms, 1 orders.
  bool RemoveItem(int index, int list);
  // The position of the order whose record is byte for byte `deal`, looked
  // for at `near` first, or -1. Windows hold an order by its record, not by
  // its position: a fired spread that splits moves every later order.
  int FindDeal(const DealData& deal, int near) const;
  void RearmAll();
  // Editors that change the alarm list in place call this.
  void AlarmsChanged() { ++alarmGeneration_; }

  // The hidden fired-orders window, owned by `owner`'s lifetime through the engine.
  void CreateOrderWindow();
  TSmartDealTriggeredDlg* OrderWindow() const { return orderWindow_.get(); }
  TAlarmWin* AlarmWindow() const { return alarmWindow_.get(); }
  TAlartfm* AlarmListDialog() const { return listDialog_.get(); }
  // Posts the push-list rebuild to the frame.
  void PostRebuild() const;
  const AlarmServices& Services() const { return services_; }
  // 10 to the power of the instrument's decimals: prices and limits are
  // compared in these units.
  double PriceScale(STKPTR instrument) const;
  AlarmSoundPlayer& Sounds() { return sounds_; }

  BYTE soundOn = 1;
  BYTE popUpOn = 1;
  EArray<AlarmData> Alarms{100};
  EArray<DealData> Deals{200};

 private:
  // Alarms of one instrument, in list order, as a run of `byInstrument_`.
  struct Run {
    int first = 0;
    int count = 0;
  };
  void IndexAlarms();
  // Null when the instrument has no alarm.
  const Run* AlarmsOf(const STKPTR& instrument) const;
  // The armed alarm met the limits of `bits`: it is marked and its sound queued.
  void Trigger(AlarmData& alarm, DWORD bits, bool& defaultSound);
  bool CheckDeals(const STKPTR& instrument, const STKREAL& quote);
  // The price in display units of source 0 last, 1 bid, 2 ask; 0 when missing.
  double PriceOf(STKPTR instrument, STKPTR updated, const STKREAL& quote, int source) const;
  DWORD DivisorOf(STKPTR instrument) const { return services_.divisorOf ? services_.divisorOf(instrument) : 0; }
  bool ReadFile(const char* name, std::vector<BYTE>& bytes, long long& size, size_t limit) const;
  // Whether each list file holds its list after a save.
  struct ListsWritten {
    bool alarms = true;
    bool deals = true;
  };
  // The windows freed, the sounds stopped and the lists saved, once.
  ListsWritten Finish();
  ListsWritten SaveLists();
  // Writes the list file `name`; one the last load could not read (`unread`)
  // is first set aside under a name of its own. False when the file does not
  // hold `bytes` afterwards.
  [[nodiscard]] bool WriteListFile(const char* name, bool& unread, const std::vector<BYTE>& bytes);
  // Tells that the list file `name` could not be written (`format` takes its
  // path): at the next WM_ALARM_NOTICES when there is a frame to post it to.
  void TellNotSaved(const char* format, const char* name);
  void LoadLists();

  AlarmServices services_;
  AlarmSoundPlayer sounds_;
  // A list file of another version or kind, or with more records than a load
  // reads: set aside before the next save.
  bool badAlarmFile_ = false;
  bool badDealFile_ = false;
  bool listsShort_ = false;  // the last load could not keep every record
  bool shutDown_ = false;    // windows freed and lists saved for good
  std::vector<std::string> notices_;  // kept for the next WM_ALARM_NOTICES
  std::vector<BYTE> unfoundAlarms_;
  std::vector<BYTE> unfoundDeals_;
  unsigned alarmGeneration_ = 0;
  unsigned indexedGeneration_ = ~0u;
  int indexedCount_ = -1;
  std::vector<int> byInstrument_;  // alarm positions grouped by instrument
  // Per market, per instrument index: its run (count 0: no alarm).
  std::vector<std::vector<Run>> runOf_;
  std::unique_ptr<TAlarmWin> alarmWindow_;
  std::unique_ptr<TAlartfm> listDialog_;
  std::unique_ptr<TSmartDealTriggeredDlg> orderWindow_;
};

// The engine behind gAlarm, or null while the stand-in (or nothing) is there.
TAlarmEngine* AlarmEngine();
