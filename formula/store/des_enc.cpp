/*
 * Enciphers and deciphers buffers and files with DES or two-key triple DES. SetKey expands the key
 * text into round keys, Block applies them to 8 bytes, and Encrypt and Decrypt walk a buffer
 * through Block. EncryptBytes puts a header in front of the body and DecryptIntactBytes checks it,
 * with DecryptBytes as its stricter form. The file methods hold the whole input and output in
 * memory and write only after the conversion has succeeded. The stored key bytes serve twice, as
 * the source of the round keys and as the known text of the key check.
 */
#include "formula/store/des_enc.h"

#include <algorithm>
#include <cstring>

#include "marketdata/cache/replace_file.h"

const char kStoreKey[] = "tWqpT5GZbzqWoJLf";
const char kExportKey[] = "8kkvX7lFA9OgY68s";

namespace {

// Bit numbers count from 1 as in the DES tables; bit t of a value is its
// bit t - 1, so a block loaded little-endian has bit t at bit (t-1) mod 8 of
// byte (t-1) div 8.
const BYTE kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4, 62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8, 57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
// The inverse of kInitialPermutation: that table moves bit 58 to bit 1, and this one moves bit 1
// back to 58.
const BYTE kFinalPermutation[64] = {
    40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
    62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
    51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25};
// Widens 32 bits to 48 by letting adjacent groups of six share two bits: the first group reads
// bits 32, 1, 2, 3, 4, 5 and the second starts again at 4.
const BYTE kExpansion[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                             12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                             22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
const BYTE kPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                               2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
// Multiples of 8 do not occur here, so the top bit of each key byte has no influence on the round
// keys. The key check still compares whole bytes.
const BYTE kKeyChoice1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                              35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                              46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
const BYTE kKeyChoice2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                              26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                              51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// The shifts add up to 28, the width of each key half, so both halves are back at their starting
// position after round 16.
const BYTE kRotations[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
// Each box is four rows of 16 values laid end to end, indexed as row * 16 + column.
const BYTE kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7, 0, 15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2, 11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3, 4,  9,  7, 2,  13, 12, 0, 5,  10, 3,  13, 4,  7,  15, 2,
     8,  14, 12, 0,  1,  10, 6, 9,  11, 5, 0,  14, 7,  11, 10, 4,  13, 1,  5,  8,  12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6, 7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,  13, 7,  0,  9, 3,  4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3,  0,  11, 1, 2,  12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15, 13, 8,  11, 5,  6,  15,
     0,  3,  4,  7, 2,  12, 1,  10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1,  3,  14,
     5,  2,  8,  4, 3,  15, 0,  6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5, 3,  15, 13, 0, 14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5,  0,  15, 10, 3,  9,  8,  6, 4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0,  14, 11, 8,  12, 7,  1,  14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11, 10, 15, 4,  2,  7,  12,
     9,  5,  6,  1,  13, 14, 0,  11, 3,  8,  9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10,
     1,  13, 11, 6,  4,  3,  2,  12, 9,  5, 15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9,  7,  5,  10, 6,  1,  13, 0,  11, 7, 4,  9,
     1,  10, 14, 3,  5,  12, 2, 15, 8,  6,  1,  4,  11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0,  5,  9,  2,  6,  11, 13, 8, 1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7, 1,  15, 13, 8,  10, 3,
     7,  4,  12, 5, 6,  11, 0,  14, 9,  2,  7,  11, 4,  1,  9,  12, 14, 2, 0,  6,  10, 13,
     15, 3,  5,  8, 2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5, 6,  11}};

// Bit i of the result is bit table[i] - 1 of the input. The first entry of kInitialPermutation is
// 58, so result bit 0 comes from input bit 57, which is bit 1 of byte 7. `count` sets the width of
// the result, so the same loop expands, selects and reorders.
uint64_t Permute(uint64_t in, const BYTE* table, int count) {
  uint64_t out = 0;
  for (int i = 0; i < count; ++i) out |= ((in >> (table[i] - 1)) & 1u) << i;
  return out;
}

// Assembled byte by byte, so the bit numbering of the tables holds whatever the byte order of the
// machine.
uint64_t Load64(const BYTE* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void Store64(BYTE* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// The round function: expands the half to 48 bits, mixes in the round key, replaces each six-bit
// group by four bits from its S-box and permutes the 32 bits that result.
uint32_t Feistel(uint32_t half, uint64_t roundKey) {
  const uint64_t x = Permute(half, kExpansion, 48) ^ roundKey;
  uint32_t out = 0;
  for (int j = 0; j < 8; ++j) {
    const unsigned group = static_cast<unsigned>(x >> (6 * j)) & 0x3F;
    // DES counts the first bit of a group as its most significant, while here it sits in bit 0, so
    // the weights run backwards. Group 3 has b0 and b1 set, giving row 2 and column 8; in the
    // first box that is entry 40, the value 15.
    const unsigned b0 = group & 1, b1 = (group >> 1) & 1, b2 = (group >> 2) & 1, b3 = (group >> 3) & 1,
                   b4 = (group >> 4) & 1, b5 = (group >> 5) & 1;
    const unsigned row = 2 * b0 + b5;
    const unsigned column = 8 * b1 + 4 * b2 + 2 * b3 + b4;
    out |= static_cast<uint32_t>(kSBoxes[j][row * 16 + column]) << (4 * j);
  }
  return static_cast<uint32_t>(Permute(out, kPermutation, 32));
}

// Splits the 56 chosen key bits into two halves of 28, rotates both before every round and picks
// 48 bits of the pair as that round's key. The rotations accumulate, so the rounds have to be
// built in order.
void BuildSchedule(const BYTE* key, uint64_t* schedule) {
  const uint64_t chosen = Permute(Load64(key), kKeyChoice1, 56);
  constexpr uint32_t kMask28 = (1u << 28) - 1;
  uint32_t c = static_cast<uint32_t>(chosen) & kMask28;
  uint32_t d = static_cast<uint32_t>(chosen >> 28) & kMask28;
  for (int round = 0; round < 16; ++round) {
    const int s = kRotations[round];
    // Rotating towards bit 1: the bit numbered t + s moves to t.
    c = ((c >> s) | (c << (28 - s))) & kMask28;
    d = ((d >> s) | (d << (28 - s))) & kMask28;
    schedule[round] = Permute(static_cast<uint64_t>(c) | (static_cast<uint64_t>(d) << 28), kKeyChoice2, 48);
  }
}

// Runs one block through 16 rounds. Deciphering takes the round keys from last to first and
// exchanges the roles of the halves, so each round undoes its enciphering counterpart: from (R, L
// ^ f(R)) it recovers f(R) ^ L ^ f(R) = L and keeps R.
uint64_t DesBlock(uint64_t block, const uint64_t* schedule, bool encipher) {
  const uint64_t permuted = Permute(block, kInitialPermutation, 64);
  uint32_t left = static_cast<uint32_t>(permuted);
  uint32_t right = static_cast<uint32_t>(permuted >> 32);
  for (int round = 0; round < 16; ++round) {
    if (encipher) {
      const uint32_t kept = right;
      right = Feistel(right, schedule[round]) ^ left;
      left = kept;
    } else {
      const uint32_t kept = left;
      left = Feistel(left, schedule[15 - round]) ^ right;
      right = kept;
    }
  }
  // The halves are joined in the same places they were split from. Deciphering starts by undoing
  // this permutation and so gets exactly the halves that enciphering ended with; swapping them
  // here would break that and change the file format.
  return Permute(static_cast<uint64_t>(left) | (static_cast<uint64_t>(right) << 32), kFinalPermutation, 64);
}

// The top byte is widened to unsigned first, because shifting it by 24 as an int could reach the
// sign bit.
uint32_t LoadU32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

void StoreU32(BYTE* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace

CDesEnc::CDesEnc(const char* key) { SetKey(key); }

bool CDesEnc::SetKey(const char* key) {
  if (!key) return false;
  // Looks at no more than 17 characters, enough to tell an overlong text from one that fits. Both
  // checks come before the first write, so a refused text leaves the previous key in force.
  const size_t length = strnlen(key, sizeof key_ + 1);
  if (length == 0 || length > sizeof key_) return false;
  // Clears what a longer earlier key left behind; all 16 bytes take part in the key check, not
  // just those of the text.
  std::memset(key_, 0, sizeof key_);
  std::memcpy(key_, key, length);
  BuildSchedule(key_, first_);
  // Eight characters give single DES. With nine, the second key is the ninth character followed by
  // seven zero bytes.
  triple_ = length > 8;
  if (triple_) BuildSchedule(key_ + 8, second_);
  hasKey_ = true;
  return true;
}

void CDesEnc::Block(BYTE* block, bool encipher) const {
  uint64_t v = Load64(block);
  // The middle step runs the opposite way with the second key. As the first key is used at both
  // ends, flipping `encipher` alone reverses the whole sequence.
  if (triple_) {
    v = DesBlock(v, first_, encipher);
    v = DesBlock(v, second_, !encipher);
    v = DesBlock(v, first_, encipher);
  } else {
    v = DesBlock(v, first_, encipher);
  }
  Store64(block, v);
}

void CDesEnc::Encrypt(BYTE* destination, const BYTE* source, size_t length) const {
  // A length of 20 handles two blocks and stops at 16, leaving 4 bytes as they were.
  for (size_t at = 0; at + 8 <= length; at += 8) {
    BYTE block[8];
    std::memcpy(block, source + at, 8);
    Block(block, true);
    std::memcpy(destination + at, block, 8);
  }
}

void CDesEnc::Decrypt(BYTE* destination, const BYTE* source, size_t length) const {
  for (size_t at = 0; at + 8 <= length; at += 8) {
    BYTE block[8];
    std::memcpy(block, source + at, 8);
    Block(block, false);
    std::memcpy(destination + at, block, 8);
  }
}

std::vector<BYTE> CDesEnc::EncryptBytes(const BYTE* plain, size_t length) const {
  // Rounds up to whole blocks: 13 bytes need 16, and 0 bytes need none. The zero-filled vector
  // supplies the padding.
  const size_t body = (length + 7) / 8 * 8;
  std::vector<BYTE> out(kHeaderSize + body, 0);
  StoreU32(out.data(), kVersion);
  StoreU32(out.data() + 4, static_cast<uint32_t>(length));
  Encrypt(out.data() + 8, key_, sizeof key_);
  // An empty input may come with a null pointer, which must not reach memcpy.
  if (length) std::memcpy(out.data() + kHeaderSize, plain, length);
  Encrypt(out.data() + kHeaderSize, out.data() + kHeaderSize, body);
  return out;
}

bool CDesEnc::DecryptBytes(const BYTE* data, size_t length, std::vector<BYTE>& plain) const {
  bool whole = false;
  // A damaged body can already have put its intact part into `plain`, so that is cleared as well
  // when the result is not whole.
  if (!DecryptIntactBytes(data, length, plain, whole) || !whole) {
    plain.clear();
    return false;
  }
  return true;
}

bool CDesEnc::DecryptIntactBytes(const BYTE* data, size_t length, std::vector<BYTE>& plain, bool& whole) const {
  plain.clear();
  whole = false;
  if (!hasKey_ || length < kHeaderSize || LoadU32(data) != kVersion) return false;
  BYTE check[16];
  Decrypt(check, data + 8, sizeof check);
  // A different key deciphers these bytes to something else, so it is turned down before the body
  // is touched.
  if (std::memcmp(check, key_, sizeof key_) != 0) return false;
  const size_t plainLength = LoadU32(data + 4);
  const size_t body = (plainLength + 7) / 8 * 8;
  const size_t present = length - kHeaderSize;
  // Bytes beyond the padded body do not count against the file; they are left out of `blocks`.
  whole = present >= body;
  // For a plain length of 20 the body is 24 bytes; with only 19 present, two whole blocks (16
  // bytes) are used.
  size_t blocks = whole ? body : present / 8 * 8;
  // Eight zero bytes are what a file system leaves where writes were lost;
  // an enciphered block is all zeros once in 2^64, so the body ends there as
  // at a cut.
  static constexpr BYTE kLostBlock[8] = {};
  // The search has to come before deciphering, because lost blocks are recognisable as zeros only
  // in the enciphered form.
  for (size_t at = 0; at < blocks; at += 8) {
    if (std::memcmp(data + kHeaderSize + at, kLostBlock, sizeof kLostBlock) == 0) {
      blocks = at;
      whole = false;
      break;
    }
  }
  plain.assign(data + kHeaderSize, data + kHeaderSize + blocks);
  Decrypt(plain.data(), plain.data(), blocks);
  // Drops the padding of a whole body, 24 bytes down to 20 in the example above, or keeps the 16
  // bytes recovered from a cut one.
  plain.resize(std::min(plainLength, blocks));
  return true;
}

int CDesEnc::EncryptFile(const char* plainPath, const char* cipherPath) const {
  std::vector<BYTE> plain;
  // The key is tested here because EncryptBytes does not look at hasKey_; on the way back
  // DecryptIntactBytes makes that test.
  if (!hasKey_ || !ReadWholeFile(plainPath, kMaxFileSize, plain)) return 0;
  const std::vector<BYTE> enciphered = EncryptBytes(plain.data(), plain.size());
  return ReplaceFileContents(cipherPath, enciphered.data(), enciphered.size()) ? 1 : 0;
}

int CDesEnc::DecryptFile(const char* cipherPath, const char* plainPath) const {
  std::vector<BYTE> enciphered;
  std::vector<BYTE> plain;
  if (!ReadWholeFile(cipherPath, kMaxFileSize, enciphered) ||
      !DecryptBytes(enciphered.data(), enciphered.size(), plain)) {
    return 0;
  }
  return ReplaceFileContents(plainPath, plain.data(), plain.size()) ? 1 : 0;
}

bool ReadWholeFile(const char* path, size_t limit, std::vector<BYTE>& out) {
  out.clear();
  const HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  // A nonzero high half means 4 GB or more, where the low half alone would look like a small file.
  bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= limit;
  if (ok) {
    out.resize(size);
    DWORD read = 0;
    // An empty file succeeds without a read; a read that returns fewer bytes than the size counts
    // as failure.
    ok = size == 0 || (ReadFile(file, out.data(), size, &read, nullptr) && read == size);
  }
  CloseHandle(file);
  if (!ok) out.clear();
  return ok;
}
