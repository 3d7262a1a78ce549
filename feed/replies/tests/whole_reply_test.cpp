// Texts and lists the server sends in parts become their cache files whole or
// not at all: a reply cut off by the link, missing a part, or begun again
// leaves the file the user had, and only a whole reply is announced.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "feed/replies/tests/reply_tree.h"
#include "feed/requests/request_operations.h"

namespace {

using namespace kxtest;

constexpr LPARAM kA1 = 0;  // market 0, class 0, index 0
constexpr DWORD kNewsId = 42;
constexpr BYTE kNoteCategory = 4;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A notes-list item on the wire and the record the list file keeps of it.
Bytes NoteItem(const std::string& title) {
  return Bytes{0, kNoteCategory, 9, 0, 1, 2} + Field(title, 80) + U32(7) + Field("n1.txt", 16) + Bytes{0, 0};
}
Bytes NoteRecord(const std::string& title) {
  return Bytes{0, kNoteCategory, 9, 0, 1, 2, 1, 0} + Field(title, 80) + Field("n1.txt", 16) + U32(7);
}

struct WholeKind {
  const char* name;
  BYTE type;
  std::string path;
  std::function<void()> ask;                      // the request the reply answers, if any
  std::function<Bytes(const std::string&)> part;  // a part carrying one piece
  std::function<Bytes(const std::string&)> kept;  // what the file keeps of a piece
  Notice announced;
};

class WholeReplyTest : public ReplyTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReplyTree::SetUp());
    shownNotes = 0;
    gReplySinks.showNote = [](const char*) { ++shownNotes; };
    (void)CreateDirectoryA("..\\data\\notes", nullptr);     // may exist already
    (void)CreateDirectoryA("..\\data\\info", nullptr);      // may exist already
    (void)CreateDirectoryA("..\\data\\SHFE\\base", nullptr);  // may exist already
  }

  std::vector<WholeKind> Kinds() {
    NEWSITEM item{};
    item.typeAndRead = 3 << 1;
    item.id = kNewsId;
    const auto same = [](const std::string& piece) { return Text(piece); };
    return {
        {"news text", 15, "..\\data\\info\\00000042.txt", [item] { RequestNewsText(item); },
         [](const std::string& p) { return Bytes{2, 3} + Text(p); }, same, Arrived(15, 2, kNewsId)},
        {"note text", 16, "..\\data\\notes\\n1.txt",
         [] {
           char name[16] = "n1.txt";
           RequestNoteText(1, name, 7);
         },
         [](const std::string& p) { return Bytes{1, 1} + Text(p); }, same, Notice{}},
        {"notes list", 16, "..\\data\\notes\\notes4.ls2", nullptr,
         [](const std::string& p) { return Bytes{0, kNoteCategory} + NoteItem(p); }, NoteRecord,
         Arrived(16, 0, kNoteCategory)},
        {"F10 text", 21, "..\\data\\SHFE\\base\\A1.Txt", nullptr,
         [](const std::string& p) { return Bytes{kMetals} + U32(0) + Field("A1", 8) + Text(p); }, same,
         Arrived(21, 0, kA1)},
        {"system messages", 203, ".\\SYSMSG.TXT", nullptr, [](const std::string& p) { return U32(0) + Text(p); },
         same, Arrived(203, 0, 0)},
        {"instant messages", 204, ".\\RTMSG.TXT", nullptr, [](const std::string& p) { return U32(5) + Text(p); },
         same, Arrived(204, 0, 5)},
    };
  }

  // How many times the kind's arrival reached the frame or its note the view.
  int Announced(const WholeKind& kind) {
    if (kind.announced.id == 0) return shownNotes;
    int count = 0;
    for (const Notice& n : Arrivals()) count += n == kind.announced;
    return count;
  }

  static int shownNotes;
};

int WholeReplyTest::shownNotes = 0;

std::string String(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(WholeReplyTest, OnlyAWholeReplyReplacesTheCachedFile) {
  // Parts sent, as (index, count, piece); then whether the link closed.
  struct Case {
    const char* name;
    std::vector<std::tuple<int, int, std::string>> parts;
    bool linkClosed;
    std::vector<std::string> file;  // the pieces the file then holds; empty: the old file
  };
  const std::vector<Case> cases = {
      {"cut off by the link", {{0, 2, "ab"}}, true, {}},
      {"a part missing", {{0, 3, "ab"}, {2, 3, "ef"}}, false, {}},
      {"a part twice", {{0, 2, "ab"}, {0, 2, "ab"}, {0, 2, "ab"}}, false, {}},
      {"the count changing", {{0, 3, "ab"}, {1, 2, "cd"}}, false, {}},
      {"begun again", {{0, 2, "ab"}, {0, 2, "cd"}, {1, 2, "ef"}}, false, {"cd", "ef"}},
      {"whole", {{0, 2, "ab"}, {1, 2, "cd"}}, false, {"ab", "cd"}},
  };
  for (const WholeKind& kind : Kinds()) {
    for (const Case& c : cases) {
      const Bytes old = kind.kept("old");
      WriteBytes(kind.path, old.data(), old.size());
      ClearNotices();
      shownNotes = 0;
      if (kind.ask) kind.ask();
      for (const auto& [index, count, piece] : c.parts)
        ASSERT_EQ(Dispatch(kind.type, kind.part(piece), index, count), 0) << kind.name << ", " << c.name;
      if (c.linkClosed) ResetReplyState();
      Bytes expected;
      for (const std::string& piece : c.file) expected = expected + kind.kept(piece);
      EXPECT_EQ(ReadBytes(kind.path), String(c.file.empty() ? old : expected)) << kind.name << ", " << c.name;
      EXPECT_EQ(Announced(kind), c.file.empty() ? 0 : 1) << kind.name << ", " << c.name;
      // What the queue still holds of a reply that never ended is the link's to forget.
      gReqQueue.ResetRequestQueue();
    }
  }
}

// A reply cut off leaves nothing behind: the text stays missing, and the next
// ask goes to the server again.
TEST_F(WholeReplyTest, ANoteTextCutOffIsAskedForAgain) {
  const std::string path = "..\\data\\notes\\n1.txt";
  (void)DeleteFileA(path.c_str());  // may be absent
  char name[16] = "n1.txt";
  RequestNoteText(1, name, 7);
  ASSERT_EQ(Dispatch(16, Bytes{1, 1} + Text("first half "), 0, 2), 0);
  ResetReplyState();
  gReqQueue.ResetRequestQueue();
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  sent.clear();
  RequestNoteText(1, name, 7);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(Dispatch(16, Bytes{1, 1} + Text("first half "), 0, 2), 0);
  ASSERT_EQ(Dispatch(16, Bytes{1, 1} + Text("second half"), 1, 2), 0);
  EXPECT_EQ(ReadBytes(path), "first half second half");
  EXPECT_EQ(shownNotes, 1);
}

}  // namespace
