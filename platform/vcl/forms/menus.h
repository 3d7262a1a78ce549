// Menus of forms: TMenuItem trees under a TMainMenu (the form's menu bar,
// TForm::SetMenu) or a TPopupMenu (shown with Popup, or by a right click on a
// control whose PopupMenu it is).
//
// An item's caption is GBK with "&" before the mnemonic letter and "\t"
// before the key text; "-" makes a separator. An item with items of its own
// opens them as a submenu; its OnClick runs as the submenu opens, so that it
// can rebuild or adjust them first. Choosing an item runs its OnClick (or its
// Action's OnExecute) from the message loop once the menu has closed.
#pragma once

#include <vector>

#include "platform/vcl/core/component.h"

class TAction;
class TMenu;

// Posted to a form whose menu bar is to be built again.
constexpr UINT CM_MENUCHANGED = 0xB00E;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  // Frees its items and leaves its parent.
  ~TMenuItem() override;

  AnsiString Caption() const { return caption_; }
  // A caption in the menus' own notation ("&" mnemonic, "\t" key text, "-" a
  // separator), for the program's own items.
  void SetCaption(const AnsiString& caption);
  // A caption that is shown as it is, for items named by the user (groups,
  // indicators, blocks, pages, schemes, servers): never a separator, "&" an
  // ampersand, a tab a blank. Caption() gives the text back unchanged.
  void SetTextCaption(const AnsiString& text);
  bool IsLine() const { return !textCaption_ && caption_ == "-"; }
  // The caption as the menu shows it, in the menus' notation.
  AnsiString ShownCaption() const;
  bool Checked() const { return checked_; }
  // Checking a radio item unchecks the radio items of its GroupIndex beside it.
  void SetChecked(bool checked);
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool radio);
  BYTE GroupIndex = 0;
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Shown in bold; the item a double click would choose.
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  // Caption, Enabled, Checked and Visible follow the action; a click runs its
  // OnExecute when the item has no OnClick of its own.
  TAction* Action() const { return action_; }
  void SetAction(TAction* action);

  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 0..Count()-1.
  TMenuItem* Items(int index) const;
  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const;
  int IndexOf(const TMenuItem* item) const;
  // Add and Insert take an item from its old parent; Delete takes it out
  // without freeing it; Clear frees them all.
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Delete(int index);
  void Remove(TMenuItem* item);
  void Clear();

  // The command id of WM_COMMAND for this item, unique in the program.
  UINT Command() const { return command_; }
  // As a user's choice: OnClick, else the action's OnExecute; nothing when disabled.
  virtual void Click();
  TNotifyEvent OnClick;

  // The item with that command id or submenu handle, or null.
  static TMenuItem* FindByCommand(UINT command);
  static TMenuItem* FindByHandle(HMENU submenu);

  // Appends the visible items to `menu` (submenus made as needed).
  void AppendItemsTo(HMENU menu);
  // WM_COMMAND of a menu item runs its Click; WM_INITMENUPOPUP of an item's
  // submenu runs its OnClick and then makes the submenu's items again from
  // the items as they are now. False for other messages.
  static bool DispatchMenuMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // Destroys a menu made by AppendItemsTo and forgets its submenus.
  static void DestroyMenuTree(HMENU menu);

 private:
  friend class TMenu;
  friend class TAction;
  void Changed();
  void ActionChanged();
  TMenu* RootMenu() const;

  AnsiString caption_;
  bool textCaption_ = false;
  bool checked_ = false;
  bool radioItem_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  bool default_ = false;
  TAction* action_ = nullptr;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  // set on a menu's root item
  std::vector<TMenuItem*> items_;
  UINT command_ = 0;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;
  // The root item: the menu's items are its items.
  TMenuItem* Items() const { return items_; }
  // The item with that command id in this menu, or null.
  TMenuItem* FindItem(UINT command) const;

 protected:
  friend class TMenuItem;
  // An item of the menu changed; top: it is one of the root's own items.
  virtual void ItemsChanged(bool /*top*/) {}

 private:
  TMenuItem* items_;
};

class TForm;

// A form's menu bar. Changes to the top-level items show on the bar from the
// next message on.
class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* owner);
  ~TMainMenu() override;
  // Made for the form the menu is attached to (TForm::SetMenu).
  HMENU Handle() const { return bar_; }
  // The form shows the menu from now on and holds it as its Menu() (null: no
  // form); the same as form->SetMenu(this).
  void AttachTo(TForm* form);
  // Builds the bar again from the items.
  void Rebuild();

 protected:
  void ItemsChanged(bool top) override;

 private:
  TForm* form_ = nullptr;
  HMENU bar_ = nullptr;
  bool rebuildPosted_ = false;
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* owner);
  // Runs OnPopup, then shows the menu with its top-left corner at (x, y),
  // screen coordinates, until the user chooses or dismisses it. The chosen
  // item's OnClick runs after Popup returns, from the message loop.
  virtual void Popup(int x, int y);
  // A right click on a control whose PopupMenu this is pops it up by itself.
  bool AutoPopup = true;
  // The control whose context menu was asked for.
  TComponent* PopupComponent = nullptr;
  TNotifyEvent OnPopup;
};
