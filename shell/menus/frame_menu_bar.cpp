// The frame's title strip: the skinned menu bar in Panel9 carries the menus,
// the caption, the window buttons and dragging, so the frame's own window is
// captionless and the host draws no frame around it.
#include "shell/frame/main_frame.h"
#include "shell/menus/menu_bar.h"
#include "shell/entry/user_files.h"

namespace {

// The bar's height when the skin has no left-top bitmap: the height of the shipped skin.
constexpr int kFallbackBarHeight = 26;
constexpr int kCaptionSize = 64;

}  // namespace

void TMFrame::CreateWnd() {
  TForm::CreateWnd();
  // The sizing frame stays: full-screen display and the restored window position rely on it.
  SetWindowLongA(Handle(), GWL_STYLE, GetWindowLongA(Handle(), GWL_STYLE) & ~WS_CAPTION);
}

// Without a caption the host draws nothing around the window: the frame's
// bounds are its window's.
TRect TMFrame::FrameInsets() const { return TRect{}; }

void TMFrame::BuildMenuBar() {
  menuBar_ = std::make_unique<EMenuBar>(MainMenu1);
  const int height = menuBar_->SkinHeight();
  Panel9->SetHeight(height > 0 ? height : kFallbackBarHeight);
  Panel9->OnResize = [this](TObject*) { Panel9Resize(); };
}

void TMFrame::SetMenuBarCaption() {
  char caption[kCaptionSize];
  GetPrivateProfileStringA("PARAMETER", "Caption", "", caption, sizeof caption, kProgramSettingIni);
  if (caption[0]) menuBar_->SetCaption(caption);
}

void TMFrame::CreateMenuBarWindow() {
  if (menuBar_->Handle()) return;
  menuBar_->Create(0, WS_CHILD | WS_VISIBLE, 0, 0, Panel9->ClientWidth(), Panel9->ClientHeight(), Panel9->Handle());
  menuBar_->Layout();
  menuBar_->OnSize(Panel9->ClientWidth(), Panel9->ClientHeight());
}

void TMFrame::DestroyMenuBarWindow() { menuBar_->Destroy(); }

void TMFrame::Panel9Resize() {
  if (!menuBar_ || !menuBar_->Handle()) return;
  SetWindowPos(menuBar_->Handle(), nullptr, 0, 0, Panel9->ClientWidth(), Panel9->ClientHeight(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // The bar's class does not redraw on resizing, and its window buttons and
  // caption hang from the right edge: all of it is drawn again.
  InvalidateRect(menuBar_->Handle(), nullptr, FALSE);
}

void TMFrame::RelayoutMenuBar() {
  if (!menuBar_ || !menuBar_->Handle()) return;
  menuBar_->Layout();
  menuBar_->RedrawWindow();
}
