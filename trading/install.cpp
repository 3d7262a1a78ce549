#include "trading/install.h"

#include "shell/frame/service_standins.h"
#include "trading/alarm/alarm_engine.h"
#include "trading/windows/modify_alert.h"

void InstallTrading() {
  gMakeAlarm = [](TComponent*) -> TAlarm* {
    auto* engine = new TAlarmEngine(DefaultAlarmServices());
    engine->CreateOrderWindow();
    return engine;
  };
  gRunAddAlarm = [](TComponent* owner, STKPTR instrument) { RunAddAlarm(owner, instrument); };
}
