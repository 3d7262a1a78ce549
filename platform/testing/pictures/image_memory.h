// What the window system's pictures hold in memory, for the tests and
// benchmarks of how memory grows with the size of the windows.
#pragma once

#include <cstddef>
#include <string>

namespace platform::testing {

// Bytes held at this moment.
struct ImageMemory {
  size_t windows = 0;  // the windows' client images
  size_t frames = 0;   // the non-client images of bordered child windows
  size_t bitmaps = 0;  // GDI bitmaps: memory DCs' pictures, loaded and compatible bitmaps
  size_t screen = 0;   // the image GetDC(NULL) draws on
  size_t host = 0;     // the host's backing stores of top-level windows
  size_t Total() const { return windows + frames + bitmaps + screen + host; }
};
ImageMemory MeasureImageMemory();

// One line per window that holds an image: class, size and visibility, the
// biggest first; for a person reading a failure.
std::string DescribeWindowImages();

// The process's resident set (/proc/self/statm) once the allocator has given
// back what it can, in bytes; 0 when unknown.
size_t ResidentBytes();

}  // namespace platform::testing
