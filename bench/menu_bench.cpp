#include <benchmark/benchmark.h>

#include <string>

#include "platform/testing/input/driver.h"
#include "platform/testing/input/menu_driver.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

constexpr int kItems = 200;

// A context menu of 200 items (every tenth a separator, every seventh
// checked) built from menu items and popped up; the menu is dismissed as
// soon as it is on the screen and painted.
void BM_PopupMenu200(benchmark::State& state) {
  drive::EnsureApplication();
  drive::ExpectNoMenu();
  TComponent owner(nullptr);
  for (auto _ : state) {
    auto* menu = new TPopupMenu(&owner);
    for (int i = 0; i < kItems; ++i) {
      auto* item = new TMenuItem(menu);
      item->SetCaption(i % 10 == 9 ? AnsiString("-") : AnsiString(("合约" + std::to_string(i) + "\tCtrl+F").c_str()));
      item->SetChecked(i % 7 == 0);
      item->Tag = i;
      menu->Items()->Add(item);
    }
    drive::AnswerNextMenu({});
    menu->Popup(10, 10);
    delete menu;
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_PopupMenu200)->Unit(benchmark::kMillisecond);

}  // namespace
