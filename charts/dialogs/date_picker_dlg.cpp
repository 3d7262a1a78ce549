/*
 * Lays out a month calendar with an OK and a cancel button below it, all in the constructor. The
 * form is first given fixed sizes, then resized from the calendar's actual size, and the calendar
 * is set to the current date last.
 */
#include "charts/dialogs/date_picker_dlg.h"

#include "controls/xp/xp_button.h"
#include "foundation/windows/place_control.h"

TDatePickerDlg::TDatePickerDlg(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  Position = poDesktopCenter;
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetCaption("选择日期");
  SetClientWidth(270);
  SetClientHeight(194);
  MonthCalendar1 = PlaceControl<TMonthCalendar>(this, this, 0, 0, 267, 154);
  Button1 = PlaceControl<TXPButton>(this, this, 118, 164, 70, 22);
  Button1->SetCaption("确定");
  Button1->SetDefault(true);
  Button1->ModalResult = mrOk;
  Button2 = PlaceControl<TXPButton>(this, this, 193, 164, 70, 22);
  Button2->SetCaption("取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  // Sized to the calendar.
  const int border = GetSystemMetrics(SM_CXDLGFRAME);
  SetWidth(MonthCalendar1->Width() + 2 * border + 4);
  SetHeight(border + GetSystemMetrics(SM_CYCAPTION) + MonthCalendar1->Height() + Button1->Height() + 18);
  const int y = MonthCalendar1->Height() + 7;
  // The form's width must be final here, as both buttons hang from its right edge: at a width of
  // 280, cancel starts at 198 and OK at 123, five pixels apart.
  Button2->SetBounds(Width() - Button2->Width() - 12, y, Button2->Width(), Button2->Height());
  Button1->SetBounds(Width() - Button2->Width() - Button1->Width() - 17, y, Button1->Width(), Button1->Height());
  MonthCalendar1->SetDate(Date());
  Created();
}
