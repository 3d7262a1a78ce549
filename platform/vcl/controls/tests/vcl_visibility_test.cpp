// A hidden control shows nothing and takes no clicks, whichever came first:
// its window, its parent's window, hiding it or showing the form; shown again
// it is back.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/testing/input/driver.h"
#include "platform/testing/pictures/window_shot.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

constexpr int kPumpMs = 2000;
constexpr TColor kFormColor = static_cast<TColor>(RGB(0, 128, 0));
constexpr TColor kControlColor = static_cast<TColor>(RGB(255, 0, 0));
constexpr int kLeft = 40, kTop = 30, kWidth = 120, kHeight = 24;

// A check box that draws its whole face itself.
class OwnerDrawnCheckBox : public TCheckBox {
 public:
  explicit OwnerDrawnCheckBox(TComponent* owner) : TCheckBox(owner) { SetFaceHook(fhInstead); }

 protected:
  void PaintFace(HDC dc) override {
    HBRUSH brush = CreateSolidBrush(ColorToRGB(kControlColor));
    RECT r{0, 0, ClientWidth(), ClientHeight()};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
};

struct Kind {
  const char* name;
  std::function<TWinControl*(TComponent*)> make;
};

const Kind kKinds[] = {
    {"Edit", [](TComponent* o) -> TWinControl* { return new TEdit(o); }},
    {"CheckBox", [](TComponent* o) -> TWinControl* { return new TCheckBox(o); }},
    {"OwnerDrawnCheckBox", [](TComponent* o) -> TWinControl* { return new OwnerDrawnCheckBox(o); }},
    {"CustomControl", [](TComponent* o) -> TWinControl* { return new TCustomControl(o); }},
};

// When the control is hidden relative to the windows around it being made.
enum class Order {
  kBeforeParented,       // hidden, then put on a form that has no window yet
  kBeforeFormWindow,     // on the form, hidden, then the form is made and shown
  kOnHiddenFormWindow,   // the form's window exists but is not shown yet
  kOnPanelMadeLater,     // on a panel that joins the form only after the form is shown
  kAfterShown,           // hidden on the shown form
  kParentedToShownForm,  // hidden, then put on the shown form
};

struct OrderCase {
  const char* name;
  Order order;
};

const OrderCase kOrders[] = {
    {"BeforeParented", Order::kBeforeParented},         {"BeforeFormWindow", Order::kBeforeFormWindow},
    {"OnHiddenFormWindow", Order::kOnHiddenFormWindow}, {"OnPanelMadeLater", Order::kOnPanelMadeLater},
    {"AfterShown", Order::kAfterShown},                 {"ParentedToShownForm", Order::kParentedToShownForm},
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }
void PrintTo(const OrderCase& order, std::ostream* out) { *out << order.name; }

class HiddenControl : public ::testing::TestWithParam<std::tuple<Kind, OrderCase>> {
 protected:
  HiddenControl() : form(nullptr) {
    form.SetBorderStyle(bsNone);
    form.SetBounds(100, 100, 240, 120);
    form.SetColor(kFormColor);
    // Clicks on what lies behind the control (the form, or a panel over it at 0,0).
    form.OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
      formClicks.push_back(std::to_string(x) + "," + std::to_string(y));
    };
  }

  // Builds the form with the control hidden in the order under test and shows it.
  void ShowWithHiddenControl() {
    Order order = std::get<1>(GetParam()).order;
    control = std::get<0>(GetParam()).make(&form);
    control->SetColor(kControlColor);
    control->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++controlClicks; };
    TWinControl* parent = &form;
    if (order == Order::kOnPanelMadeLater) {
      auto* panel = new TPanel(&form);
      panel->SetBevelOuter(bvNone);
      panel->SetParentColor(true);
      panel->SetBounds(0, 0, 240, 120);
      panel->OnMouseDown = form.OnMouseDown;  // it covers the form
      parent = panel;
    }
    switch (order) {
      case Order::kBeforeParented:
        control->SetVisible(false);
        Place(parent);
        form.Show();
        break;
      case Order::kBeforeFormWindow:
        Place(parent);
        control->SetVisible(false);
        form.Show();
        break;
      case Order::kOnHiddenFormWindow:
        Place(parent);
        ASSERT_NE(form.Handle(), nullptr);
        control->SetVisible(false);
        form.Show();
        break;
      case Order::kOnPanelMadeLater:
        Place(parent);
        control->SetVisible(false);
        form.Show();
        ASSERT_TRUE(drive::PumpUntilIdle());
        parent->SetParent(&form);
        break;
      case Order::kAfterShown:
        Place(parent);
        form.Show();
        ASSERT_TRUE(drive::PumpUntilIdle());
        control->SetVisible(false);
        break;
      case Order::kParentedToShownForm:
        form.Show();
        ASSERT_TRUE(drive::PumpUntilIdle());
        control->SetVisible(false);
        Place(parent);
        break;
    }
    ASSERT_TRUE(drive::PumpUntil([&] { return IsWindowVisible(form.Handle()); }, kPumpMs));
    ASSERT_TRUE(drive::PumpUntilPainted(form.Handle()));
  }

  void Place(TWinControl* parent) {
    control->SetParent(parent);
    control->SetBounds(kLeft, kTop, kWidth, kHeight);
  }

  // What the user sees at the middle of the control's place, child widgets included.
  COLORREF ShownAtControl() {
    return drive::GrabWindowShot(form.Handle()).Pixel(kLeft + kWidth - 10, kTop + kHeight / 2);
  }

  void ClickAtControl() {
    drive::Click(form.Handle(), kLeft + kWidth - 10, kTop + kHeight / 2);
    EXPECT_TRUE(drive::PumpUntil([&] { return !formClicks.empty() || controlClicks > 0; }, kPumpMs));
  }

  TForm form;
  TWinControl* control = nullptr;
  std::vector<std::string> formClicks;
  int controlClicks = 0;
};

TEST_P(HiddenControl, ShowsNothingAndLetsClicksThroughUntilShownAgain) {
  ShowWithHiddenControl();
  if (HasFatalFailure()) return;
  EXPECT_FALSE(IsWindowVisible(control->Handle()));
  EXPECT_EQ(ShownAtControl(), ColorToRGB(kFormColor));
  ClickAtControl();
  EXPECT_EQ(formClicks, (std::vector<std::string>{std::to_string(kLeft + kWidth - 10) + "," +
                                                  std::to_string(kTop + kHeight / 2)}));
  EXPECT_EQ(controlClicks, 0);

  formClicks.clear();
  control->SetVisible(true);
  EXPECT_TRUE(drive::PumpUntilPainted(form.Handle()));
  EXPECT_TRUE(IsWindowVisible(control->Handle()));
  EXPECT_EQ(ShownAtControl(), ColorToRGB(kControlColor));
  ClickAtControl();
  EXPECT_EQ(controlClicks, 1);
  EXPECT_TRUE(formClicks.empty());

  // Hidden once more on the shown form, it is gone again.
  formClicks.clear();
  controlClicks = 0;
  control->SetVisible(false);
  EXPECT_TRUE(drive::PumpUntilPainted(form.Handle()));
  EXPECT_EQ(ShownAtControl(), ColorToRGB(kFormColor));
  ClickAtControl();
  EXPECT_EQ(formClicks.size(), 1u);
  EXPECT_EQ(controlClicks, 0);
}

INSTANTIATE_TEST_SUITE_P(KindsAndOrders, HiddenControl, ::testing::Combine(::testing::ValuesIn(kKinds),
                                                                           ::testing::ValuesIn(kOrders)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
