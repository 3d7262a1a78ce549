/*
 * Builds the menu captions and toolbar hints that show a command's current hot key.
 * FormatHotkeyCaptions goes through a fixed table of rows, gets each key's display text from the
 * global hot-key table, puts it into the row's format and passes the result to the sink. Calling
 * it again after that table changes produces fresh texts, since nothing is cached.
 */
#include "shell/commands/hotkey_captions.h"

#include <cstdio>
#include <cstring>

#include "marketdata/hotkey_table.h"

namespace {

// `format` must contain exactly one %s, which receives the key text. A code may appear in several
// rows, for instance as a menu caption and as a hint.
struct CaptionRow {
  int code;
  const char* format;
  const char* component;
  bool hint;
};

constexpr CaptionRow kRows[] = {
    {59, "全屏显示      %s", "MenuItem95", false}, {59, "全屏显示      %s", "N4", false},
    {76, "退出系统      %s", "MenuItem109", false}, {60, "关闭窗口      %s", "N57", false},
    {67, "商品叠加      %s", "N65", false},         {68, "套利分析      %s", "A1", false},
    {73, "启用          %s", "CtrlR1", false},      {10, "日线      %s", "MenuItem119", false},
    {11, "周线      %s", "MenuItem120", false},     {12, "月线      %s", "MenuItem121", false},
    {13, "季线      %s", "N23", false},             {15, "任意天    %s", "N27", false},
    {2, "1分钟     %s", "N28", false},              {3, "3分钟     %s", "N31", false},
    {4, "5分钟     %s", "MenuItem122", false},      {5, "15分钟    %s", "MenuItem123", false},
    {6, "30分钟    %s", "MenuItem124", false},      {7, "60分钟    %s", "MenuItem125", false},
    {8, "120分钟   %s", "N1201", false},            {9, "240分钟   %s", "N241", false},
    {14, "任意分    %s", "N29", false},             {70, "前复权      %s", "N42", false},
    {71, "后复权      %s", "N43", false},           {69, "画线工具      %s", "MenuItem128", false},
    {69, "画线工具 %s", "LineBtn", true},           {72, "指标管理      %s", "N81", false},
    {44, "即时新闻      %s", "N26", false},         {44, "新闻 %s", "ToolButton5", true},
    {46, "背景资料      %s", "F101", false},        {46, "背景资料 %s", "ToolButton14", true},
    {49, "信息地雷      %s", "N161", false},        {50, "上证信息      %s", "N44", false},
    {51, "深证信息      %s", "N45", false},         {58, "循环报价      %s", "N55", false},
    {62, "数据刷新      %s", "N22", false},         {62, "数据刷新 %s", "ToolButton9", true},
    {61, "页面循环 %s", "ToolButton23", true},      {66, "信息窗口 %s", "ToolButton22", true},
    {48, "交易 %s", "ToolButton17", true},          {81, "预警设置    %s", "S1", false},
    {81, "预警设置 %s", "ToolButton19", true},
};

constexpr char kEnterSuffix[] = "+ENTER";

}  // namespace

void GetHotkeyDisplayText(const HOTKEYREC& entry, char* out, int size) {
  if (size <= 0) return;
  char full[kHotKeyFullTextSize];
  GetHotkeyText(entry, full, sizeof full);
  // Source and target overlap, hence memmove; the extra 1 carries the terminator along. In
  // "16+ENTER" nothing follows the suffix, so only the terminator moves, to index 2.
  if (char* enter = strstr(full, kEnterSuffix)) memmove(enter, enter + strlen(kEnterSuffix), strlen(enter + strlen(kEnterSuffix)) + 1);
  // The suffix is removed in the full-size buffer first, so a small `out` cannot cut it in half;
  // the copy is truncated to fit and terminated.
  snprintf(out, static_cast<size_t>(size), "%s", full);
}

void FormatHotkeyCaptions(const CaptionSink& sink) {
  for (const CaptionRow& row : kRows) {
    char key[kHotKeyFullTextSize];
    // Codes start at 1 and the table at 0: code 59 reads entry 58.
    GetHotkeyDisplayText(gHotKeyTable[row.code - 1], key, sizeof key);
    char text[64];
    snprintf(text, sizeof text, row.format, key);
    // `text` is a local buffer, so a sink that needs it later must copy it.
    sink(row.component, row.hint, text);
  }
}
