// TWinControl: a control with a window of platform's window system. The
// window (Handle) is made when first needed, with the windows of its child
// controls; PostMessage(Handle, ...) reaches the control's WndProc.
//
// Keys go to the focus control. Tab, Enter, Esc and the arrow keys that the
// control does not keep go to its form as dialog keys first; what the form
// does not take goes to the form's OnKeyDown/OnKeyPress/OnKeyUp when
// KeyPreview is set, then to the control's. An exception that escapes a
// handler goes to Application->HandleException.
#pragma once

#include <vector>

#include "platform/vcl/controls/control.h"

class TCanvas;

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  // Frees the owned components and the child controls, then the window.
  ~TWinControl() override;

  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  void HandleNeeded() { Handle(); }
  void DestroyHandle();

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  // Null outside 0..ControlCount()-1.
  TControl* Controls(int index) const;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // The topmost visible control without a window of its own at p (client coordinates).
  TControl* GraphicControlAt(TPoint p) const;

  bool Focused() const;
  // Visible and enabled up to its form.
  virtual bool CanFocus() const;
  virtual void SetFocus();
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop = false;
  // The next control in tab order after current (wrapping), among this
  // control's descendants; focuses it. checkTabStop skips controls without TabStop.
  void SelectNext(TWinControl* current, bool forward, bool checkTabStop);
  TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  void Invalidate() override;
  void Update() override;
  void BringToFront() override;
  void SendToBack() override;
  void Dispatch(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;

  // What the form's Enter and Esc look for; buttons override.
  virtual bool IsPushButton() const { return false; }
  virtual bool IsDefaultButton() const { return false; }
  virtual bool IsCancelButton() const { return false; }

  // Lays out the aligned children in the client area.
  void AlignControls();

  // The control whose window this is, or null.
  static TWinControl* FromHandle(HWND hwnd);

 protected:
  void StoreText(const AnsiString& text) override;
  void BoundsChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;

  // Window styles of the window to make.
  virtual void CreateParams(DWORD* style, DWORD* exStyle);
  // After the window is made / before it goes.
  virtual void CreateWnd() {}
  virtual void DestroyWnd() {}
  // Where the window goes when made: parent client coordinates for a child, screen for a form.
  virtual TRect WindowBounds() const;
  // The window the control's window is made in: its parent's, or none.
  virtual HWND ParentWindowHandle() { return Parent() ? Parent()->Handle() : nullptr; }
  // WM_PAINT fills the window with Color, calls this, then paints the
  // children without windows.
  virtual void PaintWindow(HDC) {}
  // Dialog keys (VK_TAB, VK_RETURN, VK_ESCAPE, arrows) the control uses itself.
  // A control's answer to WM_GETDLGCODE (DLGC_WANTARROWS, DLGC_WANTTAB,
  // DLGC_WANTALLKEYS) keeps such keys too.
  virtual bool WantsKey(WORD) const { return false; }
  // The keys, after the form's KeyPreview; the defaults run OnKeyDown,
  // OnKeyUp and OnKeyPress. Setting key to 0 ends the key's handling.
  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void KeyUp(WORD& key, TShiftState shift);
  virtual void KeyPress(char& key);
  // A dialog key the form handles (the form overrides).
  virtual bool DialogKey(WORD, TShiftState) { return false; }
  // Called when the window's client size changed.
  virtual void ClientResized() {}

 private:
  friend LRESULT CALLBACK ControlWindowProc(HWND, UINT, WPARAM, LPARAM);
  void CreateHandle();
  void HandleKeyDown(TMessage& message);
  void HandleKeyUp(TMessage& message);
  void HandleChar(TMessage& message);
  bool KeepsDialogKey(WORD key);
  bool RouteToGraphicControl(TMessage& message);
  void Paint(TMessage& message);
  void TabList(std::vector<TWinControl*>* out) const;

  HWND handle_ = nullptr;
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabOrder_;
  TControl* mouseControl_ = nullptr;  // the graphic child that saw the button go down
  bool syncingBounds_ = false;
  bool aligning_ = false;
};

// TCustomControl and TGraphicControl draw themselves in Paint on Canvas, with
// and without a window of their own.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;
  TCanvas* Canvas() { return canvas_.get(); }
  TNotifyEvent OnPaint;

 protected:
  virtual void Paint();
  void PaintWindow(HDC dc) override;

 private:
  std::unique_ptr<TCanvas> canvas_;
};

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;
  TCanvas* Canvas() { return canvas_.get(); }
  // Called by the parent's WM_PAINT with a DC whose origin is the control's corner.
  void PaintOn(HDC dc);

 protected:
  virtual void Paint() {}

 private:
  std::unique_ptr<TCanvas> canvas_;
};

// Releases the DCs that canvases took outside painting, so that what was
// drawn shows. The message loop calls it after each message.
void FreeDeviceContexts();
