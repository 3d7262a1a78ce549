// Message boxes.
#pragma once

#include <functional>

#include "platform/win/types.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONMASK 0x000000F0L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Shows a modal box (GBK text and caption) over owner, or over no window, and
// returns the button pressed. From another thread the GUI thread shows it and
// the caller waits. Posted messages and sends from other threads are
// still handled while it is up. Closing the box answers IDCANCEL where there is
// a Cancel button, else IDOK for MB_OK and IDNO for MB_YESNO.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL MessageBeep(UINT type);

#define MessageBox MessageBoxA

namespace platform {

// While installed, MessageBoxA shows nothing: it calls the responder (on the
// GUI thread) with the GBK text and caption and returns its answer. Pass an empty function to
// remove it. Tests install one so that no box ever waits for a person.
using MessageBoxResponder = std::function<int(const char* text, const char* caption, UINT type)>;
void SetMessageBoxResponder(MessageBoxResponder responder);
// The same, for a test that checks which window a box is shown over: the
// responder also receives the owner the caller passed. Either setter replaces
// the other's responder.
using OwnedMessageBoxResponder = std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;
void SetOwnedMessageBoxResponder(OwnedMessageBoxResponder responder);

}  // namespace platform
