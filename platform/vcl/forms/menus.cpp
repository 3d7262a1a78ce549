/*
 * Keeps trees of menu items and builds native menus from them when they are to be shown. Two
 * program-wide maps lead from Windows back to the items: by command id, held for an item's whole
 * life, and by submenu handle. DispatchMenuMessage uses them to turn a choice into Click and to
 * refill a submenu as it opens. Changes climb to the root's menu: a main menu answers a top-level
 * one by posting a request for Rebuild to its form, while a popup menu builds its native menu
 * afresh at each Popup.
 */
#include "platform/vcl/forms/menus.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/vcl/core/actions.h"
#include "platform/vcl/forms/form.h"
#include "platform/vcl/core/qt_bridge.h"

namespace {

constexpr UINT kFirstCommand = 1;
// WM_COMMAND carries the id in the low word of wParam, so ids must fit 16 bits.
constexpr UINT kLastCommand = 0xFFFF;

std::unordered_map<UINT, TMenuItem*>& Commands() {
  // Never freed, so that items destroyed late, during static destruction, still find the map.
  static auto* commands = new std::unordered_map<UINT, TMenuItem*>;
  return *commands;
}

std::unordered_map<HMENU, TMenuItem*>& Submenus() {
  static auto* submenus = new std::unordered_map<HMENU, TMenuItem*>;
  return *submenus;
}

// Command ids are handed out in turn and skip those in use; 0 when all are.
UINT NewCommand(TMenuItem* item) {
  // Starting at the last id makes the first one handed out 1. As the search goes on from the id
  // given last, a freed id is not reused until the count comes round again.
  static UINT previous = kLastCommand;
  auto& commands = Commands();
  // Without this the loop below would never end once all 65535 ids are taken.
  if (commands.size() >= kLastCommand - kFirstCommand + 1) return 0;
  UINT id = previous;
  do {
    id = id >= kLastCommand ? kFirstCommand : id + 1;
  } while (commands.count(id));
  previous = id;
  commands[id] = item;
  return id;
}

// Follows the native menu, not the items, which may have changed since it was built. It must run
// while the menus still exist, and leaves the entry of `menu` itself alone.
void ForgetSubmenus(HMENU menu) {
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i)
    if (HMENU sub = GetSubMenu(menu, i)) {
      ForgetSubmenus(sub);
      Submenus().erase(sub);
    }
}

// DeleteMenu destroys an entry's submenu too, so the handles leave the map first: Windows may give
// the same value to a later menu.
void ClearMenu(HMENU menu) {
  ForgetSubmenus(menu);
  while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
}

// The window that hears from popup menus: their commands and opening submenus.
HWND PopupListWindow() {
  static HWND window = nullptr;
  // Made at first use, and again if the window has since been destroyed; the class is registered
  // once.
  if (IsWindow(window)) return window;
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (TMenuItem::DispatchMenuMessage(msg, wParam, lParam)) return 0;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    };
    wc.lpszClassName = "KxPopupList";
    registered = RegisterClassA(&wc) != 0;
  }
  window = CreateWindowExA(WS_EX_TOOLWINDOW, "KxPopupList", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                           nullptr);
  return window;
}

}  // namespace

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) { command_ = NewCommand(this); }

// Each child's destructor takes it out of items_ through its parent_, which is what ends the loop
// here and in Clear.
TMenuItem::~TMenuItem() {
  if (action_) action_->RemoveClient(this);
  while (!items_.empty()) delete items_.back();
  if (parent_) parent_->Remove(this);
  Commands().erase(command_);
  // An item can have several handles at once, since Rebuild fills a new bar before it destroys the
  // old one; hence the search by item.
  std::erase_if(Submenus(), [this](const auto& entry) { return entry.second == this; });
}

TMenuItem* TMenuItem::Items(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)] : nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

TMenu* TMenuItem::RootMenu() const {
  const TMenuItem* root = this;
  while (root->parent_) root = root->parent_;
  return root->menu_;
}

void TMenuItem::Changed() {
  // True for an item directly under the root: its parent has no parent.
  if (TMenu* menu = RootMenu()) menu->ItemsChanged(parent_ && !parent_->parent_);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item == this) return;
  // Taking in an ancestor would close a ring, and RootMenu would climb it forever.
  for (TMenuItem* p = parent_; p; p = p->parent_)
    if (p == item) return;  // an item cannot hold its own parent
  if (item->parent_) item->parent_->Remove(item);
  // Clamped only after the item has left its old parent, which may be this one. Moving the first
  // of 3 items to index 3 leaves 2, so the index becomes 2, the new end.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  // Here `this` is the container, so the change is at the top when it has no parent itself.
  if (TMenu* menu = RootMenu()) menu->ItemsChanged(!parent_);
}

void TMenuItem::Delete(int index) {
  TMenuItem* item = Items(index);
  if (!item) return;
  items_.erase(items_.begin() + index);
  item->parent_ = nullptr;
  if (TMenu* menu = RootMenu()) menu->ItemsChanged(!parent_);
}

// For an item that is not here IndexOf gives -1, and Delete then does nothing.
void TMenuItem::Remove(TMenuItem* item) { Delete(IndexOf(item)); }

void TMenuItem::Clear() {
  while (!items_.empty()) delete items_.back();
}

void TMenuItem::SetCaption(const AnsiString& caption) {
  caption_ = caption;
  textCaption_ = false;
  Changed();
}

void TMenuItem::SetTextCaption(const AnsiString& text) {
  caption_ = text;
  textCaption_ = true;
  Changed();
}

AnsiString TMenuItem::ShownCaption() const {
  // Only text captions are rewritten: "R&D" becomes "R&&D", which the menu draws as "R&D".
  if (!textCaption_) return caption_;
  // Byte by byte is safe: "&" and a tab are never the second byte of a
  // double-byte character.
  std::string shown;
  for (const char c : std::string_view(caption_.c_str(), static_cast<size_t>(caption_.Length()))) {
    if (c == '&') shown += "&&";
    else shown += c == '\t' ? ' ' : c;
  }
  return AnsiString(shown.c_str());
}

void TMenuItem::SetChecked(bool checked) {
  checked_ = checked;
  if (checked && radioItem_ && parent_) {
    // The fields are written directly, so the single Changed below covers the whole group.
    for (TMenuItem* sibling : parent_->items_)
      if (sibling != this && sibling->radioItem_ && sibling->GroupIndex == GroupIndex) sibling->checked_ = false;
  }
  Changed();
}

void TMenuItem::SetRadioItem(bool radio) {
  radioItem_ = radio;
  Changed();
}

void TMenuItem::SetVisible(bool visible) {
  visible_ = visible;
  Changed();
}

void TMenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed();
}

void TMenuItem::SetDefault(bool isDefault) {
  default_ = isDefault;
  Changed();
}

void TMenuItem::SetAction(TAction* action) {
  // The old action lets go of the item before the new one takes it on. With null the item keeps
  // the caption and state it copied last.
  if (action_) action_->RemoveClient(this);
  action_ = action;
  if (action_) {
    action_->AddClient(this);
    ActionChanged();
  }
}

void TMenuItem::ActionChanged() {
  if (!action_) return;
  // An action without a caption leaves the item's own. One that has a caption brings the menus'
  // notation, so the text flag is cleared.
  if (!action_->Caption().IsEmpty()) {
    caption_ = action_->Caption();
    textCaption_ = false;
  }
  enabled_ = action_->Enabled();
  checked_ = action_->Checked();
  visible_ = action_->Visible();
  Changed();
}

void TMenuItem::Click() {
  if (!enabled_) return;
  platform::vcl::RunHandler(this, [this] {
    if (OnClick) {
      OnClick(this);
    } else if (action_) {
      action_->Execute();
    }
  });
}

TMenuItem* TMenuItem::FindByCommand(UINT command) {
  auto it = Commands().find(command);
  return it == Commands().end() ? nullptr : it->second;
}

TMenuItem* TMenuItem::FindByHandle(HMENU submenu) {
  auto it = Submenus().find(submenu);
  return it == Submenus().end() ? nullptr : it->second;
}

void TMenuItem::AppendItemsTo(HMENU menu) {
  for (TMenuItem* item : items_) {
    if (!item->visible_) continue;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    if (item->IsLine()) {
      info.fMask = MIIM_FTYPE;
      info.fType = MFT_SEPARATOR;
      // TRUE makes the second argument a position; the present count as position appends.
      InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
      continue;
    }
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING | MIIM_DATA;
    info.fType = item->radioItem_ ? MFT_RADIOCHECK : MFT_STRING;
    info.fState = (item->checked_ ? MFS_CHECKED : 0) | (item->enabled_ ? 0 : MFS_GRAYED) |
                  (item->default_ ? MFS_DEFAULT : 0);
    info.wID = item->command_;
    info.dwItemData = static_cast<ULONG_PTR>(item->Tag);
    // Held in a local because the text must live until InsertMenuItemA has copied it.
    AnsiString caption = item->ShownCaption();
    info.dwTypeData = const_cast<char*>(caption.c_str());
    if (item->Count() > 0) {
      HMENU sub = CreatePopupMenu();
      Submenus()[sub] = item;
      item->AppendItemsTo(sub);
      info.fMask |= MIIM_SUBMENU;
      info.hSubMenu = sub;
    }
    InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
  }
}

bool TMenuItem::DispatchMenuMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // A control puts its window handle in lParam and an accelerator puts 1 in the high word, so only
  // menu choices pass.
  if (msg == WM_COMMAND && lParam == 0 && HIWORD(wParam) == 0) {
    TMenuItem* item = FindByCommand(LOWORD(wParam));
    if (!item) return false;
    item->Click();
    return true;
  }
  if (msg == WM_INITMENUPOPUP) {
    auto handle = reinterpret_cast<HMENU>(wParam);
    TMenuItem* item = FindByHandle(handle);
    if (!item) return false;
    platform::vcl::RunHandler(item, [item] {
      if (item->OnClick) item->OnClick(item);
    });
    // The handler may have freed the item, whose destructor drops its handles from the map, so it
    // is looked up again and not used directly.
    if ((item = FindByHandle(handle))) {
      ClearMenu(handle);
      item->AppendItemsTo(handle);
    }
    return true;
  }
  return false;
}

void TMenuItem::DestroyMenuTree(HMENU menu) {
  ForgetSubmenus(menu);
  Submenus().erase(menu);
  DestroyMenu(menu);
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) { items_->menu_ = this; }

// By now the object is a plain TMenu, so the notices sent as the items go reach the empty
// ItemsChanged, not TMainMenu's.
TMenu::~TMenu() { delete items_; }

TMenuItem* TMenu::FindItem(UINT command) const {
  TMenuItem* item = TMenuItem::FindByCommand(command);
  return item && item->RootMenu() == this ? item : nullptr;
}

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

TMainMenu::~TMainMenu() {
  if (form_ && form_->Menu() == this) form_->SetMenu(nullptr);
  if (bar_) TMenuItem::DestroyMenuTree(bar_);
}

// The form holds the menu it shows, however the menu was attached, and lets it
// go as it is destroyed; the menu never outlives its hold on a form.
void TMainMenu::AttachTo(TForm* form) {
  // The second entry finds that the form already holds this menu and falls through to store it,
  // which ends the recursion.
  if (form && form->Menu() != this) return form->SetMenu(this);  // comes back here
  if (!form && form_ && form_->Menu() == this) return form_->SetMenu(nullptr);  // comes back here
  // On a move between forms the old form lets go first; its call back here clears form_ before the
  // new one is stored.
  if (form_ && form_ != form && form_->Menu() == this) form_->SetMenu(nullptr);
  form_ = form;
  Rebuild();
}

void TMainMenu::Rebuild() {
  rebuildPosted_ = false;
  // The old bar is destroyed last, after the window has been given the new one, because ::SetMenu
  // does not destroy the menu it replaces.
  HMENU old = bar_;
  bar_ = nullptr;
  if (form_ && form_->HandleAllocated()) {
    bar_ = CreateMenu();
    Items()->AppendItemsTo(bar_);
    ::SetMenu(form_->Handle(), bar_);
  }
  if (old) TMenuItem::DestroyMenuTree(old);
}

void TMainMenu::ItemsChanged(bool top) {
  // Deeper items are made again as their submenu opens.
  if (!top || !form_ || !form_->HandleAllocated() || rebuildPosted_) return;
  // Ten changes in a row post one message: the flag holds back the rest until Rebuild clears it.
  // If posting fails it stays false, and the next change tries again.
  rebuildPosted_ = PostMessageA(form_->Handle(), CM_MENUCHANGED, 0, 0) != FALSE;
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

void TPopupMenu::Popup(int x, int y) {
  // Runs before the native menu is built, so items changed by the handler show at once.
  if (OnPopup) platform::vcl::RunHandler(this, [this] { OnPopup(this); });
  HWND owner = PopupListWindow();
  HMENU menu = CreatePopupMenu();
  Items()->AppendItemsTo(menu);
  if (GetMenuItemCount(menu) > 0) TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
  // The choice arrives later as a WM_COMMAND and is found by its id, so the native menu can go
  // already.
  TMenuItem::DestroyMenuTree(menu);
}
