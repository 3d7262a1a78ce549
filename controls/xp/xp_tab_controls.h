// TXPPageControl and TXPTabControl: page and tab controls that keep their
// base class's behaviour and paint tabs and page frame in the XP look
// (xp_tab_face.h) on a white Color. The tab under the pointer is lit as the
// control paints; moving the pointer alone does not repaint. TXPTabControl
// also remembers the tab last pressed.
#pragma once

#include "controls/faces/self_painting.h"
#include "controls/faces/xp_palette.h"
#include "controls/faces/xp_tab_face.h"
#include "platform/vcl/vcl.h"

template <class Base>
class TXPTabbed : public Base {
 public:
  explicit TXPTabbed(TComponent* owner) : Base(owner) { this->SetColor(clWhite); }

  void WndProc(TMessage& message) override {
    if (HandlePaintMessage(this, message, [this](HDC dc) { OnPaint(dc); })) return;
    Base::WndProc(message);
  }

 protected:
  // The whole control, on the parent's colour; the base control's tab index
  // is the selected tab (-1: none drawn selected).
  virtual void OnPaint(HDC dc) {
    XPTabsLook look;
    look.width = this->Width();
    look.height = this->Height();
    look.parent = ColorToRGB(this->Parent() ? this->Parent()->Color() : this->Color());
    for (int i = 0; i < this->TabCount(); ++i) {
      look.tabs.push_back(this->TabRect(i).ToRECT());
      look.captions.push_back(this->TabCaption(i));
    }
    look.selected = this->TabIndex();
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(this->Handle(), &cursor);
    look.pointer = cursor;
    look.font = this->Font()->Handle();
    look.text = this->Enabled() ? ColorToRGB(this->Font()->Color()) : xp::kDisabledCaption;
    DrawXPTabs(dc, look);
  }
};

class TXPPageControl : public TXPTabbed<TPageControl> {
 public:
  using TXPTabbed<TPageControl>::TXPTabbed;
};

class TXPTabControl : public TXPTabbed<TTabControl> {
 public:
  explicit TXPTabControl(TComponent* owner);
  void WndProc(TMessage& message) override;
  // The index of the tab last pressed, -1 before the first press on a tab.
  int fGetTabClicking() const { return clickedTab_ - 1; }

 private:
  int clickedTab_ = 0;  // index + 1
};
