// TControl: anything with a place on a parent: bounds, alignment, visibility,
// text, colour, font and mouse events. Controls without a window of their own
// (TGraphicControl) get their messages through their parent, which passes on
// mouse messages over them in their own client coordinates.
//
// A property whose change shows on screen is a getter (the property's name)
// with a Set... setter; a property that only stores is a public field.
#pragma once

#include <memory>

#include "platform/vcl/core/component.h"
#include "platform/vcl/graphics/graphics.h"

class TWinControl;
class TForm;
class TPopupMenu;

// A window message as a control's WndProc sees it; Result is what the window
// procedure returns.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;
// Keys and buttons held as of the input message being handled (GetKeyState).
TShiftState KeyShiftState();

// Cursor shapes.
using TCursor = int;
constexpr TCursor crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6, crSizeNS = -7,
                  crSizeNWSE = -8, crSizeWE = -9, crHourGlass = -11, crNo = -18, crSizeAll = -22,
                  crHandPoint = -21, crHSplit = -14, crVSplit = -15;
HCURSOR CursorHandle(TCursor cursor);

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
// MousePos in the control's client coordinates, or (-1, -1) from the keyboard.
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // The client area: the bounds less any frame.
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientWidth(int v);
  void SetClientHeight(int v);
  TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  virtual void Show() { SetVisible(true); }
  virtual void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Caption and Text are the same text, as for a window.
  AnsiString Caption() const { return GetText(); }
  void SetCaption(const AnsiString& text) { SetText(text); }
  AnsiString Text() const { return GetText(); }
  void SetText(const AnsiString& text);

  TColor Color() const { return color_; }
  // Setting Color or changing Font ends ParentColor or ParentFont.
  void SetColor(TColor color);
  TFont* Font() { return &font_; }
  // Color and Font follow the parent's while these hold.
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool follow);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool follow);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor) { cursor_ = cursor; }
  // "short|long": the short part shows in a tooltip while ShowHint, the long
  // part becomes Application->Hint as the mouse comes over the control.
  AnsiString Hint;
  bool ShowHint = false;
  TPopupMenu* PopupMenu = nullptr;
  TContextPopupEvent OnContextPopup;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // Runs the control's WndProc with the message at once.
  LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual void Invalidate();
  virtual void Update();
  void Repaint();
  void Refresh() { Repaint(); }
  virtual void BringToFront();
  virtual void SendToBack();
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;

  // Every message goes WndProc -> Dispatch -> the standard handling of the
  // class -> DefaultHandler. A form overrides Dispatch (or WndProc) to handle
  // its own messages and passes the rest on to the base class.
  virtual void WndProc(TMessage& message);
  virtual void Dispatch(TMessage& message);
  virtual void DefaultHandler(TMessage& message);

  // The context menu asked for at a screen point (WM_CONTEXTMENU): first
  // OnContextPopup, then PopupMenu when it pops up by itself. True when one
  // of them took it; otherwise the parent is asked.
  bool ContextMenu(TPoint screen);

  // OnClick, as a click of the user does.
  virtual void Click();
  virtual void DblClick();

 protected:
  virtual AnsiString GetText() const { return text_; }
  // Stores the text where the control keeps it (the window, a widget).
  virtual void StoreText(const AnsiString& text) { text_ = text; }
  // Called after a change of the named property.
  virtual void BoundsChanged() {}
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() {}
  virtual void TextChanged() { Invalidate(); }
  virtual void ColorChanged() { Invalidate(); }
  virtual void FontChanged() { Invalidate(); }
  virtual void Resize();
  // The mouse, in client coordinates; the defaults run OnMouseDown,
  // OnMouseUp and OnMouseMove.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  // Frame widths around the client area (a form's caption and borders).
  virtual TRect FrameInsets() const { return TRect{}; }

  // The left button released over a control that saw it pressed is a click.
  bool clickOnRelease_ = true;

  // Bounds as kept (a window reports its own changes through these).
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;

 private:
  friend class TWinControl;  // keeps parent_ in step with its control list
  void HandleMouse(TMessage& message);
  // Takes the parent's Color and Font where ParentColor and ParentFont ask,
  // and passes them on to the children that follow this control.
  void FollowParent();
  TWinControl* parent_ = nullptr;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool enabled_ = true;
  bool pressed_ = false;
  AnsiString text_;
  TColor color_ = clBtnFace;
  TFont font_;
  bool parentColor_ = false;
  bool parentFont_ = false;
  bool following_ = false;  // FollowParent is changing Color or Font
  TCursor cursor_ = crDefault;
};

// The form a control sits on, or null.
TForm* GetParentForm(TControl* control);
