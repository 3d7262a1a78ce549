/*
 * Keeps one window that lists index records with the newest on top and swaps the list for a text
 * control when a row is opened. Both controls fill the client area, and the methods show one while
 * hiding the other. records_ stays oldest first, as ReadBaseIndexTail returns it, so Select and
 * OpenRow must turn an index into a row and back. gInfoLinkDlg points to the shared window, and
 * the free functions at the end create it, reuse it or pass arrivals on to it.
 */
#include "views/info/info_link_dlg.h"

#include <cstdio>

#include "feed/requests/request_operations.h"
#include "foundation/windows/place_control.h"
#include "marketdata/theme.h"
#include "views/info/text_kit.h"

namespace {

constexpr int kColorBackground = 26;  // COLOR27
constexpr int kColorText = 45;        // COLOR46
constexpr int kTitleBytes = 63;

TInfoLinkDlg* gInfoLinkDlg = nullptr;
DWORD LastTextClick = 0;

TColor Colour(int entry) { return static_cast<TColor>(gColorTable[entry]); }

}  // namespace

std::string InfoMineRow(const BASEINDEXREC& record, int fileKind) {
  // The count takes two bytes per character, so a length of 1,000 shows 500. An offset with its
  // top bit set, as in kBaseWholeFile, shows 0, since the length then need not describe the text.
  const int characters = (record.offset & 0x80000000u) ? 0 : static_cast<int>(record.length / 2);
  const std::string title = BaseTitle(record, kTitleBytes);
  char row[160];
  if (fileKind == kInfoMineDatedKind) {
    // The date is split by division: 20240305 gives 2024, 202403 % 100 = 3 and 5, shown as
    // 2024.03.05. A time of 93005 becomes 09:30:05 below.
    std::snprintf(row, sizeof row, "%u.%02u.%02u %s (%i字)", record.date / 10000, record.date / 100 % 100,
                  record.date % 100, title.c_str(), characters);
  } else {
    std::snprintf(row, sizeof row, "%02u:%02u:%02u %s (%i字)", record.time / 10000, record.time / 100 % 100,
                  record.time % 100, title.c_str(), characters);
  }
  return row;
}

TInfoLinkDlg::TInfoLinkDlg(TComponent* owner, int fileKind, int itemIndex, STKPTR instrument)
    : TForm(owner), fileKind_(fileKind), instrument_(instrument) {
  SetCaption("信息地雷");
  SetBorderIcons(biSystemMenu | biMaximize);
  SetFormStyle(fsStayOnTop);
  Position = poDesktopCenter;
  SetClientWidth(592);
  SetClientHeight(416);
  ListBox1 = PlaceControl<TListBox>(this, this, 0, 0, 592, 416);
  ListBox1->SetAlign(alClient);
  ListBox1->SetStyle(lbOwnerDrawFixed);
  ListBox1->SetParentColor(true);
  ListBox1->SetParentFont(true);
  ListBox1->OnDblClick = [this](TObject*) { OpenRow(true); };
  ListBox1->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key == VK_RETURN) OpenRow(true);
    else if (key == VK_ESCAPE) Hide();
  };
  RichEdit1 = PlaceControl<TXPRichEdit>(this, this, 0, 0, 592, 416);
  RichEdit1->SetAlign(alClient);
  RichEdit1->SetReadOnly(true);
  RichEdit1->SetScrollBars(ssVertical);
  RichEdit1->SetVisible(false);
  RichEdit1->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key == VK_ESCAPE || key == VK_RETURN) ShowList();
  };
  RichEdit1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int, int) {
    if (button == mbLeft && IsSecondClick(LastTextClick, GetTickCount())) ShowList();
  };
  OnCreate = [this](TObject*) { TurnOnLinks(RichEdit1); };
  // Closing only hides the window, so the object and gInfoLinkDlg stay valid and OpenInfoMine can
  // show it again.
  OnClose = [](TObject*, TCloseAction& action) { action = caHide; };
  ApplyColors();
  FillList();
  Select(itemIndex);
  Created();
}

TInfoLinkDlg::~TInfoLinkDlg() {
  // Clears the shared pointer so that the next OpenInfoMine builds a new window and does not use a
  // destroyed one.
  if (gInfoLinkDlg == this) gInfoLinkDlg = nullptr;
}

void TInfoLinkDlg::Select(int itemIndex) {
  // Rows run opposite to the index: with 10 records, item 9 is row 0 and item 0 is row 9. An item
  // out of range leaves the selection as it is.
  if (itemIndex >= 0 && itemIndex < Loaded()) ListBox1->SetItemIndex(Loaded() - 1 - itemIndex);
}

void TInfoLinkDlg::ShowInstrument(int fileKind, int itemIndex, STKPTR instrument) {
  // Both fields must be set before FillList, which reads the index by them.
  instrument_ = instrument;
  fileKind_ = fileKind;
  // The item index counts in the index as the caller read it, the newest:
  // the list is read again, whatever came while the window was away.
  FillList();
  Select(itemIndex);
  ShowList();
}

void TInfoLinkDlg::ShowList() {
  RichEdit1->SetVisible(false);
  ListBox1->SetVisible(true);
  if (ListBox1->CanFocus()) ListBox1->SetFocus();
}

void TInfoLinkDlg::ReadIndex() { records_ = ReadBaseIndexTail(instrument_, fileKind_, kInfoMineRecords); }

// Also returns from the text to the list and drops the selection, so a caller that wants a row
// chosen must call Select afterwards.
void TInfoLinkDlg::FillList() {
  ListBox1->Clear();
  RichEdit1->SetVisible(false);
  ListBox1->SetVisible(true);
  ReadIndex();
  // The test comes before the decrement, so the unsigned counter visits the last record down to 0
  // and an empty index adds nothing.
  for (size_t i = records_.size(); i-- > 0;) ListBox1->Items()->Add(InfoMineRow(records_[i], fileKind_).c_str());
}

void TInfoLinkDlg::ApplyColors() {
  SetColor(Colour(kColorBackground));
  ApplyThemeFont(Font(), ThemeFontHeight(), Colour(kColorText));
  ApplyThemeFont(RichEdit1->Font(), ThemeFontHeight(), Colour(kColorText));
  RichEdit1->SetColor(Colour(kColorBackground));
  ListBox1->SetColor(Colour(kColorBackground));
  ApplyThemeFont(ListBox1->Font(), ThemeFontHeight(), Colour(kColorText));
  // Measured with the form's font, so it has to come after that font is set: a text height of 20
  // gives rows of 32.
  ListBox1->SetItemHeight(static_cast<int>(TextHeightOf(Font(), "啊") * 1.6));
}

void TInfoLinkDlg::OnTextArrived(int fileKind, STKPTR instrument) {
  // Acts only if the text is open for this same instrument and kind. Passing false shows what came
  // without asking again, which could otherwise loop.
  if (fileKind == fileKind_ && instrument == instrument_ && TextShown()) OpenRow(false);
}

void TInfoLinkDlg::OpenRow(bool user) {
  const int row = ListBox1->ItemIndex();
  // A list without a selection gives row -1, and nothing is opened.
  if (row < 0 || row >= Loaded()) return;
  RichEdit1->Clear();
  ListBox1->SetVisible(false);
  RichEdit1->SetVisible(true);
  ShowRecord(Loaded() - 1 - row, user);
}

void TInfoLinkDlg::ShowRecord(int index, bool requestsAllowed) {
  RichEdit1->Clear();
  if (!InstrumentName(instrument_)) return;
  // The index is used unchecked; OpenRow has already tested the row it comes from.
  const BASEINDEXREC& record = records_[static_cast<size_t>(index)];
  std::string text;
  const SectionCut cut = CutSection(instrument_, fileKind_, record, text);
  if (cut == SectionCut::kText) {
    RichEdit1->Lines()->LoadFromBytes(AnsiString(text.data(), static_cast<int>(text.size())));
  } else if (requestsAllowed && MayRequestBase(instrument_)) {
    RequestBaseText(instrument_.market, instrument_.index, fileKind_, BaseKey(record).c_str(), record.offset,
                    record.length, 0);
  }
  // An empty section still moves the focus to the text, where Enter or Esc leads back to the list;
  // without a text file the focus is not moved.
  if (cut != SectionCut::kNoTextFile && RichEdit1->CanFocus()) RichEdit1->SetFocus();
}

void TInfoLinkDlg::WndProc(TMessage& message) {
  if (message.Msg == WM_NOTIFY && OpenRichEditLink(RichEdit1, message.LParam)) {
    message.Result = 1;
    return;
  }
  TForm::WndProc(message);
}

TInfoLinkDlg* OpenInfoMine(TComponent* owner, int fileKind, int itemIndex, STKPTR instrument) {
  if (!gInfoLinkDlg) {
    gInfoLinkDlg = new TInfoLinkDlg(owner, fileKind, itemIndex, instrument);
  } else {
    // An existing window is reused and its list read again; the owner passed in matters only when
    // the window is first built.
    gInfoLinkDlg->ShowInstrument(fileKind, itemIndex, instrument);
  }
  gInfoLinkDlg->Show();
  gInfoLinkDlg->SetFocus();
  return gInfoLinkDlg;
}

TInfoLinkDlg* CurrentInfoMine() { return gInfoLinkDlg; }

void InfoMineIndexArrived(int fileKind, STKPTR instrument) {
  // Hidden too: the window's rows are always those of the newest index.
  if (gInfoLinkDlg && gInfoLinkDlg->Instrument() == instrument && gInfoLinkDlg->FileKind() == fileKind)
    gInfoLinkDlg->FillList();
}

void InfoMineTextArrived(int fileKind, STKPTR instrument) {
  // A hidden window needs no update here, since opening it again goes through ShowInstrument and
  // back to the list.
  if (gInfoLinkDlg && gInfoLinkDlg->Visible()) gInfoLinkDlg->OnTextArrived(fileKind, instrument);
}

void InfoMineApplyColors() {
  if (gInfoLinkDlg) gInfoLinkDlg->ApplyColors();
}
