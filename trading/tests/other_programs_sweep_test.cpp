// Nothing another program posts or sends the running program crashes it or
// changes what it keeps: against a logged-in frame with the system messages,
// a news, an F10 and a notes view, the alarm list and the order wizard open,
// a second program finds every window of ours as any program would and posts,
// then sends, each of them the numbers from WM_USER to 0x7FFF with addresses
// and values of its own. CI sweeps a seeded share of the numbers;
// KX_FULL_SWEEP=1 sweeps them all, KX_SWEEP_SEED picks another draw.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/testing/input/driver.h"
#include "platform/testing/process/other_program.h"
#include "shell/entry/tests/frame_server_fixture.h"
#include "shell/page/multi_view_main.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"
#include "trading/alarm/alarm_engine.h"
#include "trading/install.h"
#include "trading/windows/alarm_list_dlg.h"
#include "trading/windows/deal_form.h"
#include "views/info/f10_view.h"
#include "views/info/news_view.h"
#include "views/info/notes_view.h"
#include "views/info/sys_msg_dlg.h"
#include "views/install.h"

namespace {

namespace drive = platform::testing;
namespace fs = std::filesystem;
constexpr int kBoundMs = 20000;
constexpr int kSweepBoundMs = 600000;
// Of every thousand numbers per window, those CI sends: each window still
// gets some thirty numbers eight ways, the draw changing with the seed and
// with the window.
constexpr unsigned kCiShare = 1;
constexpr unsigned kDefaultSeed = 94;

// Every file of the installation but the server's data the program caches
// as it arrives (settings, pages, alarm and order lists, line files), and its bytes.
std::map<std::string, std::string> UserFiles(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || fs::relative(entry.path(), root).string().rfind("data/", 0) == 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// The names of the files that differ.
std::string Changed(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
  std::string names;
  for (const auto& [name, bytes] : a)
    if (!b.contains(name) || b.at(name) != bytes) names += name + " ";
  for (const auto& [name, bytes] : b)
    if (!a.contains(name)) names += name + " ";
  return names;
}

class OtherProgramsSweepTest : public kxtest::FrameServerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FrameServerTest::SetUp());
    InstallViews();
    InstallTrading();
  }
  void TearDown() override {
    delete wizard;
    FrameServerTest::TearDown();
    for (int kind : {VIEW_KIND_REPORT, VIEW_KIND_KLINE, VIEW_KIND_TREND}) RegisterViewKind(kind, nullptr);
  }
  // A view of `kind` in a cell that holds none of the views opened before.
  template <typename T>
  T* OpenView(short kind) {
    TMultiViewMain* page = frame->Page();
    TMultiViewChild* cell = nullptr;
    for (TMultiViewChild* view : page->Views())
      if (!dynamic_cast<TMsgForm*>(view) && !dynamic_cast<TTextForm*>(view) && !dynamic_cast<TZQNote*>(view))
        cell = view;
    if (!cell) {
      page->Views().back()->NHMVCSplitClick();
      drive::PumpUntilIdle();
      return OpenView<T>(kind);
    }
    ViewRecord record;
    SetViewAttrDefaults(kind, &record.attr);
    page->ReplaceView(*cell->Cell(), record, true);
    T* view = nullptr;
    EXPECT_TRUE(drive::PumpUntil(
        [&] {
          for (TMultiViewChild* v : page->Views())
            if ((view = dynamic_cast<T*>(v)) && view->Loaded) return true;
          return false;
        },
        kBoundMs));
    return view;
  }
  TDealForm* wizard = nullptr;
};

TEST_F(OtherProgramsSweepTest, EveryNumberToEveryWindowLeavesTheProgramWholeAndItsFilesAsTheyWere) {
  CreateFrame(LogInAsTrader);
  ASSERT_NE(frame, nullptr);
  frame->Timer1->SetEnabled(false);
  frame->Show();
  ASSERT_TRUE(drive::PumpUntil([&] { return FirstViewLoaded(); }, kBoundMs));
  // The server has notices: their window opens after the login.
  ASSERT_TRUE(drive::PumpUntil([] { return CurrentSysMsgWindow() != nullptr; }, kBoundMs));
  ASSERT_NE(OpenView<TMsgForm>(VIEW_KIND_NEWS), nullptr);
  ASSERT_NE(OpenView<TTextForm>(VIEW_KIND_F10), nullptr);
  ASSERT_NE(OpenView<TZQNote>(VIEW_KIND_NOTES), nullptr);
  frame->MenuItem("S1")->Click();
  TAlarmEngine* engine = AlarmEngine();
  ASSERT_NE(engine, nullptr);
  wizard = new TDealForm(frame, engine);
  wizard->Show();
  ASSERT_TRUE(drive::PumpUntilIdle());
  ASSERT_TRUE(CurrentSysMsgWindow()->Visible());
  const std::map<std::string, std::string> before = UserFiles(root());

  drive::OtherProgram other;
  ASSERT_NE(other.Ready(kBoundMs), nullptr);
  const char* seed = std::getenv("KX_SWEEP_SEED");
  const drive::OtherProgram::Sweep sweep{seed ? std::strtoull(seed, nullptr, 10) : kDefaultSeed, WM_USER, 0x7FFF,
                                         std::getenv("KX_FULL_SWEEP") ? 1000u : kCiShare, {EM_GETTEXTRANGE}};
  drive::OtherProgram::Swept swept;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(other.SweepAll(sweep, kSweepBoundMs, &swept));
  ASSERT_TRUE(drive::PumpUntilIdle());
  const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  std::printf("swept %lu messages to %ld windows in %lld s (seed %llu)\n", static_cast<unsigned long>(swept.messages),
              static_cast<long>(swept.windows), static_cast<long long>(took.count()),
              static_cast<unsigned long long>(sweep.seed));

  // Alive, whole, and answering the user.
  ASSERT_TRUE(IsWindow(frame->Handle()));
  ASSERT_NE(CurrentSysMsgWindow(), nullptr);
  EXPECT_TRUE(CurrentSysMsgWindow()->Visible());
  EXPECT_EQ(Changed(before, UserFiles(root())), "");
  // A click into the order wizard's price and a key typed there.
  CurrentSysMsgWindow()->Hide();
  wizard->Edit14->SetText("");
  drive::Click(wizard->Edit14->Handle(), 4, 4);
  drive::TypeText(wizard->Edit14->Handle(), "7");
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_TRUE(wizard->Edit14->Focused()) << "the click";
  EXPECT_EQ(std::string(wizard->Edit14->Text().c_str()), "7") << "the key";
}

}  // namespace
