// How a report of broken text reads, alike in the test programs and in the
// running program's own record.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// "broken GBK at byte AT of \"TEXT\"", the bytes outside printable ASCII
// written as C escapes, so that a report shows which pair broke.
std::string DescribeBrokenText(std::string_view text, size_t at);

}  // namespace platform
