// What the command executor works on: the open page, its views and the main
// frame's own handlers, as interfaces so that the executor's decisions stand
// apart from the windows that carry them out.
#pragma once

#include "shell/page/multi_view_child.h"
#include "shell/page/view_attr.h"
#include "shell/view/command.h"

class CommandView {
 public:
  virtual ~CommandView() = default;
  virtual VIEW_ATTR_12& Attr() = 0;
  // Records of what the cell showed before, newest last.
  virtual ViewHistory* History() = 0;
  virtual NavigationHandle& Navigation() = 0;
  virtual int Notify(int code, DWORD instrument, int a, LPARAM b) = 0;
  virtual void Activate() = 0;
  // Presses the caption command box's only button; false without a box.
  virtual bool PressCommandBox() = 0;
  virtual void Post(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The view-command interface; 0 when the view ignores the command.
  virtual int Run(int command, LPARAM arg = 0) = 0;
  int Kind() { return Attr().kind; }
};

class CommandPage {
 public:
  virtual ~CommandPage() = default;
  virtual CommandView* ActiveView() = 0;
  virtual CommandView* MaximisedView() = 0;
  // The active view when it has that kind (and is linked unless `any`), else
  // the first such view.
  virtual CommandView* FindView(int kind, bool any) = 0;
  // Replaces the active view by a new one of the record, the old state stored.
  virtual CommandView* ReplaceActiveView(const ViewRecord& record) = 0;
  virtual int ShowInLinkedViews(const ViewRecord& record, bool maximise) = 0;
  // Posts a page message about `view`.
  virtual void Post(UINT message, WPARAM wParam, CommandView* view) = 0;
};

// The main frame's handlers the executor hands work to.
enum class FrameHandler {
  kPeriodOrder,   // the period-order dialog
  kQuoteCycling,
  kFullScreen,
  kPageStep,      // next saved page, previous while Shift is held
  kRefresh,
  kInfoWindow,
  kQuit,
  kAlarmSettings,
  kTrading,       // the first configured trading program
};

class CommandFrame {
 public:
  virtual ~CommandFrame() = default;
  virtual bool TickFirst() = 0;
  // Instrument index of the status bar's index ticker of market 0 or 1; -1 none.
  virtual int IndexTicker(int market) = 0;
  virtual void Run(FrameHandler handler) = 0;
  // The block chooser "加入自选板块" shown modally; the block id or -1.
  virtual int ChooseUserBlock() = 0;
  // The user blocks changed: rebuild the custom-block menu.
  virtual void UserBlocksChanged() = 0;
  // A message box for the user.
  virtual void Message(const char* text, const char* caption, UINT type) = 0;
};

struct CommandContext {
  CommandPage& page;
  CommandFrame& frame;
};
