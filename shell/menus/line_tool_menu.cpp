/*
 * Names the drawing tools and builds their menu, where the tool code links a caption, an item's
 * tag and a button of the tool box.
 */
#include "shell/menus/line_tool_menu.h"

#include "shell/frame/main_frame.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/view_attr.h"

namespace {

// Ordered by tool code, with code 1 at index 0: kDeleteLineTool, 18, finds "删除画线" at index 17.
// Moving an entry would put a name on the wrong tool.
const char* const kToolNames[kLineToolCount] = {
    "两点直线", "两点线段", "平行线",   "正弦线",   "黄金分割线", "百分比线", "圆弧",     "矩形",
    "甘氏线",   "费波拉契周期", "周期线", "速阻线", "线形回归带", "回归通道", "文字",     "上箭头",
    "下箭头",   "删除画线", "全部删除", "右下箭头", "左下箭头",   "右上箭头", "左上箭头", "水平线",
    "垂直线",   "上45度",   "下45度",   "螺历",     "复杂百分比",
};

}  // namespace

const char* DrawingToolCaption(int code) { return code >= 1 && code <= kLineToolCount ? kToolNames[code - 1] : ""; }

void BuildLineToolMenu(TMFrame& frame, TMenuItem* parent) {
  if (!parent) return;
  for (int code = 1; code <= kLineToolCount; ++code) {
    auto* item = new TMenuItem(&frame);
    item->SetCaption(DrawingToolCaption(code));
    item->Tag = code;
    if (code == kSpiralCalendarTool)
      item->OnClick = [&frame, item](TObject*) { frame.Line28Click(item); };
    else
      item->OnClick = [&frame, item](TObject*) { frame.LineClick(item); };
    parent->Add(item);
  }
  // The checks are refreshed only as the menu opens. When a condition fails they stay as they were
  // last set.
  parent->OnClick = [&frame, parent](TObject*) {
    TMultiViewChild* active = frame.Page() ? frame.Page()->ActiveView() : nullptr;
    if (!active || active->Attr.kind != VIEW_KIND_KLINE || !gLineToolBox || !gLineToolBox->Made()) return;
    for (int i = 0; i < parent->Count(); ++i) {
      TMenuItem* item = parent->Items(i);
      item->SetChecked(gLineToolBox->ToolDown(item->Tag));
    }
  };
}
