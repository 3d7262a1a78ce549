// The tool catalogue: names, anchor counts and the factory.
#include <new>

#include "techchart/lines/line_tools.h"

namespace {

// Tooltip names, 16 bytes each, of codes 1-27.
const char kToolNames[27][16] = {
    "两点直线", "两点线段", "平行线", "正弦线", "黄金分割线", "百分比线", "圆弧", "股票箱", "甘氏线",
    "费波拉契周期线", "周期线", "速阻线", "线性回归带", "线性回归通道", "文字", "上箭头", "下箭头", "",
    "", "右下箭头", "左下箭头", "右上箭头", "左上箭头", "横线", "竖线", "上45度", "下45度",
};

// Palette hints and menu captions of codes 1-29.
const char* const kToolCaptions[29] = {
    "两点直线", "两点线段", "平行线", "正弦线", "黄金分割线", "百分比线", "圆弧", "矩形",
    "甘氏线", "费波拉契周期", "周期线", "速阻线", "线形回归带", "回归通道", "文字", "上箭头",
    "下箭头", "删除画线", "全部删除", "右下箭头", "左下箭头", "右上箭头", "左上箭头", "水平线",
    "垂直线", "上45度", "下45度", "螺历", "复杂百分比",
};

// Allocates without throwing, so CreateLineTool answers nullptr both for a code that makes no
// figure and for a failed allocation; callers must test the result before binding it.
template <class T>
TLine* Make() {
  return new (std::nothrow) T;
}

}  // namespace

// While this is null, TLine::Click returns false on placing a text and the figure stays in state
// 0, because Finish is not reached.
LineTextEditor gLineTextEditor = nullptr;

TLine* CreateLineTool(int code) {
  switch (code) {
    case 1: return Make<DrawDDLINE>();
    case 2: return Make<DrawDOT_DOT>();
    case 3: return Make<DrawPLINE>();
    case 4: return Make<DrawSINLINE>();
    case 5: return Make<DrawGOLDLINE>();
    case 6: return Make<DrawPERLINE>();
    case 7: return Make<DrawARCLINE>();
    case 8: return Make<DrawRECTANGLE>();
    case 9: return Make<DrawGUNSLINE>();
    case 10: return Make<DrawFABCYCLELINE>();
    case 11: return Make<DrawCYCLELINE>();
    case 12: return Make<DrawSRLINE>();
    case 13: return Make<DrawLRZONE>();
    case 14: return Make<DrawLRCHANNEL>();
    case 15: return Make<DrawTEXT>();
    case 16: return Make<DrawUPARROW>();
    case 17: return Make<DrawDOWNARROW>();
    case 20: return Make<DrawTopLeftArrow>();
    case 21: return Make<DrawTopRightArrow>();
    case 22: return Make<DrawBottomLeftArrow>();
    case 23: return Make<DrawBottomRightArrow>();
    case 24: return Make<HorizontalLine>();
    case 25: return Make<VerticalLine>();
    case 26: return Make<AngularBisectorUp>();
    case 27: return Make<AngularBisectorDown>();
    case 29: return Make<DrawCOMPLEXPERLINE>();
    default: return nullptr;
  }
}

// Code 1 reads entry 0. Code 29 makes a figure and has a caption, yet its name here is nullptr, so
// a null name does not mean that the code is unusable.
const char* LineToolName(int code) { return code >= 1 && code <= 27 ? kToolNames[code - 1] : nullptr; }

const char* LineToolCaption(int code) { return code >= 1 && code <= 29 ? kToolCaptions[code - 1] : nullptr; }

int LineToolAnchors(int code) {
  // The commands must be sorted out first: 18 and 19 lie inside the range 15 to 27 below and would
  // otherwise answer 1, while 28 would answer 2.
  if (code < 1 || code > 29 || code == kToolDeleteLine || code == kToolDeleteAll || code == kToolProjection) return 0;
  // One click places code 10 and codes 15 to 27, two clicks the rest: 16 gives 1, 3 gives 2. Click
  // compares its count of placed anchors with a figure's anchorCount to know when to finish.
  return code == 10 || (code >= 15 && code <= 27) ? 1 : 2;
}
