// TClientRight: the modal dialog "连接至服务器" through which the user logs in.
// It keeps the server list, the account, the proxy and relay options, runs
// the optional check of the outside account library, logs in with fall-over
// to the next server, and ends with one of three results: kLoginConnected,
// kLoginQuit, kLoginOffline. The user's name and password typed for the run
// are also kept in memory (feed/login/session_credentials.h).
#pragma once

#include "feed/login/login_clients.h"
#include "feed/login/server_list.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_box.h"
#include "controls/xp/xp_edits.h"
#include "controls/xp/xp_radio_button.h"
#include "feed/login/account_library.h"
#include "platform/vcl/vcl.h"

constexpr int kLoginConnected = 1;
constexpr int kLoginQuit = 2;
constexpr int kLoginOffline = 3;

// The account library's checks; below 0 refused with the reason in message,
// above 0 accepted with a notice in it, 0 accepted.
using BIVerifyAccountProc = int (*)(char* message, const char* user, const char* password, const char* host, int port,
                                    int flags);
constexpr int kAccountMessageSize = 512;
constexpr int kAccountLibraryFlags = 8;

class TClientRight : public TForm {
 public:
  // mode 0: the first login at start-up; else the running program reconnects.
  TClientRight(TComponent* owner, BYTE mode, LoginSteps steps);
  ~TClientRight() override;

  void Dispatch(TMessage& message) override;

  TImage* Image2;  // banner
  TLabel* LabelServers;
  TXPListBox* ListBox1;
  TLabel* Label1;
  TXPEdit* Edit1;
  TLabel* Label2;
  TXPEdit* Edit2;
  TXPCheckBox* CheckBox1;
  TXPCheckBox* CheckBox4;
  TXPButton* Button1;
  TXPButton* Button3;
  TXPButton* Button2;
  TXPButton* Button4;
  TLabel* Label6;
  TPanel* Panel2;
  TImage* Image1;
  TTimer* Timer1;
  TGroupBox* GroupServers;  // "配置服务器"
  TXPButton* Button5;
  TXPButton* XPButton1;
  TXPButton* Button7;
  TXPCheckBox* CheckBox3;
  TXPCheckBox* XPCheckBox1;
  TGroupBox* GroupProxy;
  TXPRadioButton* XPRadioButton2;
  TXPRadioButton* XPRadioButton3;
  TXPRadioButton* XPRadioButton4;
  TLabel* Label3;
  TXPEdit* Edit_proxy_add;
  TLabel* Label4;
  TXPEdit* Edit_proxy_port;
  TXPCheckBox* CheckBox2;
  TLabel* Label5;
  TXPEdit* Edit_Proxy_user;
  TLabel* Label7;
  TXPEdit* Edit_Proxy_Pass;

  int ServerCount() const { return serverCount_; }
  const SRVENTRY& Server(int index) const { return servers_[index]; }
  bool ConfigurationShown() const { return configShown_; }
  bool LoaderRunning() const { return loaderThread_ != nullptr; }

 protected:
  bool DialogKey(WORD key, TShiftState shift) override;

 private:
  void BuildComponents();
  void FormCreate();
  void FormClose(TCloseAction& action);
  void SelectServer(int index);
  void ListBox1Click();
  void ShowConfigurationControls();
  bool SelectedServerHasRelay() const;
  void Button1Click(TObject* sender);
  void Button4Click();
  void CheckBox3Click();
  void ProxyTypeClick(TXPRadioButton* chosen);
  void UpdateProxyControls();
  void N2Click();
  void XPButton1Click();
  void N3Click();
  void NextServer();
  // False when a file did not take a setting.
  [[nodiscard]] bool SaveSettings(int selected);
  bool VerifyAccount();
  bool VerifyThroughRelay();
  // One connect attempt through the login steps; the password is on disk
  // only while the attempt runs unless the user chose to save it.
  int RunLoginClient(bool useCached);
  void StartLoader();
  void EnableButtons(bool enabled);
  void StartProgress();
  void StopProgress();
  void SetProgress(int total, int done);
  void TimerTick();
  void ShowStatus(const char* text, TColor color = clWindowText);
  void ShowConfiguration(bool show);
  int Box(const char* text, const char* caption, UINT flags);
  static DWORD WINAPI LoginLoaderThread(LPVOID dialog);

  LoginSteps steps_;
  HANDLE loaderThread_ = nullptr;
  bool stopLoader_ = false;  // GUI thread only
  HWND loaderWindow_ = nullptr;
  SRVENTRY servers_[kMaxServers];
  int serverCount_ = 0;
  BYTE savePass_ = 1;
  char savedUser_[32] = {};
  char savedPassword_[32] = {};
  int firstServer_ = 0;
  int progressTarget_ = 0;
  int progressPrevious_ = 0;
  int progressLimit_ = 0;
  bool progressMoving_ = false;
  BYTE mode_;
  BIVerifyAccountProc verifyAccount_ = nullptr;
  bool accountLibrary_ = false;
  bool configShown_ = false;
};
