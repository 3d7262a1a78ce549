// The frame's decisions apart from its windows: subscription ordering, quick orders, pushed news
// lines, the status clock and letters, and the close question.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/frame/window/close_decision.h"
#include "shell/frame/bars/status_bar.h"
#include "shell/frame/bars/news_line.h"
#include "shell/frame/bars/quick_order.h"
#include "shell/frame/connection/subscription_keys.h"

namespace {

// Builds a list of market 0 keys in the given order. The caller owns the result. Keys go through
// AddKey, which drops repeats, so a repeated index would shorten the list.
KeyList* ListOf(std::initializer_list<int> indexes) {
  auto* list = new KeyList(kSubscriptionGrowBy);
  for (int i : indexes) AddKey(*list, STKMS{0, static_cast<WORD>(i)});
  return list;
}

// Copies the indexes out in list order, so that a whole order can be compared at once. The market
// is left out, which is enough for lists made by ListOf.
std::vector<int> Indexes(const KeyList& list) {
  std::vector<int> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetData()[i].index);
  return out;
}

TEST(SubscriptionKeysTest, NewKeysGoFirstAndAnUnchangedSetSendsNothing) {
  struct Case {
    std::initializer_list<int> now;
    std::initializer_list<int> previous;
    bool newKeysOnly;
    int newCount;
    std::vector<int> order;
  };
  // NewKeysFirst reorders the list in place and returns how many keys to send. For 1, 9, 2, 8
  // after 1, 2 the new keys 9 and 8 move to the front and the count is 2. The same set in another
  // order gives -1 and is left as it was, unless newKeysOnly is off: then the whole list counts.
  const Case cases[] = {
      {{1, 2, 3}, {3, 2, 1}, true, -1, {1, 2, 3}},
      {{1, 9, 2, 8}, {1, 2}, true, 2, {9, 8, 1, 2}},
      {{1, 2}, {1, 2}, false, 2, {1, 2}},
      {{1, 2}, {}, true, 2, {1, 2}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<KeyList> list(ListOf(c.now));
    std::unique_ptr<KeyList> previous(ListOf(c.previous));
    EXPECT_EQ(NewKeysFirst(*list, previous.get(), c.newKeysOnly), c.newCount);
    EXPECT_EQ(Indexes(*list), c.order);
  }
  // A null previous list is accepted and makes every key new, just as an empty one does.
  std::unique_ptr<KeyList> first(ListOf({4}));
  EXPECT_EQ(NewKeysFirst(*first, nullptr, true), 1);
}

TEST(SubscriptionKeysTest, KeysAreUniqueByMarketAndIndexAndCutAt256) {
  KeyList list(kSubscriptionGrowBy);
  AddKey(list, STKMS{0, 7});
  AddKey(list, STKMS{0, 7});
  AddKey(list, STKMS{1, 7});
  EXPECT_EQ(list.GetCount(), 2);
  // Add is called directly here, not AddKey, to push the list past its limit: 300 distinct keys of
  // market 2 on top of the two already in it.
  for (int i = 0; i < 300; ++i) list.Add(STKMS{2, static_cast<WORD>(i)});
  EXPECT_TRUE(IsFull(list));
  CutToLimit(list);
  EXPECT_EQ(list.GetCount(), kMaxKeysPerList);
  // The cut has to take keys from the end, so the first key added, index 7, is still in front.
  const WORD first = list.GetData()[0].index;  // packed: copied out
  EXPECT_EQ(first, 7);
}

TEST(QuickOrderTest, CellsPickSideKindAndPriceAndAZeroPricePlacesNothing) {
  STKREAL quote{};
  quote.bids[0].price = 1230;
  quote.asks[0].price = 1240;
  struct Case {
    WPARAM cell;
    DWORD divisor;
    bool placed;
    int side, kind;
    double price;
  };
  // Even cells take side 0 at the ask, odd cells side 1 at the bid, and each pair of cells shares
  // a kind: 0, then 2, then 1. The price is the quote over the divisor, so cell 3 gives 1230 / 10
  // = 123.0. Cell 6 lies past the last pair and a zero divisor gives no price, so neither places
  // an order.
  const Case cases[] = {
      {0, 10, true, 0, 0, 124.0}, {1, 10, true, 1, 0, 123.0}, {2, 10, true, 0, 2, 124.0},
      {3, 10, true, 1, 2, 123.0}, {4, 10, true, 0, 1, 124.0}, {5, 10, true, 1, 1, 123.0},
      {6, 10, false, 0, 0, 0.0},  {0, 0, false, 0, 0, 0.0},
  };
  for (const Case& c : cases) {
    QuickOrder order{};
    EXPECT_EQ(MakeQuickOrder(c.cell, 3, STKPTR(), quote, c.divisor, order), c.placed) << c.cell;
    // The fields of a refused order are not part of what is checked.
    if (!c.placed) continue;
    EXPECT_EQ(order.side, c.side);
    EXPECT_EQ(order.kind, c.kind);
    EXPECT_EQ(order.lots, 3);
    EXPECT_DOUBLE_EQ(order.price, c.price);
  }
  // Only the ask is zero now: cell 0 needs it and is refused, while cell 1 still finds the bid of
  // 1230.
  quote.asks[0].price = 0;
  QuickOrder order{};
  EXPECT_FALSE(MakeQuickOrder(0, 1, STKPTR(), quote, 10, order));
  EXPECT_TRUE(MakeQuickOrder(1, 1, STKPTR(), quote, 10, order));
}

// In 1405 << 20 | 260301 the time sits above bit 20 and the date below it, which reads as 3/01
// 14:05. Month and hour are padded with a blank, day and minute with a zero. The expected hours
// equal the packed ones, so the rows rely on a zone shift of zero.
TEST(NewsLineTest, TheDateTimeDecodesIntoMonthDayHourAndMinute) {
  struct LineCase {
    DWORD dateTime;
    const char* line;
  };
  // A date or time out of range cannot be read: blanks of its width, never digits of its masked bits.
  for (const LineCase& c : {LineCase{(931u << 20) | 261207u, "  12/07  9:31 标题"},
                            {(1405u << 20) | 260301u, "   3/01 14:05 标题"},
                            {(0u << 20) | 261130u, "  11/30  0:00 标题"},
                            {(2359u << 20) | 261231u, "  12/31 23:59 标题"},
                            {(2400u << 20) | 261207u, "  12/07       标题"},
                            {(960u << 20) | 261207u, "  12/07       标题"},
                            {(4095u << 20) | 261207u, "  12/07       标题"},
                            {(931u << 20) | 261307u, "         9:31 标题"},
                            {(931u << 20) | 261200u, "         9:31 标题"},
                            {(931u << 20) | 261232u, "         9:31 标题"},
                            {(2400u << 20) | 261299u, "              标题"}}) {
    NEWSITEM item{};
    item.typeAndRead = 5 << 1;
    item.dateTime = c.dateTime;
    item.id = 42;
    std::strcpy(item.title, "标题");
    char line[kNewsLineSize];
    FormatNewsLine(item, line);
    EXPECT_STREQ(line, c.line) << c.dateTime;
  }
  // A title that fills its field has no terminator of its own.
  NEWSITEM full{};
  full.dateTime = (931u << 20) | 261207u;
  std::memset(full.title, 'A', sizeof full.title);
  char line[kNewsLineSize];
  FormatNewsLine(full, line);
  // The exact count of letters would show a read running on past the field as well as a lost last
  // letter.
  EXPECT_EQ(std::string(line), "  12/07  9:31 " + std::string(kNewsTitleSize, 'A'));
}

TEST(StatusBarTextTest, ClockAndIndicatorLetters) {
  struct ClockCase {
    int minutes;
    const char* text;
  };
  // 480 minutes are added and the day wraps at 1440: 960 becomes 1440 and shows 00:00, and 1379
  // becomes 1859, less 1440 is 419, or 06:59.
  for (const ClockCase& c : {ClockCase{0, "08:00"}, {960, "00:00"}, {959, "23:59"}, {1379, "06:59"}}) {
    char text[6];
    FormatStatusClock(c.minutes, text);
    EXPECT_STREQ(text, c.text) << c.minutes;
  }
  IndicatorLetters letters;
  // The X is the sixth character and finds no place. Each place has three bytes, so the literal
  // must be compiled as GBK, two bytes a character and a terminator.
  SplitIndicatorLetters("期货A行情X", letters);
  EXPECT_STREQ(letters[0], "期");
  EXPECT_STREQ(letters[2], "A");
  EXPECT_STREQ(letters[4], "情");
  // The same array is used again on purpose: place 2 still holds the A of the call before and must
  // come back empty.
  SplitIndicatorLetters("AB", letters);
  EXPECT_STREQ(letters[1], "B");
  EXPECT_STREQ(letters[2], "");
  SplitIndicatorLetters("", letters);
  for (const char* letter : letters) EXPECT_STREQ(letter, "");
}

TEST(CloseDecisionTest, TheDefaultPageAsksToSaveAndAPageOfOneOwnAsksToExit) {
  struct Case {
    bool quitting;
    const char* page;
    CloseQuestion question;
  };
  // Quitting asks nothing, whatever the page. Otherwise an empty name counts as the default page,
  // and so does Default in any of these spellings, with or without folder and extension.
  const Case cases[] = {
      {true, "", CloseQuestion::kNone},
      {true, "C:\\mine.ppg", CloseQuestion::kNone},
      {false, "", CloseQuestion::kSaveDefault},
      {false, "Default", CloseQuestion::kSaveDefault},
      {false, "..\\CFG\\DEFAULT.PPG", CloseQuestion::kSaveDefault},
      {false, "..\\Cfg\\Default.ppg", CloseQuestion::kSaveDefault},
      {false, "ztpage3.ppg", CloseQuestion::kExit},
  };
  for (const Case& c : cases) EXPECT_EQ(QuestionOnClose(c.quitting, c.page), c.question) << c.page;
}

}  // namespace
