#include "techchart/install.h"

#include "formula/language/indicator.h"
#include "marketdata/custom_messages.h"
#include "shell/page/view_attr.h"
#include "shell/view/registry.h"
#include "techchart/kline/tech_form.h"

namespace {

void ShowCalcError(const char* message) { MessageBoxA(gMainFrameWnd, message, "错误", MB_ICONERROR | MB_TOPMOST); }

}  // namespace

void InstallTechCharts() {
  RegisterViewKind(VIEW_KIND_KLINE, &TTechForm::Make);
  SetCalcErrorReporter(&ShowCalcError);
}
