// "属性(&O)": the program's options dialog cut down to what concerns one
// K-line chart, and what the chart does with its answers.
#include <cstring>
#include <vector>

#include "charts/series/series_instrument.h"
#include "marketdata/custom_messages.h"
#include "platform/vcl/vcl.h"
#include "shell/dialogs/quote_option_dlg.h"
#include "shell/entry/user_files.h"
#include "shell/frame/window/messages.h"
#include "shell/page/view_attr.h"
#include "techchart/kline/form/tech_form.h"

namespace {

bool TodayMinutesOnly() {
  return GetPrivateProfileIntA("UI", "TodayMinOnly", 0, UserFile(kDefUiIni).path) != 0;
}

class KLineOptions : public QuoteOptionsOpener {
 public:
  explicit KLineOptions(TTechForm& view) : view_(view) {}

  void Fill(TQuoteOptionDlg& d) override {
    d.Instrument = view_.Attr.instrument;
    d.ShowOnlyPage(d.Panel1);
    d.GroupBox2->SetVisible(false);
    for (TControl* hidden : std::initializer_list<TControl*>{d.Label2, d.Label3, d.XPEdit1, d.XPEdit2, d.Label4,
                                                             d.XPComboBox1, d.Label6, d.XPComboBox3, d.XPCheckBox8,
                                                             d.XPCheckBox9})
      hidden->SetVisible(false);
    const DWORD flags = view_.Attr.displayOptions;
    // The setting, not the panel's momentary visibility: a chart too narrow
    // for its panel hides the panel with the setting left on.
    d.XPCheckBox2->SetChecked(view_.N5->Checked());
    d.XPCheckBox3->SetChecked(view_.Panel1->Align() == alLeft);
    d.XPCheckBox1->SetChecked(TodayMinutesOnly());
    d.XPCheckBox6->SetChecked((flags & kOptionNoAxis) != 0);
    d.XPCheckBox4->SetChecked((flags & kOptionAxisRight) != 0);
    d.XPCheckBox7->SetChecked((flags & kOptionTicksBottomUp) != 0);
    d.XPCheckBox10->SetChecked(!(flags & kOptionNoEnterCycle));
    std::vector<int> items;
    for (int i = 0; i < kDetailItems && view_.PanelItems[i]; ++i) items.push_back(view_.PanelItems[i]);
    const SeriesInstrument s = DescribeInstrument(view_.Attr.instrument);
    d.FillDetailItems(items, true);
    if (s.classFlag && (s.marketType == 1 || s.marketType == 6)) {
      for (TControl* off : std::initializer_list<TControl*>{d.XPCheckListBox1, d.ItemsLabel, d.XPButton3, d.XPButton4})
        off->SetEnabled(false);
    }
  }

  void Apply(TQuoteOptionDlg& d) override {
    applied = true;
    left = d.XPCheckBox3->Checked();
    shown = d.XPCheckBox2->Checked();
    todayOnly = d.XPCheckBox1->Checked();
    noAxis = d.XPCheckBox6->Checked();
    axisRight = d.XPCheckBox4->Checked();
    bottomUp = d.XPCheckBox7->Checked();
    enterCycles = d.XPCheckBox10->Checked();
    items = d.CheckedDetailItems();
  }

  // The minute-series setting is the program's, kept in the user's file.
  bool Write(TQuoteOptionDlg& d) override {
    const bool on = d.XPCheckBox1->Checked();
    return on == TodayMinutesOnly() ||
           WritePrivateProfileStringA("UI", "TodayMinOnly", on ? "1" : "0", UserFile(kDefUiIni).path);
  }

  bool applied = false, left = false, shown = false, todayOnly = false, noAxis = false, axisRight = false,
       bottomUp = false, enterCycles = false;
  std::vector<int> items;

 private:
  TTechForm& view_;
};

}  // namespace

void TTechForm::NPropertyClick() {
  KLineOptions options(*this);
  // The minute-series setting as it was before the dialog, whose own OK may write it.
  const bool todayBefore = TodayMinutesOnly();
  if (RunQuoteOptions(options, gMainFrameWnd) != mrOk || !options.applied) return;
  DWORD& flags = Attr.displayOptions;
  const auto relayout = [this] {
    chartRect = RECT{};
    FormResize();
  };

  const bool wasLeft = Panel1->Align() == alLeft;
  Panel1->SetAlign(options.left ? alLeft : alRight);
  flags = options.left ? flags | kOptionInfoPanelLeft : flags & ~kOptionInfoPanelLeft;
  if (N5->Checked() != options.shown) {
    if (N5->OnClick)
      N5->OnClick(N5);
    else
      N5Click();
    relayout();
  } else if (wasLeft != options.left) {
    relayout();
  }

  if (options.todayOnly != todayBefore) {
    // Asked of this chart: it takes the setting at once. Other open charts
    // keep the series they have; new windows take it.
    LoadInstrument();
    if (gMainFrameWnd) SendMessageA(gMainFrameWnd, WM_CHART_PROPS_CHANGED, 0, 0);
  }

  if (options.noAxis != ((flags & kOptionNoAxis) != 0)) {
    flags ^= kOptionNoAxis;
    relayout();
  }
  if (options.axisRight != ((flags & kOptionAxisRight) != 0)) {
    flags ^= kOptionAxisRight;
    relayout();
  }

  BYTE items[kDetailItems] = {};
  for (size_t i = 0; i < options.items.size() && i < kDetailItems; ++i) items[i] = static_cast<BYTE>(options.items[i]);
  if (std::memcmp(items, PanelItems, kDetailItems) != 0) {
    std::memcpy(PanelItems, items, kDetailItems);
    MsgPagePaint();
  }

  if (options.bottomUp != ((flags & kOptionTicksBottomUp) != 0)) {
    flags ^= kOptionTicksBottomUp;
    GridFrozen = false;
    FillDetailGrid(true);
    StringGrid1->Repaint();
  }

  flags = options.enterCycles ? flags & ~kOptionNoEnterCycle : flags | kOptionNoEnterCycle;
}
