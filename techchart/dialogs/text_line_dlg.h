// TTextLineDlg ("请输入文字"): the text of a new text figure and its font.
// It writes through the caller's pointers into the figure: on OK the text
// (at most 255 bytes, zero-terminated) and its measured size; the font
// button changes height, style bits (1 bold, 2 italic, 4 underline,
// 8 strike-out), colour and face (at most 31 bytes).
#pragma once

#include "platform/vcl/vcl.h"

class TXPButton;
class TXPEdit;

constexpr int kTextDialogTextSize = 256;
constexpr int kTextDialogFaceSize = 32;

struct TextLineTarget {
  char* text;  // kTextDialogTextSize bytes
  char* face;  // kTextDialogFaceSize bytes
  COLORREF* colour;
  int* style;
  int* height;
  SIZE* textSize;
};

// Black or white, whichever stands out on `background`.
COLORREF ContrastingTextColour(COLORREF background);

class TTextLineDlg : public TForm {
 public:
  // Sets the defaults: height 15, style 0, face "Tahoma", the colour that
  // stands out on the chart background; the edit starts empty.
  TTextLineDlg(TComponent* owner, const TextLineTarget& target);

  // OK: an empty text cancels; otherwise the text is kept and measured.
  void Button1Click();
  void Button3Click();

  TXPEdit* Edit1 = nullptr;
  TXPButton* Button1 = nullptr;
  TXPButton* Button2 = nullptr;
  TXPButton* Button3 = nullptr;
  TFontDialog* FontDialog1 = nullptr;

 private:
  TextLineTarget target_;
};

// The dialog run modally with the program's modal flag set; true on OK.
bool RunTextLineDialog(const TextLineTarget& target);
