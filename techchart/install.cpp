/*
 * Connects the charts to the rest of the program by filling in registrations and global hooks,
 * through which other code reaches the chart form, tool box, text dialog and error box. It also
 * clears the remembered chart settings and line-file notice.
 */
#include "techchart/install.h"

#include "formula/language/indicator.h"
#include "formula/language/indicator_changed.h"
#include "formula/store/index_manager.h"
#include "marketdata/custom_messages.h"
#include "shell/entry/indicator_lookup.h"
#include "shell/page/view_attr.h"
#include "shell/view/registry.h"
#include "techchart/dialogs/line_text_editor.h"
#include "techchart/kline/form/tech_form.h"
#include "techchart/lines/line.h"
#include "techchart/tools/line_tool_box.h"

namespace {

// The chart kind of a stored indicator, for the shell's K-line defaults.
int StoredIndicatorKind(const char* name) {
  // The lock covers both the search and the read of flags, and only a plain number leaves it. An
  // unknown name gives -1.
  gIndexManager.Lock();
  const CZtIndex* index = gIndexManager.FindIndex(name);
  const int kind = index ? static_cast<int>(index->flags & kIndexKindMask) : -1;
  gIndexManager.Unlock();
  return kind;
}

void ShowCalcError(const char* message, UINT boxType) { MessageBoxA(gMainFrameWnd, message, "错误", boxType); }

}  // namespace

void InstallTechCharts() {
  RegisterViewKind(VIEW_KIND_KLINE, &TTechForm::Make);
  SetCalcErrorReporter(&ShowCalcError);
  // A lookup that is already installed stays in place, unlike the hooks below.
  if (!gIndicatorKindLookup) gIndicatorKindLookup = &StoredIndicatorKind;
  gLineToolBox = LineTools();
  gLineTextEditor = &EditLineText;
  ForgetChartSettings();
  ForgetLineFileNotice();
  SetIndicatorRenameFollower(&RenameLineRecords);
}
