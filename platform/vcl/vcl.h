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

#include "platform/vcl/core/ansistring.h"
#include "platform/vcl/core/exception.h"
#include "platform/vcl/core/strings.h"
#include "platform/vcl/core/inifile.h"
#include "platform/vcl/core/component.h"
#include "platform/vcl/graphics/graphics.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/jpeg.h"
#include "platform/vcl/graphics/picture.h"
#include "platform/vcl/controls/control.h"
#include "platform/vcl/controls/wincontrol.h"
#include "platform/vcl/forms/form.h"
#include "platform/vcl/core/application.h"
#include "platform/vcl/forms/screen.h"
#include "platform/vcl/core/timer.h"
#include "platform/vcl/controls/edit.h"
#include "platform/vcl/controls/button.h"
#include "platform/vcl/controls/checkbox.h"
#include "platform/vcl/lists/item_strings.h"
#include "platform/vcl/controls/label.h"
#include "platform/vcl/drawn/panel.h"
#include "platform/vcl/graphics/image.h"
#include "platform/vcl/text/memo.h"
#include "platform/vcl/lists/listbox.h"
#include "platform/vcl/lists/combobox.h"
#include "platform/vcl/text/rich_edit.h"
#include "platform/vcl/core/clipboard.h"
#include "platform/vcl/graphics/printer.h"
#include "platform/vcl/dialogs/common_dialogs.h"
#include "platform/vcl/web/web_browser.h"
#include "platform/vcl/core/date_time.h"
#include "platform/vcl/drawn/tab_control.h"
#include "platform/vcl/drawn/page_control.h"
#include "platform/vcl/drawn/up_down.h"
#include "platform/vcl/drawn/tab_set.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/vcl/drawn/tool_bar.h"
#include "platform/vcl/drawn/speed_button.h"
#include "platform/vcl/drawn/splitter.h"
#include "platform/vcl/controls/paint_box.h"
#include "platform/vcl/controls/static_text.h"
#include "platform/vcl/controls/radio_group.h"
#include "platform/vcl/drawn/month_calendar.h"
#include "platform/vcl/drawn/date_time_picker.h"
#include "platform/vcl/drawn/scrollbar.h"
#include "platform/vcl/lists/grid.h"
#include "platform/vcl/lists/string_grid.h"
#include "platform/vcl/lists/checklistbox.h"
#include "platform/vcl/lists/treeview.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/core/actions.h"
