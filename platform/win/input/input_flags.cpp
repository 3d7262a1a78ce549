/*
 * Keeps a list of the live InputFlag objects, reports which are set, and ends those left over once
 * no key is down and no input waits.
 */
#include "platform/win/input/input_flags.h"

#include <algorithm>
#include <utility>

#include "platform/win/input/input_internal.h"
#include "platform/win/window/message_queue.h"

namespace platform {
namespace {

std::vector<InputFlag*>& Registry() {
  static std::vector<InputFlag*> flags;
  return flags;
}

bool Registered(const InputFlag* flag) {
  const auto& flags = Registry();
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

}  // namespace

InputFlag::InputFlag(std::string name, std::function<bool()> set, std::function<void()> end)
    : name_(std::move(name)), set_(std::move(set)), end_(std::move(end)) {
  Registry().push_back(this);
}

InputFlag::~InputFlag() { std::erase(Registry(), this); }

bool AnyInputHeld() {
  const KeyStateTable& keys = LiveKeyState();
  // Only the down bit counts: a lone toggle bit, 0x01, is not a held key, while 0x81 is.
  return std::any_of(keys.begin(), keys.end(), [](BYTE state) { return (state & 0x80) != 0; });
}

std::vector<std::string> InputFlagsSet() {
  std::vector<std::string> names;
  for (const InputFlag* flag : Registry())
    if (flag->Set()) names.push_back(flag->Name());
  return names;
}

void EndInputFlagsAtRest() {
  if (AnyInputHeld() || InputWaiting()) return;
  // An end may register or drop other states (a window that closes).
  const std::vector<InputFlag*> flags = Registry();
  // Registration is checked before the pointer is used, and Set is asked afresh, so a flag that an
  // earlier End destroyed or cleared is passed over.
  for (const InputFlag* flag : flags)
    if (Registered(flag) && flag->Set()) flag->End();
}

}  // namespace platform
