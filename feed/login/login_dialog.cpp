/*
 * Shows the login form, edits the server list and proxy settings, and drives a login to its end.
 * Button1Click saves the settings, has the account verified if the outside library is there, and
 * runs the connect step; an unreachable server posts WM_LOGIN_NEXT_SERVER, and NextServer walks
 * the list until it is back at firstServer_. A successful connect starts the loader thread, which
 * reports by window messages, so that Dispatch updates the form and creates the quote client on
 * the GUI thread. FormClose waits for that thread, because it uses this object.
 */
#include "feed/login/login_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "feed/login/account_relay.h"
#include "feed/login/add_server_form.h"
#include "feed/login/proxy_settings.h"
#include "feed/login/login_dialog_messages.h"
#include "feed/login/session_credentials.h"
#include "foundation/files/gbk_text.h"
#include "foundation/files/private_file.h"
#include "foundation/files/profile_value.h"
#include "foundation/windows/own_messages.h"
#include "foundation/windows/place_control.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/cache/user_file.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/not_saved_notice.h"

namespace {

// The port of a server dialog that "确定" closed, which checks it while it
// shows; `kept` when the port was hidden and its text is no port.
int FormPort(TForm_AddSrv& form, int kept) {
  WORD port = 0;
  std::string unused;
  return ReadTypedPort(form.EditPort->Text().c_str(), port, unused) ? port : kept;
}

constexpr int kFormWidth = 420;
constexpr int kCompactHeight = 275;
constexpr int kConfigurationHeight = 160;
constexpr int kUserMaxLength = 15;
// Equal to kNewPasswordMaxLength, so a changed password of full length can still be typed here.
constexpr int kPasswordMaxLength = 11;
constexpr int kProxyAddressMaxLength = 15;
constexpr int kProxyPortMaxLength = 5;
constexpr int kProxyAccountMaxLength = 32;
constexpr char kLoginSettingsNotSaved[] = "设置文件无法写入，所选的服务器和代理设置没有保存，无法用它们登录。  ";
constexpr int kSavedFieldLength = 31;
constexpr int kDefaultProxyPort = 1080;
// Written to UseProxy for HTTP; on reading, any non-zero value other than the two SOCKS ones
// selects HTTP.
constexpr int kProxyHttpSetting = 3;
constexpr int kLoginHostLength = 15;
constexpr UINT kTimerIntervalMs = 100;
constexpr DWORD kLoaderPollMs = 10;
constexpr int kProgressHeight = 8;
constexpr TColor kProgressColor = 0xC08040;

constexpr char kProxySection[] = "ProxyServer";

// The banner the form comes with; ".\\logo.bmp" takes its place.
constexpr int kBannerHeight = 50;
constexpr char kBannerTitle[] = "Kestrix 期货行情分析系统";
constexpr TColor kBannerTop = 0x804000;     // dark blue
constexpr TColor kBannerBottom = 0xD0A060;  // light blue
constexpr TColor kBannerText = clWhite;
constexpr int kBannerTextLeft = 16;
constexpr int kBannerTextHeight = 22;

constexpr char kUserPrompt[] = "请输入行情用户名及密码（不是交易客户号和交易密码）";

// By RelayOutcome.
constexpr const char* kRelayFailureTexts[kRelayOutcomeCount] = {
    "",
    "网络初始化失败(1)，无法登录服务器。  ",
    "网络初始化失败(2)，无法登录服务器。  ",
    "网络错误，没有可用的端口。无法登录服务器。  ",
    "网络初始化失败(3)，无法登录服务器。  ",
    "网络初始化失败(4)，无法登录服务器。  ",
    "网络初始化失败(5)，无法登录服务器。  ",
    "网络初始化失败(6)，无法登录服务器。  ",
    "网络初始化失败(7)，无法登录服务器。  ",
    "网络初始化失败(8)，无法登录服务器。  ",
    "网络初始化失败(9)，无法登录服务器。  ",
};

// Integer interpolation: step 0 gives `from`, step == steps gives `to`, and steps must not be 0.
// The banner's red runs from 0 to 96, so row 24 of 49 gets 96 * 24 / 49 = 47.
int Blend(int from, int to, int step, int steps) { return from + (to - from) * step / steps; }

// A top-to-bottom blue gradient with the program's name on the left.
void DrawBuiltInBanner(TBitmap* banner) {
  banner->SetSize(kFormWidth, kBannerHeight);
  TCanvas* canvas = banner->Canvas();
  for (int y = 0; y < kBannerHeight; ++y) {
    const int r = Blend(GetRValue(kBannerTop), GetRValue(kBannerBottom), y, kBannerHeight - 1);
    const int g = Blend(GetGValue(kBannerTop), GetGValue(kBannerBottom), y, kBannerHeight - 1);
    const int b = Blend(GetBValue(kBannerTop), GetBValue(kBannerBottom), y, kBannerHeight - 1);
    canvas->Brush()->SetColor(static_cast<TColor>(RGB(r, g, b)));
    canvas->FillRect(Rect(0, y, kFormWidth, y + 1));
  }
  // A clear brush lets the gradient show through behind the letters.
  canvas->Brush()->SetStyle(bsClear);
  // In Windows a negative font height sets the character height, without the internal leading.
  canvas->Font()->SetHeight(-kBannerTextHeight);
  canvas->Font()->SetStyle(fsBold);
  canvas->Font()->SetColor(kBannerText);
  const SIZE size = canvas->TextExtent(kBannerTitle);
  canvas->TextOut(kBannerTextLeft, (kBannerHeight - size.cy) / 2, kBannerTitle);
}

// At most maxLength bytes of whole characters.
void CopyCut(char* target, const AnsiString& text, int maxLength) {
  // The target needs maxLength + 1 bytes. Sixteen double-byte characters (32 bytes) cut to 31
  // leave 30, as half a character is not copied.
  const size_t length = WholeCharactersLength(std::string_view(text.c_str(), text.Length()), static_cast<size_t>(maxLength));
  std::memcpy(target, text.c_str(), length);
  target[length] = 0;
}

TLabel* MakeLabel(TForm* form, TWinControl* parent, const char* text, int left, int top) {
  auto* label = PlaceControl<TLabel>(form, parent, left, top, 50, 16);
  label->SetCaption(text);
  return label;
}

TXPEdit* MakeEdit(TForm* form, TWinControl* parent, int left, int top, int width, int maxLength) {
  auto* edit = PlaceControl<TXPEdit>(form, parent, left, top, width, 21);
  edit->SetMaxLength(maxLength);
  edit->TabStop = true;
  return edit;
}

TXPButton* MakeButton(TForm* form, TWinControl* parent, const char* caption, int left, int top, int width) {
  auto* button = PlaceControl<TXPButton>(form, parent, left, top, width, 25);
  button->SetCaption(caption);
  button->TabStop = true;
  return button;
}

template <typename Box>
Box* MakeCheck(TForm* form, TWinControl* parent, const char* caption, int left, int top, int width) {
  auto* box = PlaceControl<Box>(form, parent, left, top, width, 18);
  box->SetCaption(caption);
  box->TabStop = true;
  return box;
}

}  // namespace

TClientRight::TClientRight(TComponent* owner, BYTE mode, LoginSteps steps)
    : TForm(owner), steps_(std::move(steps)), mode_(mode) {
  // The controls have to exist before FormCreate fills them.
  BuildComponents();
  OnCreate = [this](TObject*) { FormCreate(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  Created();
}

TClientRight::~TClientRight() {
  // The loader thread must have ended before the object goes. If the form was closed before,
  // loaderThread_ is already null and the call returns at once.
  TCloseAction action = caHide;
  FormClose(action);
}

void TClientRight::BuildComponents() {
  SetCaption("连接至服务器");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  Position = poScreenCenter;
  SetClientWidth(kFormWidth);
  SetClientHeight(kCompactHeight);

  Image2 = PlaceControl<TImage>(this, this, 0, 0, kFormWidth, kBannerHeight);
  Image2->SetStretch(true);
  DrawBuiltInBanner(Image2->Picture()->Bitmap());
  LabelServers = MakeLabel(this, this, "服务器:", 12, 58);
  ListBox1 = PlaceControl<TXPListBox>(this, this, 12, 76, 150, 110);
  ListBox1->TabStop = true;
  ListBox1->OnClick = [this](TObject*) { ListBox1Click(); };

  Label1 = MakeLabel(this, this, "用户名:", 180, 80);
  Edit1 = MakeEdit(this, this, 240, 77, 160, kUserMaxLength);
  Label2 = MakeLabel(this, this, "密   码:", 180, 110);
  Edit2 = MakeEdit(this, this, 240, 107, 160, kPasswordMaxLength);
  Edit2->SetPasswordChar('*');
  for (TXPEdit* edit : {Edit1, Edit2}) {
    edit->OnEnter = [this](TObject*) {
      if (!accountLibrary_) ShowStatus(kUserPrompt, clBlue);
    };
    edit->OnExit = [this](TObject*) { ShowStatus(""); };
  }
  CheckBox1 = MakeCheck<TXPCheckBox>(this, this, "保存用户名及密码", 180, 138, 200);
  CheckBox1->OnClick = [this](TObject*) { savePass_ = CheckBox1->Checked() ? 1 : 0; };
  CheckBox4 = MakeCheck<TXPCheckBox>(this, this, "更新系统数据", 180, 160, 200);
  CheckBox4->OnClick = [this](TObject*) {
    // Written on the click itself, so this setting is kept even if no login follows; SaveSettings
    // does not write it.
    if (!WritePrivateProfileStringA("Parameter", "DownEach", CheckBox4->Checked() ? "1" : "0",
                                    UserFile(kUserSettingIni).path))
      Box(kSettingNotSaved, "错误", MB_OK | MB_ICONERROR);
  };

  Label6 = PlaceControl<TLabel>(this, this, 12, 192, 396, 16);
  Label6->SetAutoSize(false);
  Label6->SetCaption("");
  Panel2 = PlaceControl<TPanel>(this, this, 12, 210, 396, kProgressHeight + 4);
  Panel2->SetBevelOuter(bvLowered);
  Panel2->SetCaption("");
  Panel2->SetVisible(false);
  // The bar is a child of the panel and as wide as the panel, so the panel clips it: moving it
  // from -width towards 0 uncovers it from the left.
  Image1 = PlaceControl<TImage>(this, Panel2, 0, 2, Panel2->Width(), kProgressHeight);
  TBitmap* bar = Image1->Picture()->Bitmap();
  bar->SetSize(Panel2->Width(), kProgressHeight);
  bar->Canvas()->Brush()->SetColor(kProgressColor);
  bar->Canvas()->FillRect(Rect(0, 0, Panel2->Width(), kProgressHeight));
  Timer1 = new TTimer(this);
  Timer1->SetEnabled(false);
  Timer1->SetInterval(kTimerIntervalMs);
  Timer1->OnTimer = [this](TObject*) { TimerTick(); };

  Button1 = MakeButton(this, this, "联      机", 12, 236, 90);
  Button1->SetDefault(true);
  Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
  Button3 = MakeButton(this, this, "脱机浏览", 110, 236, 90);
  Button3->ModalResult = kLoginOffline;
  Button2 = MakeButton(this, this, "退      出", 208, 236, 90);
  Button2->Cancel = true;
  Button2->ModalResult = kLoginQuit;
  Button4 = MakeButton(this, this, "配置>>", 318, 236, 90);
  Button4->OnClick = [this](TObject*) { Button4Click(); };

  // The configuration controls start at 277, below the compact height of 275, and end at 425,
  // within the 275 + 160 = 435 of the unfolded form.
  const int area = kCompactHeight + 2;
  GroupServers = PlaceControl<TGroupBox>(this, this, 12, area, 130, 148);
  GroupServers->SetCaption("配置服务器");
  Button5 = MakeButton(this, GroupServers, "添加", 15, 22, 100);
  Button5->OnClick = [this](TObject*) { N2Click(); };
  XPButton1 = MakeButton(this, GroupServers, "修改", 15, 62, 100);
  XPButton1->OnClick = [this](TObject*) { XPButton1Click(); };
  Button7 = MakeButton(this, GroupServers, "删除", 15, 102, 100);
  Button7->OnClick = [this](TObject*) { N3Click(); };

  CheckBox3 = MakeCheck<TXPCheckBox>(this, this, "使用代理服务器", 155, area, 130);
  CheckBox3->OnClick = [this](TObject*) { CheckBox3Click(); };
  XPCheckBox1 = MakeCheck<TXPCheckBox>(this, this, "使用绿色通道", 290, area, 120);
  XPCheckBox1->SetVisible(false);
  GroupProxy = PlaceControl<TGroupBox>(this, this, 155, area + 20, 253, 128);
  GroupProxy->SetCaption("代理服务器");
  XPRadioButton2 = MakeCheck<TXPRadioButton>(this, GroupProxy, "HTTP", 10, 18, 65);
  XPRadioButton3 = MakeCheck<TXPRadioButton>(this, GroupProxy, "SOCKS 5", 80, 18, 80);
  XPRadioButton4 = MakeCheck<TXPRadioButton>(this, GroupProxy, "SOCKS 4", 165, 18, 80);
  for (TXPRadioButton* radio : {XPRadioButton2, XPRadioButton3, XPRadioButton4})
    radio->OnClick = [this, radio](TObject*) { ProxyTypeClick(radio); };
  Label3 = MakeLabel(this, GroupProxy, "地址:", 10, 45);
  Edit_proxy_add = MakeEdit(this, GroupProxy, 45, 42, 110, kProxyAddressMaxLength);
  Label4 = MakeLabel(this, GroupProxy, "端口:", 162, 45);
  Edit_proxy_port = MakeEdit(this, GroupProxy, 195, 42, 50, kProxyPortMaxLength);
  CheckBox2 = MakeCheck<TXPCheckBox>(this, GroupProxy, "代理需要身份验证", 10, 70, 200);
  CheckBox2->OnClick = [this](TObject*) { UpdateProxyControls(); };
  Label5 = MakeLabel(this, GroupProxy, "用户名:", 10, 97);
  Edit_Proxy_user = MakeEdit(this, GroupProxy, 55, 94, 70, kProxyAccountMaxLength);
  Label7 = MakeLabel(this, GroupProxy, "密码:", 130, 97);
  Edit_Proxy_Pass = MakeEdit(this, GroupProxy, 165, 94, 80, kProxyAccountMaxLength);
  Edit_Proxy_Pass->SetPasswordChar('*');
  ShowConfigurationControls();

  // Any mode but 0 is a login from the running program: offline browsing is not on offer, and
  // leaving the dialog is a cancel instead of a quit.
  if (mode_ != 0) {
    Button3->SetEnabled(false);
    Button2->SetCaption("取      消");
  }
}

void TClientRight::FormCreate() {
  if (GetFileAttributesA(".\\logo.bmp") != INVALID_FILE_ATTRIBUTES)
    Image2->Picture()->LoadFromFile(".\\logo.bmp");

  // A copy that is already loaded is reused without raising its load count.
  HMODULE library = GetModuleHandleA(kAccountLibraryPath);
  if (!library) library = LoadLibraryA(kAccountLibraryPath);
  if (library) {
    accountLibrary_ = true;
    CheckBox1->SetCaption("保存用户名");
    // May be null if the library lacks the export; accountLibrary_ stays true all the same, and
    // Button1Click then refuses to log in.
    verifyAccount_ = reinterpret_cast<BIVerifyAccountProc>(GetProcAddress(library, "BIVerifyAccount"));
  }

  const UserFile setting(kUserSettingIni);
  CheckBox4->SetChecked(GetPrivateProfileIntA("Parameter", "DownEach", 1, setting.path) == 1);

  MoveUserSettings();
  const UserFile user(kUserServerIni);
  GetPrivateProfileStringA(kServerSection, "UserName", "", savedUser_, kSavedFieldLength + 1, user.path);
  if (!accountLibrary_)
    GetPrivateProfileStringA(kServerSection, "Password", "", savedPassword_, kSavedFieldLength + 1, user.path);
  savePass_ = GetPrivateProfileIntA(kServerSection, "SavePass", 1, user.path) != 0 ? 1 : 0;

  serverCount_ = ReadServerList(servers_);
  for (int i = 0; i < serverCount_; ++i) ListBox1->Items()->Add(servers_[i].company);

  char text[kProxyAccountMaxLength + 1];
  GetPrivateProfileStringA(kProxySection, "Address", "", text, sizeof text, user.path);
  Edit_proxy_add->SetText(text);
  GetPrivateProfileStringA(kProxySection, "UserName", "", text, sizeof text, user.path);
  Edit_Proxy_user->SetText(text);
  GetPrivateProfileStringA(kProxySection, "Password", "", text, sizeof text, user.path);
  Edit_Proxy_Pass->SetText(text);
  std::snprintf(text, sizeof text, "%d",
                static_cast<int>(GetPrivateProfileIntA(kProxySection, "Port", kDefaultProxyPort, user.path)));
  Edit_proxy_port->SetText(text);
  CheckBox2->SetChecked(GetPrivateProfileIntA(kProxySection, "CertUser", 1, user.path) != 0);
  CheckBox3->SetChecked(false);
  UpdateProxyControls();
  const int useProxy = static_cast<int>(GetPrivateProfileIntA(kProxySection, "UseProxy", 0, user.path));

  const int last = ReadLastServerIndex();
  // A saved index outside the list falls back to the first server; with an empty list SelectServer
  // does nothing.
  SelectServer(last >= 0 && last < serverCount_ ? last : 0);

  // Unfolded at the start when a proxy or the relay route is in use. SelectServer has just set
  // XPCheckBox1, so this has to come after it.
  if (useProxy != 0 || XPCheckBox1->Checked()) ShowConfiguration(true);
  if (useProxy != 0) CheckBox3->SetChecked(true);
  // Picks HTTP if the proxy is on and no type is chosen yet; the saved type below then takes its
  // place.
  CheckBox3Click();
  if (useProxy == kProxySocks5)
    XPRadioButton3->SetChecked(true);
  else if (useProxy == kProxySocks4)
    XPRadioButton4->SetChecked(true);
  else if (useProxy != 0)
    XPRadioButton2->SetChecked(true);
}

void TClientRight::FormClose(TCloseAction&) {
  if (!loaderThread_) return;
  // A dialog that ends other than connected wants no clients from the loader.
  if (ModalResult != kLoginConnected) stopLoader_ = true;
  // The loader may be sending to this dialog: keep taking sent messages until it ends.
  while (WaitForSingleObject(loaderThread_, kLoaderPollMs) == WAIT_TIMEOUT) {
    MSG msg;
    // PeekMessageA delivers messages sent by other threads even with PM_NOREMOVE, while posted
    // ones stay queued. Without it the loader would hang in SendMessageA and this wait would not
    // end.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  CloseHandle(loaderThread_);
  loaderThread_ = nullptr;
}

bool TClientRight::DialogKey(WORD key, TShiftState shift) {
  TWinControl* active = ActiveControl();
  // Enter in the user name or password moves on to the next control instead of pressing the
  // default button.
  if (key == VK_RETURN && (active == Edit1 || active == Edit2)) {
    SelectNext(active, true, true);
    return true;
  }
  return TForm::DialogKey(key, shift);
}

int TClientRight::Box(const char* text, const char* caption, UINT flags) {
  return MessageBoxA(Handle(), text, caption, flags | MB_TOPMOST);
}

void TClientRight::ShowStatus(const char* text, TColor color) {
  Label6->Font()->SetColor(color);
  Label6->SetCaption(text);
  // Drawn at once, because a connect attempt blocks the GUI thread and an ordinary paint message
  // would wait until it is over.
  Label6->Repaint();
}

void TClientRight::ShowConfiguration(bool show) {
  // The height is changed by a difference, so showing twice in a row would add the 160 twice.
  if (show == configShown_) return;
  configShown_ = show;
  SetHeight(Height() + (show ? kConfigurationHeight : -kConfigurationHeight));
  Button4->SetCaption(show ? "配置<<" : "配置>>");
  ShowConfigurationControls();
}

// The configuration area lies below the compact form: while it is folded away its controls are
// hidden too, so that Tab never lands on a control nobody can see.
void TClientRight::ShowConfigurationControls() {
  for (TControl* control : std::initializer_list<TControl*>{GroupServers, CheckBox3, GroupProxy})
    control->SetVisible(configShown_);
  // This box needs more than an unfolded area: it appears only for a server with both a relay
  // address and a relay port.
  XPCheckBox1->SetVisible(configShown_ && SelectedServerHasRelay());
}

bool TClientRight::SelectedServerHasRelay() const {
  const int selected = ListBox1->ItemIndex();
  return selected >= 0 && selected < serverCount_ && servers_[selected].relayAddress[0] &&
         servers_[selected].relayPort != 0;
}

void TClientRight::Button4Click() { ShowConfiguration(!configShown_); }

void TClientRight::SelectServer(int index) {
  if (index < 0 || index >= serverCount_ || index >= kMaxServers) return;
  ListBox1->SetItemIndex(index);
  // Called directly so that the relay check box follows the new selection.
  ListBox1Click();
  CheckBox1->SetChecked(savePass_ != 0);
  Edit1->SetText(CheckBox1->Checked() ? savedUser_ : "");
  // With the account library in use no password is filled in, matching SaveSettings, which keeps
  // none.
  Edit2->SetText(CheckBox1->Checked() && !accountLibrary_ ? savedPassword_ : "");
}

void TClientRight::ListBox1Click() {
  const bool relay = SelectedServerHasRelay();
  XPCheckBox1->SetVisible(configShown_ && relay);
  // A server without a relay always gets an unticked box, so the GreenWay setting of the file
  // cannot send its login along a relay route.
  XPCheckBox1->SetChecked(relay && GetPrivateProfileIntA(kProxySection, "GreenWay", 0,
                                                          UserFile(kUserServerIni).path) != 0);
}

void TClientRight::CheckBox3Click() {
  const bool use = CheckBox3->Checked();
  // A proxy always has a type once it is switched on; HTTP is the default.
  if (use && !XPRadioButton2->Checked() && !XPRadioButton3->Checked() && !XPRadioButton4->Checked())
    XPRadioButton2->SetChecked(true);
  UpdateProxyControls();
}

void TClientRight::ProxyTypeClick(TXPRadioButton* chosen) {
  // SOCKS 4 has no password authentication, so the tick is removed and UpdateProxyControls
  // disables the box.
  if (chosen == XPRadioButton4 && chosen->Checked()) CheckBox2->SetChecked(false);
  UpdateProxyControls();
}

void TClientRight::UpdateProxyControls() {
  const bool use = CheckBox3->Checked();
  for (TControl* control : std::initializer_list<TControl*>{GroupProxy, XPRadioButton2, XPRadioButton3,
                                                            XPRadioButton4, Edit_proxy_add, Edit_proxy_port})
    control->SetEnabled(use);
  // The user and password edits need three things at once: proxy on, a type other than SOCKS 4,
  // and the authentication box ticked.
  const bool authentication = use && !XPRadioButton4->Checked();
  CheckBox2->SetEnabled(authentication);
  Edit_Proxy_user->SetEnabled(authentication && CheckBox2->Checked());
  Edit_Proxy_Pass->SetEnabled(authentication && CheckBox2->Checked());
}

void TClientRight::EnableButtons(bool enabled) {
  Button1->SetEnabled(enabled);
  // In a login from the running program offline browsing stays disabled even when the other
  // buttons come back.
  Button3->SetEnabled(enabled && mode_ == 0);
  Button4->SetEnabled(enabled);
}

// Returns true only if every attempted write worked. `written` stands last in each chain, so an
// earlier failure does not keep the later groups from being written; within one group the first
// failure skips the rest. `selected` must be a valid index.
bool TClientRight::SaveSettings(int selected) {
  char user[kSavedFieldLength + 1];
  char password[kSavedFieldLength + 1];
  CopyCut(user, Edit1->Text(), kSavedFieldLength);
  CopyCut(password, Edit2->Text(), kSavedFieldLength);
  // The session gets what was typed, whether or not the user wants it saved.
  SetSessionCredentials(user, password);
  const bool keepPassword = CheckBox1->Checked() && !accountLibrary_;

  // Edits to the list live in servers_ until this call; adding, changing or deleting a server
  // writes nothing by itself.
  bool written = WriteServerList(servers_, serverCount_, selected);
  const UserFile file(kUserServerIni);
  written = WritePrivateProfileStringA(kServerSection, "SavePass", CheckBox1->Checked() ? "1" : "0", file.path) &&
            WriteProfileValueAsIs(kServerSection, "UserName", user, file.path) &&
            WriteSecretProfileValue(kServerSection, "Password", keepPassword ? password : "", file.path) && written;
  std::memcpy(savedUser_, user, sizeof user);
  // When the password is not kept, the one byte copied is the terminator of "".
  std::memcpy(savedPassword_, keepPassword ? password : "", keepPassword ? sizeof password : 1);
  written = WriteSelectedServer(servers_[selected]) && written;

  written = WritePrivateProfileStringA(kProxySection, "GreenWay", XPCheckBox1->Checked() ? "1" : "0", file.path) &&
            written;
  // Without a proxy only the switch is written, so address, type-independent account and port stay
  // in the file for the next time.
  if (!CheckBox3->Checked()) return WritePrivateProfileStringA(kProxySection, "UseProxy", "0", file.path) && written;
  const int kind = XPRadioButton3->Checked() ? kProxySocks5 : XPRadioButton4->Checked() ? kProxySocks4
                                                                                          : kProxyHttpSetting;
  char number[16];
  std::snprintf(number, sizeof number, "%d", kind);
  written = WritePrivateProfileStringA(kProxySection, "UseProxy", number, file.path) &&
            WritePrivateProfileStringA(kProxySection, "Address", Edit_proxy_add->Text().c_str(), file.path) &&
            WriteProfileValueAsIs(kProxySection, "UserName", Edit_Proxy_user->Text().c_str(), file.path) &&
            WriteSecretProfileValue(kProxySection, "Password", Edit_Proxy_Pass->Text().c_str(), file.path) && written;
  WORD port = 0;
  std::string unused;
  ReadTypedPort(Edit_proxy_port->Text().c_str(), port, unused);  // checked before the login
  std::snprintf(number, sizeof number, "%u", port);
  return WritePrivateProfileStringA(kProxySection, "Port", number, file.path) &&
         WritePrivateProfileStringA(kProxySection, "CertUser", CheckBox2->Checked() ? "1" : "0", file.path) && written;
}

// Needs a non-null verifyAccount_, which Button1Click checks before calling. With a proxy or the
// relay route the library cannot be pointed at the server directly, so its line goes through the
// local relay.
bool TClientRight::VerifyAccount() {
  if (XPCheckBox1->Checked() || CheckBox3->Checked()) return VerifyThroughRelay();
  char host[kLoginHostLength + 1];
  GetPrivateProfileStringA(kServerSection, "LoginServer", "", host, sizeof host, kProgramServerIni);
  const int port = static_cast<int>(GetPrivateProfileIntA(kServerSection, "LoginPort", 0, kProgramServerIni));
  char message[kAccountMessageSize] = {};
  const int result = verifyAccount_(message, Edit1->Text().c_str(), Edit2->Text().c_str(), host, port,
                                    kAccountLibraryFlags);
  // Forces a terminator, in case the library filled the whole buffer.
  message[kAccountMessageSize - 1] = 0;
  // Negative refuses the login, 0 accepts it silently, and a positive result accepts it with a
  // notice. VerifyThroughRelay reads reply.code the same way.
  if (result < 0) {
    Box(message, "登录失败", MB_OK | MB_ICONERROR);
    return false;
  }
  if (result > 0) Box(message, "提示", MB_OK | MB_ICONINFORMATION);
  return true;
}

bool TClientRight::VerifyThroughRelay() {
  char host[kServerAddressSize];
  int port;
  if (XPCheckBox1->Checked()) {
    GetPrivateProfileStringA(kServerSection, "GC", "", host, sizeof host, kProgramServerIni);
    port = static_cast<int>(GetPrivateProfileIntA(kServerSection, "GCPort", 0, kProgramServerIni));
  } else {
    // The same 15-byte limit as in the direct call, although this buffer is larger.
    GetPrivateProfileStringA(kServerSection, "LoginServer", "", host, kLoginHostLength + 1, kProgramServerIni);
    port = static_cast<int>(GetPrivateProfileIntA(kServerSection, "LoginPort", 0, kProgramServerIni));
  }
  // Local copies keep the c_str() pointers valid for as long as the library call runs.
  const AnsiString user = Edit1->Text();
  const AnsiString password = Edit2->Text();
  RelayReply reply;
  const int outcome = RunRelayedAccountCall(
      [&](int relayPort) {
        char message[kAccountMessageSize] = {};
        // The result and message are dropped here: the library talks to the relay's port, and the
        // verdict comes from the account server's reply.
        verifyAccount_(message, user.c_str(), password.c_str(), "127.0.0.1", relayPort, kAccountLibraryFlags);
      },
      host, port, &reply);
  if (outcome != kRelayDone) {
    // The outcome is the index, so the table must keep the order of RelayOutcome. The number in a
    // text is not the outcome: kRelayConnectFailed is 8 and shows (7).
    Box(kRelayFailureTexts[outcome], "错误", MB_OK | MB_ICONERROR);
    return false;
  }
  if (reply.code < 0) {
    Box(reply.text, "登录失败", MB_OK | MB_ICONERROR);
    return false;
  }
  if (reply.code > 0) Box(reply.text, "提示", MB_OK | MB_ICONINFORMATION);
  return true;
}

int TClientRight::RunLoginClient(bool useCached) {
  // A login from the running program skips the version check.
  return steps_.createLoginClient(Handle(), mode_ != 0, CheckBox4->Checked(), useCached);
}

// A null sender marks a call from NextServer, the fall-over to the next server, as opposed to a
// click.
void TClientRight::Button1Click(TObject* sender) {
  const int selected = ListBox1->ItemIndex();
  if (selected < 0 || selected >= serverCount_ || selected >= kMaxServers) {
    Box("请先添加并选择服务器。  ", "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (accountLibrary_ && !verifyAccount_) {
    Box("文件 VUDezurudEvi.dll 不正确。  ", "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  WORD proxyPort = 0;
  std::string refusal;
  // The port is checked only while the proxy is on; SaveSettings relies on this and ignores the
  // result of its own read.
  if (CheckBox3->Checked() && !ReadTypedPort(Edit_proxy_port->Text().c_str(), proxyPort, refusal)) {
    Box(refusal.c_str(), "错误", MB_OK | MB_ICONERROR);
    Edit_proxy_port->SetFocus();
    return;
  }
  // A hand-edited list may hold a port that would wrap round to another one.
  // The fall-over to the next server comes here with its progress running.
  if (!ServerPortsInRange(servers_[selected])) {
    StopProgress();
    Box(kPortRangeRefusal, "错误", MB_OK | MB_ICONERROR);
    return;
  }
  // Off for the whole attempt; the early returns below have to switch the buttons on again, later
  // failures do so through StopProgress.
  EnableButtons(false);
  // Remembers where the user started, so that NextServer can tell when it has been round the list.
  // A fall-over must not change it.
  if (sender) firstServer_ = selected;
  // The login reads the server and proxy back from the files: settings they did not take
  // would log in with the old ones.
  if (!SaveSettings(selected)) {
    Box(kLoginSettingsNotSaved, "错误", MB_OK | MB_ICONERROR);
    EnableButtons(true);
    return;
  }
  if (verifyAccount_ && !VerifyAccount()) {
    EnableButtons(true);
    return;
  }
  StartProgress();
  // Result 2, a network failure, earns a second try over the server's other network; result 1 goes
  // straight on to the next server.
  int result = RunLoginClient(false);
  // The other network only when the file the login reads names it.
  if (result == 2 &&
      WriteSelectedNetwork(servers_[selected].network == kNetworkTelecom ? kNetworkNetcom : kNetworkTelecom)) {
    // Only the file was switched to the other network; the entry in servers_ keeps the one the
    // user chose.
    StartProgress();
    result = RunLoginClient(false);
  }
  // Failing on the second network too counts as not reached, so the next server gets its turn.
  if (result == 2) result = 1;
  if (result == 0) {
    StartLoader();
  } else if (result == 1) {
    Repaint();
    // Posted instead of called, so this handler returns first and the calls do not nest deeper
    // with each server tried.
    PostMessageA(Handle(), WM_LOGIN_NEXT_SERVER, 0, 0);
  } else {
    // What remains, such as a failed version check or a refusal, ends the dialog instead of trying
    // further servers.
    ModalResult = kLoginQuit;
  }
}

// Moves the selection one on, wrapping at the end. With three servers and a start at 1 it tries 2,
// then 0, and on reaching 1 again it makes the last attempt below.
void TClientRight::NextServer() {
  if (serverCount_ == 0) return;
  const int selected = ListBox1->ItemIndex();
  const int next = selected + 1 < serverCount_ ? selected + 1 : 0;
  ListBox1->SetItemIndex(next);
  // Sets the relay box for the new server before Button1Click saves it and picks the route by it.
  ListBox1Click();
  if (next != firstServer_) {
    Button1Click(nullptr);
    return;
  }
  StartProgress();
  // After a full round one more attempt goes to the cached data server. In single-server mode it
  // is left out; -1 merely stands for "not logged in".
  const int result = SingleServerMode() ? -1 : RunLoginClient(true);
  if (result == 0) {
    StartLoader();
    return;
  }
  StopProgress();
  Box("无法连接服务器，请检查网络。  ", "错误", MB_OK | MB_ICONERROR);
}

void TClientRight::StartLoader() {
  stopLoader_ = false;
  // Fetched here on the GUI thread, so that the loader needs no call into the form for it.
  loaderWindow_ = Handle();
  loaderThread_ = CreateThread(nullptr, 0, LoginLoaderThread, this, 0, nullptr);
  // Shows the error state and, through StopProgress, gives the buttons back.
  if (!loaderThread_) SendMessageA(loaderWindow_, WM_LOGIN_ERROR, 0, 0);
}

DWORD WINAPI TClientRight::LoginLoaderThread(LPVOID dialog) {
  auto* self = static_cast<TClientRight*>(dialog);
  HWND window = self->loaderWindow_;
  const bool loaded = self->steps_.loadMarketData(window, self->mode_ != 0);
  // Sent, so the thread goes on only after the GUI thread has handled it: the close below cannot
  // overtake the creation of the quote client.
  SendMessageA(window, WM_LOGIN_CREATE_QUOTE_CLIENT, loaded ? 1 : 0, 0);
  // Posted, so the thread can end without waiting for the dialog to close; FormClose in turn waits
  // for the thread.
  PostMessageA(window, WM_CLOSE, 0, 0);
  return 0;
}

void TClientRight::Dispatch(TMessage& message) {
  if (OwnMessageFromOtherProgram(message.Msg)) return;
  switch (message.Msg) {
    case WM_LOGIN_ERROR:
      ShowStatus("提示: 出错");
      // Also enables the buttons again, so the user can start another attempt.
      StopProgress();
      BringToFront();
      return;
    case WM_LOGIN_SYNC: {
      const int market = static_cast<int>(message.LParam);
      // One byte longer than the market's name and zero-filled, so a name that fills its whole
      // field is still terminated. An index out of range leaves it empty.
      char name[sizeof gMarketInfos[0].name + 1] = {};
      if (market >= 0 && market < gMarketCount && market < kMaxMarkets)
        std::memcpy(name, gMarketInfos[market].name, sizeof gMarketInfos[market].name);
      char text[64];
      std::snprintf(text, sizeof text, "提示: 同步 %s 信息", name);
      ShowStatus(text);
      // WParam carries the total, and the market index serves as the amount done.
      SetProgress(static_cast<int>(message.WParam), market);
      return;
    }
    case WM_LOGIN_DONE:
      // Set before the dialog closes, so FormClose leaves stopLoader_ alone and the loader's
      // clients are still wanted.
      ModalResult = kLoginConnected;
      return;
    case WM_LOGIN_SEARCHING:
      StartProgress();
      ShowStatus("提示: 搜索服务器");
      SetProgress(1, 1);
      return;
    case WM_LOGIN_CONNECTING:
      Image1->SetLeft(-Image1->Width());
      StartProgress();
      ShowStatus("提示: 连接服务器");
      SetProgress(1, 1);
      return;
    case WM_LOGIN_CHECK_VERSION:
      Image1->SetLeft(-Image1->Width());
      progressTarget_ = progressPrevious_ = progressLimit_ = 0;
      // A non-zero WParam only puts the bar back to its start, without text or movement.
      if (message.WParam == 0) {
        StartProgress();
        ShowStatus("提示: 检查版本信息");
        SetProgress(1, 1);
      }
      return;
    case WM_LOGIN_UPDATE_MARKETS:
      ShowStatus("提示: 更新市场设置");
      return;
    case WM_LOGIN_NEXT_SERVER:
      NextServer();
      return;
    case WM_CLOSE:
      // The loader's close comes after WM_LOGIN_DONE when the data were loaded.
      if (ModalResult == kLoginConnected) return;
      TForm::Dispatch(message);
      return;
    case WM_LOGIN_CREATE_QUOTE_CLIENT:
      // Skipped once the dialog is closing for another reason than a connection. A failed load is
      // passed on too, as false, so that the step can report it.
      if (!stopLoader_ && steps_.createQuoteClient) steps_.createQuoteClient(message.WParam != 0);
      return;
    default:
      TForm::Dispatch(message);
  }
}

void TClientRight::StartProgress() {
  ShowStatus("");
  progressTarget_ = progressPrevious_ = progressLimit_ = 0;
  progressMoving_ = false;
  // Places the bar just left of the panel, where its right edge at 0 shows nothing.
  Image1->SetBounds(-Panel2->Width(), Image1->Top(), Panel2->Width(), Image1->Height());
  Panel2->SetVisible(true);
  Timer1->SetEnabled(true);
}

void TClientRight::StopProgress() {
  Panel2->SetVisible(false);
  Timer1->SetEnabled(false);
  EnableButtons(true);
}

// With a bar 396 wide, total 4 and done 1, the target is 99: the bar starts at -396 and may creep
// to 74. The next call, done 2, starts at 99 - 396 = -297, showing the 99 in full, and may creep
// to 99 + 74 = 173.
void TClientRight::SetProgress(int total, int done) {
  if (total <= 0) return;
  const int width = Image1->Width();
  // Multiplied as long long, so a large `done` does not overflow before the division.
  progressTarget_ = static_cast<int>(static_cast<long long>(done) * width / total);
  Image1->SetLeft(progressPrevious_ - width);
  // The timer may fill three quarters of the current step; the rest is uncovered when the next
  // report arrives.
  progressLimit_ = progressPrevious_ + (progressTarget_ - progressPrevious_) * 3 / 4;
  progressPrevious_ = progressTarget_;
  progressMoving_ = true;
}

void TClientRight::TimerTick() {
  // One pixel per 100 ms tick until the right edge reaches the limit, so a step of 74 pixels takes
  // about 7.4 seconds.
  if (progressMoving_ && Image1->Left() + Image1->Width() < progressLimit_) Image1->SetLeft(Image1->Left() + 1);
}

void TClientRight::N2Click() {
  // Guarantees a free slot for the shift below.
  if (serverCount_ >= kMaxServers) return;
  TForm_AddSrv form(this);
  if (form.ShowModal() != mrOk) return;
  const int selected = ListBox1->ItemIndex();
  const int at = selected >= 0 && selected < serverCount_ ? selected : 0;
  // Shifts from the end so that no entry is overwritten before it is copied: with 3 servers and at
  // = 1, slot 2 moves to 3, then 1 to 2.
  for (int i = serverCount_; i > at; --i) servers_[i] = servers_[i - 1];
  // The new entry keeps the login and relay servers its slot held.
  SRVENTRY& entry = servers_[at];
  CopyCut(entry.company, form.EditName->Text(), kCompanyNameSize - 1);
  CopyCut(entry.address, form.EditAddress->Text(), kServerAddressSize - 1);
  entry.dataPort = FormPort(form, kDefaultServerPort);
  entry.network = form.RadioTelecom->Checked() ? kNetworkTelecom : kNetworkNetcom;
  // Raised before ListBox1Click, whose relay check accepts only indexes below serverCount_.
  ++serverCount_;
  ListBox1->Items()->Insert(at, entry.company);
  ListBox1->SetItemIndex(at);
  ListBox1Click();
  Edit1->SetFocus();
}

void TClientRight::XPButton1Click() {
  const int selected = ListBox1->ItemIndex();
  if (selected < 0 || selected >= serverCount_) return;
  SRVENTRY& entry = servers_[selected];
  TForm_AddSrv form(this);
  form.SetCaption("修改服务器");
  form.EditName->SetText(entry.company);
  form.EditAddress->SetText(entry.address);
  char port[16];
  std::snprintf(port, sizeof port, "%d", entry.dataPort);
  // Filled in even when the port edit is hidden, so the entry gets its own port back unchanged.
  form.EditPort->SetText(port);
  (entry.network == kNetworkNetcom ? form.RadioNetcom : form.RadioTelecom)->SetChecked(true);
  if (form.ShowModal() != mrOk) return;
  CopyCut(entry.company, form.EditName->Text(), kCompanyNameSize - 1);
  CopyCut(entry.address, form.EditAddress->Text(), kServerAddressSize - 1);
  // Text that is no port leaves the entry's port as it was.
  entry.dataPort = FormPort(form, entry.dataPort);
  entry.network = form.RadioTelecom->Checked() ? kNetworkTelecom : kNetworkNetcom;
  ListBox1->Items()->Put(selected, entry.company);
  ListBox1->SetItemIndex(selected);
}

void TClientRight::N3Click() {
  const int selected = ListBox1->ItemIndex();
  if (selected < 0 || selected >= serverCount_) return;
  if (Box("删除选中的服务器？  ", "提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  for (int i = selected; i + 1 < serverCount_; ++i) servers_[i] = servers_[i + 1];
  --serverCount_;
  // Clears the slot that fell free, so that a server later added to an emptied list does not take
  // over the deleted one's login and relay servers.
  servers_[serverCount_] = SRVENTRY{};
  ListBox1->Items()->Delete(selected);
  // The same index now names the following server. Deleting the last of three selects 0, and an
  // emptied list gets -1.
  ListBox1->SetItemIndex(selected < serverCount_ ? selected : (serverCount_ > 0 ? 0 : -1));
  ListBox1Click();
}
