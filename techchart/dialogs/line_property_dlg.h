// TLinePropertyDlg ("自画线属性"): a placed figure's anchor points (date,
// time of day and value) and its colour. The dialog works on its own copy;
// the caller reads Result() after OK and applies it to the figure.
#pragma once

#include "foundation/files/packtime.h"
#include "platform/vcl/vcl.h"

class TXPButton;
class TXPEdit;

struct LineProperty {
  int toolCode = 0;
  int anchorCount = 1;  // 1 or 2: the anchors the dialog edits
  PACKTIME time[2] = {};
  float value[2] = {};
  COLORREF colour = 0;
};

constexpr int kOneAnchorDialogHeight = 158;

class TLinePropertyDlg : public TForm {
 public:
  // From the figure's tool, colour and anchors; with fewer than 2 anchors
  // (`anchors` of the figure) the second group is hidden and the dialog shorter.
  TLinePropertyDlg(TComponent* owner, const LineProperty& line, int anchors);

  void XPButton1Click();
  // OK: the anchors read back from the pickers and edits.
  void XPButton2Click();
  const LineProperty& Result() const { return line_; }

  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
  TLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr;
  TDateTimePicker *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
  TDateTimePicker *DateTimePicker3 = nullptr, *DateTimePicker4 = nullptr;
  TXPEdit *Edit1 = nullptr, *Edit2 = nullptr;
  TXPButton *XPButton1 = nullptr, *XPButton2 = nullptr, *XPButton3 = nullptr;
  TColorDialog* ColorDialog1 = nullptr;

 private:
  void ShowAnchor(int i, TDateTimePicker* date, TDateTimePicker* time, TEdit* edit);
  // False, after saying so, when the value edit holds no number.
  bool ReadAnchor(int i, TDateTimePicker* date, TDateTimePicker* time, TEdit* edit);
  LineProperty line_;
};
