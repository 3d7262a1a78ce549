// EMenuBar: the frame's own title-and-menu strip. The top-level items of a
// main menu are flat text buttons on a skinned background; an item's submenu
// is a popup menu made from the menu items when it opens; at the right lie
// a caption text and the frame's minimize, maximize/restore and close
// buttons; dragging the strip moves the frame.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/containers/earray.h"
#include "foundation/windows/ewnd.h"

class TMainMenu;
class TMenuItem;

class EMenuBar : public EWnd {
 public:
  // Loads the skin of ".\skin\default\"; a missing bitmap stays empty.
  explicit EMenuBar(TMainMenu* menu);
  ~EMenuBar() override;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // At most 63 bytes; a double-byte character the cut would split is left out.
  void SetCaption(const char* text);
  const char* Caption() const { return caption_; }
  void Layout();
  void OnSize(int width, int height);
  // Index among the shown rectangles, -1 for none.
  int HitTest(int x, int y) const;
  // Index among the main menu's top-level items, hidden ones counted; -1 for none.
  int ItemAtPoint(int x, int y) const;
  void Paint(HDC dc);

  // The keyboard route in (WM_SYSCOMMAND SC_KEYMENU to the frame): the bar
  // takes the keyboard with its first shown item hot, or opens the item whose
  // caption has `mnemonic`. Left and Right move, Enter, Down or Up open, Esc
  // or Alt gives the keyboard back. False when the bar has nothing to show.
  bool EnterByKeyboard(char mnemonic);
  bool KeyboardMode() const { return keyboard_; }

  // A popup's command ids number the items it shows, so the menus are not
  // made again while one is open, nor until its choice has run: true when
  // `rebuild` was kept for then (it runs once, after the choice, in the order
  // kept); false when no popup is open and the caller rebuilds now.
  bool HoldRebuild(std::function<void()> rebuild);

  int HotItem() const { return hot_; }
  int ShownItems() const { return shown_; }
  int RectCount() const { return rects_.GetCount(); }
  RECT ItemRect(int index) const { return rects_.GetData()[index]; }
  // How many times the kept background was drawn anew.
  int BackgroundDraws() const { return backgroundDraws_; }
  // The height the skin is drawn for: the left-top bitmap's; 0 without it.
  int SkinHeight() const;

 private:
  void OnMouseMove(int x, int y, WPARAM keys);
  void OnButtonDown(int x, int y);
  void OnDoubleClick(int x, int y);
  void OpenItem(int shown);
  void ReleaseRebuilds();
  bool KeyboardKey(UINT msg, WPARAM key);
  void LeaveKeyboard(bool giveBackFocus);
  void SetHot(int shown);
  void DrawBackground(int width, int height);
  HWND Frame() const;
  int ButtonWidth() const;
  int RightTopWidth() const;
  void CountShown(int width);

  HBITMAP leftTop_ = nullptr;
  HBITMAP rightTop_ = nullptr;
  HBITMAP minimize_ = nullptr;
  HBITMAP maximize_ = nullptr;
  HBITMAP restore_ = nullptr;
  HBITMAP close_ = nullptr;
  COLORREF menuText_ = 0;
  COLORREF hotBackground_ = 0;
  COLORREF border_ = 0;
  COLORREF captionColor_ = 0;
  char caption_[64] = {};
  char fontName_[32] = {};
  int fontSize_ = 0;
  char captionFontName_[32] = {};
  int captionFontSize_ = 0;
  unsigned captionStyle_ = 0;
  bool tracking_ = false;
  int dragX_ = 0;
  int dragY_ = 0;
  int hot_ = -1;
  bool keyboard_ = false;
  bool popupOpen_ = false;
  int holding_ = 0;  // popups open or whose choice is running
  std::vector<std::function<void()>> heldRebuilds_;
  // Cleared as the bar goes: a choice that ends the frame leaves no rebuild to run.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  HWND keyboardFocus_ = nullptr;  // where the keyboard goes back to
  int shown_ = 0;
  TMainMenu* menu_;
  EArray<RECT> rects_{32};

  HDC backDc_ = nullptr;
  HBITMAP back_ = nullptr;
  HGDIOBJ backOld_ = nullptr;
  int backWidth_ = 0;   // the kept bitmap's size
  int backHeight_ = 0;
  int drawnWidth_ = -1;  // the window size the background was drawn for
  int drawnHeight_ = -1;
  int backgroundDraws_ = 0;
};

// Appends the visible children of `item` to `popup`, each child after its own
// children (whose OnClick runs first, so they are fresh); ids count up from
// `firstId`. The next free id.
int BuildPopupFromMenuItem(HMENU popup, TMenuItem* item, int firstId);
// Runs the OnClick of the child numbered `id` as BuildPopupFromMenuItem
// numbers them from `firstId`; 0 when found.
int RunMenuItemById(TMenuItem* item, int id, int firstId);
