// A page of fake views and a fake frame for the command executor: each view
// records what it was told, the page what was posted and replaced.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/commands/context.h"

namespace kxtest {

// Answers queries from fields the test fills in and records the rest. Apart from the tick toggle,
// commands do not alter its attributes, so a test that expects a changed attribute is checking the
// executor's own write.
class FakeView : public CommandView {
 public:
  explicit FakeView(int kind) { attr.kind = static_cast<short>(kind); }
  VIEW_ATTR_12& Attr() override { return attr; }
  ViewHistory* History() override { return &history; }
  NavigationHandle& Navigation() override { return navigation; }
  // Keeps only whether a record was passed, not the pointer, so a notice can be read after the
  // caller's record is gone.
  int Notify(int code, DWORD, int a, LPARAM b) override {
    notices.push_back({code, a, b != 0});
    return 1;
  }
  void Activate() override { ++activations; }
  // The comma operator counts the press and then returns true.
  bool PressCommandBox() override { return ++boxPresses, true; }
  void Post(UINT message, WPARAM wParam, LPARAM) override { posts.push_back({message, wParam}); }
  // Records the command before acting on it, so queries appear in `commands` too, in call order.
  int Run(int command, LPARAM arg) override {
    commands.push_back({command, arg});
    if (command == kCmdToggleTickMode) attr.viewFlags ^= kViewFlagTickMode;
    if (command == kCmdSelectedInstrument) {
      // Without a selection the caller's STKPTR is left untouched and 0 is returned.
      if (!selected) return 0;
      *reinterpret_cast<STKPTR*>(arg) = *selected;
      return 1;
    }
    if (command == kCmdRowInstruments) {
      *reinterpret_cast<std::vector<STKPTR>*>(arg) = rows;
      return gridRow;
    }
    // Copied into a string, since the pointer is only known to be good during the call.
    if (command == kCmdAppendBlockTab) tabText = reinterpret_cast<const char*>(arg);
    return 1;
  }
  bool Ran(int command) const {
    for (const auto& c : commands)
      if (c.first == command) return true;
    return false;
  }
  struct Notice {
    int code, a;
    bool withRecord;
  };

  VIEW_ATTR_12 attr;
  ViewHistory history{4};
  NavigationHandle navigation;
  std::vector<Notice> notices;
  std::vector<std::pair<int, LPARAM>> commands;
  std::vector<std::pair<UINT, WPARAM>> posts;
  int activations = 0, boxPresses = 0;
  // Null means that nothing is selected.
  std::unique_ptr<STKPTR> selected;
  std::vector<STKPTR> rows;
  int gridRow = 1;
  std::string tabText;
};

// Owns its views through unique_ptr, so the pointers Add returns stay valid while the vector
// grows.
class FakePage : public CommandPage {
 public:
  FakeView* Add(int kind, bool linked = true) {
    views.push_back(std::make_unique<FakeView>(kind));
    // Runs parallel to `views`, so both must grow together.
    linkedViews.push_back(linked);
    if (!active) active = views.back().get();
    return views.back().get();
  }
  CommandView* ActiveView() override { return active; }
  CommandView* MaximisedView() override { return maximised; }
  CommandView* FindView(int kind, bool any) override {
    // The active view wins even if it is not linked. The others are tried in the order they were
    // added, and unlinked ones count only with `any`.
    if (active && active->Kind() == kind) return active;
    for (size_t i = 0; i < views.size(); ++i)
      if (views[i]->Kind() == kind && (any || linkedViews[i])) return views[i].get();
    return nullptr;
  }
  CommandView* ReplaceActiveView(const ViewRecord& record) override {
    if (!active) return nullptr;
    replaced.push_back(record);
    // Overwrites the attributes, kind included, in the same object; its recorded commands, notices
    // and history remain.
    active->attr = record.attr;
    active->navigation = record.navigation;
    return active;
  }
  // Only records the request; the views are not changed.
  int ShowInLinkedViews(const ViewRecord& record, bool) override {
    linkedShows.push_back(record);
    return 1;
  }
  void Post(UINT message, WPARAM wParam, CommandView* view) override { posts.push_back({message, wParam, view}); }

  struct PagePost {
    UINT message;
    WPARAM wParam;
    CommandView* view;
  };
  std::vector<std::unique_ptr<FakeView>> views;
  std::vector<bool> linkedViews;
  FakeView* active = nullptr;
  FakeView* maximised = nullptr;
  std::vector<ViewRecord> replaced;
  std::vector<ViewRecord> linkedShows;
  std::vector<PagePost> posts;
};

class FakeFrame : public CommandFrame {
 public:
  bool TickFirst() override { return tickFirst; }
  int IndexTicker(int market) override { return tickers[market]; }
  // Records the handler without carrying it out, so the list shows both which ran and in what
  // order.
  void Run(FrameHandler handler) override { handlers.push_back(handler); }
  int ChooseUserBlock() override { return chosenBlock; }
  void UserBlocksChanged() override { ++blockMenuBuilds; }
  void Message(const char* text, const char* caption, UINT) override { messages.push_back({text, caption}); }

  bool tickFirst = false;
  // Indexed by market, 0 or 1; -1 stands for no ticker.
  int tickers[2] = {-1, -1};
  int chosenBlock = -1;
  int blockMenuBuilds = 0;
  std::vector<FrameHandler> handlers;
  std::vector<std::pair<std::string, std::string>> messages;
};

}  // namespace kxtest
