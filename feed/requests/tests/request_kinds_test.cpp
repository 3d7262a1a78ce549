/*
 * Pins down the wire format of the request frames: records are filled by hand, passed to
 * BuildRequestBody, and the type, length and bytes compared with bodies spelled out piece by
 * piece. Further tests cover the sort code table, the requests that must be refused and a send
 * buffer without room. The small byte helpers compose the expected bodies, so a change of layout
 * shows up as a difference in one named case.
 */
#include "feed/requests/request_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feed/link/normal_clnt.h"
#include "feed/login/session_credentials.h"
#include "marketdata/cache/tests/installation_tree.h"

namespace {

using Bytes = std::vector<BYTE>;

// Little-endian pieces of an expected body.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes U32(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }
Bytes U16(DWORD v) { return {BYTE(v), BYTE(v >> 8)}; }
// Text padded with zeros to a fixed size: "cu2601" in 8 bytes ends in two zeros. The text must not
// be longer than `size`, because the copy does not check.
Bytes Field(const std::string& text, size_t size) {
  Bytes field(size);
  std::copy(text.begin(), text.end(), field.begin());
  return field;
}
Bytes Zeros(size_t n) { return Bytes(n); }

REQINFO Request(BYTE kind, DWORD subKind, WORD market, const char* code, DWORD value, DWORD data) {
  REQINFO r;
  r.Kind = kind;
  r.SubKind = subKind;
  r.Market = market;
  strncpy(r.Code, code, kReqCodeSize - 1);
  r.Value = value;
  r.Data = data;
  return r;
}

struct BodyCase {
  const char* name;
  REQINFO request;
  BYTE type;
  Bytes body;
};

class RequestBodyTest : public kxtest::InstallationTree {};

TEST_F(RequestBodyTest, EveryKindBuildsItsFrameByteForByte) {
  const Bytes code = Field("cu2601", 8);
  REQINFO note = Request(kReqNoteText, 0x0102, 3, "", 0, 0);
  strcpy(note.Text, "abcdefghijklmnopq");  // longer than a note name: 15 characters go
  REQINFO section = Request(kReqBaseText, 4, 1, "cu2601", 7, 8);
  strcpy(section.Text, "sec");
  // The values are chosen to expose mix-ups. 0x11223344 must come out as 44 33 22 11, and market
  // 0x0105 as the single byte 5. The news list sends Data before Value, the trend day loses its
  // 9:30, and system messages send 0 although both fields hold 9.
  const std::vector<BodyCase> cases = {
      {"name table", Request(kReqNameTable, 0, 0x0105, "", 0, 0), 6, {5}},
      {"name extras", Request(kReqNameExtras, 0, 3, "", 0, 0), 34, {3}},
      {"intraday history", Request(kReqHistory, 4, 1, "cu2601", 0x11223344, 0x55667788), 12,
       Bytes{4, 1} + code + U32(0) + U32(0x11223344) + U32(0x55667788)},
      {"day history", Request(kReqHistoryOlder, 8, 2, "cu2601", 5, 6), 12,
       Bytes{8, 2} + code + U32(0) + U32(5) + U32(6)},
      {"f10 text", Request(kReqF10Text, 0, 1, "cu2601", 9, 0), 21, Bytes{1} + U32(9) + code},
      {"news list", Request(kReqNews, kNewsList, 7, "", 41, 1), 15, Bytes{0, 7} + U32(1) + U32(41)},
      {"news text", Request(kReqNews, kNewsText, 7, "", 41, 1), 15, Bytes{2, 7} + U32(41)},
      {"minute series", Request(kReqTrades, 1, 1, "cu2601", 12, 0), 10, Bytes{1, 1} + code + U32(12)},
      {"tick summary", Request(kReqTickSummary, 0, 1, "cu2601", 3, 0), 11, Bytes{1} + code + U32(3)},
      {"weights", Request(kReqWeights, 0, 1, "cu2601", 0, 0), 18, Bytes{1} + U32(0) + code},
      {"ticks", Request(kReqTicks, 0, 1, "cu2601", 20, 0), 20, Bytes{0, 1} + code + U32(20)},
      {"instrument info", Request(kReqInstrumentInfo, 0, 1, "cu2601", 0, 0), 102, Bytes{1} + code},
      {"system messages", Request(kReqSystemMessages, 0, 0, "", 9, 9), 203, U32(0)},
      {"instant messages", Request(kReqRealtimeMessages, 0, 0, "", 3, 0), 204, U32(3)},
      {"notes list", Request(kReqNoteList, 0, 2, "", 0, 0), 16, Bytes{0, 2} + U32(0) + U32(0)},
      {"note text", note, 16, Bytes{1, 3} + Field("abcdefghijklmno", 16) + U16(0x0102)},
      {"advice", Request(kReqAdvice, 0, 1, "cu2601", 10, 11), 33, Bytes{1} + code + U32(10) + U32(11)},
      {"trend day", Request(kReqTrendDay, 0, 1, "cu2601", MakePackTime(2026, 12, 10, 9, 30), 0), 31,
       Bytes{1, 1} + code + U32(MakePackTime(2026, 12, 10))},
      {"base index", Request(kReqBaseIndex, 0, 1, "cu2601", 3, 77), 40, Bytes{1} + code + Bytes{3} + U32(77)},
      {"base text", section, 41, Bytes{1} + code + Bytes{4} + Field("sec", 80) + U32(7) + U32(8)},
  };
  for (const BodyCase& c : cases) {
    BYTE body[kMaxRequestBody] = {};
    BYTE type = 0;
    const int length = BuildRequestBody(c.request, body, &type);
    // Must stop the test on a refusal: with a length of -1 the range built below would end before
    // it starts.
    ASSERT_GE(length, 0) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(Bytes(body, body + length), c.body) << c.name;
  }
}

TEST_F(RequestBodyTest, KeyListsCarryTheirKeysInFixedSlots) {
  STKMS keys[2] = {{1, 0x0203}, {4, 0x0506}};
  REQINFO ranking = Request(kReqRanking, 24, 0, "", 2, 0);
  ranking.Keys = keys;
  // Not cleared, so the zeros expected in the unused key slots have to be written by the builder
  // itself.
  BYTE body[kMaxRequestBody];
  BYTE type = 0;
  // 775 is 1 byte of sort code, 4 of mode, 2 of count and 256 slots of 3 bytes. Each key is its
  // market byte and a little-endian index, so {1, 0x0203} becomes 1, 3, 2.
  ASSERT_EQ(BuildRequestBody(ranking, body, &type), 775);
  EXPECT_EQ(type, 101);
  EXPECT_EQ(Bytes(body, body + 13), (Bytes{7} + U32(0) + U16(2) + Bytes{1, 3, 2, 4, 6, 5}));
  EXPECT_EQ(Bytes(body + 13, body + 775), Zeros(762));

  ranking.Keys = nullptr;  // a whole category block: its id, however large, in the count field
  ranking.Value = 300;
  // The buffer still holds the two keys of the first build, so this also shows that the slots are
  // wiped when there is no key list.
  ASSERT_EQ(BuildRequestBody(ranking, body, &type), 775);
  EXPECT_EQ(Bytes(body, body + 7), (Bytes{7} + U32(1) + U16(300)));
  EXPECT_EQ(Bytes(body + 7, body + 775), Zeros(768));

  EArray<STKMS> list(16);
  // More keys than the frame has slots: 300 are cut to kMaxKeysPerList, and the count, which here
  // follows the 768 bytes of slots, gives the number sent.
  for (int i = 0; i < 300; ++i) list.Add(STKMS{1, static_cast<WORD>(i)});
  REQINFO snapshot = Request(kReqSnapshot, 0, 0, "", 0, 0);
  snapshot.Instruments = &list;
  ASSERT_EQ(BuildRequestBody(snapshot, body, &type), 770);
  EXPECT_EQ(type, 9);
  EXPECT_EQ(Bytes(body, body + 6), (Bytes{1, 0, 0, 1, 1, 0}));
  EXPECT_EQ(Bytes(body + 768, body + 770), U16(kMaxKeysPerList));
  // The list is a local object, so the record lets go of it before both go out of scope.
  snapshot.Instruments = nullptr;
}

TEST_F(RequestBodyTest, PasswordChangePresentsTheTypedAccountElseTheSavedOne) {
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "UserName", "saved", "..\\cfg\\user\\SERVER.INI"));
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "Password", "stored", "..\\cfg\\user\\SERVER.INI"));
  // The new password travels in the record's Code field. The 40 bytes are 16 of account, 12 of
  // current password and 12 of new password.
  REQINFO r = Request(kReqPasswordChange, 0, 0, "", 0, 0);
  memcpy(r.Code, "newpassword!", kReqCodeSize);  // 12 bytes: the last is never sent
  BYTE body[kMaxRequestBody];
  BYTE type = 0;
  ASSERT_EQ(BuildRequestBody(r, body, &type), 40);
  EXPECT_EQ(type, 30);
  EXPECT_EQ(Bytes(body, body + 40), Field("saved", 16) + Field("stored", 12) + Field("newpassword", 12));

  SetSessionCredentials("trader", "secret");
  ASSERT_EQ(BuildRequestBody(r, body, &type), 40);
  // Session credentials outlive the call that set them, so they are emptied again before later
  // tests run.
  SetSessionCredentials("", "");
  EXPECT_EQ(Bytes(body, body + 28), Field("trader", 16) + Field("secret", 12));
}

// Code 0 is a valid answer (field 2), so only -1 means that the server cannot sort by the field.
// 0xFFFFFFFF checks a field far beyond the table.
TEST(ServerSortCode, FollowsTheSortTableAndRefusesTheRest) {
  const std::vector<std::pair<DWORD, int>> cases = {{0, -1},  {1, -1},  {2, 0},   {8, 6},   {9, -1},  {10, 14},
                                                    {12, 13}, {16, 20}, {20, 18}, {23, 26}, {24, 7},  {27, 12},
                                                    {28, 10}, {29, 11}, {30, -1}, {34, -1}, {38, -1}, {0xFFFFFFFF, -1}};
  for (const auto& [field, code] : cases) EXPECT_EQ(ServerSortCode(field), code) << field;
}

TEST(RequestBody, KindsWithoutAFrameAndUnsortableRankingsAreRefused) {
  BYTE body[kMaxRequestBody];
  BYTE type = 0;
  for (BYTE kind : {0, 1, 17, 21, 30, 31, 37, 255}) {
    REQINFO r = Request(kind, 0, 0, "", 0, 0);
    EXPECT_EQ(BuildRequestBody(r, body, &type), -1) << int(kind);
  }
  // Field 9 has no sort code in the table test above, so the whole frame is refused and no ranking
  // goes out with a wrong code.
  REQINFO ranking = Request(kReqRanking, 9, 0, "", 0, 0);
  EXPECT_EQ(BuildRequestBody(ranking, body, &type), -1);
}

}  // namespace

namespace {

TEST_F(RequestBodyTest, AFrameThatDoesNotFitBesideUnsentBytesWaits) {
  TNormalClnt link;  // not connected: every frame stays in the send buffer
  ASSERT_EQ(link.Create(), 1);
  REQINFO ranking = Request(kReqRanking, 2, 0, "", 0, 0);
  int pending = 0;
  // Fills the buffer until one more ranking frame, header plus 775 bytes, no longer fits. The
  // assertion inside also ends the loop should a send add nothing.
  while (link.SendPending() + kInfoHeadSize + 775 <= TFrameClnt::kSendBufferSize) {
    SendRequest(link, ranking);
    ASSERT_GT(link.SendPending(), pending);
    pending = link.SendPending();
  }
  EXPECT_EQ(SendRequest(link, ranking), kSendNoRoom);
  // An unchanged count shows that the refused frame was not written in part, which would have
  // corrupted the stream for the frames after it.
  EXPECT_EQ(link.SendPending(), pending);
  link.OnClose(0);
}

}  // namespace
