// TWidgetControl: a control whose looks and editing come from a Qt widget
// laid over its window. Input still takes the window's path: the widget's own
// key and mouse events are turned back into window messages, so OnKeyDown,
// KeyPreview, dialog keys and OnMouseDown see them first; what the form lets
// through (DefaultHandler) is then handed to the widget.
#pragma once

#include <memory>

#include "platform/vcl/controls/wincontrol.h"

class QWidget;

// Where a control's own drawing (PaintFace) goes relative to the widget's face.
enum TFaceHook { fhNone, fhBefore, fhAfter, fhInstead };

class TWidgetControl : public TWinControl {
 public:
  explicit TWidgetControl(TComponent* owner);
  ~TWidgetControl() override;
  void DefaultHandler(TMessage& message) override;

 protected:
  // Makes the widget as a child of parent.
  virtual QWidget* CreateWidget(QWidget* parent) = 0;
  // The widget exists: give it the state kept so far.
  virtual void WidgetCreated() {}
  // Null until the window is made (and after it is gone).
  QWidget* Widget() const;
  // The widget made new parts (an edit of a combo box): they take the
  // window's input path too.
  void AdoptWidgetParts();
  // Hands the key message (WM_KEYDOWN/WM_KEYUP) or mouse message to the widget.
  void ForwardKey(const TMessage& message);
  void ForwardMouse(const TMessage& message);
  // Keys DefaultHandler hands to the widget.
  virtual bool ForwardsKey(WORD) const { return false; }
  // Color shows in the widget's text area too (edits, lists), not only behind it.
  virtual bool ColorFillsTextArea() const { return true; }
  // Editing widgets keep the arrow keys; buttons leave them to the form.
  bool WantsKey(WORD key) const override;
  // A click takes the focus.
  virtual bool FocusOnClick() const { return TabStop; }

  // Owner-drawn faces. With a hook other than fhNone the widget no longer
  // paints on screen: the window shows its backing image, which each WM_PAINT
  // fills with Color and then composes from PaintFace and the widget's own
  // face (rendered there), in the hook's order. A change of the widget's own
  // face repaints the window.
  TFaceHook FaceHook() const { return faceHook_; }
  void SetFaceHook(TFaceHook hook);
  virtual void PaintFace(HDC) {}
  void PaintWindow(HDC dc) override;
  // A window with a border style has a non-client frame (drawn on
  // WM_NCPAINT); the widget then draws none of its own.
  TRect FrameInsets() const override;

  void CreateWnd() override;
  void DestroyWnd() override;
  void ClientResized() override;
  void EnabledChanged() override;
  void FontChanged() override;
  void ColorChanged() override;

 private:
  struct Hosted;
  std::unique_ptr<Hosted> hosted_;
  void WatchFace();
  bool fontSet_ = false;
  bool colorSet_ = false;
  TFaceHook faceHook_ = fhNone;
};
