/*
 * Runs MergeAdviceRecords against a real file in an installation tree and compares the file byte
 * for byte with record lists built in memory. Records and Range build input whose fill byte tells
 * which merge a record came from, Merge applies it, and Stored reads the result back. The tests
 * cover the order of equal keys, the refusal of a descending list, and the cap on the file's
 * length.
 */
#include "feed/replies/advice_merge.h"

#include <gtest/gtest.h>

#include <vector>

#include "marketdata/cache/tests/installation_tree.h"

namespace {

constexpr char kFile[] = "..\\data\\a.adv";

// A record is its four-byte key followed by the fill byte up to kAdviceRecordSize, so equal keys
// from different merges stay distinguishable.
std::vector<BYTE> Records(std::initializer_list<DWORD> keys, BYTE fill) {
  std::vector<BYTE> out;
  for (DWORD key : keys) {
    const BYTE* k = reinterpret_cast<const BYTE*>(&key);
    out.insert(out.end(), k, k + 4);
    out.insert(out.end(), kAdviceRecordSize - 4, fill);
  }
  return out;
}

std::vector<BYTE> Range(DWORD first, DWORD count, BYTE fill) {
  std::vector<BYTE> out;
  for (DWORD key = first; key < first + count; ++key) {
    const std::vector<BYTE> one = Records({key}, fill);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

std::vector<BYTE> Stored() {
  const std::string bytes = kxtest::ReadBytes(kFile);
  return std::vector<BYTE>(bytes.begin(), bytes.end());
}

std::vector<BYTE> Join(std::vector<BYTE> a, const std::vector<BYTE>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class AdviceMergeTest : public kxtest::InstallationTree {
 protected:
  bool Merge(const std::vector<BYTE>& records) {
    return MergeAdviceRecords(kFile, records.data(), static_cast<int>(records.size() / kAdviceRecordSize));
  }
};

TEST_F(AdviceMergeTest, CreatesAppendsAndMergesEqualKeysAfterStoredOnes) {
  ASSERT_TRUE(Merge(Records({10, 20}, 'a')));
  ASSERT_TRUE(Merge(Records({20, 30}, 'b')));
  EXPECT_EQ(Stored(), Join(Records({10, 20}, 'a'), Records({20, 30}, 'b')));
  // Key 15 lands between 10 and 20, and the new 30 goes behind the stored 30, which makes six
  // records.
  ASSERT_TRUE(Merge(Records({15, 30}, 'c')));
  EXPECT_EQ(Stored(),
            Join(Join(Join(Records({10}, 'a'), Records({15}, 'c')), Join(Records({20}, 'a'), Records({20, 30}, 'b'))),
                 Records({30}, 'c')));
  // Keys 40 and 35 descend, so the whole list is refused and the six records stay.
  EXPECT_FALSE(Merge(Records({40, 35}, 'd')));
  EXPECT_EQ(Stored().size(), 6u * kAdviceRecordSize);
}

TEST_F(AdviceMergeTest, AnOlderRecordIntoALongFileKeepsTheNewest1024) {
  kxtest::WriteBytes(kFile, Range(100, 1500, 's').data(), 1500u * kAdviceRecordSize);
  ASSERT_TRUE(Merge(Records({5}, 'n')));
  // Keys 100 to 1599 plus key 5 exceed the cap. The last 1024 by key remain, 576 to 1599, so the
  // record just merged is itself dropped.
  EXPECT_EQ(Stored(), Range(100 + 1500 - kMaxAdviceRecords, kMaxAdviceRecords, 's'));
  ASSERT_TRUE(Merge(Records({1598}, 'n')));
  const std::vector<BYTE> stored = Stored();
  ASSERT_EQ(stored.size(), static_cast<size_t>(kMaxAdviceRecords) * kAdviceRecordSize);
  EXPECT_EQ(std::vector<BYTE>(stored.end() - 3 * kAdviceRecordSize, stored.end()),
            Join(Join(Records({1598}, 's'), Records({1598}, 'n')), Records({1599}, 's')));
}

}  // namespace
