// The frame's application message hook: gathers what the keyboard filter
// decides on, carries its decision out, and acts on the wizard's choice.
#include "marketdata/custom_messages.h"
#include "marketdata/hotkey_table.h"
#include "marketdata/hotkey_text.h"
#include "shell/commands/bring_up.h"
#include "shell/frame/handlers/commands.h"
#include "shell/commands/keyboard_filter.h"
#include "shell/frame/main_frame.h"
#include "shell/menus/menu_bar.h"
#include "shell/frame/window/service_standins.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/dialogs/modal_showing.h"
#include "shell/page/multi_view_main.h"
#include "shell/commands/smart_kb.h"
#include "shell/view/defaults.h"

namespace {

// Takes a snapshot of keyboard, focus, windows and active view for a message, has DecideAppMessage
// judge it, and carries out the one action it names. The keyboard wizard is created once and
// reused; a pick made in it goes to ShowWizardResult, which runs a command, opens a page, or takes
// an instrument or indicator to a view. The wizard's modal loop pumps messages, so AppMessage can
// be entered again before the outer call returns; handled is therefore set before any action
// starts.
constexpr int kWizardRightGap = 3;
constexpr int kWizardBottomGap = 19;
constexpr int kNotifyShowInstrument = 1;

// GetKeyState is negative while a key is down. It follows the messages taken from the queue, not
// the keyboard at this instant, so a modifier released since still counts.
DWORD HeldModifiers() {
  DWORD held = 0;
  if (GetKeyState(VK_CONTROL) < 0) held |= kKeyCtrl;
  if (GetKeyState(VK_SHIFT) < 0) held |= kKeyShift;
  if (GetKeyState(VK_MENU) < 0) held |= kKeyAlt;
  return held;
}

// An edit control reports at least one line even when empty, while a window that does not know the
// message normally answers 0.
bool EditFocused() {
  HWND focus = GetFocus();
  return focus && SendMessageA(focus, EM_GETLINECOUNT, 0, 0) >= 1;
}

// The ES_READONLY bit has this meaning only for edit controls; other classes use it differently,
// so ask only after EditFocused has said yes.
bool FocusedEditReadOnly() {
  HWND focus = GetFocus();
  return focus && (GetWindowLongA(focus, GWL_STYLE) & ES_READONLY) != 0;
}

}  // namespace

void TMFrame::AppMessage(MSG& msg, bool& handled) {
  // While the menu bar has the keyboard, keys are its own, not hot keys.
  if (menuBar_ && menuBar_->KeyboardMode() && msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) return;
  // Esc while a cell boundary is dragged ends the drag where the mouse is,
  // as its release would, and is no key of the view under the focus.
  if (page_ && page_->Dragging() && msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
    page_->EndDrag();
    handled = true;
    return;
  }
  if (!smartKB_) smartKB_ = new TSmartKB(this);
  TMultiViewChild* active = page_ ? page_->ActiveView() : nullptr;
  CommandView* activeCommands = commands_ ? commands_->Wrap(active) : nullptr;
  FilterInput input;
  input.message = msg.message;
  input.wParam = msg.wParam;
  input.modifiers = HeldModifiers();
  input.numLock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
  // Every modal loop counts, whether or not the code that runs it set gInModal.
  input.inModal = AnyModalShowing();
  // Messages without a window, and those for the frame or anything nested in it, do not count as
  // another window's.
  input.otherWindow = msg.hwnd && msg.hwnd != Handle() && !IsChild(Handle(), msg.hwnd);
  input.pickerShown = gSelStockDlg != nullptr;
  input.wizardVisible = smartKB_->Visible();
  input.frameActive = GetActiveWindow() == Handle();
  input.fullScreen = full_.on;
  // The focus is questioned only for these two messages, which spares all others the SendMessage;
  // for them both fields keep their defaults.
  if (msg.message == WM_KEYDOWN || msg.message == WM_CHAR) {
    input.editFocused = EditFocused();
    input.editReadOnly = input.editFocused && FocusedEditReadOnly();
  }
  if (active) {
    input.activeKind = active->Attr.kind;
    input.viewFlags = active->Attr.viewFlags;
    input.displayOptions = active->Attr.displayOptions;
    if (msg.message == WM_MOUSEWHEEL && activeCommands) input.chartBusy = activeCommands->Run(kCmdBusy) != 0;
  }
  const FilterDecision decision = DecideAppMessage(input);
  handled = decision.handled;
  if (decision.closeWizard && smartKB_->Visible()) PostMessageA(smartKB_->Handle(), WM_CLOSE, 0, 0);
  switch (decision.action) {
    case FilterAction::kRunCommand:
      // msg is the caller's own, so the key is gone for whoever looks at the message after the
      // command.
      msg.wParam = 0;
      ExecuteCommand(decision.command);
      break;
    case FilterAction::kOpenWizard: {
      // Bottom right corner of the frame: with left 100, width 1000 and a wizard 200 wide, the
      // left edge is 100 + 1000 - 200 - 3 = 897.
      smartKB_->SetLeft(Left() + Width() - smartKB_->Width() - kWizardRightGap);
      smartKB_->SetTop(Top() + Height() - smartKB_->Height() - kWizardBottomGap);
      smartKB_->Edit1->Clear();
      // Posted, so the character waits in the queue until the modal loop below delivers it as the
      // first one typed.
      PostMessageA(smartKB_->Edit1->Handle(), WM_CHAR, msg.wParam, msg.lParam);
      smartKB_->Attr.kind = static_cast<short>(input.activeKind);
      // The wizard is reused, so without this a cancelled showing would act on the previous pick.
      smartKB_->Chosen = false;
      ShowModalFlagged(*smartKB_);
      if (smartKB_->Chosen) ShowWizardResult();
      break;
    }
    case FilterAction::kWheelKeys:
      if (active) {
        HWND focus = GetFocus();
        // The keys go to the focused control only if it lies inside the active view; otherwise the
        // view itself gets them.
        HWND target = decision.toGrid && focus && IsChild(active->Handle(), focus) ? focus : active->Handle();
        PostMessageA(target, WM_KEYDOWN, decision.key, 0);
        PostMessageA(target, WM_KEYUP, decision.key, 0);
      }
      break;
    case FilterAction::kMouseMove:
      if (page_) {
        const std::vector<TMultiViewChild*> views = page_->Views();
        for (auto it = views.rbegin(); it != views.rend(); ++it)
          if ((*it)->Handle() != msg.hwnd) PostMessageA((*it)->Handle(), WM_NCMOUSEMOVE, 0, 0);
      }
      break;
    case FilterAction::kSystemCommand:
      if (decision.leaveFullScreen && full_.on) ToggleFullScreen();
      if (decision.frameStyle != 0 && Visible()) {
        // Read after the full-screen switch, so that a style changed there is kept. A positive
        // frameStyle adds the sizing border, a negative one removes it.
        const LONG style = GetWindowLongA(Handle(), GWL_STYLE);
        SetWindowLongA(Handle(), GWL_STYLE,
                       decision.frameStyle > 0 ? (style | WS_THICKFRAME) : (style & ~WS_THICKFRAME));
      }
      break;
    default:
      break;
  }
}

void TMFrame::ShowWizardResult() {
  TSmartKB& wizard = *smartKB_;
  switch (wizard.ResultKind) {
    case kSmartKBCommand:
      if (wizard.ChosenIndex >= 0 && wizard.ChosenIndex < kHotKeySlots)
        ExecuteCommand(gHotKeyTable[wizard.ChosenIndex].number);
      return;
    case kSmartKBPage:
      // The click handler is given no page, so the index must be stored before the call.
      wizardPage_ = wizard.ChosenIndex;
      OpenPageClick(nullptr);
      return;
    case kSmartKBInstrumentOrIndicator:
      break;
    default:
      return;
  }
  CommandView* active = commands_->ActiveView();
  // An indicator applies only to an active K-line view; with any other view, or none, the pick is
  // dropped.
  if (wizard.ChosenRowKind == kRowIndicator) {
    if (active && active->Kind() == VIEW_KIND_KLINE)
      active->Run(kCmdSelectIndicator, reinterpret_cast<LPARAM>(wizard.Attr.paneIndicators[0]));
    return;
  }
  const STKPTR instrument = wizard.Attr.instrument;
  // An open stock picker takes the instrument, and no view changes.
  if (gSelStockDlg) {
    gSelStockDlg->TakeWizardInstrument(instrument);
    return;
  }
  const int block = instrument.market;
  const int kind = active ? active->Kind() : 0;
  // These views change instrument in place. Kind 0 stands for no active view, so the uses of
  // active below rely on none of these kinds being 0.
  if (kind == VIEW_KIND_TREND || kind == VIEW_KIND_KLINE || kind == VIEW_KIND_F10 || kind == VIEW_KIND_NOTES) {
    active->Attr().currentBlock = static_cast<DWORD>(block);
    active->Notify(kNotifyShowInstrument, instrument.Packed(), block, 0);
    if ((kind == VIEW_KIND_TREND || kind == VIEW_KIND_KLINE) && page_)
      SendMessageA(Handle(), WM_LINKED_FOLLOW, 0, reinterpret_cast<LPARAM>(page_->ActiveView()));
    return;
  }
  ViewRecord record;
  const int target = MenuItem94->Checked() ? VIEW_KIND_TREND : VIEW_KIND_KLINE;
  // The defaults come first, so that they cannot overwrite the instrument and block set next; if
  // they fail, nothing is opened.
  if (!SetViewAttrDefaults(target, &record.attr)) return;
  record.attr.instrument = instrument;
  record.attr.currentBlock = static_cast<DWORD>(block);
  CommandContext context = commands_->Context();
  // Every linked view follows the pick, F10 views too; a linked view of the
  // kind among them has been told already.
  context.page.ShowInLinkedViews(record, context.page.MaximisedView() != nullptr);
  bool found = false;
  CommandView* shown = BringUp(context, target, false, record, BringUpNotice{}, &found);
  if (shown && target == VIEW_KIND_TREND) ApplyTickFirst(context, shown, found);
}
