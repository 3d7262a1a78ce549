/*
 * Builds the whole about window in its constructor, from the banner down to the button. The banner
 * comes from a bitmap file or, failing that, is drawn in memory. The version and the web address
 * are labels dressed as links, whose clicks end in OpenInBrowser. RunAboutBox keeps the box on the
 * stack, so it lives just as long as the modal call.
 */
#include "shell/dialogs/right_box.h"

#include <cstdio>

#include "foundation/windows/place_control.h"
#include "shell/dialogs/modal_showing.h"
#include "shell/entry/program_version.h"
#include "shell/entry/web_link.h"

namespace {

constexpr int kBoxWidth = 418;

// The width starts at 0 because auto-sizing fits it to the caption.
TLabel* MakeLabel(TForm* form, int left, int top, const char* text) {
  auto* label = PlaceControl<TLabel>(form, form, left, top, 0, 16);
  label->SetAutoSize(true);
  label->SetCaption(text);
  return label;
}

// Changes the looks alone; the caller still has to set OnClick.
void MakeLink(TLabel* label) {
  label->Font()->SetColor(clBlue);
  label->Font()->SetStyle(fsUnderline);
  label->SetCursor(crHandPoint);
}

// The built-in banner: the brand on the product's blue.
void PaintBuiltInBanner(TBitmap* banner) {
  banner->SetSize(kBoxWidth, kBannerHeight);
  TCanvas* canvas = banner->Canvas();
  canvas->Brush()->SetColor(static_cast<TColor>(RGB(24, 64, 128)));
  canvas->FillRect(TRect(0, 0, kBoxWidth, kBannerHeight));
  canvas->Font()->SetName("Arial");
  canvas->Font()->SetHeight(-36);
  canvas->Font()->SetStyle(fsBold);
  canvas->Font()->SetColor(clWhite);
  // A clear brush keeps TextOut from filling a box behind the letters; set before FillRect, it
  // would leave the background unpainted.
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(24, 18, "Kestrix");
}

}  // namespace

Trighrbox::Trighrbox(TComponent* owner) : TForm(owner) {
  SetCaption("关于");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientWidth(kBoxWidth);
  SetClientHeight(267);
  Image1 = PlaceControl<TImage>(this, this, 0, 0, kBoxWidth, kBannerHeight);
  // A missing file and one that does not load both end in the built-in banner.
  if (GetFileAttributesA(kLogoFile) == INVALID_FILE_ATTRIBUTES || !Image1->Picture()->LoadFromFile(kLogoFile))
    PaintBuiltInBanner(Image1->Picture()->Bitmap());
  Label1 = MakeLabel(this, 24, 92, "品牌: Kestrix");
  Label2 = MakeLabel(this, 24, 112, "Kestrix 期货行情分析系统  版权登记号: 2009SR000123");
  Label9 = MakeLabel(this, 24, 132, "版本: ");
  char version[32];
  FormatProgramVersion(gProgramVersion, version, sizeof version);
  Label10 = MakeLabel(this, 64, 132, version);
  MakeLink(Label10);
  Label10->OnClick = [this](TObject*) { Label10Click(); };
  Label3 = MakeLabel(this, 24, 152, "Zetocorp");
  Label4 = MakeLabel(this, 24, 172, "2003-2009");
  Bevel1 = PlaceControl<TPanel>(this, this, 24, 194, kBoxWidth - 48, 2);
  Bevel1->SetBevelOuter(bvLowered);
  Label5 = MakeLabel(this, 24, 204, "服务热线: 000-000-0000");
  Label6 = MakeLabel(this, 24, 224, "网址:");
  Label8 = MakeLabel(this, 64, 224, kMakerWebAddress);
  MakeLink(Label8);
  Label8->OnClick = [this](TObject*) { Label8Click(); };
  // 75 wide from 418 - 99 = 319, it ends at 394 and leaves the same 24-pixel margin as the labels
  // have on the left.
  Button1 = PlaceControl<TXPButton>(this, this, kBoxWidth - 99, 232, 75, 25);
  Button1->SetCaption("确定");
  Button1->SetDefault(true);
  // Esc closes the box just as Enter does, both with mrOk.
  Button1->Cancel = true;
  Button1->ModalResult = mrOk;
  Created();
}

void Trighrbox::Label8Click() { OpenInBrowser(Label8->Caption().c_str()); }

void Trighrbox::Label10Click() {
  char address[160];
  // The raw number follows #v, not the dotted text of Label10: 20000123 rather than 2.0.123.
  std::snprintf(address, sizeof address, "%s/helponline/updatelog.htm#v%u", kMakerWebAddress,
                static_cast<unsigned>(gProgramVersion));
  OpenInBrowser(address);
}

void RunAboutBox() {
  Trighrbox box(nullptr);
  ShowModalFlagged(box);
}
