// Instrument drags: where a drop lands in a block, the hand-off file and
// the OLE objects, with a data object of the test's own standing for a drag
// from another program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "marketdata/custom_messages.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "platform/vcl/vcl.h"
#include "platform/win/shell/clipboard.h"
#include "views/dragdrop/block_drop.h"
#include "views/dragdrop/drag_objects.h"

namespace {

// A block over an array of full capacity, so an insert has a spare slot to shift into. Members
// start with order 99, which matches no position in the small blocks built here, so a skipped
// renumbering shows. info.members points into the vector's storage, so the vector must not be
// resized afterwards.
struct Block {
  explicit Block(BYTE origin, std::vector<WORD> indexes) : members(kMaxBlockMembers) {
    info.origin = origin;
    info.inUse = 1;
    info.members = members.data();
    for (WORD i : indexes) members[info.memberCount++] = BLOCKMEMBER{0, 0, i, 99};
  }
  // Returns the instruments in array order and checks the numbering on the way. It suits only
  // blocks that were changed, since untouched members still carry 99.
  std::vector<WORD> Order() const {
    std::vector<WORD> out;
    for (int i = 0; i < info.memberCount; ++i) {
      out.push_back(info.members[i].instrument);
      EXPECT_EQ(info.members[i].order, i) << "member " << i << " renumbered";
    }
    return out;
  }
  std::vector<BLOCKMEMBER> members;
  BLOCKINFO info{};
};

// Each case works on a fresh block of 1,2,3,4, so no case depends on the one before. The index is
// compared only for the three outcomes that set it.
TEST(BlockDrop, DropsInsertMoveSelectOrRefuse) {
  const struct {
    BYTE origin;
    WORD instrument;
    int target;
    DropOutcome outcome;
    int index;
    std::vector<WORD> order;  // empty: unchanged
  } cases[] = {
      {kBlockUser, 9, -1, DropOutcome::kInserted, 4, {1, 2, 3, 4, 9}},   // below the rows: appended
      {kBlockUser, 9, 1, DropOutcome::kInserted, 1, {1, 9, 2, 3, 4}},    // on a row: inserted there
      {kBlockUser, 2, 1, DropOutcome::kSelected, 1, {}},                 // its own row
      {kBlockUser, 4, -1, DropOutcome::kSelected, 3, {}},                // the last member below the rows
      {kBlockUser, 1, 2, DropOutcome::kMoved, 2, {2, 3, 1, 4}},          // down
      {kBlockUser, 4, 0, DropOutcome::kMoved, 0, {4, 1, 2, 3}},          // up
      {kBlockUser, 2, -1, DropOutcome::kMoved, 3, {1, 3, 4, 2}},         // to the end
      {kBlockClass, 2, 0, DropOutcome::kRefusedSilently, -1, {}},        // a member of a system block
      {kBlockPreset, 9, 0, DropOutcome::kRefusedSystem, -1, {}},
      {kBlockMarket, 9, -1, DropOutcome::kRefusedSystem, -1, {}},
  };
  for (const auto& c : cases) {
    Block block(c.origin, {1, 2, 3, 4});
    const DropPlacement placed = PlaceDroppedInstrument(block.info, 0, 0, c.instrument, c.target);
    EXPECT_EQ(placed.outcome, c.outcome) << c.instrument << " at " << c.target;
    if (placed.outcome == DropOutcome::kSelected || placed.outcome == DropOutcome::kMoved ||
        placed.outcome == DropOutcome::kInserted)
      EXPECT_EQ(placed.index, c.index) << c.instrument << " at " << c.target;
    // An untouched block is checked by its count, because Order would fail on the orders of 99.
    if (!c.order.empty()) EXPECT_EQ(block.Order(), c.order) << c.instrument << " at " << c.target;
    else EXPECT_EQ(block.info.memberCount, 4);
  }
}

TEST(BlockDrop, AFullUserBlockRefusesANewMember) {
  Block block(kBlockUser, {});
  // The members are in market 1 while the dropped instrument 5 is in market 0. It is therefore not
  // taken for the member with the same number, and the drop reaches the check for a full block.
  for (int i = 0; i < kMaxBlockMembers; ++i) block.members[block.info.memberCount++] = {1, 0, static_cast<WORD>(i), 0};
  EXPECT_EQ(PlaceDroppedInstrument(block.info, 0, 0, 5, -1).outcome, DropOutcome::kRefusedFull);
  EXPECT_EQ(block.info.memberCount, kMaxBlockMembers);
}

// The installation tree gives the program's "c:\" a folder of the test's own.
class HandOffTest : public kxtest::InstallationTree {
 protected:
  static std::string Bytes(UINT number) {
    char name[MAX_PATH];
    DropFileName(number, name, sizeof name);
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<none>";
    char bytes[128];
    DWORD read = 0;
    ReadFile(file, bytes, sizeof bytes, &read, nullptr);
    CloseHandle(file);
    return std::string(bytes, read);
  }
};

TEST_F(HandOffTest, TextsBecomeTwoTerminatedNamesInANewFile) {
  UINT number = 0;
  ASSERT_TRUE(WriteDropFile("dce,m01", number));
  // The length is given because the expected bytes contain a NUL, at which a plain literal would
  // be cut off.
  EXPECT_EQ(Bytes(number), std::string("dce\0m01\0", 8));
  // A leftover file with the next number is kept and the one after it used.
  char leftover[MAX_PATH];
  // After the first write the counter stands at number + 1, so the leftover takes exactly the name
  // that is tried next.
  DropFileName(number + 1, leftover, sizeof leftover);
  HANDLE file = CreateFileA(leftover, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "old", 3, &written, nullptr));
  CloseHandle(file);
  UINT next = 0;
  ASSERT_TRUE(WriteDropFile("shfe,cu01", next));
  // The clash uses up number + 1, and the write succeeds with the number after it.
  EXPECT_EQ(next, number + 2);
  EXPECT_EQ(Bytes(number + 1), "old");
  char market[kDropTextSize], code[kDropTextSize];
  ASSERT_TRUE(ReadDropFile(next, market, code));
  EXPECT_STREQ(market, "shfe");
  EXPECT_STREQ(code, "cu01");
  EXPECT_EQ(Bytes(next), "<none>") << "read files are deleted";

  // "m," and 61 letters make 63 bytes, the most that is accepted; the extra letter in the refused
  // list makes 64.
  const std::string longest = "m," + std::string(61, 'c');  // 63 bytes
  for (const std::string& refused : {std::string("no comma"), std::string(",x"), std::string("x,"), longest + "c"}) {
    UINT n = 0;
    EXPECT_FALSE(WriteDropFile(refused.c_str(), n)) << refused;
  }
  UINT n = 0;
  EXPECT_TRUE(WriteDropFile(longest.c_str(), n));
}

// A CF_TEXT offer from elsewhere: `text` as it stands, `bytes` long.
class ForeignText : public IDataObject {
 public:
  explicit ForeignText(std::string bytes) : bytes_(std::move(bytes)) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // Counting is a stub because the objects live on the test's stack and must not delete
  // themselves.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    // The block is as long as the bytes given, with no terminator added, so a case can offer text
    // that ends only where the block does.
    HGLOBAL block = GlobalAlloc(GHND, bytes_.size());
    std::memcpy(GlobalLock(block), bytes_.data(), bytes_.size());
    GlobalUnlock(block);
    *medium = {TYMED_HGLOBAL, block, nullptr};
    return S_OK;
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC* format) override {
    // Clearing text_ turns the object into a source that offers no text.
    return text_ && format->cfFormat == CF_TEXT ? S_OK : DV_E_FORMATETC;
  }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  bool text_ = true;

 private:
  std::string bytes_;
};

// One target goes through a refused drag and then four accepted ones, so DragEnter has to replace
// the stored verdict. The form supplies a real window, whose message queue receives the posted
// drops.
TEST_F(HandOffTest, TheTargetKeepsItsVerdictAndHandsOverBoundedTexts) {
  TForm form(nullptr);
  HWND window = form.Handle();
  ASSERT_NE(window, nullptr);
  auto* target = new CReportViewDropTarget(window);
  ForeignText other(std::string("dce,m01\0", 8));
  other.text_ = false;
  // The effect is preset to copy before the refused calls, so finding none proves that the target
  // wrote it.
  DWORD effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->DragEnter(&other, 0, {0, 0}, &effect), E_INVALIDARG);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->DragOver(0, {5, 5}, &effect), E_INVALIDARG) << "no text offered: still refused over the window";
  EXPECT_EQ(effect, DROPEFFECT_NONE);

  const struct {
    std::string bytes;
    bool posted;
  } drops[] = {
      {std::string("dce,m01\0", 8), true},
      {std::string("dce,m01"), true},                     // the block's end terminates it
      {"dce," + std::string(60, 'c') + std::string(1, '\0'), false},  // 64 bytes before the NUL
      {std::string("dcem01\0", 7), false},
  };
  // Entering and hovering succeed for all four texts, since only the format is judged there. The
  // length and the comma are first looked at in Drop.
  for (const auto& d : drops) {
    ForeignText text(d.bytes);
    effect = DROPEFFECT_COPY;
    ASSERT_EQ(target->DragEnter(&text, 0, {0, 0}, &effect), S_OK);
    EXPECT_EQ(target->DragOver(0, {3, 4}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    target->Drop(&text, 0, {3, 4}, &effect);
    MSG msg{};
    // The message is in the queue when Drop returns, so no waiting is needed. Removing it keeps it
    // from being counted for the next text.
    const bool posted = PeekMessageA(&msg, window, WM_INSTRUMENT_DROP, WM_INSTRUMENT_DROP, PM_REMOVE);
    EXPECT_EQ(posted, d.posted) << d.bytes.size() << " bytes";
    if (!posted) continue;
    // The point passed to Drop arrives unconverted, x in the low word and y in the high word.
    EXPECT_EQ(msg.lParam, MAKELPARAM(3, 4));
    char market[kDropTextSize], code[kDropTextSize];
    // Reading the file also deletes it, so the accepted drops leave nothing behind.
    EXPECT_TRUE(ReadDropFile(static_cast<UINT>(msg.wParam), market, code));
    EXPECT_STREQ(code, "m01");
  }
  // Gives up the one reference from construction, which deletes the target.
  target->Release();
}

TEST(DragObjects, TheDataObjectOffersItsTextAsCfText) {
  auto* data = new CDragDropStringObject("dce,m01");
  FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  // Differs from the accepted request in the format number alone, so a refusal can only come from
  // that field.
  FORMATETC other{2, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  EXPECT_EQ(data->QueryGetData(&text), S_OK);
  EXPECT_EQ(data->QueryGetData(&other), DV_E_FORMATETC);
  EXPECT_EQ(data->QueryGetData(nullptr), E_INVALIDARG);
  STGMEDIUM medium{};
  EXPECT_EQ(data->GetData(&other, &medium), DV_E_FORMATETC);
  ASSERT_EQ(data->GetData(&text, &medium), S_OK);
  // The block has the size of the object's whole array, not the 8 bytes this text needs.
  EXPECT_EQ(GlobalSize(medium.hGlobal), static_cast<SIZE_T>(kDropFileBytes));
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(medium.hGlobal)), "dce,m01");
  GlobalUnlock(medium.hGlobal);
  // The medium owns its block, so releasing it leaves the data object usable for the calls that
  // follow.
  ReleaseStgMedium(&medium);
  void* unknown = nullptr;
  EXPECT_EQ(data->QueryInterface(IID_IDropTarget, &unknown), E_NOINTERFACE);
  EXPECT_EQ(unknown, nullptr);
  // A count of 0 also shows that the refused QueryInterface took no reference.
  EXPECT_EQ(data->Release(), 0u);

  auto* source = new CReportViewDropSource;
  // Escape is pressed with the button still down, which shows that cancelling comes before the
  // button test.
  EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
  EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
  EXPECT_EQ(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
  EXPECT_EQ(source->Release(), 0u);
}

}  // namespace
