/*
 * Checks the news index against real files in the fixture's folders: what loading keeps, how items
 * are ordered, replaced and found, when a save writes, and what happens when a file or memory is
 * refused. The tests fill an index from a prepared file or through Insert and then look at its
 * public array, and some load a second index to see what reached the disk. Load comes first
 * because an index has no array before it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/containers/guarded_heap.h"
#include "marketdata/news_index.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "platform/testing/process/refused_files.h"

namespace {

using kxtest::ReadBytes;
using kxtest::WriteBytes;

constexpr char kNewsFile[] = "..\\data\\info\\news.ntl";

NEWSITEM Item(DWORD id, DWORD type, const char* title = "") {
  NEWSITEM item{};
  // The shift leaves bit 0 clear, so the item starts unread.
  item.typeAndRead = type << 1;
  // Date 1210 in the low 20 bits and time 09:30 above them.
  item.dateTime = 1210 | (930u << 20);
  item.id = id;
  // The item starts zeroed and the last byte is not written, so the title ends in a NUL.
  strncpy(item.title, title, sizeof item.title - 1);
  return item;
}

std::vector<DWORD> Ids(const NEWSITEM* items, int n) {
  std::vector<DWORD> ids;
  for (int i = 0; i < n; ++i) ids.push_back(items[i].id);
  return ids;
}

class NewsIndexTest : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    // Ends the set-up here if the base class failed, since the folder below depends on it.
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    (void)CreateDirectoryA("..\\data\\info", nullptr);  // may exist already
  }
  void TearDown() override {
    // A test that stops early could leave allocations failing; this ends that before the next
    // test.
    SetHeapFailAfter(-1);
    InstallationTree::TearDown();
  }
  // A file of items with ids 1..n, type 1.
  static void WriteNewsFile(int n) {
    // The length is given so that the literal's closing NUL stays out of the file.
    std::string bytes(kNewsFileMagic, kNewsFileMagicSize);
    for (int i = 1; i <= n; ++i) {
      const NEWSITEM item = Item(static_cast<DWORD>(i), 1);
      // NEWSITEM is packed to 92 bytes, so its memory is also its form in the file.
      bytes.append(reinterpret_cast<const char*>(&item), sizeof item);
    }
    WriteBytes(kNewsFile, bytes.data(), bytes.size());
  }
};

TEST_F(NewsIndexTest, LoadsTheNewest5000AndSaveEndsTheFile) {
  WriteNewsFile(6000);
  TNewsIndex index;
  index.Load();
  // Of ids 1 to 6000 the first 1000 are skipped, so the array starts at 1001. Its capacity is 5000
  // plus the 1000 spare places.
  ASSERT_EQ(index.count, 5000u);
  EXPECT_EQ(index.capacity, 6000u);
  EXPECT_EQ(index.items[0].id, 1001u);
  EXPECT_EQ(index.LatestId(0, 0), 6000);

  // Beyond the limit only the newest 5,000 are written, and nothing of the
  // longer old file is left after them.
  for (DWORD id = 6001; id <= 6010; ++id) index.Insert(Item(id, 2), true);
  ASSERT_TRUE(index.Save());
  EXPECT_EQ(ReadBytes(kNewsFile).size(), static_cast<size_t>(kNewsFileMagicSize + 5000 * kNewsItemSize));
  TNewsIndex reloaded;
  reloaded.Load();
  EXPECT_EQ(reloaded.count, 5000u);
  // Memory held 5010 items, ids 1001 to 6010; the last 5000 of them start at 1011.
  EXPECT_EQ(reloaded.items[0].id, 1011u);
  EXPECT_EQ(reloaded.items[4999].id, 6010u);
}

TEST_F(NewsIndexTest, MissingOrForeignFileStartsEmpty) {
  for (const bool foreign : {false, true}) {
    // The magic differs from the right one only in its last character.
    if (foreign) WriteBytes(kNewsFile, "ztni02xxxxxxxx", 14);
    TNewsIndex index;
    index.Load();
    EXPECT_EQ(index.count, 0u);
    // Even without a usable file there is an array, so Insert can work.
    EXPECT_EQ(index.capacity, static_cast<DWORD>(kNewsGrowItems));
    EXPECT_EQ(index.LatestId(1, 0), -1);
  }
}

TEST_F(NewsIndexTest, InsertKeepsIdOrderReplacesAndDropsTheBody) {
  TNewsIndex index;
  // Insert returns before it reaches dirty, so passing true has no effect here.
  EXPECT_EQ(index.Insert(Item(5, 1), true), 0);  // no array before Load
  index.Load();
  // Inserted out of order, so the ascending ids below come from Insert and not from the order of
  // the calls.
  for (const DWORD id : {20u, 10u, 30u}) index.Insert(Item(id, 1, "old"), false);
  EXPECT_EQ(index.dirty, 0);
  // The name is the id padded to eight digits, as NewsBodyPath builds it.
  const std::string body = "..\\data\\info\\00000020.txt";
  WriteBytes(body, "text", 4);
  index.Insert(Item(20, 3, "new"), false);
  index.Insert(Item(1, 1), false);
  // Id 20 appears once, as the second insert replaced the first; id 1 went in at the front.
  EXPECT_EQ(Ids(index.items, static_cast<int>(index.count)), (std::vector<DWORD>{1, 10, 20, 30}));
  EXPECT_STREQ(index.items[2].title, "new");
  EXPECT_EQ(GetFileAttributesA(body.c_str()), INVALID_FILE_ATTRIBUTES);
  // Inserts without the dirty flag are not saved.
  EXPECT_FALSE(index.Save());
  EXPECT_EQ(GetFileAttributesA(kNewsFile), INVALID_FILE_ATTRIBUTES);
}

// A title that fills its field, from the server or from the file, is kept to
// its last whole character.
TEST_F(NewsIndexTest, TitlesThatFillTheirFieldKeepWholeCharacters) {
  std::string title = "A";
  while (title.size() < kNewsTitleSize) title += "\x96\x7C";  // second bytes "|": a lead byte sits at 79
  // One letter and 39 two-byte characters make 79 bytes. The lead byte in the last place has no
  // second byte and must go.
  const std::string whole = title.substr(0, kNewsTitleSize - 1);
  NEWSITEM full = Item(7, 1);
  std::memcpy(full.title, title.data(), sizeof full.title);  // no NUL
  std::string bytes(kNewsFileMagic, kNewsFileMagicSize);
  bytes.append(reinterpret_cast<const char*>(&full), sizeof full);
  WriteBytes(kNewsFile, bytes.data(), bytes.size());
  TNewsIndex index;
  index.Load();
  ASSERT_EQ(index.count, 1u);
  EXPECT_EQ(std::string(index.items[0].title), whole) << "from the file";
  full.id = 8;
  // Starting after the letter, the 80 bytes hold 40 whole characters and leave no place for a NUL.
  std::memcpy(full.title, title.data() + 1, sizeof full.title);  // forty whole characters, no NUL
  index.Insert(full, false);
  ASSERT_EQ(index.count, 2u);
  // The fortieth character makes way for the NUL, which leaves 39 characters, or 78 bytes.
  EXPECT_EQ(std::string(index.items[1].title), title.substr(1, kNewsTitleSize - 2)) << "from the server";
}

TEST_F(NewsIndexTest, LookupsByTypeTitleAndId) {
  TNewsIndex index;
  index.Load();
  // Newest first the types are 3, 5, 3, 3.
  const DWORD types[] = {3, 3, 5, 3};
  for (DWORD i = 0; i < 4; ++i) index.Insert(Item(100 + i, types[i], i == 1 ? "Copper Rises" : "x"), true);
  NEWSITEM out[10];
  ASSERT_EQ(index.GetLatest(3, out, 2), 2);
  // The two newest of type 3 are 103 and 101; they come back in ascending order, with 102 of type
  // 5 passed over.
  EXPECT_EQ(Ids(out, 2), (std::vector<DWORD>{101, 103}));
  ASSERT_EQ(index.GetLatest(3, out, 10), 3);
  EXPECT_EQ(Ids(out, 3), (std::vector<DWORD>{100, 101, 103}));
  EXPECT_EQ(index.GetLatest(0, out, 2), 2);
  EXPECT_EQ(Ids(out, 2), (std::vector<DWORD>{102, 103}));

  EXPECT_EQ(index.LatestId(1, 0), 100);
  EXPECT_EQ(index.LatestId(0, 0), 103);
  EXPECT_EQ(index.LatestId(1, 5), 102);
  EXPECT_EQ(index.LatestId(0, 9), -1);

  NEWSITEM found{};
  EXPECT_TRUE(index.FindByTitle(3, "copper RISES", found));
  EXPECT_EQ(found.id, 101u);
  // The title exists, but its item has type 3.
  EXPECT_FALSE(index.FindByTitle(5, "copper rises", found));
  // The whole title must match, so its beginning is not enough even with any type allowed.
  EXPECT_FALSE(index.FindByTitle(0, "Copper", found));
}

TEST_F(NewsIndexTest, ReadMarkIsSaved) {
  TNewsIndex index;
  index.Load();
  // Inserted without the dirty mark, so only FindById's change can make the Save below write.
  index.Insert(Item(7, 2), false);
  NEWSITEM found{};
  ASSERT_TRUE(index.FindById(7, found));
  EXPECT_TRUE(IsNewsRead(found));
  EXPECT_EQ(NewsType(found), 2u);
  EXPECT_FALSE(index.FindById(8, found));
  ASSERT_TRUE(index.Save());
  TNewsIndex reloaded;
  reloaded.Load();
  ASSERT_EQ(reloaded.count, 1u);
  EXPECT_TRUE(IsNewsRead(reloaded.items[0]));
}

TEST_F(NewsIndexTest, FailedSaveKeepsTheOldFileAndTheChanges) {
  WriteNewsFile(3);
  const std::string before = ReadBytes(kNewsFile);
  TNewsIndex index;
  index.Load();
  index.Insert(Item(50, 1), true);
  {
    // The save goes through a file of this name, so refusing it makes the save fail while the old
    // file stays. The refusal ends with the block.
    const platform::testing::RefusedFiles refused({"..\\data\\info\\news.ntl.new"});
    EXPECT_FALSE(index.Save());
  }
  // Still dirty, so the next Save writes the change.
  EXPECT_EQ(index.dirty, 1);
  EXPECT_EQ(ReadBytes(kNewsFile), before);
  EXPECT_TRUE(index.Save());
  // Three items from the file and the one inserted.
  EXPECT_EQ(ReadBytes(kNewsFile).size(), static_cast<size_t>(kNewsFileMagicSize + 4 * kNewsItemSize));
}

TEST_F(NewsIndexTest, RoomIsMadeByDroppingTheOldestWhenMemoryRunsOut) {
  WriteNewsFile(3);
  TNewsIndex index;
  index.Load();
  ASSERT_EQ(index.capacity, 1003u);
  // Three items and 1000 more fill the capacity of 1003 exactly, so nothing changes. One more
  // forces growth to 3 + 1001 + 1000 = 2004.
  EXPECT_FALSE(index.EnsureRoom(1000));
  EXPECT_TRUE(index.EnsureRoom(1001));
  EXPECT_EQ(index.capacity, 2004u);
  // A full array whose growth fails drops its oldest item for the new one.
  for (DWORD id = 10; index.count < index.capacity; ++id) index.Insert(Item(id, 1), false);
  const DWORD full = index.count;
  // From here the next allocation fails, so Insert cannot grow the full array.
  SetHeapFailAfter(0);
  index.Insert(Item(999999, 1), false);
  SetHeapFailAfter(-1);
  EXPECT_EQ(index.count, full);
  // Id 1 was the oldest and has gone; the count is unchanged because the new item took the freed
  // place.
  EXPECT_EQ(index.items[0].id, 2u);
  EXPECT_EQ(index.items[full - 1].id, 999999u);
}

}  // namespace
