// What the frame's close could not write to the user's files. The teardown
// names each part that did not reach its file; one box at the end tells the
// user all of them, and the close goes on.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/files/set_aside.h"

class UnsavedAtClose {
 public:
  // `what` names the part for the user ("栏目方案"); it must outlive the close.
  void Add(const char* what) { parts_.push_back(what); }
  // Files set aside during the close (a list read unreadable at start is set
  // aside when it is written): the frame's heartbeat has stopped, so this box
  // tells of them.
  void AddSetAside(std::vector<SetAsideFile> files) { setAside_ = std::move(files); }
  bool Empty() const { return parts_.empty() && setAside_.empty(); }
  // The box's text: a line for each part, in the order they were added, then
  // the files set aside.
  std::string Text() const;
  // The box, when anything was added: "错误" when a part was not written,
  // else "提示".
  void Tell() const;

 private:
  std::vector<const char*> parts_;
  std::vector<SetAsideFile> setAside_;
};
