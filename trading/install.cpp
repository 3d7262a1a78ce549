#include "trading/install.h"

#include <new>

#include "shell/frame/bars/quick_order.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/window/service_standins.h"
#include "trading/alarm/alarm_engine.h"
#include "trading/orders/order_driver.h"
#include "trading/orders/place_order.h"
#include "trading/windows/deal_form.h"
#include "trading/windows/edit_consign_dlg.h"
#include "trading/windows/modify_alert.h"
#include "trading/windows/quick_deal_bar.h"

namespace {

// The main frame's driver: its route is chosen once for the frame and read
// afresh for a frame made later (window handles are never reused), whose
// installation may name another client. Not destroyed with its frame, so the
// client's library stays loaded until the program ends or a new frame comes.
OrderDriver& Driver() {
  static OrderDriver* driver = nullptr;
  static HWND driverFrame = nullptr;
  const HWND frame = gMainFrame ? gMainFrame->Handle() : nullptr;
  if (!driver || frame != driverFrame) {
    delete driver;
    driver = new OrderDriver(DefaultOrderDriverServices());
    driverFrame = frame;
  }
  return *driver;
}

void PlaceQuickOrder(const QuickOrder& order) {
  Driver().PlaceOrder(order.instrument, order.side, order.kind, order.lots, order.price, true);
}

std::unique_ptr<QuickDealBar> MakeQuickDeal(HWND panel, UINT message) {
  constexpr int kPictureWidth = 38;
  constexpr int kPictureHeight = 13;
  auto bar = std::make_unique<EQuickDeal>(message, nullptr, kPictureWidth, kPictureHeight);
  RECT r{};
  GetClientRect(panel, &r);
  if (!bar->Create(0, WS_CHILD | WS_VISIBLE, 0, 0, r.right, r.bottom, panel)) return nullptr;
  bar->OnSize(r.bottom);
  return bar;
}

}  // namespace

void InstallTrading() {
  gMakeAlarm = [](TComponent*) -> TAlarm* {
    const AlarmServices services = DefaultAlarmServices();
    TAlarmEngine* engine = nullptr;
    try {
      engine = new TAlarmEngine(services);
    } catch (const std::bad_alloc&) {
      // Without the engine the stand-in keeps the frame going, with no alarms.
      services.warn(kAlarmOutOfMemory);
      return new TAlarm;
    }
    engine->CreateOrderWindow();
    return engine;
  };
  gRunAddAlarm = [](TComponent* owner, STKPTR instrument) { RunAddAlarm(owner, instrument); };
  gPlaceOrder = [](const OrderRequest& r) {
    return Driver().PlaceOrder(r.instrument, r.side, r.openClose, r.lots, r.price, r.confirm);
  };
  gPlaceQuickOrder = PlaceQuickOrder;
  gRunEditConsignDlg = RunEditConsignDlg;
  gMakeQuickDeal = MakeQuickDeal;
  gRunSmartDeal = RunSmartDeal;
}
