// A window's own answer to whether input keeps it busy now (a chart that
// will not page while a paging key is down). Every state behind such an
// answer is an InputFlag (input_flags.h) that ends with its keys, so at rest
// every answer is no: one that says busy then names a state kept outside
// that registry. Nothing ends an answer; only the at-rest check asks.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Registered for its lifetime. `name` says whose answer it is; `busy` is
// the answer now.
class InputBusyAnswer {
 public:
  InputBusyAnswer(std::function<std::string()> name, std::function<bool()> busy);
  ~InputBusyAnswer();
  InputBusyAnswer(const InputBusyAnswer&) = delete;
  InputBusyAnswer& operator=(const InputBusyAnswer&) = delete;

  std::string Name() const { return name_ ? name_() : std::string(); }
  bool Busy() const { return busy_ && busy_(); }

 private:
  std::function<std::string()> name_;
  std::function<bool()> busy_;
};

// The names of the registered answers that say busy now.
std::vector<std::string> InputBusyAnswers();

}  // namespace platform
