/*
 * Builds a small form in code around a copy of a LineProperty and turns the user's entries back
 * into that copy. The constructor picks one or two anchor groups and calls ShowAnchor to carry
 * line_ into the controls; on OK, XPButton2Click calls ReadAnchor to carry them back. The colour
 * button writes to line_ at once, the anchors only on OK. A refused value resets ModalResult, so
 * the OK handler has to run after the button's own ModalResult has reached the form.
 */
#include "techchart/dialogs/line_property_dlg.h"

#include <cstdio>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "foundation/files/typed_number.h"
#include "foundation/windows/place_control.h"

namespace {

// The groups start at 8 and at 8 + 76 + 8 = 92, so the second ends at 168, where the button row
// begins. With one anchor the row moves up into the second group's place at 92.
constexpr int kButtonsTwoAnchors = 168;
constexpr int kButtonsOneAnchor = 92;
constexpr int kGroupHeight = 76;

// A group of one anchor: its title, date and time pickers and value edit.
TPanel* MakeGroup(TForm* form, int top, const char* title, TLabel*& titleLabel, TLabel*& timeLabel,
                  TLabel*& valueLabel, TDateTimePicker*& date, TDateTimePicker*& time, TXPEdit*& value) {
  auto* group = PlaceControl<TPanel>(form, form, 8, top, 264, kGroupHeight);
  group->SetBevelOuter(bvLowered);
  group->SetCaption("");
  titleLabel = PlaceControl<TLabel>(form, group, 8, 4, 120, 14);
  titleLabel->SetCaption(title);
  timeLabel = PlaceControl<TLabel>(form, group, 8, 26, 36, 14);
  timeLabel->SetCaption("时间:");
  date = PlaceControl<TDateTimePicker>(form, group, 48, 22, 110, 21);
  date->SetKind(dtkDate);
  time = PlaceControl<TDateTimePicker>(form, group, 164, 22, 90, 21);
  time->SetKind(dtkTime);
  valueLabel = PlaceControl<TLabel>(form, group, 8, 52, 36, 14);
  valueLabel->SetCaption("价格:");
  value = PlaceControl<TXPEdit>(form, group, 48, 48, 206, 21);
  return group;
}

}  // namespace

TLinePropertyDlg::TLinePropertyDlg(TComponent* owner, const LineProperty& line, int anchors)
    : TForm(owner), line_(line) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  Position = poDesktopCenter;
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetCaption("自画线属性");
  SetClientWidth(280);
  Panel1 = MakeGroup(this, 8, "端点①坐标", Label1, Label2, Label3, DateTimePicker1, DateTimePicker2, Edit1);
  Panel2 = MakeGroup(this, 8 + kGroupHeight + 8, "端点②坐标", Label5, Label6, Label7, DateTimePicker3,
                     DateTimePicker4, Edit2);
  XPButton1 = PlaceControl<TXPButton>(this, this, 8, kButtonsTwoAnchors, 70, 22);
  XPButton1->SetCaption("颜色");
  XPButton1->OnClick = [this](TObject*) { XPButton1Click(); };
  XPButton2 = PlaceControl<TXPButton>(this, this, 122, kButtonsTwoAnchors, 70, 22);
  XPButton2->SetCaption("确定");
  XPButton2->SetDefault(true);
  XPButton2->ModalResult = mrOk;
  XPButton2->OnClick = [this](TObject*) { XPButton2Click(); };
  XPButton3 = PlaceControl<TXPButton>(this, this, 202, kButtonsTwoAnchors, 70, 22);
  XPButton3->SetCaption("取消");
  XPButton3->Cancel = true;
  XPButton3->ModalResult = mrCancel;
  ColorDialog1 = new TColorDialog(this);
  SetClientHeight(kButtonsTwoAnchors + 22 + 10);

  // The caller's anchorCount is overwritten, so `anchors` alone decides how many anchors are shown
  // and read back.
  line_.anchorCount = 1;
  ShowAnchor(0, DateTimePicker1, DateTimePicker2, Edit1);
  if (anchors < 2) {
    for (TControl* control : {static_cast<TControl*>(Label5), static_cast<TControl*>(Label6),
                              static_cast<TControl*>(Label7), static_cast<TControl*>(Panel2),
                              static_cast<TControl*>(DateTimePicker3), static_cast<TControl*>(DateTimePicker4),
                              static_cast<TControl*>(Edit2)})
      control->SetVisible(false);
    for (TXPButton* button : {XPButton1, XPButton2, XPButton3}) button->SetTop(kButtonsOneAnchor);
    // Height takes in the title bar and borders, unlike the client height set earlier.
    SetHeight(kOneAnchorDialogHeight);
  } else {
    line_.anchorCount = 2;
    ShowAnchor(1, DateTimePicker3, DateTimePicker4, Edit2);
  }
  Created();
}

void TLinePropertyDlg::ShowAnchor(int i, TDateTimePicker* date, TDateTimePicker* time, TEdit* edit) {
  const PACKTIME t = line_.time[i];
  TDateTime day;
  // The Try forms report a date or time that cannot exist instead of raising; the picker then
  // keeps the value it was created with.
  if (TryEncodeDate(static_cast<WORD>(PackYear(t)), static_cast<WORD>(PackMonth(t)), static_cast<WORD>(PackDay(t)), &day))
    date->SetDate(day);
  TDateTime clock;
  if (TryEncodeTime(static_cast<WORD>(PackHour(t)), static_cast<WORD>(PackMinute(t)), 0, 0, &clock)) time->SetTime(clock);
  char text[64];
  // Seven decimals: 3012.5 shows as 3012.5000000. The largest float needs 49 bytes with sign,
  // point and terminator, so 64 hold any finite value.
  std::snprintf(text, sizeof text, "%.7f", static_cast<double>(line_.value[i]));
  edit->SetText(text);
}

bool TLinePropertyDlg::ReadAnchor(int i, TDateTimePicker* date, TDateTimePicker* time, TEdit* edit) {
  const AnsiString text = edit->Text();
  double value = 0;
  // The value is checked before anything is stored, so a refusal leaves this anchor untouched.
  // Clearing ModalResult takes back the mrOk of the click, which would otherwise close the form.
  if (!ReadTypedDecimal(text.c_str(), value)) {
    ModalResult = mrNone;
    MessageBoxA(Handle(), NotANumberText(text.c_str()).c_str(), "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
    edit->SetFocus();
    return false;
  }
  line_.value[i] = static_cast<float>(value);
  WORD year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  DecodeDate(date->Date(), year, month, day);
  DecodeTime(time->Time(), hour, minute, second, ms);
  // Seconds are decoded only because DecodeTime returns them; an anchor is stored to the minute.
  line_.time[i] = MakePackTime(year, month, day, hour, minute);
  return true;
}

void TLinePropertyDlg::XPButton1Click() {
  ColorDialog1->Color = static_cast<TColor>(line_.colour);
  // The mask drops the high byte of the TColor and leaves the three colour bytes.
  if (ColorDialog1->Execute()) line_.colour = static_cast<COLORREF>(ColorDialog1->Color) & 0xFFFFFF;
}

void TLinePropertyDlg::XPButton2Click() {
  // A value that is not a number keeps the dialog open and the line as it was.
  const LineProperty before = line_;
  // Anchor 0 may already be stored when anchor 1 is refused, for example a good number in Edit1
  // and "abc" in Edit2; restoring `before` undoes that half. A colour picked earlier is part of
  // `before` and survives.
  if (ReadAnchor(0, DateTimePicker1, DateTimePicker2, Edit1) &&
      (line_.anchorCount < 2 || ReadAnchor(1, DateTimePicker3, DateTimePicker4, Edit2)))
    return;
  line_ = before;
}
