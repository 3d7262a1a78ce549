/*
 * Works out target rows from the positions passed in and keeps no state of its own. Stepping and
 * paging use grid rows, where data starts at 1, while the commodity jump uses data rows, which
 * start at 0, so a caller must convert between them. The jump scans for the nearest row with
 * another code prefix, widens that hit to its whole group, then compares weights taken from the
 * market quotes. A group is a run of adjacent rows, so a commodity is seen whole only when the
 * rows are ordered by code.
 */
#include "views/quotelist/row_paging.h"

#include <algorithm>
#include <cstring>

#include "marketdata/instruments/markets.h"
#include "views/quotelist/hidden_codes.h"

namespace {

constexpr int kPrefixBytes = 4;
constexpr int kMonthByte = 4;

// Two rows without a code count as the same group, and one with a code never matches one without.
// Codes shorter than 4 bytes match only when they are equal.
bool SamePrefix(const STKITEM& a, const STKITEM& b) {
  const char* x = RowCode(a);
  const char* y = RowCode(b);
  if (!x || !y) return x == y;
  return std::strncmp(x, y, kPrefixBytes) == 0;
}

// -1 for a code never preferred.
double Weight(const STKITEM& row) {
  const char* code = RowCode(row);
  // The length test guards the read of the fifth byte. A weight of -1 loses even to a row without
  // market data, which weighs 0, yet such a row is still chosen when its whole group weighs -1.
  if (code && std::strlen(code) > kMonthByte && code[kMonthByte] == '2') return -1;
  const TMarketData* market = MarketAt(row.market);
  if (!market || !market->quotes || row.index >= market->capacity) return 0;
  const STKREAL& q = market->quotes[row.index];
  return static_cast<double>(q.volume) + q.amount;
}

}  // namespace

// Any overshoot lands on the end row and no remainder is carried over. With 11 grid rows, 10 + 1
// gives 1 and 1 - 1 gives 10.
int StepRow(int current, int delta, int gridRows) {
  const int next = current + delta;
  if (next >= gridRows) return 1;
  if (next < 1) return gridRows - 1;
  return next;
}

PageView PageRows(PageView from, int visible, int gridRows, bool down) {
  // The highest top that still fills the page. With 35 grid rows and 10 visible it is 25, so
  // paging down from 21 stops at 25 instead of 31, and the next page down wraps to 1.
  const int lastTop = std::max(1, gridRows - visible);
  PageView to = from;
  if (down)
    to.top = from.top + visible < gridRows ? std::min(from.top + visible, lastTop) : 1;
  else
    to.top = from.top > 1 ? std::max(from.top - visible, 1) : lastTop;
  // A current row above the top counts as being on the top row, and the result is held to the last
  // data row.
  to.current = std::min(to.top + std::max(0, from.current - from.top), gridRows - 1);
  return to;
}

CommodityJump JumpCommodity(const STKITEM* rows, int count, int current, bool down) {
  CommodityJump jump{current, current, current};
  if (count <= 0 || current < 0 || current >= count) return jump;
  const STKITEM& here = rows[current];
  if (down) {
    // Row 0 stands when no later row has another prefix, which is the wrap to the first group.
    // Going up, the last row plays the same part.
    int start = 0;
    for (int i = current + 1; i < count; ++i)
      if (!SamePrefix(rows[i], here)) {
        start = i;
        break;
      }
    int end = start;
    while (end + 1 < count && SamePrefix(rows[end + 1], rows[start])) ++end;
    jump = {start, start, end};
    // Only a strictly greater weight moves the target, so a tie keeps the row met first: the
    // lowest index here, and the highest in the upward scan below, which starts from the group's
    // end.
    double best = Weight(rows[start]);
    for (int i = start + 1; i <= end; ++i)
      if (const double w = Weight(rows[i]); w > best) best = w, jump.target = i;
    return jump;
  }
  int end = count - 1;
  for (int i = current - 1; i >= 0; --i)
    if (!SamePrefix(rows[i], here)) {
      end = i;
      break;
    }
  int start = end;
  while (start - 1 >= 0 && SamePrefix(rows[start - 1], rows[end])) --start;
  jump = {end, start, end};
  double best = Weight(rows[end]);
  for (int i = end - 1; i >= start; --i)
    if (const double w = Weight(rows[i]); w > best) best = w, jump.target = i;
  return jump;
}
