// Quote cycling: while it is on, the heartbeat pages the quote lists on every
// PageTime seconds. PageTime is program-wide (..\CFG\SETTING.INI), so only
// 0 (off) to kMaxPageTime seconds are ever taken from the user.
#pragma once

#include "platform/vcl/vcl.h"

constexpr int kMaxPageTime = 3600;
constexpr int kPageTimeChars = 10;
constexpr char kPageTimeRangeText[] = "请输入0到3600之间的秒数。  ";

// The edit's text as PageTime: blank keeps `current`; decimal digits with
// surrounding blanks allowed. False, `pageTime` untouched, for anything
// outside 0..kMaxPageTime.
bool ReadPageTime(const char* text, int current, int& pageTime);

struct QuoteCycling {
  bool on = false;
  int pageTime = 15;
};

// "循环报价时间设定": "开始循环" takes the edit (PageTime written, cycling on
// unless it is 0); "停止循环" or closing turns cycling off. Text that is no
// valid PageTime is refused with a message and nothing changes.
QuoteCycling RunQuoteCyclingDialog(TComponent* owner, const QuoteCycling& state);
