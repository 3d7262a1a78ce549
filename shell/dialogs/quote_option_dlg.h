// TQuoteOptionDlg ("参数设置"): how views look — the information panel and its
// data items, the intraday and K-line charts and the quote list's wheel. The
// frame opens it on the defaults of new views; a view opens it on its own
// record through a QuoteOptionsOpener of its own.
#pragma once

#include <string>
#include <vector>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_box.h"
#include "controls/xp/xp_combo_box.h"
#include "controls/xp/xp_edits.h"
#include "marketdata/instruments/stkptr.h"
#include "platform/vcl/vcl.h"

class TQuoteOptionDlg;

// Who fills the dialog before it shows and takes the result after OK.
class QuoteOptionsOpener {
 public:
  virtual ~QuoteOptionsOpener() = default;
  virtual void Fill(TQuoteOptionDlg& dialog) = 0;
  virtual void Apply(TQuoteOptionDlg& dialog) = 0;
  // The opener's own settings files, written at OK while the dialog is open:
  // false keeps the dialog open with the user's values, and the user is told.
  virtual bool Write(TQuoteOptionDlg& /*dialog*/) { return true; }
};

// Information-panel data items: ids 1-21 and 27-31, in this canonical order.
const std::vector<int>& DetailItemOrder();
// The caption of an id, "" for an id that does not exist; ids 11 and 12 read
// "金额" and "量比" for a market whose amounts are sums.
const char* DetailItemCaption(int id, bool sumsAmount);
// [UI] DetailItem's numbers up to the first that does not parse or the first
// 0, at most 26.
std::vector<int> ParseDetailItems(const char* text);

class TQuoteOptionDlg : public TForm {
 public:
  explicit TQuoteOptionDlg(TComponent* owner);

  // (255, 255, 65535) in the defaults mode; otherwise the opening view's.
  STKPTR Instrument;
  // The frame, for WM_DISPLAY_CHANGED and the theme tool; null: none.
  HWND FrameWindow = nullptr;
  QuoteOptionsOpener* Opener = nullptr;

  // The data-item list: `checked` in order (unknown ids skipped), then the
  // rest of the canonical order unchecked.
  void FillDetailItems(const std::vector<int>& checked, bool marketCaptions);
  // Cuts the dialog down to one page for a view's own options: the page list
  // hidden, `page` shown at the list's left edge (the other page hidden), OK
  // and Cancel at 286 and 365 from it, the dialog as wide as the page (and
  // the Cancel button) + 10.
  void ShowOnlyPage(TPanel* page);
  std::vector<int> CheckedDetailItems() const;

  TXPListBox* XPListBox1;
  TPanel* Panel1;
  TPanel* Panel2;
  TGroupBox* GroupBox1;  // "K 线图"
  TGroupBox* GroupBox2;  // "走势图"
  TGroupBox* GroupBox3;
  TXPCheckBox* XPCheckBox1;   // "分钟线只显示当日数据"
  TXPCheckBox* XPCheckBox2;   // "显示信息窗口"
  TXPCheckBox* XPCheckBox3;   // "将信息窗口置于左侧"
  TXPCheckBox* XPCheckBox4;   // "坐标置于右侧"
  TXPCheckBox* XPCheckBox5;   // "分时图以昨收为中线"
  TXPCheckBox* XPCheckBox6;   // "不显示坐标"
  TXPCheckBox* XPCheckBox7;   // "成交明细由下至上显示"
  TXPCheckBox* XPCheckBox8;   // "空心 K 线"
  TXPCheckBox* XPCheckBox9;   // "曲线平滑"
  TXPCheckBox* XPCheckBox10;  // "按下回车键时在报价、走" / "势、K线间循环"
  TXPCheckBox* XPCheckBox11;  // "闪电图中显示均线"
  TXPCheckBox* XPCheckBox100; // "将以上设置保存为默认参数"
  TXPCheckListBox* XPCheckListBox1;
  TLabel* ItemsLabel;  // "依次显示被勾选的数据项:"
  TLabel* Label2;      // "主图指标:"
  TLabel* Label3;      // "副图指标:"
  TLabel* Label4;      // "默认周期:"
  TLabel* Label6;      // "K 线宽窄:"
  TXPEdit* XPEdit1;  // main indicators
  TXPEdit* XPEdit2;  // sub indicators
  TXPComboBox* XPComboBox1;  // default period
  TXPComboBox* XPComboBox2;  // wheel
  TXPComboBox* XPComboBox3;  // bar width
  TXPButton* XPButton1;  // "确定"
  TXPButton* XPButton2;  // "取消"
  TXPButton* XPButton3;  // "上移"
  TXPButton* XPButton4;  // "下移"
  TXPButton* XPButton5;  // "恢复为初始值"
  TXPButton* XPButton6;  // "颜色和字体"

  void XPListBox1Click();
  void XPButton1Click();
  void XPButton3Click();
  void XPButton4Click();
  void XPButton5Click();
  void XPButton6Click();

  // The period code of the default-period list (8 when none is selected),
  // and the item of a code ("日线" for one outside the list).
  int SelectedPeriod() const;
  void SelectPeriod(int code);

 private:
  bool SumsAmountHere() const;
  bool ChartVisible(TControl* control) const;
  bool CheckIndicators(std::string& mainText, std::string& subText);
  void Refuse(const std::string& text);
  void PostDisplayChanged(LPARAM what);
};

// The frame's "选项(&O)" (TMFrame::O2Click): the defaults of new views.
void RunDefaultOptions(HWND frame);
// A view's own properties: `opener` fills and applies; mrOk or mrCancel.
int RunQuoteOptions(QuoteOptionsOpener& opener, HWND frame);
