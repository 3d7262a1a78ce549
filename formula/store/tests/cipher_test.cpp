// The file cipher: round trips, key checks and fixed vectors that keep
// shipped files readable.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/store/des_enc.h"
#include "platform/testing/process/temp_dir.h"

namespace {

// Since 131 is odd, the values repeat only after 256 bytes (7, 138, 13, ...), so neighbouring
// blocks differ and a swapped or lost block shows up in the comparison.
std::vector<BYTE> Pattern(size_t n) {
  std::vector<BYTE> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(i * 131 + 7);
  return v;
}

// High half of the byte first and capital letters, as the pinned strings are written.
std::string Hex(const BYTE* p, size_t n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

TEST(Cipher, RoundTripsKeepTheExactLength) {
  const CDesEnc cipher(kStoreKey);
  // No data at all, a whole number of blocks, and one byte more: 10241 bytes fill 1281 blocks, so
  // the body takes 10248 bytes and the exact length has to come back from the header.
  for (size_t n : {size_t{0}, size_t{10240}, size_t{10241}}) {
    const std::vector<BYTE> plain = Pattern(n);
    const std::vector<BYTE> enciphered = cipher.EncryptBytes(plain.data(), plain.size());
    EXPECT_EQ(enciphered.size(), CDesEnc::kHeaderSize + (n + 7) / 8 * 8) << n;
    std::vector<BYTE> back;
    ASSERT_TRUE(cipher.DecryptBytes(enciphered.data(), enciphered.size(), back)) << n;
    EXPECT_EQ(back, plain) << n;
    // A body one block short of the plain length is refused.
    if (n) EXPECT_FALSE(cipher.DecryptBytes(enciphered.data(), enciphered.size() - 8, back)) << n;
  }
}

TEST(Cipher, AnotherKeyOrVersionFailsTheCheck) {
  const std::vector<BYTE> plain = Pattern(100);
  std::vector<BYTE> enciphered = CDesEnc(kStoreKey).EncryptBytes(plain.data(), plain.size());
  std::vector<BYTE> back;
  // The right data under the other key must be refused, not returned as garbage.
  EXPECT_FALSE(CDesEnc(kExportKey).DecryptBytes(enciphered.data(), enciphered.size(), back));
  // Changes the header only; the body and the key still match, so the refusal comes from the
  // header check.
  enciphered[0] = 2;
  EXPECT_FALSE(CDesEnc(kStoreKey).DecryptBytes(enciphered.data(), enciphered.size(), back));
  EXPECT_FALSE(CDesEnc(kStoreKey).DecryptBytes(enciphered.data(), 23, back));
}

TEST(Cipher, KeyLengthChoosesSingleOrTripleAndBadKeysChangeNothing) {
  // The step from single to triple lies between eight and nine characters.
  EXPECT_FALSE(CDesEnc("12345678").IsTriple());
  EXPECT_TRUE(CDesEnc("123456789").IsTriple());
  EXPECT_FALSE(CDesEnc("").HasKey());
  EXPECT_FALSE(CDesEnc(nullptr).HasKey());
  CDesEnc cipher("12345678");
  // Seventeen characters are refused, and the cipher must stay the single one it was before the
  // call.
  EXPECT_FALSE(cipher.SetKey("12345678901234567"));
  EXPECT_FALSE(cipher.IsTriple());
  // Different keys of eight characters give different blocks; the ninth
  // character changes the cipher.
  BYTE a[8] = {1, 2, 3, 4, 5, 6, 7, 8}, b[8], c[8];
  CDesEnc("12345678").Encrypt(b, a, 8);
  CDesEnc("123456789").Encrypt(c, a, 8);
  EXPECT_NE(std::memcmp(b, c, 8), 0);
}

// Pinned outputs: a change here makes every shipped store unreadable.
TEST(Cipher, FixedVectorsPerMode) {
  // Two blocks of eight bytes, hence 32 hex digits in each expected string.
  const BYTE plain[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 'Z', 't', 'I', 'n', 'd', 'e', 'x', 1};
  struct Case {
    const char* key;
    const char* expected;
  } cases[] = {
      {"Kestrix8", "65F0FAD779A8980E86F5784AB1E79CAB"},
      {kStoreKey, "FA9C4A1164E77F310247A0B96E1BB65A"},
      {kExportKey, "72784E5336E3974188E53E04D633BEF6"},
  };
  for (const Case& c : cases) {
    const CDesEnc cipher(c.key);
    BYTE out[16];
    cipher.Encrypt(out, plain, sizeof out);
    EXPECT_EQ(Hex(out, sizeof out), c.expected) << c.key;
    BYTE back[16];
    // Deciphering is checked as well, since a pinned output alone would not show that the two
    // directions still match.
    cipher.Decrypt(back, out, sizeof back);
    EXPECT_EQ(std::memcmp(back, plain, sizeof plain), 0) << c.key;
  }
}

TEST(Cipher, FilesRoundTripAndAFailedDecipherLeavesNoOutput) {
  platform::ScopedTempDir dir;
  // One byte past a block boundary, so the files also have to keep a length that is not a multiple
  // of eight.
  const std::vector<BYTE> plain = Pattern(10241);
  FILE* f = std::fopen("plain.bin", "wb");
  std::fwrite(plain.data(), 1, plain.size(), f);
  std::fclose(f);
  const CDesEnc store(kStoreKey);
  ASSERT_EQ(store.EncryptFile(".\\plain.bin", ".\\sealed.dat"), 1);
  ASSERT_EQ(store.DecryptFile(".\\sealed.dat", ".\\back.bin"), 1);
  std::vector<BYTE> back;
  ASSERT_TRUE(ReadWholeFile(".\\back.bin", 1 << 20, back));
  EXPECT_EQ(back, plain);
  // The wrong key has to be noticed before the output is left behind: the call returns 0 and the
  // file cannot be read afterwards.
  EXPECT_EQ(CDesEnc(kExportKey).DecryptFile(".\\sealed.dat", ".\\other.bin"), 0);
  EXPECT_FALSE(ReadWholeFile(".\\other.bin", 1 << 20, back));
}

}  // namespace
