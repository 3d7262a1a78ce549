/*
 * Keeps the process-wide list of window classes and answers the Win32 calls that register,
 * describe and remove them. A registration copies the caller's record into a shared WindowClass,
 * checks it and gives it an atom; lookups then take either the name, without regard to case, or
 * that atom. A second table, keyed by the address of the class object, holds callbacks that say
 * which messages and operations of other programs a window accepts. A class must therefore be
 * registered before its callbacks are set, and unregistering it drops them.
 */
#include <strings.h>

#include <cstring>
#include <unordered_map>

#include "platform/win/desktop/other_programs_filter.h"
#include "platform/win/desktop/desktop_client.h"
#include "platform/win/window/messages.h"
#include "platform/win/window/system_classes.h"
#include "platform/win/window/window_system.h"

namespace platform {
namespace {

struct ClassRegistry {
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;  // where Win32 starts the atoms of registered classes
};

ClassRegistry& Registry() {
  static ClassRegistry* registry = new ClassRegistry;
  return *registry;
}

// What each class takes from other programs: the messages its filter lets
// through and the operations it names. A class not here takes nothing.
struct OtherProgramsTake {
  OTHERPROGRAMSFILTER messages = nullptr;
  OTHERPROGRAMSOPERATIONS operations = nullptr;
};
std::unordered_map<const WindowClass*, OtherProgramsTake>& OtherProgramsFilters() {
  static auto* filters = new std::unordered_map<const WindowClass*, OtherProgramsTake>;
  return *filters;
}

// Goes from the window to its class object and looks that up by address, so the windows of one
// class share one entry.
const OtherProgramsTake* TakeOfWindow(HWND hwnd) {
  const Window* w = FindWindowRecord(hwnd);
  if (!w) return nullptr;
  const auto take = OtherProgramsFilters().find(w->windowClass.get());
  return take == OtherProgramsFilters().end() ? nullptr : &take->second;
}

// A class name may also be an atom in the low word of the pointer.
constexpr uintptr_t kMaxAtom = 0xFFFF;

bool Matches(const WindowClass& c, const char* name) {
  auto value = reinterpret_cast<uintptr_t>(name);
  // A value up to 0xFFFF is compared as a number and never read as a string: 0xC001 matches the
  // second class registered.
  if (value <= kMaxAtom) return c.atom == value;
  return strcasecmp(c.name.c_str(), name) == 0;
}

ATOM Register(std::shared_ptr<WindowClass> c) {
  if (!c->proc || c->name.empty() || c->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (FindWindowClass(c->name.c_str())) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  ClassRegistry& r = Registry();
  c->atom = r.nextAtom++;
  r.classes.push_back(c);
  return c->atom;
}

}  // namespace

void RegisterSystemClasses() {
  static bool registered = false;
  if (registered) return;
  // Set before the call: Register looks a name up with FindWindowClass, which comes back here and
  // would otherwise start the registration again.
  registered = true;
  RegisterEditClass();
}

std::shared_ptr<WindowClass> FindWindowClass(const char* name) {
  if (!name) return nullptr;
  RegisterSystemClasses();
  for (auto& c : Registry().classes)
    if (Matches(*c, name)) return c;
  return nullptr;
}

bool TakesFromOtherProgram(HWND hwnd, UINT msg, WPARAM wParam) {
  const OtherProgramsTake* take = TakeOfWindow(hwnd);
  return take && take->messages && take->messages(hwnd, msg, wParam);
}

bool TakesOperationFromOtherProgram(HWND hwnd, DWORD operation) {
  const OtherProgramsTake* take = TakeOfWindow(hwnd);
  // Each requested bit must be offered: if the callback returns 0x5, a request for 0x4 passes and
  // one for 0x6 does not.
  return take && take->operations && (take->operations(hwnd) & operation) == operation;
}

}  // namespace platform

namespace {

template <class Record>
std::shared_ptr<platform::WindowClass> ClassFrom(const Record* wc) {
  auto c = std::make_shared<platform::WindowClass>();
  // An atom or null leaves the name empty, and Register then refuses the class.
  if (reinterpret_cast<uintptr_t>(wc->lpszClassName) > platform::kMaxAtom) c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->cbWndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  c->classExtra.assign(wc->cbClsExtra > 0 ? wc->cbClsExtra : 0, 0);
  return c;
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return 0;
  return platform::Register(ClassFrom(wc));
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return platform::Register(ClassFrom(wc));
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  auto& classes = platform::Registry().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if (!platform::Matches(**it, className)) continue;
    if ((*it)->windows > 0) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
    // The key is a bare address, so the entry goes with the class; a later class allocated at the
    // same address would otherwise inherit its callbacks.
    platform::OtherProgramsFilters().erase(it->get());
    classes.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

// The name handed back points into the class object and is valid only while that object lives.
BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wc) {
  auto c = platform::FindWindowClass(className);
  if (!c || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *wc = WNDCLASSA{c->style, c->proc, static_cast<int>(c->classExtra.size()), c->cbWndExtra, c->instance,
                  c->icon,  c->cursor, c->background, nullptr, c->name.c_str()};
  return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string name;
  if (platform::desktop::IsForeign(hwnd)) {
    name = platform::desktop::Describe(hwnd).className;
  } else if (platform::Window* w = platform::FindWindowRecord(hwnd)) {
    name = w->windowClass->name;
  }
  if (name.empty()) return 0;
  // The size counts the terminator: a size of 3 copies at most two characters and returns at most
  // 2.
  size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

BOOL SetOtherProgramsFilter(LPCSTR className, OTHERPROGRAMSFILTER filter) {
  auto c = platform::FindWindowClass(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Creates the entry when there is none and leaves the other callback as it is, so the two
  // setters may be called in either order.
  platform::OtherProgramsFilters()[c.get()].messages = filter;
  return TRUE;
}

BOOL SetOtherProgramsOperations(LPCSTR className, OTHERPROGRAMSOPERATIONS operations) {
  auto c = platform::FindWindowClass(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  platform::OtherProgramsFilters()[c.get()].operations = operations;
  return TRUE;
}
