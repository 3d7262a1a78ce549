/*
 * Loads the system and user store files into one linked list of groups, answers lookups in it and
 * writes it back as two enciphered files. Load puts the system groups in the list first and merges
 * the user groups into them by name. SaveAsync runs Save on a worker that holds lock_ for the
 * whole write, while state_ covers the thread's flags and the report queue; where both are held,
 * lock_ is taken first. Errors met on the worker are queued and shown later by the GUI thread,
 * through a hidden window or in WaitForSave.
 */
#include "formula/store/index_manager.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "formula/store/backup_names.h"
#include "formula/store/des_enc.h"
#include "formula/language/formula_text.h"
#include "formula/store/index_store_file.h"
#include "formula/store/store_messages.h"
#include "foundation/windows/gui_thread.h"
#include "foundation/windows/own_messages.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/cache/replace_file.h"

CZtIndexManager gIndexManager;

namespace {

constexpr UINT kErrorIcon = MB_ICONERROR | MB_TOPMOST;
constexpr UINT WM_SHOW_STORE_REPORTS = WM_USER + 1;
constexpr char kReportWindowClass[] = "KxIndexStoreReports";

bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The managers alive, on the GUI thread: a report message posted by a manager's worker may arrive
// after the manager is gone, and then finds nothing to show.
std::set<const CZtIndexManager*>& LiveManagers() {
  // Never deleted, so the set still exists when a manager of static lifetime, such as
  // gIndexManager, erases itself from it at program exit.
  static auto* live = new std::set<const CZtIndexManager*>;
  return *live;
}

LRESULT CALLBACK ReportWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SHOW_STORE_REPORTS && !OwnMessageFromOtherProgram(message)) {
    auto* manager = reinterpret_cast<CZtIndexManager*>(lParam);
    // The pointer is only compared as an address until the set confirms it, so a message left over
    // from a destroyed manager is dropped without touching its memory.
    if (LiveManagers().count(manager)) manager->ShowPendingReports();
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Deciphers and parses one store file. `deciphered`: the file was read and
// its header and key check passed; `whole`: its enciphered body was all there
// (a cut body still gives the groups of its intact blocks).
StoreReadResult ReadStoreFile(const char* path, CZtIndexGroup*& groups, bool& deciphered, bool& whole) {
  groups = nullptr;
  whole = false;
  std::vector<BYTE> enciphered;
  std::vector<BYTE> plain;
  deciphered = ReadWholeFile(path, CDesEnc::kMaxFileSize, enciphered) &&
               CDesEnc(kStoreKey).DecryptIntactBytes(enciphered.data(), enciphered.size(), plain, whole);
  if (!deciphered) return {};
  return ParseStore(plain.data(), plain.size(), groups);
}

// A store file that deciphers and parses to its end.
bool StoreFileIsIntact(const char* path) {
  CZtIndexGroup* groups = nullptr;
  bool deciphered = false;
  bool whole = false;
  const StoreReadResult read = ReadStoreFile(path, groups, deciphered, whole);
  // Only the verdict is wanted here; the groups parsed on the way belong to the caller even when
  // the read stopped early.
  delete groups;
  return deciphered && whole && read.complete;
}

}  // namespace

CZtIndexManager::CZtIndexManager() {
  InitializeCriticalSection(&lock_);
  InitializeCriticalSection(&state_);
  LiveManagers().insert(this);
}

CZtIndexManager::~CZtIndexManager() {
  // The worker uses both critical sections and the group list, so it must have ended before they
  // go. Reports still queued are dropped, not shown.
  JoinSaveThread();
  LiveManagers().erase(this);
  delete first_;
  DeleteCriticalSection(&state_);
  DeleteCriticalSection(&lock_);
}

void CZtIndexManager::Clear() {
  WaitForSave();
  delete first_;
  first_ = nullptr;
}

void CZtIndexManager::Lock() { EnterCriticalSection(&lock_); }

void CZtIndexManager::Unlock() { LeaveCriticalSection(&lock_); }

std::string CZtIndexManager::UserStorePath() const { return std::string(gUserDir) + kUserStoreName; }

int CZtIndexManager::Load() {
  EnsureReportWindow();
  const std::string userPath = UserStorePath();
  // Until the user store is read whole, a save must not replace it unseen.
  const bool userPresent = FileExists(userPath.c_str());
  userNeedsBackup_ = userPresent;
  CZtIndexGroup* groups = nullptr;
  bool deciphered = false;
  bool whole = false;
  StoreReadResult read = ReadStoreFile(kSystemStorePath, groups, deciphered, whole);
  // An unusable system store ends the load before the user store is read. userNeedsBackup_ then
  // stays true for a user file that exists, so the next save copies it aside first.
  if (!deciphered || !whole || !read.headerOk) {
    delete groups;
    systemNeedsBackup_ = FileExists(kSystemStorePath);
    Report(deciphered && whole ? store_msg::kSystemStoreBad : store_msg::kSystemStoreUnreadable,
           store_msg::kCaptionError, kErrorIcon);
    return 0;
  }
  systemNeedsBackup_ = !read.complete;
  const int systemFailed = read.failedEntries;
  if (groups) {
    // The system chain goes in front of whatever the list holds, so lookups by name, which stop at
    // the first match, meet system indicators first.
    CZtIndexGroup* last = groups;
    while (last->next) last = last->next;
    last->next = first_;
    first_ = groups;
  }

  // `groups` still points at the system chain, which first_ now owns. ReadStoreFile nulls it
  // before anything can fail, so that chain is never merged into itself.
  read = ReadStoreFile(userPath.c_str(), groups, deciphered, whole);
  // What was read before any damage is kept; a user store that exists but
  // could not be read whole is reported now, not found out at the next save.
  const bool userWhole = deciphered && whole && read.headerOk && read.complete;
  MergeUserGroups(groups);
  if (userPresent && !userWhole) {
    Report(store_msg::kUserStoreUnreadable, store_msg::kCaptionError, kErrorIcon);
  } else {
    userNeedsBackup_ = false;
  }
  // A user store that does not exist also ends here, with 0 and no message.
  if (!deciphered || !read.headerOk) return 0;
  if (systemFailed > 0 || read.failedEntries > 0) {
    Report(store_msg::kSomeNotImported, store_msg::kCaptionHint, MB_ICONWARNING | MB_TOPMOST);
  }
  return userWhole ? 1 : 0;
}

// Takes over the whole chain. A group with a new name joins the list as it is; one whose name
// exists hands its indicators and kept records to the existing group, behind those already there,
// and its shell is deleted.
void CZtIndexManager::MergeUserGroups(CZtIndexGroup* groups) {
  while (CZtIndexGroup* group = groups) {
    groups = group->next;
    group->next = nullptr;
    CZtIndexGroup* existing = FindGroup(group->name);
    if (!existing) {
      AddGroup(group);
      continue;
    }
    if (CZtIndex* last = existing->Last()) {
      last->next = group->first;
    } else {
      existing->first = group->first;
    }
    existing->count += group->count;
    for (OpaqueIndexRecord& record : group->kept) existing->kept.push_back(std::move(record));
    // The indicators now hang in the existing group, so the shell must let go of them before it is
    // deleted.
    group->first = nullptr;
    delete group;
  }
}

bool CZtIndexManager::WriteStoreFile(const char* path, bool system, bool& needsBackup) {
  if (needsBackup && FileExists(path)) {
    const std::string backup = FreeBackupPath(path, StoreFileIsIntact);
    if (backup.empty() || !CopyFileA(path, backup.c_str(), FALSE)) {
      Report(store_msg::kSaveOpenFailed, store_msg::kCaptionError, kErrorIcon);
      return false;
    }
    char text[600];
    std::snprintf(text, sizeof text, store_msg::kStoreBackedUp, backup.c_str());
    Report(text, store_msg::kCaptionHint, MB_ICONWARNING | MB_TOPMOST);
  }
  // Cleared once the copy exists, even if the write below fails, so a repeated save does not make
  // a second backup of the same file.
  needsBackup = false;
  const std::vector<BYTE> plain = WriteStore(first_, system);
  const std::vector<BYTE> enciphered = CDesEnc(kStoreKey).EncryptBytes(plain.data(), plain.size());
  // The system store is shared and often in a folder the user may not write:
  // a file that already holds these bytes is left alone.
  if (FileHoldsContents(path, enciphered.data(), enciphered.size())) return true;
  if (!ReplaceFileContents(path, enciphered.data(), enciphered.size())) {
    Report(store_msg::kSaveWriteFailed, store_msg::kCaptionError, kErrorIcon);
    return false;
  }
  return true;
}

int CZtIndexManager::Save() {
  // The files stand apart: a system store that cannot be written does not
  // cost the user's own indicators.
  const bool system = WriteStoreFile(kSystemStorePath, true, systemNeedsBackup_);
  const bool user = WriteStoreFile(UserStorePath().c_str(), false, userNeedsBackup_);
  // Both results are taken before they are combined; calling the second write inside the && would
  // skip it after a failed first one.
  return system && user ? 1 : 0;
}

DWORD CZtIndexManager::SaveThread(LPVOID parameter) {
  auto* manager = static_cast<CZtIndexManager*>(parameter);
  for (;;) {
    EnterCriticalSection(&manager->lock_);
    EnterCriticalSection(&manager->state_);
    // Cleared only once lock_ is held, just before the list is read: requests made while waiting
    // for the lock are served by this save. One that arrives during Save sets it again and causes
    // another round, so three requests during one save give one more save, not three.
    manager->pending_ = false;
    LeaveCriticalSection(&manager->state_);
    (void)manager->Save();  // reports a failure itself, from the GUI thread
    LeaveCriticalSection(&manager->lock_);
    EnterCriticalSection(&manager->state_);
    const bool again = manager->pending_;
    // Decided in the same state_ section that read pending_. Otherwise SaveAsync could set
    // pending_ in between, see running_ still true, and leave its request with a thread about to
    // end.
    if (!again) manager->running_ = false;
    LeaveCriticalSection(&manager->state_);
    if (!again) return 0;
  }
}

bool CZtIndexManager::SaveAsync() {
  EnsureReportWindow();
  EnterCriticalSection(&state_);
  pending_ = true;
  if (!running_) {
    // Waiting with state_ held cannot deadlock here: running_ is false, so the old thread has made
    // its last use of both critical sections.
    if (thread_) {
      // It has left its loop and is about to return.
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
    }
    thread_ = CreateThread(nullptr, 0, SaveThread, this, 0, nullptr);
    running_ = thread_ != nullptr;
    // With no thread to serve it the request is withdrawn, and the caller learns of it from the
    // false result.
    if (!running_) pending_ = false;
  }
  const bool started = running_;
  LeaveCriticalSection(&state_);
  return started;
}

void CZtIndexManager::WaitForSave() {
  JoinSaveThread();
  ShowPendingReports();
}

// The caller must hold neither lock_ nor state_: the worker needs both to finish, and the wait has
// no time limit. The handle is taken out under state_, so it is closed once, and the wait itself
// runs outside.
void CZtIndexManager::JoinSaveThread() {
  EnterCriticalSection(&state_);
  const HANDLE thread = thread_;
  thread_ = nullptr;
  LeaveCriticalSection(&state_);
  if (thread) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
}

// `caption` is queued as a bare pointer while the text is copied, so it must outlive the call; the
// callers here pass store_msg constants.
void CZtIndexManager::Report(const std::string& text, const char* caption, UINT icon) {
  if (IsGuiThread()) {
    MessageBoxA(nullptr, text.c_str(), caption, MB_OK | icon);
    return;
  }
  EnterCriticalSection(&state_);
  reports_.push_back({text, caption, icon});
  const HWND window = reportWindow_;
  LeaveCriticalSection(&state_);
  // Without a window the report stays queued until WaitForSave or a later message shows it.
  if (window) PostMessageA(window, WM_SHOW_STORE_REPORTS, 0, reinterpret_cast<LPARAM>(this));
}

void CZtIndexManager::ShowPendingReports() {
  EnterCriticalSection(&state_);
  std::vector<PendingReport> reports;
  // The queue is emptied before the first box opens. A message box dispatches messages while it is
  // up, so this method can be entered again; it then finds only newer reports, and the worker can
  // go on queuing meanwhile.
  reports.swap(reports_);
  LeaveCriticalSection(&state_);
  for (const PendingReport& report : reports) {
    MessageBoxA(nullptr, report.text.c_str(), report.caption, MB_OK | report.icon);
  }
}

void CZtIndexManager::EnsureReportWindow() {
  // A window's messages are handled on the thread that created it, so off the GUI thread this does
  // nothing. reportWindow_ is written only here, on that thread, which is why it can be read
  // without state_.
  if (!IsGuiThread() || (reportWindow_ && IsWindow(reportWindow_))) return;
  WNDCLASSA wc{};
  if (!GetClassInfoA(nullptr, kReportWindowClass, &wc)) {
    wc.lpfnWndProc = ReportWindowProc;
    wc.lpszClassName = kReportWindowClass;
    RegisterClassA(&wc);
  }
  const HWND window = CreateWindowExA(0, kReportWindowClass, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  EnterCriticalSection(&state_);
  reportWindow_ = window;
  LeaveCriticalSection(&state_);
}

int CZtIndexManager::GetIndex(const char* name, CZtIndex& target) const {
  const CZtIndex* stored = FindIndex(name);
  if (!stored) {
    target.SetError(store_msg::kIndexUndefined, 0, 0);
    return 0;
  }
  target.AssignAndCompile(*stored);
  return 1;
}

// Names are compared without regard to letter case, over at most kNameSize bytes. The result
// points into the store: it stays owned by its group and is good only as long as the indicator is
// there.
CZtIndex* CZtIndexManager::FindIndex(const char* name) const {
  if (!name) return nullptr;
  const int length = static_cast<int>(strnlen(name, CZtIndex::kNameSize));
  for (CZtIndexGroup* group = first_; group; group = group->next) {
    for (CZtIndex* index = group->first; index; index = index->next) {
      if (EqualNoCase(name, length, index->name)) return index;
    }
  }
  return nullptr;
}

// Numbers the indicators through all groups in list order. With groups of 3 and 5, n = 4 passes
// the first group, becomes 1 and gives the second indicator of the second group. This relies on
// each group's count matching its chain, so code that links or unlinks an indicator must keep the
// count in step.
CZtIndex* CZtIndexManager::IndexAt(int n) const {
  if (n < 0) return nullptr;
  for (CZtIndexGroup* group = first_; group; group = group->next) {
    if (static_cast<DWORD>(n) < group->count) {
      CZtIndex* index = group->first;
      while (index && n-- > 0) index = index->next;
      return index;
    }
    n -= static_cast<int>(group->count);
  }
  return nullptr;
}

CZtIndexGroup* CZtIndexManager::FindGroup(const char* name) const {
  if (!name) return nullptr;
  const int length = static_cast<int>(strnlen(name, CZtIndexGroup::kNameSize));
  for (CZtIndexGroup* group = first_; group; group = group->next) {
    if (EqualNoCase(name, length, group->name)) return group;
  }
  return nullptr;
}

void CZtIndexManager::AddGroup(CZtIndexGroup* group) {
  // Just one group is added: a chain still hanging on it would be cut off here, so the caller must
  // save `next` first, as MergeUserGroups does.
  group->next = nullptr;
  CZtIndexGroup** link = &first_;
  while (*link) link = &(*link)->next;
  *link = group;
}

bool CZtIndexManager::RemoveGroup(CZtIndexGroup* group) {
  // Walking the links rather than the groups lets the first group be unlinked like the others. The
  // caller owns the group afterwards.
  for (CZtIndexGroup** link = &first_; *link; link = &(*link)->next) {
    if (*link == group) {
      *link = group->next;
      group->next = nullptr;
      return true;
    }
  }
  return false;
}

CZtIndexGroup* CZtIndexManager::GroupOf(const CZtIndex* target) const {
  for (CZtIndexGroup* group = first_; group; group = group->next) {
    // Compared by address, so a copy of a stored indicator, such as GetIndex makes, belongs to no
    // group.
    for (const CZtIndex* index = group->first; index; index = index->next) {
      if (index == target) return group;
    }
  }
  return nullptr;
}
