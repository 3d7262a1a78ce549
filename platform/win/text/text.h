// Text conversion where GBK text meets Qt or the host file system. A broken or
// truncated double-byte sequence becomes U+FFFD (or '?' towards GBK); never a crash.
// From GBK, it is reported as broken_text.h tells.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::u16string GbkToUtf16(std::string_view gbk);
// The same into out, which has room for gbk.size() units (never more are
// written); returns the number of units.
size_t GbkToUtf16(std::string_view gbk, char16_t* out);
std::string Utf16ToGbk(std::u16string_view utf16);

}  // namespace platform
