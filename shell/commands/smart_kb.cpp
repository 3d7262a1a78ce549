/*
 * Runs a small window that searches the typed text as it changes and lets one hit be chosen. A
 * change of the edit refreshes the sources, searches, and sizes the grid to the hits; the grid
 * draws its cells straight from the search's rows. The two controls post keys to each other:
 * arrows go from the edit to the grid, typed characters from the grid back to the edit, where
 * Enter stores the choice in the public result fields. hasResults_ guards the use of the rows.
 */
#include "shell/commands/smart_kb.h"

#include <cstdio>
#include <cstring>

#include "formula/store/index_manager.h"
#include "foundation/windows/place_control.h"
#include "marketdata/hotkey_table.h"
#include "marketdata/instruments/markets.h"

namespace {

constexpr int kClientWidth = 151;
constexpr int kClientHeight = 167;
constexpr int kEditHeight = 22;
constexpr int kRowHeight = 18;
constexpr int kCodeColumnWidth = 50;
// TColor holds blue, green and red from the high byte down, so 0x00FFFF is yellow and 0x0000FF is
// red.
constexpr TColor kSelectedFill = 0x808080;
constexpr TColor kSelectedText = 0x00FFFF;
constexpr TColor kCommandText = 0x0000FF;
constexpr TColor kInstrumentText = 0xFF0000;
constexpr TColor kIndicatorText = 0x008000;
constexpr TColor kPageText = 0x800080;
constexpr char kBlank[] = "    ";

}  // namespace

TSmartKB::TSmartKB(TComponent* owner) : TForm(owner), indicators_(gIndexManager) {
  SetCaption("智能键盘");
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-12);
  Edit1 = PlaceControl<TXPEdit>(this, this, 0, 0, kClientWidth, kEditHeight);
  Edit1->SetMaxLength(kSmartKBEditMax);
  Edit1->OnChange = [this](TObject*) { Edit1Change(); };
  Edit1->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { Edit1KeyDown(key); };
  DrawGrid1 = PlaceControl<TDrawGrid>(this, this, 0, kEditHeight + 1, kClientWidth, kClientHeight - kEditHeight - 1);
  DrawGrid1->SetColCount(2);
  DrawGrid1->SetRowCount(1);
  DrawGrid1->SetFixedCols(0);
  DrawGrid1->SetFixedRows(0);
  DrawGrid1->SetDefaultRowHeight(kRowHeight);
  DrawGrid1->SetOptions(goRowSelect);
  DrawGrid1->SetScrollBars(ssNone);
  DrawGrid1->SetBorderStyle(bsNone);
  DrawGrid1->SetColWidths(0, kCodeColumnWidth);
  DrawGrid1->SetColWidths(1, kClientWidth - kCodeColumnWidth);
  DrawGrid1->SetEnabled(false);
  DrawGrid1->OnDrawCell = [this](TObject*, int col, int row, TRect rect, TGridDrawState state) {
    DrawGrid1DrawCell(col, row, rect, state);
  };
  DrawGrid1->OnKeyPress = [this](TObject*, char& key) { DrawGrid1KeyPress(key); };
  DrawGrid1->OnDblClick = [this](TObject*) { DrawGrid1DblClick(); };
  LoadPinyinLevel2(level2_);
  // search_ is made with empty sources so that the pointer is set from the start; Edit1Change
  // supplies the real ones before it searches.
  search_ = std::make_unique<SmartKBSearch>(SmartKBSources{});
  SetActiveControl(Edit1);
  Created();
}

TSmartKB::~TSmartKB() = default;

// Runs before each search, so that changed table pointers, counts and the current year are picked
// up while the form lives. The search gets the addresses of indicators_ and level2_, which are
// declared before search_ and so outlive it.
void TSmartKB::RefreshSources() {
  SmartKBSources sources;
  sources.hotKeys = gHotKeyTable;
  sources.pages = gPageIndex;
  sources.pageCount = gPageCount;
  sources.indicators = &indicators_;
  sources.blocks = gBlocks;
  sources.marketCount = gMarketCount;
  SYSTEMTIME now;
  GetLocalTime(&now);
  sources.year = now.wYear;
  sources.level2 = &level2_;
  search_->SetSources(sources);
}

void TSmartKB::Edit1Change() {
  char text[kSmartKBTextSize];
  snprintf(text, sizeof text, "%s", Edit1->Text().c_str());
  RefreshSources();
  hasResults_ = search_->Search(text);
  if (hasResults_) {
    if (!DrawGrid1->Enabled()) DrawGrid1->SetEnabled(true);
    DrawGrid1->SetRowCount(search_->RowCount());
  } else {
    DrawGrid1->SetRowCount(1);
    // The focus goes back to the edit before the grid is disabled, since a disabled window gets no
    // keyboard input. A hidden form cannot take the focus, hence the test.
    if (Visible()) Edit1->SetFocus();
    DrawGrid1->SetEnabled(false);
  }
  // A new result starts at the top; a row kept from a longer list could lie past the end.
  DrawGrid1->SetRow(0);
  DrawGrid1->Invalidate();
}

void TSmartKB::Edit1KeyDown(WORD& key) {
  switch (key) {
    case VK_RETURN: {
      const int row = DrawGrid1->Row();
      // Enter without a hit only clears the text, and the wizard stays open.
      if (hasResults_ && row >= 0 && row < search_->RowCount()) {
        const SmartKBRow& chosen = search_->Row(row);
        switch (chosen.kind) {
          case kRowCommand:
            ResultKind = kSmartKBCommand;
            ChosenIndex = chosen.index;
            break;
          case kRowIndicator: {
            ResultKind = kSmartKBInstrumentOrIndicator;
            // Count renumbers the store's indicators and must run before Name; an index past the
            // new count gives an empty name.
            const int count = indicators_.Count();
            const char* name = chosen.index < count ? indicators_.Name(chosen.index) : "";
            strncpy(Attr.paneIndicators[0], name, kIndicatorNameSize);
            break;
          }
          case kRowPage:
            ResultKind = kSmartKBPage;
            ChosenIndex = chosen.index;
            break;
          // The remaining kinds are treated as instruments: chosen.index is a place in the
          // search's matches, and the match there supplies the market, class and index.
          default: {
            ResultKind = kSmartKBInstrumentOrIndicator;
            const STKNAME& match = search_->Match(chosen.index);
            Attr.instrument = STKPTR(match.market, match.cls, match.index);
            break;
          }
        }
        ChosenRowKind = chosen.kind;
        Chosen = true;
        Close();
      }
      // The clearing comes after the choice is copied, as a text change runs a new search that
      // replaces the rows.
      Edit1->Clear();
      break;
    }
    case VK_ESCAPE:
      // The other result fields keep their earlier values, so a reader has to test Chosen first.
      Chosen = false;
      Close();
      break;
    case VK_UP:
    case VK_DOWN:
      PostMessage(DrawGrid1->Handle(), WM_KEYDOWN, key, 0);
      // An arrow also moves the caret in the edit; the posted End puts it back after the text,
      // where typing goes on.
      PostMessage(Edit1->Handle(), WM_KEYDOWN, VK_END, 0);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      PostMessage(DrawGrid1->Handle(), WM_KEYDOWN, key, 0);
      break;
    default:
      break;
  }
}

void TSmartKB::DrawGrid1KeyPress(char& key) {
  const BYTE c = static_cast<BYTE>(key);
  // Enter, Esc and Backspace reach the edit as their keys, so that they choose,
  // close and delete there; a character is no key code ('c' would be the
  // keypad's 3, '.' the Delete key) and goes on as the character, at the end.
  if (c < ' ') {
    PostMessage(Edit1->Handle(), WM_KEYDOWN, c, 0);
    return;
  }
  Edit1->SetSelStart(static_cast<int>(Edit1->Text().Length()));
  PostMessage(Edit1->Handle(), WM_CHAR, c, 0);
}

void TSmartKB::DrawGrid1DblClick() {
  if (DrawGrid1->Enabled()) PostMessage(Edit1->Handle(), WM_KEYDOWN, VK_RETURN, 0);
}

void TSmartKB::DrawGrid1DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  TCanvas* canvas = DrawGrid1->Canvas();
  char text[CZtIndex::kDescriptionSize] = {};
  TColor color = 0;
  if (hasResults_ && row < search_->RowCount()) {
    const SmartKBRow& r = search_->Row(row);
    switch (r.kind) {
      case kRowCommand: {
        const HOTKEYREC& entry = gHotKeyTable[r.index];
        snprintf(text, sizeof text, "%.*s", kHotKeyTextSize, col == 0 ? entry.keyText : entry.caption);
        color = kCommandText;
        break;
      }
      case kRowIndicator:
        // Called for its effect: Count rebuilds the list that Name and Description read, so that
        // the pointers match the store as it is now.
        indicators_.Count();
        snprintf(text, sizeof text, "%s", col == 0 ? indicators_.Name(r.index) : indicators_.Description(r.index));
        color = kIndicatorText;
        break;
      case kRowPage:
        // Page 0 has no entry in gPageIndex and gets a fixed name; page 3 shows ".3" and takes its
        // name from gPageIndex[2].
        if (col == 0)
          snprintf(text, sizeof text, ".%d", r.index);
        else if (r.index == 0)
          snprintf(text, sizeof text, "默认页面");
        else
          snprintf(text, sizeof text, "页面:%.*s", kPageNameSize, gPageIndex[r.index - 1].name);
        color = kPageText;
        break;
      default: {
        const STKNAME& match = search_->Match(r.index);
        if (col == 0)
          snprintf(text, sizeof text, "%.*s", kCodeSize, match.code);
        else
          snprintf(text, sizeof text, "%.*s", kInstrumentNameSize, match.name);
        color = kInstrumentText;
        break;
      }
    }
  } else {
    snprintf(text, sizeof text, "%s", kBlank);
  }
  if (state & (gdSelected | gdFocused)) {
    canvas->Brush()->SetColor(kSelectedFill);
    canvas->Font()->SetColor(kSelectedText);
  } else {
    canvas->Brush()->SetColor(clWhite);
    canvas->Font()->SetColor(col == 0 ? 0 : color);
  }
  canvas->FillRect(rect);
  canvas->TextOut(rect.Left + 1, rect.Top + 1, text);
}
