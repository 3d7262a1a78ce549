// The view options dialog on the defaults of new views: what it lists, which
// indicator texts it accepts, that a refusal writes nothing and that OK
// without changes writes back what it read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "shell/frame/window/messages.h"
#include "shell/entry/indicator_lookup.h"
#include "shell/dialogs/quote_option_dlg.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/pictures/window_shot.h"
#include "shell/dialogs/tests/shell_dialog_fixture.h"

namespace {

using namespace shelltest;

constexpr char kDefUi[] = "..\\cfg\\user\\defui.ini";
constexpr char kSetting[] = "..\\cfg\\user\\SETTING.INI";
constexpr char kNotice[] =
    "修改仅对新创建的窗口有效。要修改已有窗口的属性，请在相应窗口中点击鼠标右键并选择“属性”。  ";

// The store: K and a 15-character name main, MA an overlay, VOL and MACD sub.
int FakeKind(const char* name) {
  static const std::map<std::string, int> kinds = {{"K", kChartKindMain},        {"ABCDEFGHIJKLMNO", kChartKindMain},
                                                   {"MA", kChartKindOverlay},    {"VOL", kChartKindSub},
                                                   {"MACD", kChartKindSub}};
  for (const auto& [known, kind] : kinds)
    if (_stricmp(known.c_str(), name) == 0) return kind;
  return -1;
}

class QuoteOptionTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DialogTest::SetUp());
    gIndicatorKindLookup = FakeKind;
  }
  void TearDown() override {
    gIndicatorKindLookup = nullptr;
    DialogTest::TearDown();
  }
  static std::string Ui(const char* key) { return logintest::Ini("UI", key, kDefUi); }
  static std::string Parameter(const char* key) { return logintest::Ini("Parameter", key, kSetting); }

  // Opens the defaults, lets `act` work on the dialog, then closes it.
  void RunDefaults(std::function<void(TQuoteOptionDlg&)> act) {
    RunScripted({[&] {
                  auto* dialog = logintest::Top<TQuoteOptionDlg>();
                  ASSERT_NE(dialog, nullptr);
                  act(*dialog);
                  if (dialog->ModalResult == mrNone) ClickOn(dialog->XPButton2);
                }},
                [] {
                  RunDefaultOptions(nullptr);
                  return 0;
                });
  }
};

TEST_F(QuoteOptionTest, DefaultsListStoredItemsFirstThenTheRest) {
  const struct {
    const char* stored;  // nullptr: no key
    std::vector<std::string> checked;
  } cases[] = {
      {"5,99,1", {"幅度", "最新"}},
      {"12,x,3", {"仓差"}},
      {"garbage", {}},
      {nullptr, {"卖五", "卖四", "卖三", "卖二", "卖一", "买一", "买二", "买三", "买四", "买五", "最新", "均价",
                 "涨跌", "昨收", "幅度", "开盘", "总手", "最高", "现手", "最低", "持仓", "仓差", "外盘", "内盘"}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(WritePrivateProfileStringA("UI", "DetailItem", c.stored, kDefUi));
    RunDefaults([&](TQuoteOptionDlg& d) {
      EXPECT_EQ(d.Caption(), "修改默认属性（仅对新建窗口有效）");
      EXPECT_FALSE(d.XPCheckBox100->Visible());
      TCheckListBox* list = d.XPCheckListBox1;
      ASSERT_EQ(list->Count(), 26) << c.stored;
      std::vector<std::string> checked;
      for (int i = 0; i < list->Count(); ++i)
        if (list->Checked(i)) checked.push_back(list->Items()->Strings(i).c_str());
      EXPECT_EQ(checked, c.checked) << (c.stored ? c.stored : "<none>");
      for (size_t i = 0; i < checked.size(); ++i) EXPECT_TRUE(list->Checked(static_cast<int>(i)));
      // The unchecked rest keeps the canonical order.
      std::vector<std::string> rest;
      for (int i = static_cast<int>(checked.size()); i < list->Count(); ++i)
        rest.push_back(list->Items()->Strings(i).c_str());
      std::vector<std::string> canonical;
      for (int id : DetailItemOrder()) {
        const std::string caption = DetailItemCaption(id, false);
        if (std::find(c.checked.begin(), c.checked.end(), caption) == c.checked.end()) canonical.push_back(caption);
      }
      EXPECT_EQ(rest, canonical);
    });
  }
}

TEST_F(QuoteOptionTest, IndicatorTextsAreCheckedBeforeAnythingIsWritten) {
  const struct {
    const char* main;
    const char* sub;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {"K", "VOL,MACD", nullptr},
      {"K,", "VOL", nullptr},
      {"k , ma ,", ",MACD,", nullptr},
      {"ABCDEFGHIJKLMNOPQRST,MA", "VOL", nullptr},
      {",K", "VOL", "主图指标不能为空。  "},
      {"", "VOL", "主图指标不能为空。  "},
      {"ZYXWVUTSRQPONMLKJIHG", "VOL", "主图指标 ZYXWVUTSRQPONML 不存在。  "},
      {"MA", "VOL", "MA 不是主图指标。  "},
      {"K,VOL", "VOL", "VOL 不是主图叠加指标。  "},
      {"K,BOLLX", "VOL", "主图叠加指标 BOLLX 不存在。  "},
      {"K,MA", "VOL,RSIX", "副图指标 RSIX 不存在。  "},
      {"K,MA", "VOL,K", "K 不是副图指标。  "},
      // Names are cut to 15 bytes of whole characters, as the views read them.
      {"主图指标数据测试", "VOL", "主图指标 主图指标数据测 不存在。  "},
      {"K", "VOL,A期货期货期货期货", "副图指标 A期货期货期货期 不存在。  "},
  };
  for (const auto& c : cases) {
    (void)DeleteFileA(kDefUi);  // may be absent
    (void)DeleteFileA(kSetting);  // may be absent
    boxes.clear();
    TQuoteOptionDlg dialog(nullptr);
    dialog.Show();
    dialog.XPEdit1->SetText(c.main);
    dialog.XPEdit2->SetText(c.sub);
    ClickOn(dialog.XPButton1);
    if (!c.refusal) {
      EXPECT_EQ(dialog.ModalResult, mrOk) << c.main;
      EXPECT_TRUE(boxes.empty()) << c.main;
      EXPECT_EQ(Ui("MainGraph"), c.main);
      EXPECT_EQ(Ui("SubGraph"), c.sub);
      continue;
    }
    EXPECT_EQ(dialog.ModalResult, mrNone) << c.main;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.refusal}) << c.main << " / " << c.sub;
    if (!boxes.empty()) {
      EXPECT_EQ(boxes[0].caption, "错误");
      EXPECT_EQ(boxes[0].type & MB_ICONSTOP, static_cast<UINT>(MB_ICONSTOP));
    }
    for (const char* key : {"MainGraph", "SubGraph", "DefCycle", "Property", "DetailItem", "InfoVisible"})
      EXPECT_EQ(Ui(key), "<none>") << key << " after " << c.refusal;
    for (const char* key : {"ZoomLevel", "KLineMode", "AntiAlias"})
      EXPECT_EQ(Parameter(key), "<none>") << key << " after " << c.refusal;
  }
}

TEST_F(QuoteOptionTest, OkWithoutChangesWritesTheSameValues) {
  using Keys = std::vector<std::pair<const char*, const char*>>;
  const struct {
    Keys ui;
    Keys parameter;
  } cases[] = {
      // Property: ticks bottom-up, panel left, no axis, wheel to the next
      // instrument, no tick average, and a bit the dialog does not show.
      {{{"InfoVisible", "0"},
        {"Property", "1319"},
        {"TodayMinOnly", "1"},
        {"DefCycle", "13"},
        {"MainGraph", "K,MA"},
        {"SubGraph", "MACD"},
        {"DetailItem", "3,1,12"}},
       {{"KLineMode", "0"}, {"AntiAlias", "1"}, {"ZoomLevel", "5"}}},
      // Wheel by page, trend not centred, axis right, no Enter cycling.
      {{{"InfoVisible", "1"},
        {"Property", "712"},
        {"TodayMinOnly", "0"},
        {"DefCycle", "8"},
        {"MainGraph", "K"},
        {"SubGraph", "VOL,MACD"},
        {"DetailItem", "31,30,29,28,27,17,18,19,20,21,1,2,3,4,5,6,7,8,9,10,11,12,13,14"}},
       {{"KLineMode", "1"}, {"AntiAlias", "0"}, {"ZoomLevel", "28"}}},
  };
  for (const auto& c : cases) {
    (void)DeleteFileA(kDefUi);  // may be absent
    (void)DeleteFileA(kSetting);  // may be absent
    for (const auto& [key, value] : c.ui) EXPECT_TRUE(WritePrivateProfileStringA("UI", key, value, kDefUi));
    for (const auto& [key, value] : c.parameter) EXPECT_TRUE(WritePrivateProfileStringA("Parameter", key, value, kSetting));
    boxes.clear();
    RunDefaults([](TQuoteOptionDlg& d) { ClickOn(d.XPButton1); });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kNotice});
    for (const auto& [key, value] : c.ui) EXPECT_EQ(Ui(key), value) << key;
    for (const auto& [key, value] : c.parameter) EXPECT_EQ(Parameter(key), value) << key;
  }
}

// Settings that cannot be written (here a folder stands where the defaults
// file would be) are said so, in place of the notice of saved defaults, and
// the dialog stays open.
TEST_F(QuoteOptionTest, SettingsThatCannotBeWrittenAreReported) {
  (void)DeleteFileA(kDefUi);  // may be absent
  ASSERT_TRUE(CreateDirectoryA(kDefUi, nullptr));
  bool stayed = false;
  RunDefaults([&](TQuoteOptionDlg& d) {
    ClickOn(d.XPButton1);
    stayed = d.ModalResult == mrNone;
  });
  (void)RemoveDirectoryA(kDefUi);  // may be absent
  EXPECT_TRUE(stayed);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"设置文件无法写入，设置没有全部保存。  "});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "错误");
}

TEST_F(QuoteOptionTest, WheelChoiceSetsOneBitAndKeepsTheOthers) {
  const struct {
    int item;
    const char* property;
  } cases[] = {{2, "258"}, {0, "2"}, {1, "130"}};  // 0x2 is not the dialog's
  for (const auto& c : cases) {
    EXPECT_TRUE(WritePrivateProfileStringA("UI", "Property", "130", kDefUi));
    RunDefaults([&](TQuoteOptionDlg& d) {
      d.XPComboBox2->SetItemIndex(c.item);
      ClickOn(d.XPButton1);
    });
    EXPECT_EQ(Ui("Property"), c.property) << c.item;
  }
}

// A view's own options show one page; both buttons must stay inside the
// narrowed dialog (the page alone is narrower than Cancel's right edge).
TEST_F(QuoteOptionTest, OnePageDialogsKeepBothButtonsInside) {
  struct OnePage : QuoteOptionsOpener {
    bool chart = true;
    void Fill(TQuoteOptionDlg& d) override {
      TPanel* page = chart ? d.Panel1 : d.Panel2;
      d.ShowOnlyPage(page);
      EXPECT_FALSE(d.XPListBox1->Visible());
      EXPECT_TRUE(page->Visible());
      EXPECT_NE((chart ? d.Panel2 : d.Panel1)->Visible(), true);
      EXPECT_EQ(page->Left(), d.XPListBox1->Left());
      EXPECT_EQ(d.XPButton1->Left(), page->Left() + 286);
      EXPECT_EQ(d.XPButton2->Left(), page->Left() + 365);
      EXPECT_LE(d.XPButton2->Left() + d.XPButton2->Width(), d.ClientWidth() - 8);
      EXPECT_GE(d.ClientWidth(), page->Left() + page->Width() + 10);
    }
    void Apply(TQuoteOptionDlg&) override {}
  } opener;
  for (bool chart : {true, false}) {
    opener.chart = chart;
    RunScripted({[&] {
                  auto* dialog = logintest::Top<TQuoteOptionDlg>();
                  ASSERT_NE(dialog, nullptr);
                  ClickOn(dialog->XPButton2);
                }},
                [&] {
                  RunQuoteOptions(opener, nullptr);
                  return 0;
                });
  }
}

TEST_F(QuoteOptionTest, KLineSettingsTellTheFrame) {
  struct Frame : TForm {
    Frame() : TForm(nullptr) {}
    void WndProc(TMessage& message) override {
      if (message.Msg == WM_DISPLAY_CHANGED) posted.push_back(message.LParam);
      TForm::WndProc(message);
    }
    std::vector<LPARAM> posted;
  } frame;
  TQuoteOptionDlg dialog(nullptr);
  dialog.FrameWindow = frame.Handle();
  dialog.Show();
  dialog.XPComboBox3->SetItemIndex(-1);
  dialog.XPCheckBox8->SetChecked(true);
  dialog.XPEdit1->SetText("K");
  ClickOn(dialog.XPButton1);
  EXPECT_TRUE(drive::PumpUntil([&] { return frame.posted.size() >= 3; }, drive::kPumpTimeoutMs));
  EXPECT_EQ(frame.posted, (std::vector<LPARAM>{3, 2, 4}));
  EXPECT_EQ(Parameter("ZoomLevel"), "16");
  EXPECT_EQ(Parameter("KLineMode"), "1");
  EXPECT_EQ(Parameter("AntiAlias"), "0");
}

TEST_F(QuoteOptionTest, AMissingThemeToolIsReported) {
  TQuoteOptionDlg dialog(nullptr);
  dialog.Show();
  ClickOn(dialog.XPButton6);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"启动配置程序失败。  "});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_EQ(dialog.ModalResult, mrNone);
  EXPECT_EQ(Ui("Property"), "<none>");
}

}  // namespace

namespace {

// The dialog is drawn with the program's styled controls: its combo boxes
// carry the flat drop button of their own.
TEST_F(QuoteOptionTest, CombosShowTheStyledDropButton) {
  RunDefaults([&](TQuoteOptionDlg& d) {
    for (TXPComboBox* combo : {d.XPComboBox1, d.XPComboBox3}) {
      const TRect button = combo->DropButtonRect();
      ASSERT_GT(button.Width(), 4);
      EXPECT_TRUE(drive::PumpUntil(
          [&] {
            return drive::GrabWindow(combo->Handle()).Pixel(button.Left + 2, button.Bottom - 2) == RGB(183, 207, 251);
          },
          5000));
    }
    if (const char* folder = std::getenv("KX_SHOT_DIR"))
      drive::SaveWindowShotPng(d.Handle(), (std::string(folder) + "/quote-options.png").c_str());
  });
}

}  // namespace
