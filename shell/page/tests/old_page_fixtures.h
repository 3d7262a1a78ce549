// The generator of the checked-in page files of versions 5 to 11
// (fixtures/ztpage05.ppg ...): two cells side by side, a quote list and a
// K-line chart, written field by field at the offsets each version stores
// them, independently of the reader's record structs.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kxtest {

inline const std::vector<int> kOldPageVersions = {5, 7, 8, 9, 10, 11};

class FixtureBytes {
 public:
  explicit FixtureBytes(size_t size) : bytes_(size, '\0') {}
  template <typename T>
  void Put(size_t at, T value) {
    std::memcpy(&bytes_[at], &value, sizeof value);
  }
  void Text(size_t at, const char* text) { std::memcpy(&bytes_[at], text, std::strlen(text)); }
  void Fill(size_t at, size_t size, char value) { std::memset(&bytes_[at], value, size); }
  void Instrument(size_t at, uint8_t market, uint8_t cls, uint16_t index) {
    Put(at, market);
    Put(at + 1, cls);
    Put(at + 2, index);
  }
  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;
};

// Where a version keeps what differs between versions.
struct OldLayout {
  int version;
  size_t viewSize, namesAt, textAt, cellSize;  // textAt 0: none; namesAt 0: none
  bool current;                                 // version 11: prefixes of the current records
};

inline OldLayout OldLayoutOf(int version) {
  switch (version) {
    case 5: return {5, 268, 0, 0, 3752, false};
    case 7: return {7, 524, 268, 0, 3776, false};
    case 8: return {8, 532, 276, 0, 3784, false};
    case 9: return {9, 532, 276, 0, 3784, false};
    case 10: return {10, 564, 276, 532, 4040, false};
    default: return {11, 1396, 340, 1364, 4088, true};
  }
}

// Quote list: 3 columns, tabs of blocks 21, 99 and 22 named "BlkA", "Gone"
// and "BlkB" (ids in the low 16 bits, garbage above), instrument (1, 5),
// which is in no table, named "DCE M01", font step 3, top row 7.
inline void QuoteListView(FixtureBytes& b, size_t at, const OldLayout& l) {
  b.Put<int16_t>(at + 0, 0x2001);
  b.Instrument(at + 2, 1, 0, 5);
  b.Put<uint32_t>(at + 8, 3);
  b.Put<int32_t>(at + 12, 1);
  b.Put<uint32_t>(at + 16, 6);
  b.Put<uint8_t>(at + 20, 0), b.Put<uint8_t>(at + 21, 6), b.Put<uint8_t>(at + 22, 24);
  b.Put<uint32_t>(at + 84, 3);
  b.Put<uint32_t>(at + 88, 22);
  if (l.current) {
    b.Put<uint16_t>(at + 92, 21), b.Put<uint16_t>(at + 94, 99), b.Put<uint16_t>(at + 96, 22);
    b.Put<int32_t>(at + 332, 3);
    b.Put<int32_t>(at + 336, 7);
  } else {
    b.Put<uint32_t>(at + 92, 0x00010015), b.Put<uint32_t>(at + 96, 99), b.Put<uint32_t>(at + 100, 22);
    b.Put<uint32_t>(at + 156, 0xDEADBEEF);
    if (l.version >= 8) b.Put<int32_t>(at + 268, 3), b.Put<int32_t>(at + 272, 7);
  }
  if (l.namesAt) b.Text(at + l.namesAt, "BlkA"), b.Text(at + l.namesAt + 16, "Gone"), b.Text(at + l.namesAt + 32, "BlkB");
  if (l.textAt) b.Text(at + l.textAt, "DCE M01");
}

// K-line: instrument (0, 1) named "shf al01", panes K, VOL and MACD, period
// 8, period N 2, stray block ids 5 and 6.
inline void KLineView(FixtureBytes& b, size_t at, const OldLayout& l) {
  b.Put<int16_t>(at + 0, 0x1002);
  b.Instrument(at + 2, 0, 0, 1);
  const size_t panes = l.current ? 224 : 160;
  b.Put<uint32_t>(at + panes, 3);
  b.Text(at + panes + 4, "K"), b.Text(at + panes + 20, "VOL"), b.Text(at + panes + 36, "MACD");
  b.Put<uint8_t>(at + panes + 100, 8);
  if (l.current) {
    b.Put<uint16_t>(at + 92, 5), b.Put<uint16_t>(at + 94, 6);
    b.Put<int32_t>(at + 332, 1), b.Put<int32_t>(at + 336, 2);
  } else {
    b.Put<uint32_t>(at + 92, 5), b.Put<uint32_t>(at + 96, 6);
    if (l.version >= 8) b.Put<int32_t>(at + 268, 1), b.Put<int32_t>(at + 272, 2);
  }
  if (l.textAt) b.Text(at + l.textAt, "shf al01");
}

// Cell data offsets of the old layout, and of the current one (version 11).
struct CellOffsets {
  size_t tabs, ids, idSize, columns, klinePanes, paneNames, overlayNames, overlays, spread, refLines, paneParams,
      flags, shares, texts;
};
inline CellOffsets CellOffsetsOf(const OldLayout& l) {
  if (l.current) return {0, 8, 2, 136, 216, 220, 316, 444, 476, 480, 2016, 3808, 3812, 3832};
  return {0, 8, 4, 72, 152, 156, 252, 380, 412, 416, 1952, 3744, 3752, 3784};
}

// Both cells: linked. The K-line's: overlays cu01 (0, 0) and m01 (1, 0),
// whose texts (where kept) name cu01 and "dce gone"; spread 7, a reference
// line 10.5 at 2 decimals, pane 0's first parameter 5, spread shown, panel
// shown, height shares 0.5, 0.25, 0.25 (version 7 on).
inline void CellData(FixtureBytes& b, size_t at, const OldLayout& l, bool kline) {
  const CellOffsets o = CellOffsetsOf(l);
  b.Put<uint8_t>(at + o.flags + 2, 1);
  if (!l.current) b.Fill(at + 3748, 4, '\xEE');
  if (!kline) {
    b.Put<uint32_t>(at + o.tabs, 3);
    b.Put<uint32_t>(at + o.columns, 3);
    if (o.idSize == 2) {
      b.Put<uint16_t>(at + o.ids, 21), b.Put<uint16_t>(at + o.ids + 2, 99), b.Put<uint16_t>(at + o.ids + 4, 22);
    } else {
      b.Put<uint32_t>(at + o.ids, 21), b.Put<uint32_t>(at + o.ids + 4, 99), b.Put<uint32_t>(at + o.ids + 8, 22);
    }
    return;
  }
  b.Put<uint32_t>(at + o.klinePanes, 3);
  b.Text(at + o.paneNames, "K"), b.Text(at + o.paneNames + 16, "VOL"), b.Text(at + o.paneNames + 32, "MACD");
  b.Text(at + o.overlayNames, "MA");
  b.Instrument(at + o.overlays, 0, 0, 0);
  b.Instrument(at + o.overlays + 4, 1, 0, 0);
  b.Instrument(at + o.overlays + 8, 0xFF, 0xFF, 0xFFFF);
  b.Put<int32_t>(at + o.spread, 7);
  b.Put<uint32_t>(at + o.refLines, 2);
  b.Put<double>(at + o.refLines + 8, 10.5);
  b.Fill(at + o.refLines + 24, 8, '\xFF');
  b.Put<double>(at + o.paneParams, 5.0);
  b.Put<uint8_t>(at + o.flags, 1);
  b.Put<uint8_t>(at + o.flags + 3, 1);
  if (l.version >= 7) b.Put<float>(at + o.shares, 0.5f), b.Put<float>(at + o.shares + 4, 0.25f), b.Put<float>(at + o.shares + 8, 0.25f);
  if (l.version >= 10) b.Text(at + o.texts, "shf cu01"), b.Text(at + o.texts + 32, "dce gone");
}

inline std::string OldPageFixture(int version) {
  const OldLayout l = OldLayoutOf(version);
  constexpr size_t kHeader = 76, kNode = 20;
  const size_t leaf = kNode + l.viewSize + l.cellSize;
  const size_t body = kNode + 2 * leaf;
  FixtureBytes b(kHeader + body);
  b.Text(0, ("ztpage" + std::string(version < 10 ? "0" : "") + std::to_string(version)).c_str());
  b.Text(8, "old page");
  b.Put<uint32_t>(72, static_cast<uint32_t>(body));
  // Top: split left, ratio 1; its children side by side, halves.
  const size_t quotes = kNode, kline = kNode + leaf;
  b.Put<uint32_t>(kHeader + 0, static_cast<uint32_t>(quotes));
  b.Put<uint32_t>(kHeader + 4, static_cast<uint32_t>(kline));
  b.Put<uint32_t>(kHeader + 12, 1);
  b.Put<float>(kHeader + 16, 1.0f);
  for (size_t node : {quotes, kline}) {
    const size_t at = kHeader + node;
    b.Put<uint32_t>(at + 8, 1);
    b.Put<uint32_t>(at + 12, node == quotes ? 1 : 2);
    b.Put<float>(at + 16, 0.5f);
  }
  QuoteListView(b, kHeader + quotes + kNode, l);
  CellData(b, kHeader + quotes + kNode + l.viewSize, l, false);
  KLineView(b, kHeader + kline + kNode, l);
  CellData(b, kHeader + kline + kNode + l.viewSize, l, true);
  return b.str();
}

}  // namespace kxtest
