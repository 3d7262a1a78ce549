// The chart's line files: records of other charts survive a save in order,
// this chart's come back on load on the pane showing their indicator, and
// reference lines keep their values.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "techchart/kline/tests/kline_fixture.h"
#include "techchart/kline/tests/placed_line.h"
#include "formula/language/indicator.h"
#include "formula/store/index_manager.h"
#include "marketdata/cache/cache_paths.h"
#include "techchart/install.h"
#include "techchart/kline/form/tech_form.h"
#include "techchart/lines/line.h"
#include "techchart/lines/line_records.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/refused_files.h"
#include "platform/win/text/crt.h"

namespace kxtest {
namespace {

const char kLineFile[] = "..\\cfg\\user\\linerec.dat";
const char kRefFile[] = "..\\cfg\\user\\RefLine.dat";

class TechLineFilesTest : public ChartFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ChartFixture::SetUp());
    InstallTechCharts();
    LoadSystemIndicators();
    std::vector<BARDATA> bars;
    PACKTIME day = MakePackTime(2026, 11, 2);
    for (int i = 0; i < 30; ++i, NextDay(day)) bars.push_back(BARDATA{day, 3010, 3000, 3030, 2990, 100, 0, 0});
    WriteDayFile("a01", bars);
  }
  void TearDown() override {
    RegisterViewKind(VIEW_KIND_KLINE, nullptr);
    ChartFixture::TearDown();
    gIndexManager.Clear();
  }
  TTechForm* Open() {
    OpenPage(800, 500);
    MVCDATA_12* cell = page->Views()[0]->CellData;
    cell->klinePaneCount = 3;
    const char* names[] = {"K", "VOL", "MACD", "VOL", "VOL", "VOL"};
    for (int i = 0; i < kMaxPanes; ++i) std::strcpy(cell->paneIndicators[i], names[i]);
    auto* view = dynamic_cast<TTechForm*>(page->ReplaceView(*page->Views()[0]->Cell(), DayChartRecord(), true));
    Settle();
    return view;
  }
  static LINEREC Record(const char* indicator, const char* code, int period, WORD tool) {
    LINEREC r{};
    CopyField(r.indicator, sizeof r.indicator, indicator);
    r.period = period;
    CopyField(r.market, sizeof r.market, "dce");
    CopyField(r.code, sizeof r.code, code);
    r.tool = tool;
    r.time[0] = MakePackTime(2026, 11, 5);
    r.time[1] = MakePackTime(2026, 11, 12);
    r.value[0] = 1.5f;
    r.value[1] = 2.5f;
    r.fontHeight = 15;
    CopyField(r.faceName, sizeof r.faceName, "Tahoma");
    return r;
  }
  // The main pane's reference lines: 3005.5 alone.
  static void SetRefLine(CZtIndex& k) {
    k.refLineCount = 0;
    k.AddRefLine(3005.5, 1);
  }
  // The main pane's reference lines saved over a file of `bytes` that is not
  // the program's own: it is set aside whole, and the one record takes its place.
  static void SaveRefLinesOver(TTechForm& view, const std::string& bytes) {
    WriteBytes(kRefFile, bytes.data(), bytes.size());
    CZtIndex* k = view.paneIndex[0];
    ASSERT_NE(k, nullptr);
    SetRefLine(*k);
    view.SaveRefLines();
    EXPECT_EQ(ReadBytes(std::string(kRefFile) + ".unread"), bytes);
    EXPECT_EQ(ReadBytes(kRefFile).size(), 8u + 160u);
  }
  static void WriteLines(const std::vector<LINEREC>& records) {
    const std::vector<BYTE> bytes = BuildLineFile(records);
    WriteBytes(kLineFile, bytes.data(), bytes.size());
  }
  static std::vector<LINEREC> ReadLines() {
    const std::string bytes = ReadBytes(kLineFile);
    std::vector<LINEREC> records;
    EXPECT_EQ(ParseLineFile(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), records), RecordFileRead::kOk);
    return records;
  }
};

TEST_F(TechLineFilesTest, LoadFindsThePaneAndSaveKeepsOtherChartsInOrder) {
  LINEREC text = Record("k", "A01", 8, 15);
  std::memset(text.text, 'x', sizeof text.text);  // no terminator
  WriteLines({Record("MACD", "m01", 8, 2), Record("macd", "a01", 8, 2), Record("RSI", "a01", 8, 1),
              Record("MACD", "a01", 12, 2), Record("K", "a01", 8, 18), text});
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  view->LoadLines();
  ASSERT_EQ(view->lineCount, 2u);  // the RSI pane is not shown; this version knows no tool 18
  EXPECT_EQ(view->activeLine, 2u);
  TLine* segment = view->lines[0];
  EXPECT_EQ(segment->toolCode, 2);
  EXPECT_EQ(segment->context.pane, 2);
  EXPECT_EQ(segment->state, 1);
  EXPECT_EQ(segment->anchors[1].time, MakePackTime(2026, 11, 12));
  EXPECT_EQ(segment->anchors[1].value, 2.5f);
  EXPECT_EQ(segment->derived[2].x, -1);
  EXPECT_EQ(std::strlen(view->lines[1]->text), 255u);
  EXPECT_EQ(view->lines[1]->context.pane, 0);

  // A figure still being placed is not stored.
  view->lines[view->lineCount++] = CreateLineTool(3);
  view->SaveLines();
  // Kept in file order: other charts', this key's for the RSI pane the
  // chart does not show and the figure of tool 18; then the chart's own.
  const std::vector<LINEREC> saved = ReadLines();
  ASSERT_EQ(saved.size(), 6u);
  EXPECT_STREQ(saved[0].code, "m01");
  EXPECT_STREQ(saved[1].indicator, "RSI");
  EXPECT_EQ(saved[2].period, 12);
  EXPECT_EQ(saved[3].tool, 18);
  EXPECT_STREQ(saved[4].indicator, "MACD");
  EXPECT_STREQ(saved[4].code, "a01");
  const PACKTIME time = saved[4].time[0];
  EXPECT_EQ(time, MakePackTime(2026, 11, 5));
  EXPECT_EQ(saved[5].tool, 15);
  EXPECT_STREQ(saved[5].indicator, "K");

  // Without lines the chart's records go and no others are touched.
  view->LoadLines();
  for (DWORD i = 0; i < view->lineCount; ++i) delete view->lines[i], view->lines[i] = nullptr;
  view->lineCount = 0;
  view->SaveLines();
  EXPECT_EQ(ReadLines().size(), 4u);
}

// What the chart cannot show, a figure of a tool a newer program drew or
// one past the chart's room, is written back at its save as it was read:
// nothing a newer file holds is lost to this version.
TEST_F(TechLineFilesTest, FiguresTheChartCannotShowAreWrittenBackAsRead) {
  const struct {
    const char* what;
    std::vector<WORD> tools;  // the chart's records on its K pane, in file order
    DWORD shown;
  } cases[] = {
      {"tools of a newer program", {1, 0, 18, 24, 19, 28, 2, 30, 1000, 15}, 4},
      {"more than the chart's room", std::vector<WORD>(kMaxLines + 3, 24), static_cast<DWORD>(kMaxLines)},
  };
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  for (const auto& c : cases) {
    std::vector<LINEREC> records;
    for (size_t i = 0; i < c.tools.size(); ++i) {
      records.push_back(Record("K", "a01", 8, c.tools[i]));
      records.back().colour = static_cast<DWORD>(i);  // tells the records apart
    }
    WriteLines(records);
    view->LoadLines();
    EXPECT_EQ(view->lineCount, c.shown) << c.what;
    view->SaveLines();
    std::vector<LINEREC> saved = ReadLines();
    ASSERT_EQ(saved.size(), records.size()) << c.what;
    const auto byColour = [](const LINEREC& a, const LINEREC& b) { return a.colour < b.colour; };
    std::sort(saved.begin(), saved.end(), byColour);
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(saved[i].colour, records[i].colour) << c.what;
      EXPECT_EQ(saved[i].tool, records[i].tool) << c.what << ": record " << i;
      const std::unique_ptr<TLine> figure(CreateLineTool(records[i].tool));
      // Those the chart did not take, byte for byte.
      if (!figure || i >= static_cast<size_t>(kMaxLines))
        EXPECT_EQ(std::memcmp(&saved[i], &records[i], sizeof(LINEREC)), 0) << c.what << ": record " << i;
    }
  }
}

// Text heights from the file are bounded: an italic text of any stored height
// is measured and drawn.
TEST_F(TechLineFilesTest, StoredTextHeightsAreBounded) {
  const struct Case {
    int stored, loaded;
  } cases[] = {{INT_MIN, -1000}, {INT_MAX, 1000}, {-15, -15}, {0, 0}};
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  for (const Case& c : cases) {
    LINEREC text = Record("K", "a01", 8, 15);
    CopyField(text.text, sizeof text.text, "x");
    text.fontHeight = c.stored;
    text.fontStyle = 2;
    WriteLines({text});
    view->LoadLines();
    ASSERT_EQ(view->lineCount, 1u) << c.stored;
    EXPECT_EQ(view->lines[0]->fontHeight, c.loaded);
    view->Refresh(true);
  }
}

// A line file too large to read is neither read nor replaced, and the user is
// told once.
TEST_F(TechLineFilesTest, ATooLargeFileIsKeptAndReportedOnce) {
  const HANDLE file = CreateFileA(kLineFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "PSL6", 4, &written, nullptr));
  const LONG size = (64 << 20) + 8;
  ASSERT_NE(SetFilePointer(file, size, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  ASSERT_TRUE(SetEndOfFile(file));
  CloseHandle(file);

  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->lineCount, 0u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("64 MB"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(boxes[0].caption, "提示");
  AddHorizontalLine(*view);
  view->SaveLines();
  view->LoadLines();
  EXPECT_EQ(boxes.size(), 1u) << "once a run";
  const HANDLE kept = CreateFileA(kLineFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(kept, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(kept, nullptr), static_cast<DWORD>(size));
  CloseHandle(kept);
}

// A pane taken away, by the pane combination or by the Delete key, takes
// its lines off the chart but not out of the file: the pane of that
// indicator brought back shows them again, in this chart and the next.
TEST_F(TechLineFilesTest, APaneTakenAwayKeepsItsLinesForThePaneBroughtBack) {
  struct Case {
    const char* how;
    void (*takeAway)(TTechForm&);
  } cases[] = {
      {"two panes in the combination", [](TTechForm& v) { v.N7Click(v.N8); }},
      {"the Delete key on the selected pane, answered yes",
       [](TTechForm& v) {
         v.paneIndex[2]->selected = true;
         platform::SetMessageBoxResponder([](const char*, const char*, UINT) { return IDYES; });
         v.DeleteSelected();
         platform::SetMessageBoxResponder({});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    WriteLines({Record("MACD", "a01", 8, 2), Record("VOL", "a01", 8, 2)});
    TTechForm* view = Open();
    ASSERT_NE(view, nullptr);
    view->LoadLines();
    const auto macdLines = [](const TTechForm& v) {
      int n = 0;
      for (DWORD i = 0; i < v.lineCount; ++i)
        if (v.lines[i]->context.pane >= 0 && v.lines[i]->context.pane < v.PaneCount() &&
            v.paneIndex[v.lines[i]->context.pane] &&
            _stricmp(v.paneIndex[v.lines[i]->context.pane]->name, "MACD") == 0 && v.lines[i]->toolCode == 2 &&
            v.lines[i]->anchors[1].time == MakePackTime(2026, 11, 12))
          ++n;
      return n;
    };
    ASSERT_EQ(macdLines(*view), 1);
    c.takeAway(*view);
    ASSERT_EQ(view->PaneCount(), 2);
    EXPECT_EQ(macdLines(*view), 0);
    ASSERT_EQ(view->lineCount, 1u) << "the VOL pane's line stays on the chart";
    // A line drawn now is saved beside the MACD record, which stays.
    AddHorizontalLine(*view);
    view->SaveLines();
    std::vector<std::string> stored;
    for (const LINEREC& r : ReadLines()) stored.emplace_back(r.indicator);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"K", "MACD", "VOL"}));
    view->N7Click(view->N9);
    ASSERT_STREQ(view->paneIndex[2]->name, "MACD");
    EXPECT_EQ(macdLines(*view), 1);
    TTechForm* reopened = Open();
    ASSERT_NE(reopened, nullptr);
    reopened->LoadLines();
    EXPECT_EQ(macdLines(*reopened), 1);
  }
}

TEST_F(TechLineFilesTest, ASaveReloadsTheOtherChartOfTheSameKey) {
  TTechForm* first = Open();
  ASSERT_NE(first, nullptr);
  page->SplitView(first, kSplitRight);
  ASSERT_EQ(page->Views().size(), 2u);
  TMultiViewChild* blank = page->Views()[0] == first ? page->Views()[1] : page->Views()[0];
  ViewRecord record = DayChartRecord(first->Attr.instrument);
  record.attr.period = first->Attr.period;
  auto* second = dynamic_cast<TTechForm*>(page->ReplaceView(*blank->Cell(), record, true));
  ASSERT_NE(second, nullptr);
  Settle();
  AddHorizontalLine(*first);
  first->SaveLines();
  // The other chart now holds the figure instead of overwriting it with nothing at its next save.
  ASSERT_EQ(second->lineCount, 1u);
  EXPECT_EQ(second->lines[0]->toolCode, 24);
  second->SaveLines();
  EXPECT_EQ(ReadLines().size(), 1u);
}

// A file another version wrote is set aside whole before anything is saved
// in its place, without replacing one set aside before, and no lines make no
// file.
TEST_F(TechLineFilesTest, ForeignFileIsSetAsideAndNoLinesMakeNoFile) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  const std::string foreign("PSL5\1\0\0\0", 8);
  WriteBytes(kLineFile, foreign.data(), foreign.size());
  view->LoadLines();
  EXPECT_EQ(view->lineCount, 0u);
  EXPECT_EQ(GetFileAttributesA(kLineFile), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ReadBytes(std::string(kLineFile) + ".unread"), foreign);
  // A second foreign file keeps the first one set aside.
  const std::string later("PSL7\2\0\0\0", 8);
  WriteBytes(kLineFile, later.data(), later.size());
  view->LoadLines();
  EXPECT_EQ(ReadBytes(std::string(kLineFile) + ".unread"), foreign);
  EXPECT_EQ(ReadBytes(std::string(kLineFile) + ".2.unread"), later);
  view->SaveLines();
  EXPECT_EQ(GetFileAttributesA(kLineFile), INVALID_FILE_ATTRIBUTES);
  view->SaveRefLines();
  EXPECT_EQ(GetFileAttributesA(kRefFile), INVALID_FILE_ATTRIBUTES);

  SaveRefLinesOver(*view, foreign);
}

// A file whose count word names fewer records than it holds (or with bytes
// past its records) is not read as the program's own: the chart's load or
// save sets it aside whole, under a name no earlier one holds, and says so
// once; the save then writes the chart's lines alone, over nothing.
TEST_F(TechLineFilesTest, AFileWithUncountedBytesIsSetAsideAndToldOnce) {
  const auto withCount = [](std::vector<BYTE> bytes, DWORD count, size_t extra) {
    std::memcpy(bytes.data() + 4, &count, 4);
    bytes.insert(bytes.end(), extra, 0);
    return std::string(bytes.begin(), bytes.end());
  };
  const std::vector<BYTE> three =
      BuildLineFile({Record("MACD", "m01", 8, 2), Record("K", "a01", 8, 24), Record("RSI", "a01", 8, 1)});
  const std::vector<BYTE> one = BuildLineFile({Record("MACD", "m01", 8, 2)});
  const struct Case {
    const char* what;
    std::string bytes;
    bool loadFirst;  // the chart loads its lines first, else it saves
    const char* aside;
  } cases[] = {
      {"3 records, count 1, met by a save", withCount(three, 1, 0), false, ".unread"},
      {"3 records, count 1, met by a load", withCount(three, 1, 0), true, ".2.unread"},
      {"bytes past the records", withCount(one, 1, 3), true, ".3.unread"},
  };
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(boxes.empty());
  size_t told = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)DeleteFileA(kLineFile);  // may be absent
    view->LoadLines();
    WriteBytes(kLineFile, c.bytes.data(), c.bytes.size());
    if (c.loadFirst) {
      view->LoadLines();
      EXPECT_EQ(view->lineCount, 0u);
      EXPECT_EQ(GetFileAttributesA(kLineFile), INVALID_FILE_ATTRIBUTES);
    }
    AddHorizontalLine(*view);
    view->SaveLines();
    ++told;
    const std::string aside = std::string(kLineFile) + c.aside;
    EXPECT_EQ(ReadBytes(aside), c.bytes) << "kept whole";
    ASSERT_EQ(boxes.size(), told);
    EXPECT_NE(boxes.back().text.find("linerec.dat" + std::string(c.aside)), std::string::npos) << boxes.back().text;
    EXPECT_EQ(boxes.back().caption, "提示");
    const std::vector<LINEREC> saved = ReadLines();
    ASSERT_EQ(saved.size(), 1u) << "the chart's line alone";
    EXPECT_EQ(saved[0].tool, 24);
    view->LoadLines();
    view->SaveLines();
    EXPECT_EQ(boxes.size(), told) << "once";
  }
  EXPECT_EQ(ReadBytes(std::string(kLineFile) + ".unread"), cases[0].bytes) << "not overwritten by the later ones";

  // The reference-line file the same way.
  SaveRefLinesOver(*view, withCount(BuildRefLineFile({REFLINEREC{}, REFLINEREC{}}), 1, 0));
  EXPECT_EQ(boxes.size(), told + 1);
}

// A save that cannot reach its file leaves both files as they were and is
// told once a run for each kind of file, naming the file: the lines would
// otherwise be gone at the next start. Blocked either by a disk that refuses
// the new copy, or by a plain file standing in place of the user folder.
TEST_F(TechLineFilesTest, AFailedWriteIsToldOnceAKindAndLeavesTheOldFilesWhole) {
  const std::string userFolder = "..\\cfg\\user", away = userFolder + ".away";
  const std::string newCopies[] = {std::string(kLineFile) + ".new", std::string(kRefFile) + ".new"};
  const struct Case {
    const char* what;
    bool wholeFolder;
  } cases[] = {{"a disk refusing the new copy", false}, {"a file in place of the user folder", true}};
  const auto told = [](const char* kind, const char* path) {
    return std::string(kind) + " " + path + " 无法写入，本次对线所作的修改没有保存。  ";
  };
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  CZtIndex* k = view->paneIndex[0];
  ASSERT_NE(k, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetLineFileNotice();
    WriteLines({Record("MACD", "m01", 8, 2)});
    view->LoadLines();
    SetRefLine(*k);
    view->SaveRefLines();
    const std::string lines = ReadBytes(kLineFile), refLines = ReadBytes(kRefFile);
    ASSERT_EQ(refLines.size(), 8u + 160u);
    boxes.clear();

    std::optional<platform::testing::RefusedFiles> refused;
    if (c.wholeFolder) {
      ASSERT_TRUE(MoveFileA(userFolder.c_str(), away.c_str()));
      WriteBytes(userFolder, "x", 1);
    } else {
      refused.emplace(std::vector<std::string>(std::begin(newCopies), std::end(newCopies)));
    }
    AddHorizontalLine(*view);
    view->SaveLines();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, told("画线文件", kLineFile));
    EXPECT_EQ(boxes[0].caption, "提示");
    AddHorizontalLine(*view);
    view->SaveLines();
    EXPECT_EQ(boxes.size(), 1u) << "once a run";
    k->AddRefLine(3100, 0);
    view->SaveRefLines();
    ASSERT_EQ(boxes.size(), 2u) << "the other kind is told too";
    EXPECT_EQ(boxes[1].text, told("参考线文件", kRefFile));
    if (c.wholeFolder) {
      ASSERT_TRUE(DeleteFileA(userFolder.c_str()));
      ASSERT_TRUE(MoveFileA(away.c_str(), userFolder.c_str()));
    } else {
      // Taking out the chart's reference lines fails the same way (told
      // again once the notices are forgotten); taking out lines the file
      // never held rewrites it with what it holds, which loses nothing.
      ForgetLineFileNotice();
      view->RemoveSavedLines();
      EXPECT_EQ(boxes.size(), 2u) << "the file already held what was written";
      view->RemoveSavedRefLines();
      ASSERT_EQ(boxes.size(), 3u);
      EXPECT_EQ(boxes[2].text, told("参考线文件", kRefFile));
    }
    EXPECT_EQ(ReadBytes(kLineFile), lines);
    EXPECT_EQ(ReadBytes(kRefFile), refLines);
  }
}

TEST_F(TechLineFilesTest, ReferenceLinesRoundTrip) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  CZtIndex* k = view->paneIndex[0];
  ASSERT_NE(k, nullptr);
  SetRefLine(*k);
  k->AddRefLine(3100, 0);
  view->SaveRefLines();
  const std::string bytes = ReadBytes(kRefFile);
  ASSERT_EQ(bytes.size(), 8u + 160u);
  EXPECT_EQ(bytes.substr(0, 4), "PSR1");
  EXPECT_EQ(bytes.substr(8, 4), std::string("dce\0", 4));
  EXPECT_EQ(bytes[8 + 16], 1);
  double end;
  std::memcpy(&end, bytes.data() + 8 + 32 + 16, 8);
  EXPECT_TRUE(std::isnan(end));
  k->refLineCount = 0;
  view->LoadRefLines();
  ASSERT_EQ(k->refLineCount, 2);
  EXPECT_EQ(k->refLines[0].value, 3005.5);
  EXPECT_EQ(k->refLines[0].decimals, 1u);
  // No reference lines: the record goes, none is written.
  k->refLineCount = 0;
  view->SaveRefLines();
  EXPECT_EQ(ReadBytes(kRefFile).size(), 8u);
}

// The date-projection table, shown by the chart's flag, sits framed in the main pane's corner.
TEST_F(TechLineFilesTest, ProjectionTableInTheMainPaneCorner) {
  gFontTable[9] = FONTREC{0, "Tahoma", 12};
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  view->projectionShown = true;
  view->Refresh(true);
  ASSERT_TRUE(platform::testing::PumpUntilIdle());
  const platform::testing::WindowImage image = platform::testing::GrabWindow(view->Handle());
  const int left = view->paneRect[0].left + view->Axis().left, top = view->paneRect[0].top + 17;
  EXPECT_EQ(image.Pixel(left, top), gColorTable[12]);
  EXPECT_EQ(image.Pixel(left + 209, top + 142), gColorTable[12]);
  EXPECT_EQ(image.Pixel(left + 100, top + 142), gColorTable[12]);
  if (const char* dir = std::getenv("KX_SHOT_DIR"))
    platform::testing::SaveWindowPng(view->Handle(), (std::string(dir) + "/kline_projection.png").c_str());
}

}  // namespace
}  // namespace kxtest
