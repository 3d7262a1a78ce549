/*
 * Lists by name whatever input state remains once nothing is held, joining flags, busy answers and
 * the mouse capture with commas.
 */
#include "platform/testing/input/at_rest.h"

#include "platform/win/input/input_busy.h"
#include "platform/win/input/input_flags.h"
#include "platform/win/winapi.h"

namespace platform::testing {

std::string InputNotAtRest() {
  // While something is held, such state is legitimate, so nothing is reported.
  if (AnyInputHeld()) return {};
  std::string held;
  for (const std::string& name : InputFlagsSet()) held += (held.empty() ? "" : ", ") + name;
  for (const std::string& name : InputBusyAnswers()) held += (held.empty() ? "" : ", ") + name + " answering busy";
  if (HWND capture = GetCapture()) {
    char name[64] = "";
    GetClassNameA(capture, name, sizeof name);
    held += (held.empty() ? "" : ", ") + std::string("the capture of a ") + name + " window";
  }
  return held;
}

}  // namespace platform::testing
