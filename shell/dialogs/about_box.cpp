/*
 * Builds the user information dialog, fills its labels from ini files and login data, and paints
 * the title itself. RunUserInfoBox sets the login fields first, calls FillTexts, which reads them,
 * and then shows the box modally. The built-in texts serve both as first captions and as defaults
 * for missing ini entries. Label1 is never shown: it carries the title's text, font and position
 * from the constructor and FillTexts to Paint.
 */
#include "shell/dialogs/about_box.h"

#include <cstdio>
#include <cstring>

#include "foundation/drawing/antialias_helper.h"
#include "foundation/windows/place_control.h"
#include "foundation/files/text_buffer.h"
#include "shell/dialogs/modal_showing.h"

namespace {

constexpr char kBuiltInTitle[] = "Kestrix 期货行情分析系统";
constexpr char kBuiltInCompany[] = "Zetocorp";
constexpr char kBuiltInTelephone[] = "服务热线: 000-000-0000";
constexpr int kUserInfoValueSize = 512;
// Holds a dotted IPv4 address of up to 15 characters and its ending zero; a longer entry is cut.
constexpr int kServerAddressSize = 16;
// The white band ends above the first visible labels, which start at 66, and the separating line
// runs inside it at 52.
constexpr int kHeaderHeight = 54;
constexpr int kHeaderLineY = 52;

TLabel* MakeLabel(TForm* form, int left, int top, int width, const char* text) {
  auto* label = PlaceControl<TLabel>(form, form, left, top, width, 16);
  label->SetCaption(text);
  return label;
}

}  // namespace

TAboutBox::TAboutBox(TComponent* owner) : TForm(owner) {
  SetCaption("用户信息");
  SetBorderStyle(bsDialog);
  SetBorderIcons(0);
  Position = poScreenCenter;
  SetClientWidth(325);
  SetClientHeight(188);
  Label1 = MakeLabel(this, 16, 18, 290, kBuiltInTitle);
  // A visible label would draw the title a second time beside the smoothed text from Paint.
  Label1->SetVisible(false);
  Label1->Font()->SetHeight(-17);
  Label1->Font()->SetStyle(fsBold);
  Label1->Font()->SetColor(clBlue);
  Label1->Font()->SetName("楷体_GB2312");
  Label1->Font()->SetCharset(GB2312_CHARSET);
  Label6 = MakeLabel(this, 24, 66, 60, "登录至:");
  Label9 = MakeLabel(this, 90, 66, 200, "未登录");
  Label2 = MakeLabel(this, 24, 86, 60, "用户名:");
  Label7 = MakeLabel(this, 90, 86, 200, "－");
  Label4 = MakeLabel(this, 24, 106, 60, "到期日:");
  Label8 = MakeLabel(this, 90, 106, 200, "－");
  Label3 = MakeLabel(this, 24, 130, 280, kBuiltInCompany);
  Label5 = MakeLabel(this, 24, 148, 200, kBuiltInTelephone);
  Label10 = MakeLabel(this, 24, 166, 200, "");
  // These show placeholders and stay grey until FillTexts finds a connection.
  for (TLabel* label : {Label7, Label8, Label9}) label->SetEnabled(false);
  OKButton = PlaceControl<TXPButton>(this, this, 238, 154, 75, 25);
  OKButton->SetCaption("确定");
  OKButton->SetDefault(true);
  OKButton->Cancel = true;
  OKButton->ModalResult = mrOk;
  Created();
}

// The ini texts are applied with or without a connection; only the login part below the early
// return depends on it.
void TAboutBox::FillTexts() {
  char value[kUserInfoValueSize];
  GetPrivateProfileStringA("UserInfo", "name", kBuiltInTitle, value, sizeof value, kCfgUserSettingIni);
  Label1->SetCaption(value);
  GetPrivateProfileStringA("UserInfo", "company", kBuiltInCompany, value, sizeof value, kCfgUserSettingIni);
  Label3->SetCaption(value);
  GetPrivateProfileStringA("UserInfo", "telephone", kBuiltInTelephone, value, sizeof value, kCfgUserSettingIni);
  // One entry can fill two lines: A#B puts A into Label5 and B into Label10. Only the first #
  // divides, and without one Label10 stays empty.
  char* second = std::strchr(value, '#');
  if (second) *second++ = 0;
  Label5->SetCaption(value);
  if (second) Label10->SetCaption(second);

  if (!connected) return;
  for (TLabel* label : {Label7, Label8, Label9}) label->SetEnabled(true);
  char name[kAboutUserNameSize];
  CopyTextToBuffer(userName, name, sizeof name);
  Label7->SetCaption(name);
  char address[kServerAddressSize];
  GetPrivateProfileStringA("Server", "dsAddr", "", address, sizeof address, ".\\server.ini");
  Label9->SetCaption(address);
  char date[32];
  // The date is packed as YYMMDD: 91231 gives 9, 12 and 31, and the padding to two digits turns
  // this into 2009年12月31日.
  std::snprintf(date, sizeof date, "20%02d年%02d月%02d日", expiry / 10000, expiry % 10000 / 100, expiry % 100);
  Label8->SetCaption(date);
}

void TAboutBox::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect(0, 0, Width(), kHeaderHeight));
  canvas->Pen()->SetColor(static_cast<TColor>(RGB(172, 168, 153)));
  canvas->MoveTo(0, kHeaderLineY);
  canvas->LineTo(Width(), kHeaderLineY);
  const AnsiString title = Label1->Caption();
  // An empty name entry in the ini file gives no title, so no font is needed.
  if (title.IsEmpty()) return;
  TFont* font = Label1->Font();
  LOGFONTA logFont{};
  // A negative height asks GDI for a character height, a positive one for a cell height. Either
  // sign in the label's font ends up negative, so 17 and -17 give the same size.
  logFont.lfHeight = font->Height() < 0 ? font->Height() : -font->Height();
  logFont.lfWeight = (font->Style() & fsBold) ? FW_BOLD : FW_NORMAL;
  logFont.lfItalic = (font->Style() & fsItalic) != 0;
  logFont.lfUnderline = (font->Style() & fsUnderline) != 0;
  logFont.lfStrikeOut = (font->Style() & fsStrikeOut) != 0;
  logFont.lfCharSet = font->Charset();
  logFont.lfPitchAndFamily = FF_SWISS;
  CopyTextToBuffer(font->Name().c_str(), logFont.lfFaceName, sizeof logFont.lfFaceName);
  HDC dc = canvas->Handle();
  HFONT made = CreateFontIndirectA(&logFont);
  // The earlier font is kept and selected again below, because a font must not be deleted while a
  // device context holds it.
  HGDIOBJ previous = SelectObject(dc, made);
  SetTextColor(dc, static_cast<COLORREF>(font->Color()));
  SetBkMode(dc, TRANSPARENT);
  TextOutSmooth(dc, Label1->Left(), Label1->Top(), title.c_str(), title.Length());
  SelectObject(dc, previous);
  DeleteObject(made);
}

void RunUserInfoBox(int clientMask, const char* userName, int expiry) {
  TAboutBox box(nullptr);
  box.connected = clientMask;
  box.expiry = expiry;
  // A null user name becomes an empty text, and a long one is cut to the field.
  CopyTextToBuffer(userName ? userName : "", box.userName, sizeof box.userName);
  box.FillTexts();
  ShowModalFlagged(box);
}
