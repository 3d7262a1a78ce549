// What Qt hands to the desktop's handlers (QDesktopServices::openUrl), recorded
// instead for the schemes given, so that a test sees it and nothing is opened.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::testing {

class DesktopHandlerRecorder {
 public:
  explicit DesktopHandlerRecorder(const std::vector<std::string>& schemes);
  ~DesktopHandlerRecorder();
  DesktopHandlerRecorder(const DesktopHandlerRecorder&) = delete;
  DesktopHandlerRecorder& operator=(const DesktopHandlerRecorder&) = delete;

  // The addresses (encoded) in the order they were handed over.
  const std::vector<std::string>& addresses() const;

 private:
  struct Receiver;
  std::vector<std::string> schemes_;
  std::unique_ptr<Receiver> receiver_;
};

}  // namespace platform::testing
