/*
 * Loads and saves the alarm and order lists, changes them for the windows and opens those windows.
 * A load replaces both lists and sets flags that steer the next save: whether a list is short,
 * whether a file must be set aside first, and which raw records go back behind the listed ones.
 * Save reports a failed write by a notice, ShutDown through the close's own list. Both ShutDown
 * and the destructor go through Finish, which runs once.
 */
#include "trading/alarm/alarm_engine.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "foundation/files/file_io.h"
#include "foundation/files/set_aside.h"
#include "marketdata/custom_messages.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/cache/replace_file.h"
#include "marketdata/program_clock.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/window/messages.h"
#include "shell/frame/window/unsaved_at_close.h"
#include "trading/windows/alarm_list_dlg.h"
#include "trading/windows/alarm_win.h"
#include "trading/windows/smart_deal_triggered_dlg.h"

// The extern declaration in the header lets other files link to this; a const at namespace scope
// would otherwise be local to its file.
const char kAlarmOutOfMemory[] = "内存不足，价格预警系统无法正常运行。  ";

namespace {

constexpr char kAlarmFile[] = "ALARM.SET";
constexpr char kDealFile[] = "DEALLIST.SET";
constexpr char kDroppedOrders[] = "条件触发交易列表中有%d条记录本程序无法识别，未列入列表，已原样保留在文件中。  ";
// The lists as the close's box names them.
constexpr char kAlarmListName[] = "预警设置";
constexpr char kDealListName[] = "条件触发交易列表";
// A save during the run that could not write a list (a format with its path).
constexpr char kAlarmsNotSaved[] = "预警文件 %s 无法写入，对预警的修改没有保存。  ";
constexpr char kOrdersNotSaved[] = "条件单文件 %s 无法写入，对条件单的修改没有保存。  ";

std::string PathIn(const std::string& folder, const char* name) { return folder + name; }

// A fired alarm as its file names it, with its fired state.
struct FiredAlarm {
  std::vector<BYTE> record;
  DWORD triggerBits;
  SYSTEMTIME triggerTime;
};

// Builds a file of this one alarm and drops the header. What remains identifies the alarm across a
// reload, and since the fired state is kept beside it in FiredAlarm, KeepFired can match on these
// bytes alone.
std::vector<BYTE> FileRecordOf(const AlarmData& alarm, const InstrumentNaming& naming) {
  std::vector<BYTE> bytes = BuildAlarmFile(&alarm, 1, 0, naming);
  return {bytes.begin() + kAlarmHeaderSize, bytes.end()};
}

std::vector<FiredAlarm> FiredAlarmsOf(const EArray<AlarmData>& alarms, const InstrumentNaming& naming) {
  std::vector<FiredAlarm> fired;
  for (int i = 0; i < alarms.GetCount(); ++i) {
    const AlarmData& alarm = alarms.GetData()[i];
    if (alarm.triggerBits) fired.push_back({FileRecordOf(alarm, naming), alarm.triggerBits, alarm.triggerTime});
  }
  return fired;
}

// Each reloaded alarm that is one that had fired (the same file record) takes
// that alarm's fired state, each fired one given once.
void KeepFired(EArray<AlarmData>& alarms, std::vector<FiredAlarm>& fired, const InstrumentNaming& naming) {
  for (int i = 0; i < alarms.GetCount() && !fired.empty(); ++i) {
    AlarmData& alarm = alarms.GetData()[i];
    const std::vector<BYTE> record = FileRecordOf(alarm, naming);
    for (auto it = fired.begin(); it != fired.end(); ++it) {
      if (it->record != record) continue;
      alarm.triggerBits = it->triggerBits;
      alarm.triggerTime = it->triggerTime;
      // Taken out once used, so that duplicates keep their count: of two identical alarms of which
      // one had fired, just the first in the reloaded list comes back fired.
      fired.erase(it);
      break;
    }
  }
}

}  // namespace

// The user folder and the naming are taken once, at this call; the functions look up the markets
// and the main frame each time they run, so they follow a later change of either.
AlarmServices DefaultAlarmServices() {
  AlarmServices services;
  services.userDir = gUserDir;
  services.naming = MarketNaming();
  services.quoteOf = [](STKPTR instrument) -> const STKREAL* {
    const TMarketData* market = MarketAt(instrument.market);
    // Null stands for no quote: an unknown market, one without a quote table, or an index past the
    // table's capacity.
    if (!market || !market->quotes || instrument.index >= market->capacity) return nullptr;
    return &market->quotes[instrument.index];
  };
  services.divisorOf = [](STKPTR instrument) -> DWORD {
    const STKNAME* name = GetInstrument(instrument);
    return name ? name->priceDivisor : 0;
  };
  services.decimalsOf = [](STKPTR instrument) {
    const STKNAME* name = GetInstrument(instrument);
    return name ? static_cast<int>(name->decimals) : 0;
  };
  services.tickCount = [] { return GetTickCount(); };
  // Stamped on the program's clock, the one the status bar and the charts show.
  services.localTime = [](SYSTEMTIME& time) { time = HomeTimeNow(); };
  services.fileExists = [](const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    // A folder of that name does not count as an existing file.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  };
  services.postToFrame = [](UINT message) {
    if (gMainFrame) PostMessageA(gMainFrame->Handle(), message, 0, 0);
  };
  services.warn = [](const char* text) {
    MessageBoxA(gMainFrame ? gMainFrame->Handle() : nullptr, text, "警告", MB_TOPMOST | MB_ICONWARNING);
  };
  return services;
}

TAlarmEngine* AlarmEngine() { return dynamic_cast<TAlarmEngine*>(gAlarm); }

TAlarmEngine::TAlarmEngine(AlarmServices services) : services_(std::move(services)) {
  Load();
  bool soundless = false;
  if (services_.startSoundThread) {
    sounds_.Start();
    soundless = !sounds_.Running();
  }
  // Load reports lack of memory through listsShort_ instead of throwing, so one box covers both
  // causes.
  if ((listsShort_ || soundless) && services_.warn) services_.warn(kAlarmOutOfMemory);
}

TAlarmEngine::~TAlarmEngine() {
  if (!shutDown_) Finish();
}

void TAlarmEngine::ShutDown(UnsavedAtClose& unsaved) {
  const ListsWritten written = Finish();
  if (!written.alarms) unsaved.Add(kAlarmListName);
  if (!written.deals) unsaved.Add(kDealListName);
}

// The flag is set first, so that the destructor does not save again after ShutDown. The windows
// were given a pointer to this engine and go while its lists and sounds still exist.
TAlarmEngine::ListsWritten TAlarmEngine::Finish() {
  shutDown_ = true;
  orderWindow_.reset();
  alarmWindow_.reset();
  listDialog_.reset();
  sounds_.Stop();
  return SaveLists();
}

// False just when the file cannot be opened. `size` is the length of the whole file, while `bytes`
// holds at most `limit` of it, so a parser given both can tell that the file goes on.
bool TAlarmEngine::ReadFile(const char* name, std::vector<BYTE>& bytes, long long& size, size_t limit) const {
  const std::string path = PathIn(services_.userDir, name);
  const int file = FileOpen(path.c_str(), "rb");
  if (file == -1) return false;
  size = FileGetSize(file);
  bytes.assign(static_cast<size_t>(std::min<long long>(size, static_cast<long long>(limit))), 0);
  const int got = bytes.empty() ? 0 : FileRead(file, bytes.data(), 1, static_cast<int>(bytes.size()));
  // A negative count from a failed read becomes 0 here; cast as it is, it would ask for a huge
  // size.
  bytes.resize(static_cast<size_t>(std::max(got, 0)));
  FileClose(file);
  return true;
}

// Running out of memory midway leaves the lists with what they had taken by then, and listsShort_
// then keeps SaveLists from writing them over the files.
void TAlarmEngine::Load() {
  try {
    LoadLists();
  } catch (const std::bad_alloc&) {
    listsShort_ = true;
  }
}

void TAlarmEngine::LoadLists() {
  listsShort_ = false;
  // Fired alarms stay fired through a reload (a new login's name tables):
  // fired items do not alarm again until the day is new.
  std::vector<FiredAlarm> fired = FiredAlarmsOf(Alarms, services_.naming);
  // The fired states had to be copied before this, as the file does not give them back.
  Alarms.RemoveAll();
  AlarmsChanged();
  std::vector<BYTE> bytes;
  long long size = 0;
  badAlarmFile_ = false;
  unfoundAlarms_.clear();
  unfoundDeals_.clear();
  if (ReadFile(kAlarmFile, bytes, size, kAlarmHeaderSize + static_cast<size_t>(kMaxAlarms) * kAlarmRecordSize)) {
    const AlarmFileContents contents = ParseAlarmFile(bytes, size, services_.naming, services_.fileExists);
    // A file with records past those read is set aside before the list
    // replaces it, as one of another kind is.
    badAlarmFile_ = contents.magic == AlarmFileContents::Magic::kUnknown || contents.pastLimit;
    if (contents.hasSwitches) {
      soundOn = (contents.switches & kSoundSwitchBit) ? 1 : 0;
      popUpOn = (contents.switches & kPopUpSwitchBit) ? 1 : 0;
    }
    // A failed Add returns a negative index and marks the lists short; the loop still tries the
    // remaining alarms.
    for (const AlarmData& alarm : contents.alarms) listsShort_ |= Alarms.Add(alarm) < 0;
    KeepFired(Alarms, fired, services_.naming);
    unfoundAlarms_ = contents.unfound;
  }
  Deals.RemoveAll();
  badDealFile_ = false;
  if (ReadFile(kDealFile, bytes, size, kDealHeaderSize + static_cast<size_t>(kMaxLoadedDeals) * kDealRecordSize)) {
    const DWORD now = services_.tickCount ? services_.tickCount() : 0;
    const DealFileContents contents = ParseDealFile(bytes, size, services_.naming, now);
    // An empty file is not counted as bad, since it has nothing to set aside.
    badDealFile_ = (size > 0 && !contents.known) || contents.pastLimit;
    for (const DealData& deal : contents.deals) listsShort_ |= Deals.Add(deal) < 0;
    unfoundDeals_ = contents.unfound;
    if (contents.outOfRange > 0 && services_.warn) {
      char text[128];
      std::snprintf(text, sizeof text, kDroppedOrders, contents.outOfRange);
      services_.warn(text);
    }
  }
}

// `unread` is the engine's own flag for the file. It is cleared once the old file is out of the
// way, so later saves replace the file directly; until then each save tries again to set it aside.
bool TAlarmEngine::WriteListFile(const char* name, bool& unread, const std::vector<BYTE>& bytes) {
  const std::string path = PathIn(services_.userDir, name);
  if (unread) {
    // A file that cannot be set aside is kept in place of the list.
    if (!SetFileAside(path.c_str()) && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    unread = false;
  }
  if (ReplaceFileContents(path.c_str(), bytes.data(), bytes.size())) return true;
  // A file that already holds the list loses nothing.
  return FileHoldsContents(path.c_str(), bytes.data(), bytes.size());
}

TAlarmEngine::ListsWritten TAlarmEngine::SaveLists() {
  // Lists that could not take every stored record would write the files
  // short; the files keep what the lists could not hold.
  if (listsShort_) return {};
  const DWORD switches = (soundOn ? kSoundSwitchBit : 0) | (popUpOn ? kPopUpSwitchBit : 0);
  std::vector<BYTE> alarms = BuildAlarmFile(Alarms.GetData(), Alarms.GetCount(), switches, services_.naming);
  // The unfound records are appended as raw bytes: 3 listed alarms and 2 unfound ones make 5
  // records after the header.
  alarms.insert(alarms.end(), unfoundAlarms_.begin(), unfoundAlarms_.end());
  std::vector<BYTE> deals = BuildDealFile(Deals.GetData(), Deals.GetCount(), services_.naming);
  deals.insert(deals.end(), unfoundDeals_.begin(), unfoundDeals_.end());
  ListsWritten written;
  written.alarms = WriteListFile(kAlarmFile, badAlarmFile_, alarms);
  // Tried even when the alarm file failed, as each list has its own result.
  written.deals = WriteListFile(kDealFile, badDealFile_, deals);
  return written;
}

void TAlarmEngine::Save() {
  const ListsWritten written = SaveLists();
  if (!written.alarms) TellNotSaved(kAlarmsNotSaved, kAlarmFile);
  if (!written.deals) TellNotSaved(kOrdersNotSaved, kDealFile);
}

void TAlarmEngine::TellNotSaved(const char* format, const char* name) {
  if (!services_.warn) return;
  const std::string path = PathIn(services_.userDir, name);
  // The path takes the place of the two characters "%s", so this size has room for the text and
  // its terminator with two bytes to spare.
  std::vector<char> text(std::strlen(format) + path.size() + 1);
  std::snprintf(text.data(), text.size(), format, path.c_str());
  // A save runs inside the handling of a server reply (a new name table): its
  // box waits for the message loop. Without a frame it is shown at once.
  if (!services_.postToFrame) {
    services_.warn(text.data());
    return;
  }
  // Posted for the first waiting notice only, as one message shows them all.
  if (notices_.empty()) services_.postToFrame(WM_ALARM_NOTICES);
  notices_.emplace_back(text.data());
}

void TAlarmEngine::ShowNotices() {
  std::vector<std::string> notices;
  // Emptied before the first box opens: a box runs a message loop, and a notice queued meanwhile
  // must find the list empty to post its own message.
  notices.swap(notices_);
  // `warn` needs no check here, as TellNotSaved queues nothing without it.
  for (const std::string& text : notices) services_.warn(text.c_str());
}

int TAlarmEngine::AddAlarm(AlarmData& alarm) {
  if (AlarmListFull()) return -1;
  std::memset(&alarm.triggerTime, 0, sizeof alarm.triggerTime);
  alarm.triggerBits = 0;
  const int index = Alarms.Add(alarm);
  AlarmsChanged();
  return index;
}

bool TAlarmEngine::RemoveItem(int index, int list) {
  if (list == 0) {
    if (index < 0 || index >= Alarms.GetCount()) return false;
    Alarms.RemoveAt(index, 1);
    AlarmsChanged();
    return true;
  }
  if (list == 1) {
    if (index < 0 || index >= Deals.GetCount()) return false;
    // No AlarmsChanged here: the generation it counts belongs to the alarm list alone.
    Deals.RemoveAt(index, 1);
    return true;
  }
  return false;
}

int TAlarmEngine::FindDeal(const DealData& deal, int near) const {
  const auto same = [&](int i) {
    // Each byte counts, padding included if there is some, so `deal` should be a copy of a listed
    // record rather than one filled in anew.
    return std::memcmp(static_cast<const void*>(&Deals.GetData()[i]), static_cast<const void*>(&deal), sizeof deal) == 0;
  };
  // `near` may be out of date or out of range; it just saves the search when the order has not
  // moved.
  if (near >= 0 && near < Deals.GetCount() && same(near)) return near;
  for (int i = 0; i < Deals.GetCount(); ++i)
    if (same(i)) return i;
  return -1;
}

// Positions and instruments stay as they are, so the index of alarms by instrument remains valid
// and AlarmsChanged is not needed.
void TAlarmEngine::RearmAll() {
  for (int i = 0; i < Alarms.GetCount(); ++i) {
    Alarms.GetData()[i].triggerBits = 0;
    std::memset(&Alarms.GetData()[i].triggerTime, 0, sizeof(SYSTEMTIME));
  }
}

void TAlarmEngine::PostRebuild() const {
  if (services_.postToFrame) services_.postToFrame(WM_REBUILD_SUBSCRIPTION);
}

// Alarms come first and so get their places before the orders when the push list runs full. Fired
// alarms and orders that are not armed ask for no quotes.
void TAlarmEngine::CollectSubscriptions(KeyList& push, const std::function<bool(const STKPTR&)>& granted) {
  for (int i = 0; i < Alarms.GetCount() && !IsFull(push); ++i) {
    const AlarmData& alarm = Alarms.GetData()[i];
    if (alarm.triggerBits == 0 && granted(alarm.instrument)) AddKey(push, KeyOf(alarm.instrument));
  }
  for (int i = 0; i < Deals.GetCount(); ++i) {
    const DealData& deal = Deals.GetData()[i];
    if (deal.state != kDealArmed) continue;
    const STKPTR first = deal.instrument1;
    const STKPTR second = deal.instrument2;
    // A two-legged order needs both quotes: with one leg not granted, neither is added.
    if (!granted(first) || (deal.TwoLegged() && !granted(second))) continue;
    if (!IsFull(push)) AddKey(push, KeyOf(first));
    // Asked again, since the first leg may have taken the last place.
    if (deal.TwoLegged() && !IsFull(push)) AddKey(push, KeyOf(second));
  }
}

void TAlarmEngine::ShowTriggered() {
  if (!alarmWindow_) alarmWindow_ = std::make_unique<TAlarmWin>(nullptr, this);
  else alarmWindow_->RefreshList();
  alarmWindow_->Show();
  // A hidden dialog can wait, as ShowAlarmList refreshes the grid before it shows it.
  if (listDialog_ && listDialog_->Visible()) listDialog_->RefreshGrid();
}

void TAlarmEngine::ShowAlarmList() {
  if (!listDialog_) {
    listDialog_ = std::make_unique<TAlartfm>(nullptr, this);
    // The engine keeps the dialog; the frame owns its window, so that the
    // dialog stays above the frame and goes with it.
    if (gMainFrame)
      SetWindowLongPtrA(listDialog_->Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(gMainFrame->Handle()));
  }
  listDialog_->RefreshGrid();
  listDialog_->Show();
}

// Further calls keep the first window, which lives until Finish; nothing is shown here.
void TAlarmEngine::CreateOrderWindow() {
  if (!orderWindow_) orderWindow_ = std::make_unique<TSmartDealTriggeredDlg>(nullptr, this);
}
