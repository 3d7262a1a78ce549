// CDesEnc: the cipher of the indicator files. DES with the standard tables
// but its own bit order (least significant bit of each byte first, S-box
// outputs packed least significant bit first, no swap of the halves before
// the final permutation); a key text of 9 to 16 characters gives two-key
// triple DES (encipher, decipher, encipher) in ECB order.
//
// Enciphered form: u32 version 1, u32 plain length, the 16 key bytes
// enciphered with the key (the key check), then the plain data enciphered in
// 8-byte blocks, the last one padded with zero bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win/winapi.h"

// The keys compiled into the program: the indicator stores and the export
// files.
extern const char kStoreKey[];
extern const char kExportKey[];

class CDesEnc {
 public:
  static constexpr size_t kHeaderSize = 24;
  static constexpr uint32_t kVersion = 1;
  // Larger enciphered files are refused unread.
  static constexpr size_t kMaxFileSize = 256u << 20;

  explicit CDesEnc(const char* key);
  virtual ~CDesEnc() = default;

  // False, the object unchanged, for a missing or empty text or one longer
  // than 16 characters.
  bool SetKey(const char* key);
  bool HasKey() const { return hasKey_; }
  bool IsTriple() const { return triple_; }

  // Whole 8-byte blocks of `length` (a shorter tail is left alone);
  // destination and source may be the same buffer.
  void Encrypt(BYTE* destination, const BYTE* source, size_t length) const;
  void Decrypt(BYTE* destination, const BYTE* source, size_t length) const;

  // The enciphered form of `plain` (header and padded body).
  std::vector<BYTE> EncryptBytes(const BYTE* plain, size_t length) const;
  // False for a short header, another version, a failed key check, or a body
  // too short for the plain length or holding a block of eight zero bytes.
  bool DecryptBytes(const BYTE* data, size_t length, std::vector<BYTE>& plain) const;
  // As DecryptBytes, but a body cut short, or holding a block of eight zero
  // bytes (lost writes), still gives the plain bytes of the whole blocks
  // before that, with `whole` false. False only for a short header, another
  // version or a failed key check.
  bool DecryptIntactBytes(const BYTE* data, size_t length, std::vector<BYTE>& plain, bool& whole) const;

  // 1 on success, 0 on failure. The destination is replaced whole or not at
  // all.
  int EncryptFile(const char* plainPath, const char* cipherPath) const;
  int DecryptFile(const char* cipherPath, const char* plainPath) const;

 private:
  using Schedule = uint64_t[16];  // 48-bit round keys, bit i = key bit i + 1
  void Block(BYTE* block, bool encipher) const;

  bool hasKey_ = false;
  bool triple_ = false;
  BYTE key_[16] = {};
  Schedule first_ = {};
  Schedule second_ = {};
};

// Reads a whole file of at most `limit` bytes; false when it cannot be
// opened or read or is larger.
bool ReadWholeFile(const char* path, size_t limit, std::vector<BYTE>& out);
