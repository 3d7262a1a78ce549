// The shell: opening documents, folders, addresses and programs; the common
// file dialogs and the clipboard come with it.
#pragma once

#include <functional>
#include <string>

#include "platform/win/shell/clipboard.h"
#include "platform/win/shell/file_dialogs.h"
#include "platform/win/types.h"

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// "open" (or null) of an address ("http://...", "mailto:...", "www...."), a
// document or a folder hands it to the desktop's opener (xdg-open) and does
// not wait for it. A program (found as CreateProcessA finds one) is started
// with `parameters` in `directory`. The web browser by its Win32 name
// ("iexplore.exe") opens the address in `parameters` with the opener. Above
// 32 on success, else SE_ERR_FNF for nothing of that name, SE_ERR_NOASSOC for
// another verb, when there is no opener, or for a folder when the desktop
// names no application for folders (asked briefly, with a bound). The show command is ignored. A
// "mailto:" address reaches the mail client with its subject and body fields
// only: attach=, cc= and the rest of its query and fragment are dropped.
HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand);
#define ShellExecute ShellExecuteA

namespace platform {

// While installed, what ShellExecuteA would hand to the opener goes to the
// responder instead: an address as given (UTF-8) or an absolute host path.
// It answers whether the opener started. Pass an empty function to remove it.
// Tests install one so that nothing is ever opened on the desktop.
using ShellOpenResponder = std::function<bool(const std::string& target)>;
void SetShellOpenResponder(ShellOpenResponder responder);

// The desktop opener's program ("xdg-open") when it cannot be found, so that a
// failed open can name what is missing; empty when it is there or while a
// responder stands in for it.
std::string MissingShellOpener();

}  // namespace platform
