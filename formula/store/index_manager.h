// CZtIndexManager: the indicator store. Named groups of compiled indicators
// from the system store "..\cfg\ZtIndexS.dat" (indicators with flag 8) and
// the user store "%sztindexu.dat" (the others), both enciphered with the
// store key. Saving writes both on a worker thread under the manager's lock;
// the GUI thread holds the same lock while it changes the store (the
// manager dialog, a chart editing an indicator). Readers take no lock.
#pragma once

#include <string>
#include <vector>

#include "formula/store/index_group.h"

class CZtIndexManager {
 public:
  CZtIndexManager();
  ~CZtIndexManager();
  CZtIndexManager(const CZtIndexManager&) = delete;
  CZtIndexManager& operator=(const CZtIndexManager&) = delete;

  // Reads both stores into the (empty) store, on the GUI thread. 1 when
  // both were read whole; errors are shown in message boxes. Of a damaged
  // user store the groups and entries before the damage are kept and the
  // damage is reported at once. A store that could not be read whole is
  // copied aside before the next save replaces it, never over a backup that
  // still reads whole.
  int Load();
  // Writes both stores, each file replaced whole or not at all. 1 on
  // success, 0 after a failure (reported in a message box, from the GUI
  // thread).
  [[nodiscard]] int Save();
  // Saves on the worker thread, after the lock is free; requests made while
  // a save waits or runs give one more save. True when a save is under way.
  [[nodiscard]] bool SaveAsync();
  // Waits for the worker to finish and shows what it has to report.
  void WaitForSave();
  // WaitForSave, then every group deleted.
  void Clear();

  void Lock();
  void Unlock();

  // 1 and an AssignAndCompile copy into `target`; 0, with the error
  // "指标未定义" in `target`, when no indicator has that name.
  int GetIndex(const char* name, CZtIndex& target) const;
  CZtIndex* FindIndex(const char* name) const;
  CZtIndex* IndexAt(int n) const;
  CZtIndexGroup* FindGroup(const char* name) const;
  void AddGroup(CZtIndexGroup* group);
  // Unlinks `group` from the list (it is not deleted); false when absent.
  bool RemoveGroup(CZtIndexGroup* group);
  // The group holding `index`, or null.
  CZtIndexGroup* GroupOf(const CZtIndex* index) const;
  CZtIndexGroup* FirstGroup() const { return first_; }

  // Shows the reports queued by the worker; the report window calls it.
  void ShowPendingReports();

 private:
  static DWORD SaveThread(LPVOID manager);
  void JoinSaveThread();
  [[nodiscard]] bool WriteStoreFile(const char* path, bool system, bool& needsBackup);
  void MergeUserGroups(CZtIndexGroup* groups);
  void Report(const std::string& text, const char* caption, UINT icon);
  void EnsureReportWindow();
  std::string UserStorePath() const;

  CZtIndexGroup* first_ = nullptr;
  CRITICAL_SECTION lock_;
  CRITICAL_SECTION state_;  // guards the fields below
  HANDLE thread_ = nullptr;
  bool running_ = false;
  bool pending_ = false;
  struct PendingReport {
    std::string text;
    const char* caption;
    UINT icon;
  };
  std::vector<PendingReport> reports_;
  HWND reportWindow_ = nullptr;
  bool systemNeedsBackup_ = false;
  bool userNeedsBackup_ = false;
};

extern CZtIndexManager gIndexManager;

constexpr char kSystemStorePath[] = "..\\cfg\\ZtIndexS.dat";
constexpr char kUserStoreName[] = "ztindexu.dat";
