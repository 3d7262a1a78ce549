// Input state a window keeps from a key or button going down until its
// release: a drag, a flag that holds back work while a key repeats, a gesture
// half made. Each such state is registered here, so that the program's input
// states are listed in one place, and so that each ends once the platform
// hears every key and button up, wherever the release went: to another
// window of the program, to another program, or nowhere the program sees
// (the focus left the program while the key was held).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Registered for its lifetime. `set` answers whether the state is held now;
// `end` ends it as its owner's own release would have, and is called only
// while `set` answers true, once no key or button is held and the input that
// came before has been handled.
class InputFlag {
 public:
  InputFlag(std::string name, std::function<bool()> set, std::function<void()> end);
  ~InputFlag();
  InputFlag(const InputFlag&) = delete;
  InputFlag& operator=(const InputFlag&) = delete;

  const std::string& Name() const { return name_; }
  bool Set() const { return set_ && set_(); }
  void End() const {
    if (end_) end_();
  }

 private:
  std::string name_;
  std::function<bool()> set_;
  std::function<void()> end_;
};

// Whether the platform knows of a key or a mouse button held down now.
bool AnyInputHeld();
// The names of the registered states that are set now.
std::vector<std::string> InputFlagsSet();
// Ends each registered state still set, when no key or button is held and no
// input message waits. The platform calls it after each input message it
// dispatched and after the focus left the program.
void EndInputFlagsAtRest();

}  // namespace platform
