// ViewTruth and MoveTruth over a table of statements: each rule once with a
// view that agrees with itself and once with one that does not.
#include "shell/view/tests/view_truth.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kxtest::MoveTruth;
using kxtest::ViewTruth;

// No market is set up in this file, so the expected texts match the words around an instrument,
// not its code.
const STKPTR kOne(0, 0, 1);
const STKPTR kTwo(0, 0, 2);
constexpr PACKTIME kToday = MakePackTime(2024, 3, 15);
constexpr PACKTIME kYesterday = MakePackTime(2024, 3, 14);

// A loaded K-line of kOne's day bars, its keys' cross-hair on bar 5 of 10.
ViewStatement Chart() {
  // Rules that compare two optional values are skipped unless both are set. The day, days, side
  // view, tab and row source stay unset here, so a table row switches on just the rule it is
  // about.
  ViewStatement s;
  s.kind = 0x1002;
  s.loaded = true;
  s.title = s.panel = s.actsOn = s.dataInstrument = kOne;
  s.period = s.dataPeriod = StatePeriod(7, 1);
  // Shown, at slot 5, with first and last slot both inclusive: 9 is the last valid position and 10
  // is already outside.
  s.cursor = {true, 5, 0, 9, "bar slot"};
  return s;
}

// `wrong` is searched for within the answer, so a row may cause further disagreements without
// failing: changing the data's instrument contradicts the title and the quote panel alike. A null
// `wrong` is stricter and demands an empty answer.
struct Row {
  const char* name;
  std::function<void(ViewStatement&)> change;  // from Chart()
  bool atRest;
  const char* wrong;  // a part of the answer; null: it agrees
};

const std::vector<Row>& Table() {
  static const std::vector<Row> rows = {
      {"a chart that agrees", [](ViewStatement&) {}, true, nullptr},
      {"nothing is checked before the first load",
       [](ViewStatement& s) {
         // The instruments disagree as well, so the row passes only if the missing load ends the
         // check early.
         s.loaded = false;
         s.dataInstrument = kTwo;
       },
       true, nullptr},
      {"a title that did not follow its bars", [](ViewStatement& s) { s.dataInstrument = kTwo; }, true,
       "the title names"},
      {"a quote panel of another instrument than the bars",
       [](ViewStatement& s) { s.panel = kTwo; }, true, "the quote panel names"},
      {"a title drawn before the instrument changed", [](ViewStatement& s) { s.actsOn = kTwo; }, true,
       "what its commands act on"},
      {"a paging key held: the bars follow at its release",
       [](ViewStatement& s) {
         // The title and the bars still name kOne. Both the move and the held key suspend the
         // instrument rules, and the held key also keeps the move itself from being reported.
         s.moving = true;
         s.panel = s.actsOn = kTwo;
       },
       false, nullptr},
      {"a key held: the cursor's new data follows at its release",
       [](ViewStatement& s) {
         // No move is stated here, so the held key alone must suspend the cursor rule; at rest,
         // slot 5 over an empty extent would be reported.
         s.cursor.shown = true;
         s.cursor.at = 5;
         s.cursor.first = 0;
         s.cursor.last = -1;
       },
       false, nullptr},
      {"the paging let go elsewhere: the move outlives its key",
       [](ViewStatement& s) {
         // The same statement as in the held paging case, now at rest. Only the unfinished move is
         // reported, since the instrument rules stay suspended while `moving` is set.
         s.moving = true;
         s.panel = s.actsOn = kTwo;
       },
       true, "a move is still under way"},
      {"a period named that the bars are not of", [](ViewStatement& s) { s.dataPeriod = StatePeriod(8, 1); }, true,
       "the title names kind 7"},
      {"the cursor on the last bar", [](ViewStatement& s) { s.cursor.at = 9; }, true, nullptr},
      {"the cursor past the last bar", [](ViewStatement& s) { s.cursor.at = 10; }, true, "outside its data"},
      {"a cursor left over no data at all",
       [](ViewStatement& s) {
         // A last slot below the first means no data, so even slot 0 is outside and the answer
         // says (none) instead of a range.
         s.cursor.at = 0;
         s.cursor.last = -1;
       },
       true, "outside its data (none)"},
      {"a hidden cursor is not checked",
       [](ViewStatement& s) {
         s.cursor.shown = false;
         s.cursor.at = 40;
       },
       true, nullptr},
      {"a day named that the minutes are not of",
       [](ViewStatement& s) {
         s.day = kYesterday;
         s.dataDay = kToday;
       },
       true, "it names the day 2024-03-14"},
      {"a day named with its time bits",
       [](ViewStatement& s) {
         // The extra bits make the two values unequal as numbers, so the row passes only if the
         // days are compared by date.
         s.day = kToday | 0x123;
         s.dataDay = kToday;
       },
       true, nullptr},
      {"more days named than held",
       [](ViewStatement& s) {
         s.days = 3;
         s.dataDays = 2;
       },
       true, "it names 3 days"},
      {"a side view of today over a past day",
       [](ViewStatement& s) {
         // The data's day is left unset, so the side view's day is the only one checked against
         // the named day. A side value of 0 would switch the rule off.
         s.side = 2;
         s.day = kYesterday;
         s.sideDay = kToday;
       },
       true, "its side view shows 2024-03-15"},
      {"a side view whose caption names another instrument than its data",
       [](ViewStatement& s) {
         // With a nonzero side the title also serves as the side view's caption, so kOne is
         // compared with kTwo here.
         s.side = 1;
         s.sideInstrument = kTwo;
       },
       true, "the side view's caption"},
      {"a tab chosen that the rows did not come from",
       [](ViewStatement& s) {
         s.tab = 3;
         s.dataTab = 4;
       },
       true, "its controls show 3 chosen"},
      {"the selected row is what the K button opens",
       [](ViewStatement& s) { s.selected = kOne; }, true, nullptr},
      {"the selected row is not what the K button opens",
       [](ViewStatement& s) { s.selected = kTwo; }, true, "the row shown selected"},
      {"rows up to date", [](ViewStatement& s) { s.filledFrom = s.sourceNewest = std::string("129"); }, true, nullptr},
      {"rows behind their source's newest arrival",
       [](ViewStatement& s) {
         // The two marks are compared for being different, not for which is newer. This rule does
         // not wait for the view to settle, so it also applies while a key is held.
         s.filledFrom = std::string("129");
         s.sourceNewest = std::string("132");
       },
       true, "its rows were filled from [129], its source holds [132]"},
  };
  return rows;
}

TEST(ViewTruthTest, EachRuleAgreesAndDisagrees) {
  for (const Row& row : Table()) {
    // Each row starts from a fresh chart, so no change carries over into the next row.
    ViewStatement s = Chart();
    row.change(s);
    const std::string answer = ViewTruth(s, row.atRest);
    if (!row.wrong)
      EXPECT_EQ(answer, "") << row.name;
    else
      EXPECT_NE(answer.find(row.wrong), std::string::npos) << row.name << ": " << answer;
  }
}

// Two unrelated rules are broken at once, and both texts must be in the one answer: the check must
// not stop at the first disagreement.
TEST(ViewTruthTest, EveryDisagreementIsTold) {
  ViewStatement s = Chart();
  s.dataInstrument = kTwo;
  s.cursor.at = 12;
  const std::string answer = ViewTruth(s, true);
  EXPECT_NE(answer.find("the title names"), std::string::npos) << answer;
  EXPECT_NE(answer.find("outside its data"), std::string::npos) << answer;
}

TEST(ViewTruthTest, AKeyThatCouldMoveMoves) {
  ViewStatement before = Chart();
  before.position = {1, 5, -1, 16};
  before.canMove[kMoveLeft] = true;
  // The copy has the same position as `before`, which is how a key that moved nothing looks.
  ViewStatement after = before;
  EXPECT_NE(MoveTruth(before, after, kMoveLeft).find("Left could move the bar slot"), std::string::npos);
  // A changed position is enough while no fixed step is stated, even though the cursor still reads
  // 5 on both sides.
  after.position[1] = 4;
  EXPECT_EQ(MoveTruth(before, after, kMoveLeft), "");
  // A key the statement said could not move is not held to it.
  EXPECT_EQ(MoveTruth(before, before, kMoveRight), "");
  // A key that moves the cursor one slot moved it two (a pointer's move
  // after the keys' took the slot from the pixel).
  before.cursorStep[kMoveLeft] = -1;
  // From 5 to 3 is a step of -2 against the stated -1. The positions already differ, so the answer
  // comes from the step rule and not from the one for a key that moved nothing.
  after.cursor.at = 3;
  EXPECT_NE(MoveTruth(before, after, kMoveLeft).find("from 5 to 3, not by -1"), std::string::npos);
  after.cursor.at = 4;
  EXPECT_EQ(MoveTruth(before, after, kMoveLeft), "");
}

}  // namespace
