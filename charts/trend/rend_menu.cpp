// TRendForm's additions to the chart menu: the history submenu, the pane
// entries, the mode entries and the information window; the menu's
// preparation; and the property dialog.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "charts/trend/rend_form.h"
#include "charts/trend/trend_rules.h"
#include "marketdata/custom_messages.h"
#include "shell/dialogs/quote_option_dlg.h"

namespace {
// The position in this list is the tag handed to HistoryRecall: 0 is the current day, 1 to 9 stand
// for the last 2 to 10 days, and 10 asks for a date. BuildMenuEntries reads indexes 0 to 10, so
// the list and that loop must change together.
constexpr const char* kHistoryCaptions[] = {"当日走势(&1)", "最近2日(&2)", "最近3日(&3)", "最近4日(&4)",
                                             "最近5日(&5)", "最近6日(&6)", "最近7日(&7)", "最近8日(&8)",
                                             "最近9日(&9)", "最近10日(&0)", "选择日期(&D)"};
}  // namespace

void TRendForm::BuildMenuEntries() {
  H1 = new TMenuItem(this);
  H1->SetCaption("历史回忆(&H)");
  PopupMenu1->Items()->Insert(PopupMenu1->Items()->IndexOf(Changeform) + 1, H1);
  // One separator goes in before tag 10 and one after tag 0, which sets the current day and the
  // date choice apart from the day counts.
  for (int tag = 0; tag <= 10; ++tag) {
    if (tag == 10) {
      auto* line = new TMenuItem(this);
      line->SetCaption("-");
      H1->Add(line);
    }
    auto* item = new TMenuItem(this);
    item->SetCaption(kHistoryCaptions[tag]);
    item->Tag = tag;
    // The tag is captured by value because the loop variable is gone by the time the entry is
    // clicked.
    item->OnClick = [this, tag](TObject*) { HistoryRecall(tag); };
    H1->Add(item);
    if (tag == 0) {
      auto* line = new TMenuItem(this);
      line->SetCaption("-");
      H1->Add(line);
    }
  }
  Tickfm->Tag = 0;
  Minfm->Tag = 1;
  Tickfm->OnClick = [this](TObject*) { N16Click(0); };
  Minfm->OnClick = [this](TObject*) { N16Click(1); };
  N7->Tag = 1;
  N8->Tag = 2;
  N7->OnClick = [this](TObject*) { N7Click(1); };
  N8->OnClick = [this](TObject*) { N7Click(2); };
  for (TMenuItem* hidden : {N9, N10, Nanaly}) hidden->SetVisible(false);
  N9->SetChecked(false);
  prt->SetVisible(true);
  NProperty->OnClick = [this](TObject*) { NPropertyClick(); };
  // The chart rectangle is worked out again between the click and the redraw, because showing or
  // hiding the information window changes the room left for the chart.
  N5->OnClick = [this](TObject*) {
    N5Click();
    RecomputeChartRect(false);
    Redraw(false);
  };
  PopupMenu1->OnPopup = [this](TObject*) { PopupMenu1Popup(); };
}

// The base class prepares the menu first and the settings here come after it, so these have the
// last word on what is visible.
void TRendForm::PopupMenu1Popup() {
  TDrawView::PopupMenu1Popup();
  for (TMenuItem* hidden : {N9, N10, Nanaly}) hidden->SetVisible(false);
  H1->SetVisible(Attr.viewFlags == 0);
  const bool forbidden = TicksForbidden();
  // With the side view shown, both modes can be offered. Otherwise only the mode not in use is, so
  // while ticks are forbidden and the minute chart is up, neither entry appears.
  if (SideViewShown()) {
    Minfm->SetVisible(true);
    Tickfm->SetVisible(!forbidden);
  } else {
    const bool ticks = (Attr.viewFlags & kTrendModeTicks) != 0;
    Tickfm->SetVisible(!ticks && !forbidden);
    Minfm->SetVisible(ticks);
  }
}

// Any value but 1 counts as two panes. The ratio goes to both the minute and the tick chart, so
// the layout stays the same when the mode is switched.
void TRendForm::N7Click(int panes) {
  panes_ = panes == 1 ? 1 : 2;
  Attr.paneCount = static_cast<DWORD>(panes_);
  (panes_ == 1 ? N7 : N8)->SetChecked(true);
  Trend.SetRatio(PaneRatio(panes_));
  Ticks.ratio = PaneRatio(panes_);
  Redraw(false);
}

namespace {

// The property dialog arranged for the intraday chart.
class TrendOptions : public QuoteOptionsOpener {
 public:
  // Only a reference to the form is kept, so the form must outlive this object; NPropertyClick
  // keeps it on the stack for one run of the dialog.
  explicit TrendOptions(TRendForm& view) : view_(view) {}

  void Fill(TQuoteOptionDlg& d) override {
    d.Instrument = view_.Attr.instrument;
    d.ShowOnlyPage(d.Panel1);
    d.GroupBox1->SetVisible(false);
    const DWORD flags = view_.Attr.displayOptions;
    d.XPCheckBox2->SetChecked(view_.Panel1->Visible());
    d.XPCheckBox3->SetChecked((flags & kDisplayPanelLeft) != 0);
    d.XPCheckBox7->SetChecked((flags & kDisplayGridBottomUp) != 0);
    // These three flags store the exception, so each box is the inverse of its bit: with
    // displayOptions at 0, all three are ticked.
    d.XPCheckBox10->SetChecked(!(flags & kDisplayEnterCrossHair));
    d.XPCheckBox5->SetChecked(!(flags & kDisplayNotCentred));
    d.XPCheckBox11->SetChecked(!(flags & kDisplayNoTickAverage));
    std::vector<int> items;
    for (BYTE id : view_.PanelItems) {
      // A zero id ends the list; entries behind it are not read.
      if (!id) break;
      items.push_back(id);
    }
    const SeriesInstrument s = DescribeInstrument(view_.Attr.instrument);
    d.FillDetailItems(items, s.marketType == 1 || s.marketType == 6);
    if (s.classFlag && (s.marketType == 1 || s.marketType == 6)) {
      for (TControl* locked : std::initializer_list<TControl*>{d.ItemsLabel, d.XPCheckListBox1, d.XPButton3, d.XPButton4})
        locked->SetEnabled(false);
    }
  }

  // Only copies the boxes into members. The form itself changes later, in NPropertyClick, once the
  // dialog has closed.
  void Apply(TQuoteOptionDlg& d) override {
    applied_ = true;
    left_ = d.XPCheckBox3->Checked();
    shown_ = d.XPCheckBox2->Checked();
    bottomUp_ = d.XPCheckBox7->Checked();
    enterSwitches_ = d.XPCheckBox10->Checked();
    centred_ = d.XPCheckBox5->Checked();
    average_ = d.XPCheckBox11->Checked();
    items_ = d.CheckedDetailItems();
  }

  bool applied_ = false, left_ = false, shown_ = false, bottomUp_ = false, enterSwitches_ = false, centred_ = false,
       average_ = false;
  std::vector<int> items_;

 private:
  TRendForm& view_;
};

}  // namespace

void TRendForm::NPropertyClick() {
  TrendOptions options(*this);
  // Both tests matter: without Apply the members still hold their false defaults, and going on
  // would undock, hide and switch off the user's settings.
  if (RunQuoteOptions(options, gMainFrameWnd) != mrOk || !options.applied_) return;
  DWORD& flags = Attr.displayOptions;
  // 1. Docking and visibility of the information window.
  const bool wasLeft = (flags & kDisplayPanelLeft) != 0;
  Panel1->SetAlign(options.left_ ? alLeft : alRight);
  flags = options.left_ ? flags | kDisplayPanelLeft : flags & ~kDisplayPanelLeft;
  if (Panel1->Visible() != options.shown_) {
    // N5Click takes no wanted state, so it is called only when the window's visibility differs
    // from the box.
    N5Click();
    RecomputeChartRect(true);
    Redraw(false);
  } else if (wasLeft != options.left_) {
    ChartRect = {};
    FormResize();
  }
  // 2. Centring and the tick chart's average line.
  const DWORD before = flags;
  flags = options.centred_ ? flags & ~kDisplayNotCentred : flags | kDisplayNotCentred;
  flags = options.average_ ? flags & ~kDisplayNoTickAverage : flags | kDisplayNoTickAverage;
  Ticks.averageShown = options.average_ ? 1 : 0;
  if (before != flags) Redraw(false);
  // 3. The detail items.
  BYTE items[kPanelItems] = {};
  // Unused places stay 0, the mark at which Fill stops reading. The comparison below is by
  // position, so a new order of the same items also repaints the panel.
  for (size_t i = 0; i < options.items_.size() && i < 26; ++i) items[i] = static_cast<BYTE>(options.items_[i]);
  if (std::memcmp(items, PanelItems, 26) != 0) {
    std::memcpy(PanelItems, items, 26);
    PaintQuotePanel();
  }
  // 4. The order of the detail grid.
  if (options.bottomUp_ != ((flags & kDisplayGridBottomUp) != 0)) {
    // The flag is changed before the grid is filled again, so that the fill can go by the new
    // order.
    flags = options.bottomUp_ ? flags | kDisplayGridBottomUp : flags & ~kDisplayGridBottomUp;
    GridFrozen = false;
    FillDetailGrid(true);
    StringGrid1->Invalidate();
  }
  // 5. Enter: views or cross-hair.
  flags = options.enterSwitches_ ? flags & ~kDisplayEnterCrossHair : flags | kDisplayEnterCrossHair;
}
