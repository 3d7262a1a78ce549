// LCompressLite: decoder of the LZW coding of compressed frame bodies.
//
// A stream is "WMC15" followed by codes packed most significant bit first.
// Codes start 9 bits wide; 256 ends the stream, 257 widens the codes by one
// bit, 258 resets the dictionary and the width (the bit position runs on).
// After a start or a reset the first code is a literal byte and the first free
// code is 259. A code at or above the next free code decodes as the previous
// string followed by the previous string's first character.
//
// The working memory (about 308 KB) is part of the object: create one decoder
// per client, on the heap, and reuse it for every body.
#pragma once

#include "platform/win/types.h"

class LCompressLite {
 public:
  enum Result {
    kOk = 0,
    kOutputFull = 201,    // the decoded bytes do not fit the output
    kNotLCompress = 203,  // the input does not begin with "WMC15"
    kCorrupt = 206,       // a code or a string the dictionary cannot hold
  };

  LCompressLite();
  LCompressLite(const LCompressLite&) = delete;
  LCompressLite& operator=(const LCompressLite&) = delete;

  // Decodes input[0, inputLength) into output[0, capacity). On kOk sets
  // *outputLength; input that ends without the end code yields what was decoded
  // so far. No stream, however made, writes outside output or the working memory.
  // More than (capacity - 5) bytes decoded before another code gives kOutputFull.
  int Decompress(const BYTE* input, int inputLength, BYTE* output, int capacity, int* outputLength);

 private:
  // Bits fetched from the input and not yet used: the low `count` bits of `bits`.
  struct BitReader {
    ULONGLONG bits = 0;
    int count = 0;
  };

  struct Entry {
    DWORD prefix;
    BYTE character;
  };
  // Where an entry's string already stands in this call's output, when it is
  // fixed: its prefix chain holds only entries written before it (as every
  // chain an encoder makes does). Length 0 for the other entries, whose
  // strings are walked through the dictionary at each use.
  struct Copy {
    DWORD at;
    DWORD length;
  };

  // Reads the next code of `width` bits at *position. False when the input ends
  // before the code is complete.
  bool ReadCode(BitReader& reader, int width, const BYTE* input, int inputLength, int* position, DWORD* code);
  // Pushes the string of `code` in reverse on the string stack from `start`.
  // Returns its length, or kCorruptLength for a code or chain the stack cannot hold.
  int ExpandString(int start, DWORD code);
  void ClearDictionary();

  static constexpr int kStackSize = 35023;
  static constexpr int kDictionarySize = 35072;
  static constexpr int kCorruptLength = kStackSize + 1;

  BYTE stack_[kStackSize];
  Entry dictionary_[kDictionarySize];
  Copy copies_[kDictionarySize];
  // Entries from the first free code up to here were written since the last clear.
  DWORD dirtyEnd_;
};
