// Connections to this program's own desktop socket made as another program
// makes them, without the desktop's client, for tests of what a flood of
// connections does to the program. Plain descriptors: the socket calls stay
// in the .cpp, apart from the Win32 names.
#pragma once

#include <vector>

namespace platform::testing {

// A connection to this program's desktop socket; -1 when none was made.
int ConnectToOwnDesktop();
// Whether the program closed the connection without a word.
bool ClosedByTheProgram(int fd);
// Whether the program wrote on the connection (read nothing of it).
bool AnsweredByTheProgram(int fd);
void CloseConnection(int fd);

// While it lives, the process has no descriptor left: the limit lowered to a
// few past the highest one open, the rest taken. A connection made ready
// beforehand is connected to the program's socket then (newcomer, -1 when
// that failed). Gone with the object, the limit restored.
class NoDescriptorsLeft {
 public:
  NoDescriptorsLeft();
  ~NoDescriptorsLeft();
  NoDescriptorsLeft(const NoDescriptorsLeft&) = delete;
  NoDescriptorsLeft& operator=(const NoDescriptorsLeft&) = delete;
  int newcomer = -1;

 private:
  std::vector<int> taken_;
  bool lowered_ = false;
  unsigned long long kept_ = 0;
};

}  // namespace platform::testing
