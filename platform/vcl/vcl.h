// The form library: the classes that the program's forms are written against.
//
// A form class builds its components in its constructor, each owned by the
// form and placed on a parent:
//   Edit1 = new TEdit(this);
//   Edit1->SetParent(this);
//   Edit1->SetBounds(70, 10, 150, 21);
//   Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
// and ends with Created(), which runs OnCreate. Properties that show on
// screen are read by their name and set with Set<Name>; the others, and all
// events, are public fields.
#pragma once

#include "platform/vcl/ansistring.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/strings.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/component.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/canvas.h"
#include "platform/vcl/bitmap.h"
#include "platform/vcl/jpeg.h"
#include "platform/vcl/picture.h"
#include "platform/vcl/control.h"
#include "platform/vcl/wincontrol.h"
#include "platform/vcl/form.h"
#include "platform/vcl/application.h"
#include "platform/vcl/screen.h"
#include "platform/vcl/timer.h"
#include "platform/vcl/edit.h"
#include "platform/vcl/button.h"
#include "platform/vcl/checkbox.h"
#include "platform/vcl/item_strings.h"
#include "platform/vcl/label.h"
#include "platform/vcl/panel.h"
#include "platform/vcl/image.h"
#include "platform/vcl/memo.h"
#include "platform/vcl/listbox.h"
#include "platform/vcl/combobox.h"
#include "platform/vcl/rich_edit.h"
#include "platform/vcl/clipboard.h"
#include "platform/vcl/printer.h"
#include "platform/vcl/common_dialogs.h"
#include "platform/vcl/web_browser.h"
#include "platform/vcl/date_time.h"
#include "platform/vcl/tab_control.h"
#include "platform/vcl/page_control.h"
#include "platform/vcl/up_down.h"
#include "platform/vcl/tab_set.h"
#include "platform/vcl/image_list.h"
#include "platform/vcl/tool_bar.h"
#include "platform/vcl/speed_button.h"
#include "platform/vcl/splitter.h"
#include "platform/vcl/paint_box.h"
#include "platform/vcl/static_text.h"
#include "platform/vcl/radio_group.h"
#include "platform/vcl/month_calendar.h"
#include "platform/vcl/date_time_picker.h"
#include "platform/vcl/scrollbar.h"
#include "platform/vcl/grid.h"
#include "platform/vcl/string_grid.h"
#include "platform/vcl/checklistbox.h"
#include "platform/vcl/treeview.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/actions.h"
