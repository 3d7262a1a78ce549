// The main frame and its page as the command executor sees them: views
// wrapped once each (the executor compares them by address), the page's
// operations, and the frame's handlers.
#pragma once

#include <map>
#include <memory>

#include "shell/commands/context.h"

class TMFrame;
class TMultiViewChild;

class FrameCommands : public CommandPage, public CommandFrame {
 public:
  explicit FrameCommands(TMFrame& frame) : frame_(frame) {}
  ~FrameCommands() override;

  CommandContext Context() { return CommandContext{*this, *this}; }
  // The wrapper of a view of the open page; null for null or a view gone.
  CommandView* Wrap(TMultiViewChild* view);

  CommandView* ActiveView() override;
  CommandView* MaximisedView() override;
  CommandView* FindView(int kind, bool any) override;
  CommandView* ReplaceActiveView(const ViewRecord& record) override;
  int ShowInLinkedViews(const ViewRecord& record, bool maximise) override;
  void Post(UINT message, WPARAM wParam, CommandView* view) override;

  bool TickFirst() override;
  int IndexTicker(int market) override;
  void Run(FrameHandler handler) override;
  int ChooseUserBlock() override;
  void UserBlocksChanged() override;
  void Message(const char* text, const char* caption, UINT type) override;

 private:
  TMultiViewChild* Child(CommandView* view) const;

  TMFrame& frame_;
  std::map<TMultiViewChild*, std::unique_ptr<CommandView>> views_;
};

// "用户信息(&U)": the box for the client mask and the user name kept from the login.
void ShowUserInfo(int clientMask, const char* userName);
