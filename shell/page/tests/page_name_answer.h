// The page's name dialog answered without showing it, for tests that save a
// page under a name.
#pragma once

#include <cstring>

#include "shell/page/save.h"

namespace kxtest {

// Every save under a name takes `name`, into `path` (empty: a new file).
inline void AnswerPageName(const char* name, const char* path) {
  static PageNameChoice answer;
  answer = PageNameChoice{};
  std::strncpy(answer.page.name, name, sizeof answer.page.name - 1);
  std::strncpy(answer.page.path, path, sizeof answer.page.path - 1);
  answer.row = path[0] ? 0 : -1;
  gChoosePageName = [](PageNameChoice& choice) {
    choice = answer;
    return true;
  };
}

}  // namespace kxtest
