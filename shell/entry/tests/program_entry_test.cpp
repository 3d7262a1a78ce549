// The entry's checks before the main frame: one copy per user folder, the
// updater hand-off, the free-space warnings and the title, with the disk and
// the copier replaced.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "marketdata/cache/tests/installation_tree.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/process_beside.h"
#include "shell/entry/instance_lock.h"
#include "shell/entry/program_entry.h"
#include "shell/frame/window/messages.h"

namespace {

// Runs the real ProgramEntry on a test installation with recording services in place of the disk,
// the copier and the main frame. A test sets freeBytes and copierStarts, then checks framesRun,
// copierLines, queried and the message boxes shown.
class ProgramEntryTest : public kxtest::InstallationTree {
 protected:
  // The services hold a pointer to the fixture, so settings changed after this call still count,
  // and the services must not outlive the test.
  EntryServices Services() {
    EntryServices services;
    // Swaps the root's first character for a backslash; the replace below turns the other slashes,
    // so "/tmp/t" becomes "\tmp\t\bin\kestrix".
    const std::string program = "\\" + root().substr(1) + "\\bin\\kestrix";
    programPath = program;
    std::replace(programPath.begin(), programPath.end(), '/', '\\');
    services.programFile = [this](char* path, DWORD size) {
      std::snprintf(path, size, "%s", programPath.c_str());
      // The length leaves out the closing null, as GetModuleFileNameA does.
      return static_cast<DWORD>(programPath.size());
    };
    services.freeSpace = [this](const char* folder, ULONGLONG* bytes) {
      queried.push_back(folder);
      *bytes = freeBytes;
      return true;
    };
    services.startCopier = [this](const char* commandLine) {
      copierLines.push_back(commandLine);
      return copierStarts;
    };
    services.runMainFrame = [this] { ++framesRun; };
    return services;
  }
  // A null value removes the key, so the entry then reads its default of 0.
  static void WriteUpdateResult(const char* value) {
    (void)CreateDirectoryA(".\\update", nullptr);  // may exist already
    EXPECT_TRUE(WritePrivateProfileStringA("Update", "Result", value, ".\\update\\update.ini"));
  }

  std::string programPath;
  // One TiB, far above both limits, so tests that are not about disk space see no warning.
  ULONGLONG freeBytes = 1ull << 40;
  bool copierStarts = true;
  std::vector<std::string> queried;
  std::vector<std::string> copierLines;
  int framesRun = 0;
};

// Only the first case hands over. The others lack the copier, have one that fails to start, or
// hold a result other than 1, and each must still reach the main frame.
TEST_F(ProgramEntryTest, AWaitingUpdateHandsOverOnlyWhenTheCopierIsThereAndStarts) {
  const struct {
    const char* result;
    bool copier, starts;
    bool handedOver;
  } cases[] = {
      {"1", true, true, true}, {"1", false, true, false}, {"1", true, false, false},
      {"2", true, true, false}, {nullptr, true, true, false},
  };
  for (const auto& c : cases) {
    WriteUpdateResult(c.result);
    if (c.copier) {
      kxtest::WriteBytes(".\\filecopy.exe", "x", 1);
    } else {
      (void)DeleteFileA(".\\filecopy.exe");  // may be absent
    }
    copierStarts = c.starts;
    copierLines.clear();
    framesRun = 0;
    EXPECT_EQ(ProgramEntry(Services()), 0);
    EXPECT_EQ(framesRun, c.handedOver ? 0 : 1) << (c.result ? c.result : "-") << c.copier << c.starts;
    // Covers the copier that fails to start as well: it is asked once, with the full line, before
    // the entry goes on.
    if (c.copier && c.result && std::string(c.result) == "1")
      EXPECT_EQ(copierLines, std::vector<std::string>{".\\filecopy.exe -start:kestrix"});
  }
  EXPECT_TRUE(boxes.empty());
}

// The byte counts sit on the limits: 20971520 is exactly 20 MB and passes, one byte less gives the
// first warning, and 10485759 is one byte below 10 MB and gives both.
TEST_F(ProgramEntryTest, FreeSpaceStrictlyBelowEachLimitIsWarnedAboutInOrder) {
  const struct {
    ULONGLONG bytes;
    std::vector<std::string> warnings;
  } cases[] = {
      {20971520, {}},
      {20971519, {"盘剩余空间小于20M，Kestrix可能无法正常运行。  "}},
      {10485759,
       {"盘剩余空间小于20M，Kestrix可能无法正常运行。  ", "盘剩余空间小于10M，Kestrix可能无法正常运行。  "}},
  };
  for (const auto& c : cases) {
    boxes.clear();
    queried.clear();
    freeBytes = c.bytes;
    ProgramEntry(Services());
    ASSERT_EQ(boxes.size(), c.warnings.size()) << c.bytes;
    // Both folders are queried in each case, even when neither is low.
    ASSERT_EQ(queried.size(), 2u);
    for (size_t i = 0; i < boxes.size(); ++i) {
      // The drive the folder lies on, not the whole folder.
      char volume[MAX_PATH] = {};
      ASSERT_TRUE(GetVolumePathNameA(queried[i].c_str(), volume, sizeof volume));
      std::string drive = volume;
      // Drops the closing backslash as the warning does, keeping a root of one character.
      if (drive.size() > 1) drive.pop_back();
      // Makes sure the drive and the folder differ here; otherwise the next check could not tell
      // which one the message names.
      EXPECT_LT(drive.size(), queried[i].size());
      EXPECT_EQ(boxes[i].text, drive + c.warnings[i]);
      EXPECT_EQ(boxes[i].caption, "警告");
    }
  }
  // The program folder first, then the user directory, each named in full.
  EXPECT_EQ(queried[0] + "\\", programPath.substr(0, programPath.rfind('\\') + 1));
  EXPECT_NE(queried[1].find("\\cfg\\user"), std::string::npos);
}

constexpr char kAlreadyRunning[] = "Kestrix已经在运行，同一用户目录下只能运行一个Kestrix。  ";

// While another program runs on the user folder a start says so and does
// nothing else (no frame, no update hand-over); once that program is gone,
// here killed, the next start runs.
TEST_F(ProgramEntryTest, ASecondCopyOnTheUserFolderSaysSoUntilTheFirstHasEnded) {
  WriteUpdateResult("1");
  kxtest::WriteBytes(".\\filecopy.exe", "x", 1);
  // An update is waiting, so an empty copierLines below shows that the lock is checked before the
  // hand-over. The failing copier lets the later starts go on to the main frame.
  copierStarts = false;
  {
    // Step 0 takes the lock in a process of its own, and later steps just succeed. Once step 1 is
    // reported the lock is surely held.
    platform::testing::ProcessBeside first(
        [](int step) { return step > 0 || TakeInstanceLock() == InstanceCheck::kFirst; });
    ASSERT_TRUE(first.Stepped(1, 10'000));
    ASSERT_EQ(first.Failed(), 0);
    EXPECT_EQ(ProgramEntry(Services()), 0);
    EXPECT_EQ(framesRun, 0);
    EXPECT_TRUE(copierLines.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kAlreadyRunning);
    EXPECT_EQ(boxes[0].caption, "提示");
  }
  boxes.clear();
  EXPECT_EQ(ProgramEntry(Services()), 0);
  EXPECT_EQ(framesRun, 1);
  EXPECT_TRUE(boxes.empty());
  // The run ended: the folder is free again.
  EXPECT_EQ(ProgramEntry(Services()), 0);
  EXPECT_EQ(framesRun, 2);
}

// The second start asks the running copy's windows to come forward.
UINT gForwardRequests = 0;
// Counts the requests, which may come more than once, and leaves all other handling to the system.
LRESULT CALLBACK RunningFrameProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_BRING_FORWARD) ++gForwardRequests;
  return DefWindowProcA(hwnd, message, w, l);
}

// Both copies live in one process: the second entry runs inside the first one's main-frame
// service, while the lock is held. This works because the lock belongs to the open file, not the
// process, so the second attempt is refused and finds this process's own window.
TEST_F(ProgramEntryTest, ASecondStartAsksTheRunningCopyForward) {
  WNDCLASSA frameClass{};
  frameClass.lpfnWndProc = RunningFrameProc;
  frameClass.lpszClassName = "RunningCopyFrame";
  RegisterClassA(&frameClass);
  gForwardRequests = 0;
  EntryServices running = Services();
  // Only the outer run gets this service; the inner one keeps the counting service, so framesRun
  // staying 0 shows that it never reached its frame.
  running.runMainFrame = [this] {
    const HWND frame = CreateWindowExA(0, "RunningCopyFrame", "running", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                       nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(ProgramEntry(Services()), 0);
    // The request is posted, not sent, so it is counted only once messages are pumped.
    EXPECT_TRUE(platform::testing::PumpUntil([] { return gForwardRequests > 0; }, 10'000));
    DestroyWindow(frame);
  };
  EXPECT_EQ(ProgramEntry(running), 0);
  EXPECT_EQ(framesRun, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kAlreadyRunning);
}

// Fifteen double-byte characters fill the 30 bytes exactly, so the sixteenth is dropped. With a
// leading "a" the fifteenth would need bytes 30 and 31, so only fourteen remain, 29 bytes in all.
TEST_F(ProgramEntryTest, TheTitleIsCutTo30BytesOnACharacterBoundary) {
  const struct {
    const char* title;
    const char* shown;
  } cases[] = {
      {nullptr, "Kestrix"},
      {"一二三四五六七八九十一二三四五六", "一二三四五六七八九十一二三四五"},
      {"a一二三四五六七八九十一二三四五六", "a一二三四五六七八九十一二三四"},
  };
  for (const auto& c : cases) {
    // A null title removes the key, which brings out the default title.
    EXPECT_TRUE(WritePrivateProfileStringA("AppTitle", "Title", c.title, "..\\cfg\\setting.ini"));
    char title[kAppTitleSize];
    ReadAppTitle(title);
    EXPECT_STREQ(title, c.shown);
  }
}

}  // namespace
