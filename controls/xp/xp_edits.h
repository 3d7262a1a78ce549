// The bordered controls that change nothing but their frame, and the list
// box, which also reports its scrolling.
#pragma once

#include <functional>

#include "controls/xp/bordered.h"

class TXPEdit : public TBordered<TEdit> {
 public:
  using TBordered<TEdit>::TBordered;
};

class TXPMemo : public TBordered<TMemo> {
 public:
  using TBordered<TMemo>::TBordered;
};

class TXPRichEdit : public TBordered<TRichEdit> {
 public:
  using TBordered<TRichEdit>::TBordered;
};

class TXPTreeView : public TBordered<TTreeView> {
 public:
  using TBordered<TTreeView>::TBordered;
};

class TXPCheckListBox : public TBordered<TCheckListBox> {
 public:
  using TBordered<TCheckListBox>::TBordered;
};

using TScrollNotifyEvent = std::function<void(TObject* Sender, unsigned uSBCode, unsigned uPos)>;

// OnHScroll and OnVScroll run after the list box handled WM_HSCROLL or
// WM_VSCROLL, with the scroll code and position of the message.
class TXPListBox : public TBordered<TListBox> {
 public:
  using TBordered<TListBox>::TBordered;
  TScrollNotifyEvent OnHScroll;
  TScrollNotifyEvent OnVScroll;
  void WndProc(TMessage& message) override;
};
