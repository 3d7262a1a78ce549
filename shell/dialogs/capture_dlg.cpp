/*
 * Freezes the screen into a bitmap, shows it in a borderless window of the same size, and lets the
 * user draw a frame, drag its edges and save what lies inside. While frameState_ is 0 a drag spans
 * (x0_, y0_) to (dragX_, dragY_); the release turns it into a frame from (x0_, y0_) to (x1_, y1_),
 * whose edges later presses move one at a time. Normalise keeps the corners ordered for
 * HitTestEdges and Save. The bitmap stays selected in frozenDc_ for Paint, except while Save reads
 * it. Setting ModalResult ends the capture.
 */
#include "shell/dialogs/capture_dlg.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/drawing/antialias_helper.h"
#include "foundation/windows/place_control.h"
#include "platform/win/shell/save_folders.h"
#include "shell/dialogs/capture_file.h"
#include "shell/dialogs/modal_showing.h"
#include "shell/dialogs/shell_box.h"

namespace {

constexpr int kPanelWidth = 300;
constexpr int kPanelHeight = 96;
// The types offered, in order.
constexpr char kPictureFilter[] =
    "PNG(*.PNG) 推荐选用的格式\0*.png\0JPG(*.JPG)\0*.jpg\0位图(*.BMP)\0*.bmp\0GIF(*.GIF)\0*.gif\0";
constexpr int kSavePathSize = MAX_PATH;

}  // namespace

TCaptureDlg::TCaptureDlg(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsNone);
  SetBorderIcons(0);
  screenWidth_ = GetSystemMetrics(SM_CXSCREEN);
  screenHeight_ = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  frozenDc_ = CreateCompatibleDC(screen);
  // Made from the screen's device context: a new memory context holds a monochrome bitmap, and a
  // bitmap compatible with that would have no colours.
  frozen_ = CreateCompatibleBitmap(screen, screenWidth_, screenHeight_);
  frozenOld_ = SelectObject(frozenDc_, frozen_);
  // Copied before this window is shown, so the dialog and its panel are not in the picture.
  BitBlt(frozenDc_, 0, 0, screenWidth_, screenHeight_, screen, 0, 0, SRCCOPY);
  ReleaseDC(nullptr, screen);
  // With no border and the origin at 0, 0, mouse positions are also positions in the frozen bitmap
  // and need no conversion.
  SetBounds(0, 0, screenWidth_, screenHeight_);
  SetCursor(crCross);

  statPanel = PlaceControl<TPanel>(this, this, 0, 0, kPanelWidth, kPanelHeight);
  statPanel->SetColor(clHighlight);
  statPanel->Font()->SetName("宋体");
  statPanel->Font()->SetHeight(-12);
  statPanel->Font()->SetColor(clWhite);
  auto line = [this](int top, const char* text) {
    auto* label = PlaceControl<TLabel>(this, statPanel, 8, top, kPanelWidth - 16, 28);
    label->SetWordWrap(true);
    label->SetCaption(text);
    return label;
  };
  line(6, "按下鼠标左键并移动，可选择截图范围。");
  line(24, "截图框出现后，拖动边框可调整其大小。双击鼠标左键保存图片，按下 “ESC”键或鼠标右键放弃。");
  line(60, "当前鼠标位置：X=");
  // The labels for the position share one line. Each is created at the full width, then moved
  // right and narrowed so that they stand side by side.
  pX = line(60, "0");
  pX->SetLeft(110);
  pX->SetWidth(40);
  auto* yCaption = line(60, "Y=");
  yCaption->SetLeft(160);
  yCaption->SetWidth(20);
  pY = line(60, "0");
  pY->SetLeft(180);
  pY->SetWidth(40);
  PlacePanel(0);

  btnOK = PlaceControl<TButton>(this, this, 0, 0, 10, 10);
  btnOK->SetCaption("OK");
  btnOK->ModalResult = mrOk;
  btnOK->SetVisible(false);
  btnCancel = PlaceControl<TButton>(this, this, 0, 0, 10, 10);
  btnCancel->SetCaption("Cancel");
  btnCancel->ModalResult = mrCancel;
  btnCancel->SetVisible(false);

  OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) { FormMouseDown(button, x, y); };
  OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) { FormMouseMove(shift, x, y); };
  OnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
    // Only the left button draws, so the release of another one must not finish a frame.
    if (button == mbLeft) FormMouseUp(x, y);
  };
  OnDblClick = [this](TObject*) { FormDblClick(); };
  OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key == VK_ESCAPE) ModalResult = mrCancel;
  };
  Created();
}

TCaptureDlg::~TCaptureDlg() {
  // The bitmap has to leave the device context before it can be deleted, and the context goes
  // last.
  SelectObject(frozenDc_, frozenOld_);
  DeleteObject(frozen_);
  DeleteDC(frozenDc_);
}

void TCaptureDlg::WndProc(TMessage& message) {
  if (message.Msg == WM_ERASEBKGND) {
    message.Result = 1;  // the paint covers everything
    return;
  }
  TForm::WndProc(message);
}

void TCaptureDlg::Paint() {
  HDC dc = Canvas()->Handle();
  // The frozen picture goes down first and wipes out earlier outlines, so each paint draws just
  // the current one.
  BitBlt(dc, 0, 0, screenWidth_, screenHeight_, frozenDc_, 0, 0, SRCCOPY);
  TCanvas* canvas = Canvas();
  // A clear brush keeps Rectangle from filling the area inside the outline.
  canvas->Brush()->SetStyle(bsClear);
  if (frameState_) {
    canvas->Pen()->SetMode(pmCopy);
    canvas->Pen()->SetColor(clWhite);
    canvas->Pen()->SetWidth(2);
    canvas->Rectangle(x0_, y0_, x1_ + 1, y1_ + 1);
  } else if (pressed_) {
    // A black pen in this mode inverts the pixels below it, so the line shows on light and dark
    // parts alike.
    canvas->Pen()->SetMode(pmNotXor);
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetWidth(1);
    // The corners are sorted here because the first drag may run in any direction. Rectangle
    // leaves out its right and bottom edge, hence the added 1.
    canvas->Rectangle(std::min(x0_, dragX_), std::min(y0_, dragY_), std::max(x0_, dragX_) + 1,
                      std::max(y0_, dragY_) + 1);
  }
  canvas->Pen()->SetMode(pmCopy);
  canvas->Brush()->SetStyle(bsSolid);
}

void TCaptureDlg::PlacePanel(int corner) {
  panelCorner_ = corner;
  if (corner == 0) {
    statPanel->SetBounds(0, 0, kPanelWidth, kPanelHeight);
  } else {
    statPanel->SetBounds(screenWidth_ - kPanelWidth, screenHeight_ - kPanelHeight, kPanelWidth, kPanelHeight);
  }
}

void TCaptureDlg::FormMouseDown(TMouseButton button, int x, int y) {
  if (button == mbRight) {
    ModalResult = mrCancel;
    return;
  }
  if (button != mbLeft) return;
  pressed_ = true;
  if (!frameState_) {
    // The moving corner starts on the fixed one, so the outline is a single point until the mouse
    // moves.
    x0_ = dragX_ = x;
    y0_ = dragY_ = y;
    return;
  }
  // The edge under the press is the one the drag moves, however far the
  // pointer then travels; a press away from every edge moves none.
  edge_ = HitTestEdges(x, y);
}

// Returns 0 for the top edge, 1 for the bottom, 2 for the left, 3 for the right and -1 for none,
// and sets the cursor to match. The corners must be in order. A point has to lie strictly between
// the two sides an edge joins, and where two edges are in reach the earlier test wins, so near a
// corner the top or bottom is taken.
int TCaptureDlg::HitTestEdges(int x, int y) {
  const bool acrossInside = x > x0_ && x < x1_, downInside = y > y0_ && y < y1_;
  auto near = [](int a, int b) { return a - b <= kEdgeTolerance && b - a <= kEdgeTolerance; };
  int edge = -1;
  if (acrossInside && near(y, y0_)) {
    edge = 0;
  } else if (acrossInside && near(y, y1_)) {
    edge = 1;
  } else if (downInside && near(x, x0_)) {
    edge = 2;
  } else if (downInside && near(x, x1_)) {
    edge = 3;
  }
  if (edge >= 0) {
    SetCursor(edge < 2 ? crSizeNS : crSizeWE);
  } else {
    SetCursor(acrossInside && downInside ? crSizeAll : crCross);
  }
  return edge;
}

void TCaptureDlg::FormMouseMove(TShiftState shift, int x, int y) {
  const int halfX = screenWidth_ / 2, halfY = screenHeight_ / 2;
  // The panel gives way only when the pointer enters the screen quarter it lies in. In the other
  // two quarters it stays put, so it does not jump back and forth at the middle.
  if (panelCorner_ == 0 && x < halfX && y < halfY) {
    PlacePanel(1);
  } else if (panelCorner_ == 1 && x >= halfX && y >= halfY) {
    PlacePanel(0);
  }
  char text[16];
  std::snprintf(text, sizeof text, "%d", x);
  pX->SetCaption(text);
  std::snprintf(text, sizeof text, "%d", y);
  pY->SetCaption(text);
  const bool dragging = (shift & ssLeft) && pressed_;
  // While the button is held the cursor keeps the shape of the press.
  if (frameState_ && !dragging) HitTestEdges(x, y);
  if (!dragging) return;
  // The press was away from every edge, so this drag changes nothing.
  if (frameState_ && edge_ < 0) return;
  // Must be taken before the coordinates change, or the old lines would be left on the screen.
  const RECT before = ShownOutline();
  if (!frameState_) {
    dragX_ = x;
    dragY_ = y;
  } else {
    // The previous move may have carried the edge past the opposite one. Sorting first makes edge_
    // name the side now under the pointer before its coordinate is set.
    Normalise();
    if (edge_ == 0) y0_ = y;
    if (edge_ == 1) y1_ = y;
    if (edge_ == 2) x0_ = x;
    if (edge_ == 3) x1_ = x;
  }
  // Only the lines that went and came are painted again, not the screen.
  InvalidateOutline(before);
  InvalidateOutline(ShownOutline());
  // Paints at once, so the outline keeps up with the pointer while further mouse messages arrive.
  Update();
}

RECT TCaptureDlg::ShownOutline() const {
  // A finished frame ends at x1_, y1_, a first drag at dragX_, dragY_. The result is sorted even
  // while the frame's own corners are crossed, as the bands built from it need.
  const int x = frameState_ ? x1_ : dragX_, y = frameState_ ? y1_ : dragY_;
  return RECT{std::min(x0_, x), std::min(y0_, y), std::max(x0_, x), std::max(y0_, y)};
}

void TCaptureDlg::InvalidateOutline(const RECT& r) {
  // The pen's reach around each line, with a pixel to spare.
  constexpr int kReach = 3;
  // One thin band for each side: top, bottom, left and right. The inside of the frame is left out,
  // which keeps a large frame cheap to drag.
  const RECT bands[] = {{r.left - kReach, r.top - kReach, r.right + kReach, r.top + kReach},
                        {r.left - kReach, r.bottom - kReach, r.right + kReach, r.bottom + kReach},
                        {r.left - kReach, r.top - kReach, r.left + kReach, r.bottom + kReach},
                        {r.right - kReach, r.top - kReach, r.right + kReach, r.bottom + kReach}};
  for (const RECT& band : bands) InvalidateRect(Handle(), &band, FALSE);
}

void TCaptureDlg::FormMouseUp(int x, int y) {
  SetCursor(crCross);
  if (!pressed_) return;
  pressed_ = false;
  // Cleared before Normalise, which then only sorts the corners. For an existing frame the last
  // move has already placed the edge.
  edge_ = -1;
  if (!frameState_) {
    if (x == x0_ && y == y0_) return;  // a click draws no frame
    x1_ = x;
    y1_ = y;
    frameState_ = 1;
  }
  Normalise();
  Repaint();
}

void TCaptureDlg::Normalise() {
  // An edge dragged across the opposite one becomes that side: the drag goes
  // on moving the line under the pointer.
  if (x1_ < x0_) {
    std::swap(x0_, x1_);
    // Swaps 2 and 3. With x0_ at 100 and x1_ at 200, dragging the left edge to 250 leaves 250 and
    // 200; the next move sorts them to 200 and 250, edge_ becomes 3, and the pointer goes on
    // moving the line at 250.
    if (edge_ == 2 || edge_ == 3) edge_ = 5 - edge_;
  }
  if (y1_ < y0_) {
    std::swap(y0_, y1_);
    // Swaps 0 and 1, the same exchange for the top and bottom.
    if (edge_ == 0 || edge_ == 1) edge_ = 1 - edge_;
  }
}

void TCaptureDlg::FormDblClick() {
  // Drops the press, so a move arriving later does not drag an edge.
  pressed_ = false;
  // The first double-click hides the hint panel for the rest of the capture. Without a frame that
  // is all it does.
  if (statPanel->Visible()) {
    statPanel->SetVisible(false);
    Repaint();
  }
  if (frameState_) Save();
}

void TCaptureDlg::Save() {
  // The picture is what lies inside the frame lines.
  const RECT area{x0_ + 1, y0_ + 1, x1_, y1_};
  // The right and bottom of area are exclusive: sides at 10 and 20 keep columns 11 to 19. Sides at
  // 10 and 11 leave nothing, and the capture simply stays open.
  if (area.right <= area.left || area.bottom <= area.top) return;
  // GDI functions that read bitmap bits, such as GetDIBits, need the bitmap out of any device
  // context. It goes back before a message box can appear, since Paint copies from frozenDc_.
  SelectObject(frozenDc_, frozenOld_);
  const std::vector<BYTE> file = CaptureBitmapFile(frozen_, area);
  frozenOld_ = SelectObject(frozenDc_, frozen_);
  if (file.empty()) {
    ShellBox("内存不足，无法保存图片。  ", "错误", MB_OK | MB_ICONERROR);
    return;
  }
  LoadAntialiasHelper();
  // Lives outside the loop, so after a refused name the dialog opens again with the name already
  // entered.
  char chosen[kSavePathSize] = "";
  // The extra bytes leave room for an extension added to a name of full length.
  char path[kSavePathSize + 8];
  PictureType type;
  // The pictures folder, or where the last picture of this run went.
  char folder[MAX_PATH] = "";
  if (!GetSaveFolderA(kSavePictures, folder)) std::strcpy(folder, ".\\");
  for (;;) {
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Handle();
    dialog.lpstrFilter = kPictureFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = chosen;
    dialog.nMaxFile = sizeof chosen;
    dialog.lpstrInitialDir = folder;
    dialog.lpstrTitle = "保存图片";
    dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_ENABLESIZING;
    // Cancelling keeps the frame and the window, so the user can adjust the frame and double-click
    // again.
    if (!GetSaveFileNameA(&dialog)) return;
    // The dialog counts filters from 1 and the types count from 0, so the order in kPictureFilter
    // must match PictureType. An index out of range falls back to the first type.
    const int index = dialog.nFilterIndex >= 1 && dialog.nFilterIndex <= kPictureTypes ? dialog.nFilterIndex - 1 : 0;
    type = static_cast<PictureType>(index);
    if (!WithPictureExtension(chosen, type, path, sizeof path)) continue;
    // Tested on the path with its final extension, which the file dialog has not seen; that is why
    // the overwrite question is asked here and not through a dialog flag.
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) break;
    char question[kSavePathSize + 64];
    std::snprintf(question, sizeof question, "文件 %s 已存在，覆盖吗？  ", path);
    if (ShellBox(question, "确认", MB_YESNO | MB_ICONQUESTION) == IDYES) break;
  }
  switch (WritePicture(file, type, path)) {
    case PictureWrite::kWritten:
      // Only a successful write changes the folder offered next time.
      RememberSaveFolderA(kSavePictures, path);
      break;
    case PictureWrite::kCannotWrite:
      ShellBox("无法写入文件，保存图片失败。  ", "提示", MB_OK | MB_ICONWARNING);
      break;
    case PictureWrite::kConversionFailed:
      ShellBox("保存图片失败。  ", "提示", MB_OK | MB_ICONWARNING);
      break;
  }
  // Reached after a failed write too: once the message is closed the capture ends with mrOk, and
  // another try needs a new capture.
  frameState_ = 0;
  ModalResult = mrOk;
}

void RunScreenCapture() {
  TCaptureDlg dialog(nullptr);
  ShowModalFlagged(dialog);
}
