#include "platform/win/text/text.h"

#include "platform/win/text/broken_text.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// GB18030 both ways: it is GBK for every double-byte code (user-defined areas
// included, which round-trip through the private use area) and reads what the
// compiler writes for literals. What it encodes in four bytes is no GBK
// character, and double-byte code would split it: that becomes '?'.
constexpr const char* kGbk = "GB18030";
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// The one single-byte code above ASCII that some GBK tables give a character.
constexpr unsigned char kEuroByte = 0x80;
constexpr char16_t kEuroSign = u'\u20AC';
constexpr char16_t kReplacement = u'\uFFFD';
constexpr char kGbkReplacement = '?';

// One converter per direction and thread: iconv descriptors carry state and are
// not safe to share, and opening one costs far more than a conversion.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }
  // iconv(3) on the given windows; returns its result and leaves errno.
  size_t Run(const char** in, size_t* inLeft, char** out, size_t* outLeft) {
    return iconv(cd_, const_cast<char**>(in), inLeft, out, outLeft);
  }

 private:
  iconv_t cd_;
};

enum Direction { kGbkToUtf8, kGbkToUtf16, kUtf8ToGbk, kUtf16ToGbk };

Converter& ConverterFor(Direction direction) {
  thread_local Converter gbkToUtf8("UTF-8", kGbk);
  thread_local Converter gbkToUtf16(kUtf16, kGbk);
  thread_local Converter utf8ToGbk(kGbk, "UTF-8");
  thread_local Converter utf16ToGbk(kGbk, kUtf16);
  switch (direction) {
    case kGbkToUtf8: return gbkToUtf8;
    case kGbkToUtf16: return gbkToUtf16;
    case kUtf8ToGbk: return utf8ToGbk;
    default: return utf16ToGbk;
  }
}

bool IsAscii(const void* data, size_t bytes) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) {
    if (p[i] >= 0x80) return false;
  }
  return true;
}

// Bytes to skip past an input sequence the converter rejected. A broken GBK
// pair skips only its first byte: the second may begin a valid character.
size_t SkipGbk(const char*, size_t) { return 1; }

size_t SkipUtf8(const char* in, size_t left) {
  unsigned char lead = static_cast<unsigned char>(in[0]);
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  size_t i = 1;
  // A well-formed but unencodable character goes whole; a broken one byte by byte.
  while (i < length && i < left && (static_cast<unsigned char>(in[i]) & 0xC0) == 0x80) ++i;
  // One cut short by the end of the text goes whole too: one mark for it.
  return i == length || i == left ? i : 1;
}

size_t SkipUtf16(const char* in, size_t left) {
  char16_t unit;
  std::memcpy(&unit, in, sizeof unit);
  bool pair = unit >= 0xD800 && unit < 0xDC00 && left >= 2 * sizeof(char16_t);
  if (pair) {
    char16_t next;
    std::memcpy(&next, in + sizeof unit, sizeof next);
    pair = next >= 0xDC00 && next < 0xE000;
  }
  return (pair ? 2 : 1) * sizeof(char16_t);
}

// Longest replacement, in code units of any target.
constexpr size_t kReplacementRoom = 3;

// Converts all of `in`, replacing what cannot be converted. `Out` is a string of
// the target's code unit; `estimate` is the usual result length in code units,
// grown when a text needs more.
template <class Out>
Out Convert(Direction direction, const char* in, size_t inLeft, size_t estimate,
            size_t (*skip)(const char*, size_t),
            size_t (*replace)(const char*, typename Out::value_type*)) {
  using Unit = typename Out::value_type;
  Out out;
  Converter& converter = ConverterFor(direction);
  if (!converter.Valid()) return out;
  converter.Reset();
  out.resize(estimate + kReplacementRoom);
  size_t used = 0;
  while (inLeft > 0) {
    char* outPtr = reinterpret_cast<char*>(out.data() + used);
    size_t outLeft = (out.size() - used) * sizeof(Unit);
    size_t result = converter.Run(&in, &inLeft, &outPtr, &outLeft);
    used = out.size() - outLeft / sizeof(Unit);
    if (result != static_cast<size_t>(-1)) break;
    if (out.size() - used < kReplacementRoom || errno == E2BIG) {
      out.resize(out.size() * 2 + kReplacementRoom);
    }
    if (errno == E2BIG) continue;
    // EILSEQ: a sequence that is no character (or none of the target's);
    // EINVAL: one cut short by the end of the text, which may be no sequence
    // at all: a stray GBK lead byte before a last digit reads as the start of
    // a four-byte code, and the digit is a character of its own.
    size_t skipped = std::min(skip(in, inLeft), inLeft);
    used += replace(in, out.data() + used);
    in += skipped;
    inLeft -= skipped;
    converter.Reset();
  }
  out.resize(used);
  return out;
}

// Replaces each four-byte GB18030 sequence (second byte a digit) by '?'.
std::string KeepDoubleByte(std::string gbk) {
  size_t to = 0;
  for (size_t from = 0; from < gbk.size();) {
    unsigned char lead = static_cast<unsigned char>(gbk[from]);
    size_t length = lead < 0x81 || from + 1 == gbk.size() ? 1 : (gbk[from + 1] >= '0' && gbk[from + 1] <= '9') ? 4 : 2;
    if (length == 4) {
      gbk[to++] = kGbkReplacement;
    } else {
      for (size_t i = 0; i < length; ++i) gbk[to++] = gbk[from + i];
    }
    from += std::min(length, gbk.size() - from);
  }
  gbk.resize(to);
  return gbk;
}

template <class Unit>
size_t ReplaceFromGbk(const char* in, Unit* out) {
  char16_t unit = static_cast<unsigned char>(in[0]) == kEuroByte ? kEuroSign : kReplacement;
  if constexpr (sizeof(Unit) == sizeof(char16_t)) {
    out[0] = unit;
    return 1;
  } else {
    out[0] = static_cast<char>(0xE0 | (unit >> 12));
    out[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (unit & 0x3F));
    return 3;
  }
}

size_t ReplaceToGbk(const char*, char* out) {
  out[0] = kGbkReplacement;
  return 1;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk.data(), gbk.size())) return std::string(gbk);
  CheckWholeGbk(gbk);
  // A GBK byte never takes more than three UTF-8 bytes.
  return Convert<std::string>(kGbkToUtf8, gbk.data(), gbk.size(), gbk.size() * 3, SkipGbk,
                              ReplaceFromGbk<char>);
}

namespace {

constexpr unsigned kFirstLead = 0x81, kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40, kLastTrail = 0xFE, kNoTrail = 0x7F;
constexpr unsigned kTrails = kLastTrail - kFirstTrail + 1;

// Every double-byte code as the converter reads it, looked up once: text is
// converted on every paint, and one character through iconv costs more than
// drawing it. 0 marks a pair the converter does not take as one character.
const char16_t* DoubleByteTable() {
  static const char16_t* table = [] {
    auto* units = new char16_t[(kLastLead - kFirstLead + 1) * kTrails]();
    Converter converter(kUtf16, kGbk);
    if (!converter.Valid()) return static_cast<const char16_t*>(units);
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
      for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        if (trail == kNoTrail) continue;
        char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        const char* in = pair;
        size_t inLeft = 2;
        char16_t out[2];
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        converter.Reset();
        if (converter.Run(&in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
            outLeft != sizeof out - sizeof(char16_t))
          continue;
        units[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)] = out[0];
      }
    }
    return static_cast<const char16_t*>(units);
  }();
  return table;
}

}  // namespace

size_t GbkToUtf16(std::string_view gbk, char16_t* out) {
  const char16_t* table = nullptr;
  size_t used = 0;
  for (size_t i = 0; i < gbk.size(); ++i) {
    unsigned byte = static_cast<unsigned char>(gbk[i]);
    if (byte < 0x80) {
      out[used++] = static_cast<char16_t>(byte);
      continue;
    }
    unsigned trail = i + 1 < gbk.size() ? static_cast<unsigned char>(gbk[i + 1]) : 0;
    char16_t unit = 0;
    if (byte >= kFirstLead && byte <= kLastLead && trail >= kFirstTrail && trail <= kLastTrail) {
      if (!table) table = DoubleByteTable();
      unit = table[(byte - kFirstLead) * kTrails + (trail - kFirstTrail)];
    }
    if (!unit) {
      // Four-byte codes and broken sequences: the converter's own reading.
      CheckWholeGbk(gbk);
      std::u16string all = Convert<std::u16string>(kGbkToUtf16, gbk.data(), gbk.size(), gbk.size(), SkipGbk,
                                                   ReplaceFromGbk<char16_t>);
      std::copy(all.begin(), all.end(), out);
      return all.size();
    }
    out[used++] = unit;
    ++i;
  }
  return used;
}

std::u16string GbkToUtf16(std::string_view gbk) {
  if (IsAscii(gbk.data(), gbk.size())) return std::u16string(gbk.begin(), gbk.end());
  std::u16string out(gbk.size(), u'\0');
  out.resize(GbkToUtf16(gbk, out.data()));
  return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8.data(), utf8.size())) return std::string(utf8);
  return KeepDoubleByte(Convert<std::string>(kUtf8ToGbk, utf8.data(), utf8.size(), utf8.size(),
                                             SkipUtf8, ReplaceToGbk));
}

std::string Utf16ToGbk(std::u16string_view utf16) {
  bool ascii = true;
  for (char16_t unit : utf16) ascii = ascii && unit < 0x80;
  if (ascii) return std::string(utf16.begin(), utf16.end());
  return KeepDoubleByte(Convert<std::string>(kUtf16ToGbk, reinterpret_cast<const char*>(utf16.data()),
                                             utf16.size() * sizeof(char16_t), utf16.size() * 2,
                                             SkipUtf16, ReplaceToGbk));
}

}  // namespace platform
