// The chart's indicator manager keeps the keyboard while it is up: no hot key
// reaches the frame behind it, so none replaces the chart that owns the
// dialog (which freed the dialog under its own loop), and typing opens no
// keyboard wizard behind it.
#include <gtest/gtest.h>

#include "formula/dialogs/index_manager_dlg.h"
#include "shell/frame/tests/table_keys_over_dialog.h"
#include "techchart/kline/tests/tech_lines_fixture.h"

namespace {

using kxtest::TechLinesFixture;

class TechModalKeysTest : public TechLinesFixture {};

TEST_F(TechModalKeysTest, TheIndicatorManagerKeepsEveryHotKeyOfTheTable) {
  ASSERT_NE(OpenKLine(), nullptr);
  SetFocus(chart->Handle());
  ASSERT_TRUE(kxtest::drive::PumpUntilIdle());
  kxtest::TableKeysOverDialog keys(frame, [] { return kxtest::ShownForm<TIndexManagerDlg>(); });
  // Ctrl+F, the table's "指标管理", through the frame's filter to the chart.
  keys.Run([&] { kxtest::drive::KeyPress(chart->Handle(), 'F', kxtest::drive::kControl); });
  EXPECT_EQ(frame->Page()->ActiveView(), chart);
  // The keyboard is the chart's again.
  EXPECT_TRUE(GetFocus() == chart->Handle() || IsChild(chart->Handle(), GetFocus()));
}

}  // namespace
