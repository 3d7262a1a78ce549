// TApplication, the global Application: the message loop, the main form, and
// the handling of exceptions that escape event handlers (shown in a message
// box; the program goes on).
#pragma once

#include <memory>

#include "platform/vcl/core/component.h"
#include "platform/vcl/graphics/graphics.h"

class TForm;
class TIcon;
namespace platform::testing {
void ResetApplicationTerminated();
}

using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;
using TExceptionEvent = std::function<void(TObject* Sender, const class Exception& E)>;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Creates the host's application object when there is none yet, and starts
  // the record of broken text the environment asks for (shown_text_log.h).
  void Initialize();
  // Makes a form owned by the application; the first one becomes MainForm.
  template <typename Form>
  void CreateForm(Form*& reference) {
    reference = new Form(this);
    if (!MainForm) MainForm = reference;
  }
  // Shows the main form and runs the message loop until Terminate or the
  // main form closes.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles every message waiting, then returns.
  void ProcessMessages();
  // Waits for one message and handles it.
  void HandleMessage();

  // A message box over the active window (MessageBoxA's flags and answers).
  int MessageBox(const char* text, const char* caption, int flags);

  // Inside a catch block: OnException, else ShowException.
  void HandleException(TObject* sender);
  void ShowException(const Exception& e);

  // A hidden window of the application (timers, messages to the program).
  HWND Handle();
  AnsiString Title;
  TIcon* Icon();
  TForm* MainForm = nullptr;
  AnsiString Hint() const { return hint_; }
  void SetHint(const AnsiString& hint);
  bool ShowHint = true;

  TMessageEvent OnMessage;
  TNotifyEvent OnHint;
  TExceptionEvent OnException;
  TNotifyEvent OnIdle;

 private:
  // Tests end the message loop of the one application object more than once.
  friend void platform::testing::ResetApplicationTerminated();
  // Returns false for WM_QUIT.
  bool ProcessMessage(MSG& msg);
  bool terminated_ = false;
  AnsiString hint_;
  HWND handle_ = nullptr;
  std::unique_ptr<TIcon> icon_;
};

extern TApplication* Application;

// A box with the text, the application's title and an OK button.
void ShowMessage(const AnsiString& text);
