// The chart's drawing lines and main-chart reference lines in the user's
// files %slinerec.dat and %sRefLine.dat, shared by every K-line chart. Each
// save builds the whole new file (the other charts' records in order, then
// this chart's) and replaces the old one at once; a file that cannot be read
// is left untouched, and one that cannot be read as this program's own
// (another magic, bytes past the records its count names) is set aside, with
// a word to the user, before anything takes its place. A save that does not
// reach the file is told too: the lines would be gone at the next start.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "charts/series/series_instrument.h"
#include "formula/language/indicator.h"
#include "formula/store/des_enc.h"
#include "foundation/files/file_io.h"
#include "foundation/files/set_aside.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/custom_messages.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/cache/replace_file.h"
#include "platform/win/text/crt.h"
#include "shell/page/views.h"
#include "techchart/kline/form/tech_form.h"
#include "techchart/lines/line.h"
#include "techchart/lines/line_records.h"

namespace {

// Larger files are not read (nor rewritten); the user is told once a run.
constexpr size_t kMaxLineFile = 64u << 20;
constexpr char kTooLargeText[] = "画线文件过大（超过 64 MB），未能读取；为免覆盖其中的画线，本次所画的线不会保存。  ";
constexpr char kNoticeCaption[] = "提示";
bool gTooLargeTold = false;
// Text heights from the file are held to what a chart can show: the sign
// (cell or character height) is kept, the size bounded.
constexpr int kMaxTextHeight = 1000;

struct ChartKey {
  char market[10] = {};
  char code[8] = {};
  bool valid = false;
};

ChartKey KeyOf(STKPTR instrument) {
  ChartKey key;
  const SeriesInstrument s = DescribeInstrument(instrument);
  const STKNAME* name = GetInstrument(instrument);
  if (!s.table || !name) return key;
  ReadField(key.market, s.table->description.directory, 9);
  ReadField(key.code, name->code, 7);
  key.valid = true;
  return key;
}

enum class FileState { kAbsent, kRead, kUnreadable };

bool LargerThan(const char* path, size_t limit) {
  unsigned long long size = 0;
  return FileSizeAt(path, size) && size != kFileSizeUnknown && size > limit;
}

// A line file too large to read stays as it is, and the user hears of it
// (once a run): neither its lines nor the ones drawn now are lost silently.
void TellTooLarge(const char* path) {
  if (gTooLargeTold || !LargerThan(path, kMaxLineFile)) return;
  gTooLargeTold = true;
  MessageBoxA(gMainFrameWnd, kTooLargeText, kNoticeCaption, MB_ICONEXCLAMATION | MB_TOPMOST);
}

// A file that cannot be read as this program's own (another version's, or
// one whose count word names fewer records than it holds) is set aside
// (SetFileAside), and the user is told.
// "%s": the file's kind, then the name it was set aside under.
constexpr char kSetAsideText[] = "%s未能按本程序的格式读取，为免覆盖其中的记录，已将原文件改名为 %s 。  ";
// "%s": the file's kind. Told once a run.
constexpr char kNotSetAsideText[] = "%s未能按本程序的格式读取，也未能改名保存；为免覆盖其中的记录，本次所画的线不会保存。  ";
constexpr char kLinesKind[] = "画线文件";
constexpr char kRefLinesKind[] = "参考线文件";
bool gNotSetAsideTold = false;
// "%s": the file's kind, then its path. Told once a run per kind.
constexpr char kNotWrittenText[] = "%s %s 无法写入，本次对线所作的修改没有保存。  ";
bool gLinesNotWrittenTold = false;
bool gRefLinesNotWrittenTold = false;

// What a file operation has to tell, told when the outermost one is over: a
// message box's loop must not run between reading a file and writing it.
class Notices {
 public:
  Notices() { ++depth_; }
  ~Notices() {
    if (--depth_ > 0) return;
    std::vector<std::string> texts;
    texts.swap(pending_);
    for (const std::string& text : texts)
      MessageBoxA(gMainFrameWnd, text.c_str(), kNoticeCaption, MB_ICONEXCLAMATION | MB_TOPMOST);
  }
  Notices(const Notices&) = delete;
  Notices& operator=(const Notices&) = delete;
  static void Add(const char* format, const char* kind, const char* path = "") {
    char text[MAX_PATH + 160];
    std::snprintf(text, sizeof text, format, kind, path);
    pending_.emplace_back(text);
  }

 private:
  static inline int depth_ = 0;
  static inline std::vector<std::string> pending_;
};

// The file's records. A file that is not this program's own is set aside
// and reads as absent; when it cannot be set aside it is unreadable and stays
// where it is.
template <class Record, class Parser>
FileState ReadRecords(const char* path, const char* kind, Parser parse, std::vector<Record>& records) {
  records.clear();
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return FileState::kAbsent;
  std::vector<BYTE> bytes;
  if (!ReadWholeFile(path, kMaxLineFile, bytes)) return FileState::kUnreadable;
  if (parse(bytes.data(), bytes.size(), records) == RecordFileRead::kOk) return FileState::kRead;
  records.clear();
  std::string aside;
  if (SetFileAside(path, &aside, true)) {
    Notices::Add(kSetAsideText, kind, aside.c_str());
    return FileState::kAbsent;
  }
  if (!gNotSetAsideTold) {
    gNotSetAsideTold = true;
    Notices::Add(kNotSetAsideText, kind);
  }
  return FileState::kUnreadable;
}

// Replaces the file with `bytes`; false, and the user told (once a run per
// kind), when they did not reach it. A file that already holds them has lost
// nothing and is not told of.
bool WriteRecordFile(const char* path, const char* kind, bool& told, const std::vector<BYTE>& bytes) {
  if (ReplaceFileContents(path, bytes.data(), bytes.size()) || FileHoldsContents(path, bytes.data(), bytes.size()))
    return true;
  if (!told) {
    told = true;
    Notices::Add(kNotWrittenText, kind, path);
  }
  return false;
}

bool WriteLineFile(const char* path, const std::vector<BYTE>& bytes) {
  return WriteRecordFile(path, kLinesKind, gLinesNotWrittenTold, bytes);
}

bool WriteRefLineFile(const char* path, const std::vector<BYTE>& bytes) {
  return WriteRecordFile(path, kRefLinesKind, gRefLinesNotWrittenTold, bytes);
}

void LinesPath(char* out, int size) { UserFilePath("linerec.dat", out, size); }
void RefLinesPath(char* out, int size) { UserFilePath("RefLine.dat", out, size); }

bool NamedIn(const std::vector<std::string>& names, const char* indicator) {
  for (const std::string& name : names)
    if (_stricmp(name.c_str(), indicator) == 0) return true;
  return false;
}

bool LineToolKnown(int code) {
  const std::unique_ptr<TLine> line(CreateLineTool(code));
  return line != nullptr;
}

// Which of the file's records a chart of `key` and `period` whose panes show
// `shown` takes as its figures: the one rule of its load and its save. A
// record it does not take (another chart's, an indicator no pane shows, a
// tool this version does not know, one past the chart's room) is written
// back at its save as it was read.
std::vector<bool> TakenRecords(const std::vector<LINEREC>& records, const ChartKey& key, int period,
                               const std::vector<std::string>& shown) {
  std::vector<bool> taken(records.size(), false);
  int count = 0;
  for (size_t i = 0; i < records.size() && count < kMaxLines; ++i) {
    const LINEREC& r = records[i];
    char indicator[sizeof r.indicator + 1];
    ReadField(indicator, r.indicator, sizeof r.indicator);
    if (!LineRecordMatches(r, key.market, key.code, period) || !NamedIn(shown, indicator) || !LineToolKnown(r.tool))
      continue;
    taken[i] = true;
    ++count;
  }
  return taken;
}

// Everything of the file but the records this chart took (TakenRecords).
// False when the file exists and cannot be read (it must then stay as it is).
bool KeptLineRecords(const ChartKey& key, int period, const std::vector<std::string>& shown,
                     std::vector<LINEREC>& kept, bool& present) {
  char path[MAX_PATH];
  LinesPath(path, sizeof path);
  std::vector<LINEREC> all;
  const FileState state = ReadRecords(path, kLinesKind, ParseLineFile, all);
  present = state == FileState::kRead;
  if (state == FileState::kUnreadable) {
    TellTooLarge(path);
    return false;
  }
  kept.clear();
  const std::vector<bool> taken = TakenRecords(all, key, period, shown);
  for (size_t i = 0; i < all.size(); ++i)
    if (!taken[i]) kept.push_back(all[i]);
  return true;
}

// Takes out the first reference-line record of the chart's instrument; false
// when there is none.
bool EraseFirstRefLines(std::vector<REFLINEREC>& records, const ChartKey& key) {
  for (size_t i = 0; i < records.size(); ++i) {
    if (!RecordKeyMatches(records[i].market, records[i].code, key.market, key.code)) continue;
    records.erase(records.begin() + static_cast<long>(i));
    return true;
  }
  return false;
}

}  // namespace

void TTechForm::BindLineContext(TLine& line, int pane) {
  if (pane < 0 || pane >= paneCount) pane = 0;
  const SlotWindow w = Window();
  RECT plot = PlotRect(pane);
  plot.top += kTitleStrip;
  line.context.Bind(pane, Attr.instrument, timeAxis, timeCount, bars, barCount, w.First(), w.VisibleCount(), plot,
                    paneRange[pane][0], paneRange[pane][1], w.width, w.gap, PaneReversed(pane));
}

std::vector<std::string> TTechForm::LineFileIndicators() const {
  if (lineFileLoaded) return lineFileIndicators;
  std::vector<std::string> names;
  for (int p = 0; p < paneCount; ++p)
    if (paneIndex[p]) names.emplace_back(paneIndex[p]->name);
  return names;
}

void TTechForm::RemoveSavedLines() {
  const Notices notices;
  const ChartKey key = KeyOf(Attr.instrument);
  if (!key.valid) return;
  std::vector<LINEREC> kept;
  bool present = false;
  if (!KeptLineRecords(key, Attr.period, LineFileIndicators(), kept, present) || !present) return;
  char path[MAX_PATH];
  LinesPath(path, sizeof path);
  if (WriteLineFile(path, BuildLineFile(kept))) ReloadTwinLines();
}

void TTechForm::SaveLines() {
  const Notices notices;
  const ChartKey key = KeyOf(Attr.instrument);
  if (!key.valid) return;
  std::vector<LINEREC> records;
  bool present = false;
  if (!KeptLineRecords(key, Attr.period, LineFileIndicators(), records, present)) return;
  const size_t kept = records.size();
  for (DWORD i = 0; i < lineCount && i < static_cast<DWORD>(kMaxLines); ++i) {
    const TLine* line = lines[i];
    // A figure still being placed has unset anchors: nothing to keep of it.
    if (!line || (line->state != 1 && line->state != 2)) continue;
    const int pane = line->context.pane;
    const CZtIndex* index = pane >= 0 && pane < paneCount ? paneIndex[pane] : nullptr;
    LINEREC r{};
    CopyField(r.indicator, sizeof r.indicator, index ? index->name : "");
    r.period = Attr.period;
    CopyField(r.market, sizeof r.market, key.market);
    CopyField(r.code, sizeof r.code, key.code);
    r.tool = line->toolCode;
    for (int a = 0; a < line->anchorCount && a < 2; ++a) {
      r.time[a] = line->anchors[a].time;
      r.value[a] = line->anchors[a].value;
    }
    std::memcpy(r.text, line->text, sizeof r.text);
    r.text[sizeof r.text - 1] = 0;
    r.fontHeight = line->fontHeight;
    r.colour = line->colour;
    r.fontStyle = static_cast<int>(line->fontStyle);
    CopyField(r.faceName, sizeof r.faceName, line->faceName);
    records.push_back(r);
  }
  // Nothing of this chart and nothing removed: no file is made or touched.
  if (records.size() == kept && !present) return;
  char path[MAX_PATH];
  LinesPath(path, sizeof path);
  if (WriteLineFile(path, BuildLineFile(records))) ReloadTwinLines();
}

void TTechForm::SaveLinesBeforeIndicatorChange() {
  if (lineFileLoaded) SaveLines();
}

void TTechForm::LoadLinesAfterIndicatorChange() {
  if (lineFileLoaded) LoadLines();
}

void TTechForm::ReloadTwinLines() {
  ForPageViews(Page, [&](TMultiViewChild& view) {
    auto* twin = dynamic_cast<TTechForm*>(&view);
    if (!twin || twin == this || !(twin->Attr.instrument == Attr.instrument) || twin->Attr.period != Attr.period)
      return;
    // A chart in the middle of a gesture keeps its lines; its own save follows.
    if (twin->lineMode != 0 || twin->activeLine != twin->lineCount) return;
    twin->LoadLines();
    twin->RenderChart();
    twin->Refresh(false);
  });
}

void TTechForm::LoadLines() {
  const Notices notices;
  // The figures go: a gesture on one of them ends here, not at a release
  // that finds none.
  AbandonLineGesture();
  for (DWORD i = 0; i <= static_cast<DWORD>(kMaxLines); ++i) {
    delete lines[i];
    lines[i] = nullptr;
  }
  lineCount = 0;
  activeLine = 0;
  lineFileIndicators.clear();
  for (int p = 0; p < paneCount; ++p)
    if (paneIndex[p]) lineFileIndicators.emplace_back(paneIndex[p]->name);
  lineFileLoaded = true;
  const ChartKey key = KeyOf(Attr.instrument);
  if (!key.valid) return;
  char path[MAX_PATH];
  LinesPath(path, sizeof path);
  std::vector<LINEREC> records;
  const FileState state = ReadRecords(path, kLinesKind, ParseLineFile, records);
  if (state == FileState::kUnreadable) TellTooLarge(path);
  if (state != FileState::kRead) return;
  HDC measure = nullptr;
  const std::vector<bool> taken = TakenRecords(records, key, Attr.period, lineFileIndicators);
  for (size_t k = 0; k < records.size(); ++k) {
    if (!taken[k]) continue;
    const LINEREC& r = records[k];
    char indicator[sizeof r.indicator + 1];
    ReadField(indicator, r.indicator, sizeof r.indicator);
    int pane = -1;
    for (int p = 0; p < paneCount && pane < 0; ++p)
      if (paneIndex[p] && _strnicmp(paneIndex[p]->name, indicator, sizeof indicator) == 0) pane = p;
    TLine* line = pane >= 0 ? CreateLineTool(r.tool) : nullptr;
    // Only a figure the memory could not be found for is left out.
    if (!line) continue;
    BindLineContext(*line, pane);
    line->colour = r.colour;
    line->state = 1;
    if (line->toolCode == kToolText) {
      ReadField(line->text, r.text, kLineTextSize - 1);
      line->fontHeight = std::clamp(r.fontHeight, -kMaxTextHeight, kMaxTextHeight);
      line->fontStyle = static_cast<DWORD>(r.fontStyle);
      ReadField(line->faceName, r.faceName, kLineFaceSize - 1);
      if (!measure) measure = CreateCompatibleDC(nullptr);
      line->MeasureText(measure);
    }
    if (line->toolCode == 1 || line->toolCode == 2) line->derived[2].x = line->derived[2].y = -1;
    for (int a = 0; a < line->anchorCount; ++a) {
      line->anchors[a].time = r.time[a];
      line->anchors[a].value = r.value[a];
      line->anchors[a].state = 1;
    }
    lines[lineCount++] = line;
  }
  if (measure) DeleteDC(measure);
  activeLine = lineCount;
}

void TTechForm::RemoveSavedRefLines() {
  const Notices notices;
  const ChartKey key = KeyOf(Attr.instrument);
  if (!key.valid) return;
  char path[MAX_PATH];
  RefLinesPath(path, sizeof path);
  std::vector<REFLINEREC> records;
  if (ReadRecords(path, kRefLinesKind, ParseRefLineFile, records) != FileState::kRead) return;
  if (!EraseFirstRefLines(records, key)) return;
  if (WriteRefLineFile(path, BuildRefLineFile(records))) ReloadTwinRefLines();
}

void TTechForm::SaveRefLines() {
  const Notices notices;
  CZtIndex* index = paneIndex[0];
  const ChartKey key = KeyOf(Attr.instrument);
  if (!index || !key.valid) return;
  char path[MAX_PATH];
  RefLinesPath(path, sizeof path);
  std::vector<REFLINEREC> records;
  const FileState state = ReadRecords(path, kRefLinesKind, ParseRefLineFile, records);
  if (state == FileState::kUnreadable) return;
  const bool removed = EraseFirstRefLines(records, key);
  const int n = index->refLineCount < kMaxRefLines ? index->refLineCount : kMaxRefLines;
  if (n > 0) {
    REFLINEREC r{};
    CopyField(r.market, sizeof r.market, key.market);
    CopyField(r.code, sizeof r.code, key.code);
    for (int i = 0; i < n; ++i) {
      r.decimals[i] = static_cast<BYTE>(index->refLines[i].decimals);
      r.value[i] = index->refLines[i].value;
    }
    if (n < 16) r.value[n] = RefLineEnd();
    records.push_back(r);
  } else if (!removed) {
    return;
  }
  if (WriteRefLineFile(path, BuildRefLineFile(records))) ReloadTwinRefLines();
}

void TTechForm::ReloadTwinRefLines() {
  // The other charts of the instrument (of any period) show its levels as
  // stored now: a save of theirs would otherwise put back the ones they held.
  ForPageViews(Page, [&](TMultiViewChild& view) {
    auto* twin = dynamic_cast<TTechForm*>(&view);
    if (!twin || twin == this || !(twin->Attr.instrument == Attr.instrument) || twin->InSpread()) return;
    twin->LoadRefLines();
    twin->RenderChart();
    twin->Refresh(false);
  });
}

void TTechForm::LoadRefLines() {
  const Notices notices;
  CZtIndex* index = paneIndex[0];
  // The stored levels are the price chart's; the spread's own scale keeps none of them.
  if (!index || InSpread()) return;
  index->refLineCount = 0;
  const ChartKey key = KeyOf(Attr.instrument);
  if (!key.valid) return;
  char path[MAX_PATH];
  RefLinesPath(path, sizeof path);
  std::vector<REFLINEREC> records;
  if (ReadRecords(path, kRefLinesKind, ParseRefLineFile, records) != FileState::kRead) return;
  for (const REFLINEREC& r : records) {
    if (!RecordKeyMatches(r.market, r.code, key.market, key.code)) continue;
    const int n = RefLineCount(r);
    for (int i = 0; i < n; ++i) index->AddRefLine(r.value[i], r.decimals[i]);
    return;
  }
}

void RenameLineRecords(const char* from, const char* to) {
  const Notices notices;
  char path[MAX_PATH];
  LinesPath(path, sizeof path);
  std::vector<LINEREC> records;
  if (ReadRecords(path, kLinesKind, ParseLineFile, records) != FileState::kRead) return;
  bool moved = false;
  for (LINEREC& r : records) {
    char indicator[sizeof r.indicator + 1];
    ReadField(indicator, r.indicator, sizeof r.indicator);
    if (_stricmp(indicator, from) != 0) continue;
    CopyField(r.indicator, sizeof r.indicator, to);
    moved = true;
  }
  // A write that fails is told there, and the old file stays whole.
  if (moved) static_cast<void>(WriteLineFile(path, BuildLineFile(records)));
}

void ForgetLineFileNotice() {
  gTooLargeTold = false;
  gNotSetAsideTold = false;
  gLinesNotWrittenTold = false;
  gRefLinesNotWrittenTold = false;
}
