/*
 * Runs the message loop and catches what its event handlers throw. Run repeats HandleMessage,
 * which handles one message through ProcessMessage or, when none waits, calls OnIdle and sleeps.
 * Terminate only posts WM_QUIT; the loop ends once ProcessMessage has taken that message and set
 * terminated_.
 */
#include "platform/vcl/core/application.h"

#include "platform/vcl/core/exception.h"
#include "platform/vcl/forms/form.h"
#include "platform/vcl/forms/shown_text_log.h"
#include "platform/vcl/graphics/picture.h"
#include "platform/win/window/gui_application.h"

TApplication* Application = new TApplication;

namespace {

constexpr char kApplicationClass[] = "KxApplication";

// The program file's name without folder and extension.
AnsiString ProgramTitle() {
  char path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // A path that does not fit makes the call return the buffer size, so the length is held to one
  // less, leaving out the terminator; a failure returns 0 and gives an empty name.
  AnsiString name(path, static_cast<int>(std::min<DWORD>(n, sizeof path - 1)));
  for (int i = name.Length(); i >= 1; --i) {
    if (name[i] == '\\' || name[i] == '/') {
      name = name.SubString(i + 1, name.Length());
      break;
    }
  }
  int dot = 0;
  for (int i = name.Length(); i >= 1; --i) {
    if (name[i] == '.') {
      dot = i;
      break;
    }
  }
  // Cuts at the last dot: "tool.exe" has it at 5 and gives "tool". A name whose last dot is its
  // first character stays whole.
  return dot > 1 ? name.SubString(1, dot - 1) : name;
}

}  // namespace

TApplication::TApplication() : TComponent(nullptr) {}

void TApplication::Initialize() {
  platform::NeedGuiApplication();
  platform::vcl::LogShownTextFaultsWhereTheEnvironmentSays();
}

TApplication::~TApplication() = default;

// The window is made on the first call and takes the Title of that moment; without WS_VISIBLE it
// stays hidden.
HWND TApplication::Handle() {
  if (!handle_) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kApplicationClass;
    RegisterClassA(&wc);
    handle_ = CreateWindowExA(0, kApplicationClass, Title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                              nullptr);
  }
  return handle_;
}

TIcon* TApplication::Icon() {
  if (!icon_) icon_ = std::make_unique<TIcon>();
  return icon_.get();
}

void TApplication::SetHint(const AnsiString& hint) {
  if (hint == hint_) return;
  // Stored before the event, so that the handler already reads the new text from Hint().
  hint_ = hint;
  if (OnHint) OnHint(this);
}

bool TApplication::ProcessMessage(MSG& msg) {
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    // WM_QUIT counts as a message taken. False would send HandleMessage on to WaitMessage, which
    // could block although the loop is meant to end.
    return true;
  }
  bool handled = false;
  if (OnMessage) {
    try {
      OnMessage(msg, handled);
    } catch (...) {
      // If the handler threw before setting handled, the message is still dispatched below.
      HandleException(this);
    }
  }
  if (!handled) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  FreeDeviceContexts();
  return true;
}

void TApplication::HandleMessage() {
  MSG msg;
  if (ProcessMessage(msg)) return;
  FreeDeviceContexts();
  if (OnIdle) {
    try {
      OnIdle(this);
    } catch (...) {
      HandleException(this);
    }
  }
  // Sleeps until new input arrives, so OnIdle runs once each time the queue is found empty, not
  // continuously.
  WaitMessage();
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg)) {
  }
  FreeDeviceContexts();
}

void TApplication::Run() {
  if (MainForm) MainForm->Show();
  while (!terminated_) HandleMessage();
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::HandleException(TObject* sender) {
  try {
    // Rethrows the current exception so that the clauses below can sort it by type; with none
    // active, this would end the program. What is not an Exception is wrapped in one for
    // OnException.
    throw;
  } catch (const Exception& e) {
    if (OnException) {
      OnException(sender, e);
    } else {
      ShowException(e);
    }
  } catch (const std::exception& e) {
    Exception wrapped(e.what());
    if (OnException) {
      OnException(sender, wrapped);
    } else {
      ShowException(wrapped);
    }
  } catch (...) {
    Exception wrapped("Unknown exception");
    if (OnException) {
      OnException(sender, wrapped);
    } else {
      ShowException(wrapped);
    }
  }
}

int TApplication::MessageBox(const char* text, const char* caption, int flags) {
  return ::MessageBoxA(GetActiveWindow(), text, caption, static_cast<UINT>(flags));
}

void TApplication::ShowException(const Exception& e) {
  AnsiString text = e.Message;
  // Adds a full stop after letters, digits and double-byte characters, whose last bytes lie above
  // '.'; text ending in '.', '!' or ')' stays as it is. The cast keeps bytes from 0x80 up from
  // comparing as negative.
  if (!text.IsEmpty() && static_cast<unsigned char>(text[text.Length()]) > '.') text += ".";
  AnsiString caption = Title.IsEmpty() ? ProgramTitle() : Title;
  MessageBox(text.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
}

void ShowMessage(const AnsiString& text) {
  AnsiString caption = Application->Title.IsEmpty() ? ProgramTitle() : Application->Title;
  Application->MessageBox(text.c_str(), caption.c_str(), MB_OK);
}
