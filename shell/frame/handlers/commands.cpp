/*
 * Adapts the frame, its page and its views to the interfaces the command executor works with. Each
 * call looks up the current page afresh and gives null, zero or nothing when none is open. Views
 * leave here only through Wrap, which keeps one wrapper per view, and Child turns a wrapper back
 * into its view for posting.
 */
#include "shell/frame/handlers/commands.h"

#include "shell/frame/main_frame.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/mv_cmd_box.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/dialogs/shell_box.h"
#include "shell/view/child_view.h"

namespace {

class ChildView : public CommandView {
 public:
  explicit ChildView(TMultiViewChild* view) : view_(view) {}
  VIEW_ATTR_12& Attr() override { return view_->Attr; }
  ViewHistory* History() override { return view_->History; }
  NavigationHandle& Navigation() override { return view_->Navigation; }
  int Notify(int code, DWORD instrument, int a, LPARAM b) override { return view_->Notify(code, instrument, a, b); }
  void Activate() override { view_->Activate(); }
  // Posts a mouse press to the view's command box, so the box opens after the running command has
  // returned. False means the view has no such box.
  bool PressCommandBox() override {
    if (!view_->CmdBox) return false;
    PostMessageA(view_->CmdBox->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    return true;
  }
  void Post(UINT message, WPARAM wParam, LPARAM lParam) override {
    PostMessageA(view_->Handle(), message, wParam, lParam);
  }
  // A view that is not a ViewCommandTarget ignores the command and answers 0, the same as a target
  // that returns 0.
  int Run(int command, LPARAM arg) override {
    auto* target = dynamic_cast<ViewCommandTarget*>(view_);
    return target ? target->RunViewCommand(command, arg) : 0;
  }
  TMultiViewChild* Child() const { return view_; }

 private:
  // Not owned; the wrapper is usable only while the page still has the view.
  TMultiViewChild* view_;
};

}  // namespace

FrameCommands::~FrameCommands() = default;

// First drops the wrappers of views the page no longer has, then finds or makes the one asked for.
// Repeated calls for a living view give the same address. A wrapper pointer kept across a later
// call may be dangling if its view has closed in between.
CommandView* FrameCommands::Wrap(TMultiViewChild* view) {
  TMultiViewMain* page = frame_.Page();
  for (auto it = views_.begin(); it != views_.end();) {
    if (!page || !page->HasView(it->first)) {
      it = views_.erase(it);
    } else {
      ++it;
    }
  }
  if (!view || !page || !page->HasView(view)) return nullptr;
  std::unique_ptr<CommandView>& wrapped = views_[view];
  if (!wrapped) wrapped = std::make_unique<ChildView>(view);
  return wrapped.get();
}

TMultiViewChild* FrameCommands::Child(CommandView* view) const {
  auto* child = dynamic_cast<ChildView*>(view);
  return child ? child->Child() : nullptr;
}

CommandView* FrameCommands::ActiveView() { return frame_.Page() ? Wrap(frame_.Page()->ActiveView()) : nullptr; }

CommandView* FrameCommands::MaximisedView() {
  return frame_.Page() ? Wrap(frame_.Page()->MaximisedView()) : nullptr;
}

CommandView* FrameCommands::FindView(int kind, bool any) {
  return frame_.Page() ? Wrap(frame_.Page()->FindView(kind, any)) : nullptr;
}

CommandView* FrameCommands::ReplaceActiveView(const ViewRecord& record) {
  TMultiViewMain* page = frame_.Page();
  TMultiViewChild* active = page ? page->ActiveView() : nullptr;
  MVNODE* cell = active ? active->Cell() : nullptr;
  if (!cell) return nullptr;
  // The old view's wrapper is dropped by this Wrap once the page no longer has that view, so
  // callers must go on with the returned one.
  return Wrap(page->ReplaceView(*cell, record, true));
}

int FrameCommands::ShowInLinkedViews(const ViewRecord& record, bool maximise) {
  return frame_.Page() ? frame_.Page()->ShowInLinkedViews(record, maximise) : 0;
}

void FrameCommands::Post(UINT message, WPARAM wParam, CommandView* view) {
  // A null view, or one that is not wrapped here, is posted as a zero lParam.
  if (frame_.Page()) PostMessageA(frame_.Page()->Handle(), message, wParam, reinterpret_cast<LPARAM>(Child(view)));
}

bool FrameCommands::TickFirst() { return frame_.T1->Checked(); }

int FrameCommands::IndexTicker(int market) { return frame_.IndexTicker(market); }

void FrameCommands::Run(FrameHandler handler) { frame_.RunFrameHandler(static_cast<int>(handler)); }

int FrameCommands::ChooseUserBlock() {
  int blockId = -1;
  // The old value is put back rather than cleared, so a call from within another modal box leaves
  // that box still marked as showing.
  const BYTE wasModal = gInModal;
  gInModal = 1;
  const bool chosen = gChooseUserBlock && gChooseUserBlock(&frame_, "加入自选板块", blockId);
  gInModal = wasModal;
  // A cancelled choice and a chooser that is not installed both give -1.
  return chosen ? blockId : -1;
}

void FrameCommands::UserBlocksChanged() { frame_.BuildCustomBlockMenu(); }

void FrameCommands::Message(const char* text, const char* caption, UINT type) { ShellBox(text, caption, type); }
