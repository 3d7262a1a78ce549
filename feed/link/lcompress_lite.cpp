#include "feed/link/lcompress_lite.h"

#include <cstring>

namespace {

constexpr char kMagic[] = "WMC15";
constexpr int kMagicSize = 5;
constexpr DWORD kFirstMultiByteCode = 256;
constexpr DWORD kEndCode = 256;
constexpr DWORD kWidenCode = 257;
constexpr DWORD kResetCode = 258;
constexpr DWORD kFirstFreeCode = 259;
constexpr int kStartWidth = 9;
// Wider codes cannot name anything the dictionary holds; the limit keeps the
// bit reader exact.
constexpr int kMaxWidth = 32;
constexpr DWORD kMaxPrefix = 32767;
// Room the decoder wants left in the output before it reads another code.
constexpr int kRoomBeforeCode = 5;

// Copies `count` bytes that end at or before `to`. Strings are short, so
// where the output has room they go eight bytes at a time; the bytes written
// past the string lie in the output's unused part and are overwritten later.
inline void CopyString(BYTE* to, const BYTE* from, DWORD count, const BYTE* end) {
  constexpr DWORD kChunk = 8;
  if (static_cast<size_t>(end - to) >= count + kChunk) {
    for (DWORD done = 0; done < count; done += kChunk) std::memcpy(to + done, from + done, kChunk);
  } else {
    for (DWORD i = 0; i < count; ++i) to[i] = from[i];
  }
}

}  // namespace

LCompressLite::LCompressLite() : stack_{}, dictionary_{}, copies_{}, dirtyEnd_(kFirstFreeCode) {}

void LCompressLite::ClearDictionary() {
  // Entries above dirtyEnd_ are still clear; entries below 259 are never written.
  std::memset(&dictionary_[kFirstFreeCode], 0, (dirtyEnd_ - kFirstFreeCode) * sizeof(Entry));
  dirtyEnd_ = kFirstFreeCode;
}

bool LCompressLite::ReadCode(BitReader& reader, int width, const BYTE* input, int inputLength, int* position,
                             DWORD* code) {
  while (reader.count < width) {
    if (*position >= inputLength) return false;
    reader.bits = (reader.bits << 8) | input[(*position)++];
    reader.count += 8;
  }
  reader.count -= width;
  *code = static_cast<DWORD>((reader.bits >> reader.count) & ((ULONGLONG{1} << width) - 1));
  return true;
}

int LCompressLite::ExpandString(int start, DWORD code) {
  if (code >= static_cast<DWORD>(kStackSize)) return kCorruptLength;
  int top = start;
  while (code >= kFirstMultiByteCode) {
    if (top >= kStackSize) return kCorruptLength;
    stack_[top++] = dictionary_[code].character;
    code = dictionary_[code].prefix;
    if (code > kMaxPrefix) return kCorruptLength;
  }
  if (top >= kStackSize) return kCorruptLength;
  stack_[top++] = static_cast<BYTE>(code);
  return top - start;
}

int LCompressLite::Decompress(const BYTE* input, int inputLength, BYTE* output, int capacity, int* outputLength) {
  if (inputLength < kMagicSize || std::memcmp(input, kMagic, kMagicSize) != 0) return kNotLCompress;
  int position = kMagicSize;
  int written = 0;
  BitReader reader;
  DWORD code = 0;
  while (position < inputLength) {
    ClearDictionary();
    int width = kStartWidth;
    DWORD nextFree = kFirstFreeCode;
    if (!ReadCode(reader, width, input, inputLength, &position, &code) || code == kEndCode) break;
    if (written >= capacity) return kOutputFull;
    DWORD previousAt = static_cast<DWORD>(written);
    output[written++] = static_cast<BYTE>(code);
    DWORD previous = code;
    BYTE first = static_cast<BYTE>(code);
    // The string of `previous` stands at previousAt when its length is known
    // (a literal, or an entry with a fixed string that the stack could hold).
    auto knownLength = [&](DWORD c) -> DWORD {
      if (c < kFirstMultiByteCode) return 1;
      return c < nextFree && c < static_cast<DWORD>(kStackSize) ? copies_[c].length : 0;
    };
    while (position < inputLength) {
      if (written > capacity - kRoomBeforeCode) return kOutputFull;
      if (!ReadCode(reader, width, input, inputLength, &position, &code) || code == kEndCode) {
        *outputLength = written;
        return kOk;
      }
      if (code == kResetCode) break;
      if (code == kWidenCode) {
        if (width == kMaxWidth) return kCorrupt;
        ++width;
        continue;
      }
      const DWORD at = static_cast<DWORD>(written);
      const DWORD previousLength = knownLength(previous);
      const DWORD codeLength = code >= nextFree ? 0 : knownLength(code);
      if (code < nextFree && codeLength > 0) {
        // A fixed string: copied from where it stands, which ends before `at`.
        if (codeLength > static_cast<DWORD>(capacity - written)) return kOutputFull;
        if (code < kFirstMultiByteCode) {
          output[written] = static_cast<BYTE>(code);
        } else {
          CopyString(output + written, output + copies_[code].at, codeLength, output + capacity);
        }
        written += static_cast<int>(codeLength);
        first = output[at];
      } else if (code >= nextFree && previousLength > 0) {
        // The previous string, which ends at `at`, and its first character.
        if (previousLength + 1 > static_cast<DWORD>(capacity - written)) return kOutputFull;
        CopyString(output + written, output + previousAt, previousLength, output + capacity);
        written += static_cast<int>(previousLength);
        output[written++] = first;
      } else {
        int length;
        if (code >= nextFree) {
          stack_[0] = first;
          int tail = ExpandString(1, previous);
          if (tail == kCorruptLength) return kCorrupt;
          length = tail + 1;
        } else {
          length = ExpandString(0, code);
          if (length == kCorruptLength) return kCorrupt;
        }
        if (length > capacity - written) return kOutputFull;
        first = stack_[length - 1];
        for (int i = length - 1; i >= 0; --i) output[written++] = stack_[i];
      }
      if (nextFree >= static_cast<DWORD>(kDictionarySize)) return kCorrupt;
      dictionary_[nextFree] = {previous, first};
      // The new string is the previous one and the first character after it.
      copies_[nextFree] = previousLength > 0 && previous <= kMaxPrefix ? Copy{previousAt, previousLength + 1} : Copy{0, 0};
      ++nextFree;
      if (nextFree > dirtyEnd_) dirtyEnd_ = nextFree;
      previous = code;
      previousAt = at;
    }
  }
  *outputLength = written;
  return kOk;
}
