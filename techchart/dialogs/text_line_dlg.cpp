/*
 * Asks for one line of text and its font, and works directly on the caller's fields through the
 * pointers in target_. The constructor writes the font defaults there, the font button replaces
 * them, and OK reads them again to build a GDI font and measure the text. The pointers must
 * therefore outlive the dialog, and a cancel still leaves the defaults or the picked font behind.
 * RunTextLineDialog adds the modal loop.
 */
#include "techchart/dialogs/text_line_dlg.h"

#include <cstdlib>
#include <cstring>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "formula/language/gbk_cut.h"
#include "foundation/windows/place_control.h"
#include "marketdata/theme.h"
#include "shell/dialogs/modal_flag.h"

namespace {

constexpr int kDefaultHeight = 15;
constexpr int kLumaMiddle = 128000;
constexpr BYTE kPitchAndFamily = 32;

// At most size - 1 bytes, ending on a whole character.
void CopyCut(char* out, int size, const char* text) {
  const size_t n = GbkPrefixLength(text, std::strlen(text), static_cast<size_t>(size - 1));
  std::memcpy(out, text, n);
  out[n] = 0;
}

}  // namespace

COLORREF ContrastingTextColour(COLORREF background) {
  // The weights add up to 1000, so a grey of level n gives n * 1000 and the range is 0 to 255000.
  // Pure green gives 149685 and so gets black text.
  const int luma = 299 * GetRValue(background) + 587 * GetGValue(background) + 114 * GetBValue(background);
  return luma < kLumaMiddle ? 0xFFFFFF : 0;
}

TTextLineDlg::TTextLineDlg(TComponent* owner, const TextLineTarget& target) : TForm(owner), target_(target) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  Position = poDesktopCenter;
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetCaption("请输入文字");
  SetClientWidth(330);
  SetClientHeight(78);
  Edit1 = PlaceControl<TXPEdit>(this, this, 10, 12, 310, 21);
  Edit1->SetMaxLength(kTextDialogTextSize - 1);
  Button3 = PlaceControl<TXPButton>(this, this, 10, 46, 70, 22);
  Button3->SetCaption("字体(&F)");
  Button3->OnClick = [this](TObject*) { Button3Click(); };
  Button1 = PlaceControl<TXPButton>(this, this, 170, 46, 70, 22);
  Button1->SetCaption("确定");
  Button1->SetDefault(true);
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2 = PlaceControl<TXPButton>(this, this, 250, 46, 70, 22);
  Button2->SetCaption("取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  FontDialog1 = new TFontDialog(this);
  FontDialog1->Font()->SetName("Tahoma");
  FontDialog1->Font()->SetHeight(-12);

  *target_.height = kDefaultHeight;
  *target_.style = 0;
  CopyCut(target_.face, kTextDialogFaceSize, "Tahoma");
  *target_.colour = ContrastingTextColour(gColorTable[0]);
  Edit1->SetText("");
  SetActiveControl(Edit1);
  Created();
}

void TTextLineDlg::Button1Click() {
  CopyCut(target_.text, kTextDialogTextSize, Edit1->Text().c_str());
  // The copy has already been made, so an empty entry also empties the caller's text.
  if (!target_.text[0]) {
    ModalResult = mrCancel;
    return;
  }
  const int style = *target_.style;
  HFONT font = CreateFontA(*target_.height, 0, 0, 0, (style & 1) ? FW_BOLD : FW_NORMAL, (style & 2) ? 1 : 0,
                           (style & 4) ? 1 : 0, (style & 8) ? 1 : 0, DEFAULT_CHARSET, 0, 0, 0, kPitchAndFamily,
                           target_.face);
  // The screen's device context is enough for measuring; nothing is drawn.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, target_.text, static_cast<int>(std::strlen(target_.text)), &size);
  // The measured advance leaves out the slant of the last italic letter, so half the height is
  // added. Height may be negative, hence abs.
  if (style & 2) size.cx += std::abs(*target_.height) / 2;
  *target_.textSize = size;
  // The old font goes back first, because GDI does not delete a font properly while it is
  // selected.
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  // Button1 has no ModalResult of its own, so this handler alone decides how OK ends the dialog.
  ModalResult = mrOk;
}

void TTextLineDlg::Button3Click() {
  // Only the colour is passed in; face, height and style start from what FontDialog1 itself holds.
  FontDialog1->Font()->SetColor(static_cast<TColor>(*target_.colour));
  if (!FontDialog1->Execute()) return;
  TFont* font = FontDialog1->Font();
  *target_.height = font->Height();
  *target_.style = static_cast<int>(font->Style() & (fsBold | fsItalic | fsUnderline | fsStrikeOut));
  *target_.colour = static_cast<COLORREF>(font->Color());
  CopyCut(target_.face, kTextDialogFaceSize, font->Name().c_str());
}

bool RunTextLineDialog(const TextLineTarget& target) {
  TTextLineDlg dialog(nullptr, target);
  gInModal = 1;
  const int result = dialog.ShowModal();
  gInModal = 0;
  return result == mrOk;
}
