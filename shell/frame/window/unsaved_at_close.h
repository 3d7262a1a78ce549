// What the frame's close could not write to the user's files. The teardown
// names each part that did not reach its file; one box at the end tells the
// user all of them, and the close goes on.
#pragma once

#include <string>
#include <vector>

class UnsavedAtClose {
 public:
  // `what` names the part for the user ("栏目方案"); it must outlive the close.
  void Add(const char* what) { parts_.push_back(what); }
  bool Empty() const { return parts_.empty(); }
  // The box's text: a line for each part, in the order they were added.
  std::string Text() const;
  // The box ("错误"), when any part was added.
  void Tell() const;

 private:
  std::vector<const char*> parts_;
};
