// TForm: a top-level window whose components are built in code by the form
// class's constructor. Width and Height include a frame of the size the
// border style gives, as on the desktop the forms were laid out for; the
// window itself is the client area.
//
// An fsMDIForm frame has a client window (ClientHandle) that fills the client
// area its aligned controls leave; fsMDIChild forms are child windows of the
// main form's client window, without a frame; a maximised one fills it. The
// frame keeps one of them active: it gets WM_MDIACTIVATE and OnActivate, the
// one before it OnDeactivate.
//
// ShowModal runs a message loop until ModalResult is set (by a button with a
// ModalResult, by Close, or by the form's own code); then OnCloseQuery and
// OnClose decide, and the form is hidden and the result returned. Enter
// clicks the Default button (or the focused button), Esc the Cancel button,
// Tab moves along the tab order, the arrow keys among the controls of one
// parent (buttons, check boxes, radio buttons).
#pragma once

#include "platform/vcl/controls/wincontrol.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                 poMainFormCenter, poOwnerFormCenter };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrAbort = IDABORT, mrRetry = IDRETRY,
                       mrIgnore = IDIGNORE, mrYes = IDYES, mrNo = IDNO, mrAll = mrNo + 1;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TIcon;
class TMainMenu;

// Component messages a form handles: its activation and deactivation
// (OnActivate, OnDeactivate), sent as it becomes or stops being the active
// form or MDI child; others may post them to a form as well.
constexpr UINT CM_ACTIVATE = 0xB000;
constexpr UINT CM_DEACTIVATE = 0xB001;

class TForm : public TCustomControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle style);
  // Once the form's window is shown, the state the window is in, however it
  // got there (SetWindowState, the user, WM_SYSCOMMAND); else the one set.
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);
  // Applied each time the form is shown.
  TPosition Position = poDesigned;
  bool KeyPreview = false;
  // fsMDIForm: the window the MDI children lie in (made with the form's window).
  HWND ClientHandle();
  int MDIChildCount() const;
  TForm* MDIChildren(int index) const;
  TForm* ActiveMDIChild() const { return activeMDIChild_; }
  // child becomes the frame's active MDI child (null: none).
  void MDIActivate(TForm* child);
  // The MDI frame fsMDIChild forms live in: the main form, when it is an fsMDIForm.
  static TForm* MDIFrame();

  // The menu bar: a strip of the form's height above the client area.
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);

  TWinControl* ActiveControl() const { return activeControl_; }
  // Focuses control when the form is active, else when it next becomes active.
  void SetActiveControl(TWinControl* control);

  void Show() override;
  void Hide() override;
  // Throws EInvalidOperation for a form that is visible or already modal.
  virtual int ShowModal();
  // A modal form: sets ModalResult to mrCancel. Otherwise asks OnCloseQuery,
  // then OnClose decides: hide (caHide, the default), free (caFree) or stay (caNone).
  // A Close that comes while the form's Close runs (from the loop of a box
  // its handlers show) is dropped; so is every Close of the main form after
  // the one that ended the program.
  void Close();
  // Frees the form once the messages now waiting are handled.
  void Release();
  bool CloseQuery();
  bool Modal() const { return modal_; }
  TModalResult ModalResult = mrNone;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  // A form class calls this at the end of its constructor, once OnCreate is
  // set: OnCreate runs. A form shown without it runs OnCreate then.
  void Created();

  void Dispatch(TMessage& message) override;

  // Called by a control of the form as it takes the focus, and as it goes.
  void FocusChanged(TWinControl* control);
  void ControlDestroyed(TWinControl* control);

 protected:
  void CreateParams(DWORD* style, DWORD* exStyle) override;
  HWND ParentWindowHandle() override;
  void CreateWnd() override;
  TRect WindowBounds() const override;
  TRect FrameInsets() const override;
  void VisibleChanged() override;
  void BoundsChanged() override;
  void TextChanged() override;
  bool DialogKey(WORD key, TShiftState shift) override;

 private:
  void ApplyPosition();
  void ApplySizeLimits();
  void Activated(bool active);
  void CloseModal();
  bool sizeable() const { return borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin; }
  // Height of the menu bar strip (0 without a menu).
  int MenuStrip() const;
  // Maximised MDI children fill the client window.
  void FitMaximizedChildren();
  void MDIChildGone(TForm* child);
  friend class TMDIClient;

  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TFormStyle formStyle_ = fsNormal;
  TWindowState windowState_ = wsNormal;
  TWinControl* activeControl_ = nullptr;
  TMainMenu* menu_ = nullptr;
  void DetachMdiClient();
  TWinControl* mdiClient_ = nullptr;
  TForm* activeMDIChild_ = nullptr;
  bool modal_ = false;
  bool created_ = false;
  bool closing_ = false;  // Close is asking or shutting down
};
