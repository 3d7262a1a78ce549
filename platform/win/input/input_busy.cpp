/*
 * Keeps a list of the live InputBusyAnswer objects, which add themselves on construction and leave
 * on destruction, and collects the names of those that report busy.
 */
#include "platform/win/input/input_busy.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

std::vector<InputBusyAnswer*>& Answers() {
  static std::vector<InputBusyAnswer*> answers;
  return answers;
}

}  // namespace

InputBusyAnswer::InputBusyAnswer(std::function<std::string()> name, std::function<bool()> busy)
    : name_(std::move(name)), busy_(std::move(busy)) {
  Answers().push_back(this);
}

InputBusyAnswer::~InputBusyAnswer() { std::erase(Answers(), this); }

std::vector<std::string> InputBusyAnswers() {
  std::vector<std::string> names;
  // An answer runs the window's code, which may register or drop others.
  const std::vector<InputBusyAnswer*> answers = Answers();
  for (const InputBusyAnswer* answer : answers) {
    // Searching the live list first skips an answer destroyed by an earlier one without touching
    // its pointer.
    const auto& now = Answers();
    if (std::find(now.begin(), now.end(), answer) != now.end() && answer->Busy()) names.push_back(answer->Name());
  }
  return names;
}

}  // namespace platform
