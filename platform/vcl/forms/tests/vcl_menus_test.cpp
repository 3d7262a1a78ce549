#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/input/menu_driver.h"
#include "platform/vcl/vcl.h"
#include "platform/win/text/mnemonic.h"

namespace {

namespace drive = platform::testing;

// A form with a panel and a label that have context menus, and a menu bar.
class MenuForm : public TForm {
 public:
  explicit MenuForm(TComponent* owner) : TForm(owner) {
    SetBounds(100, 100, 400, 300);
    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetBounds(10, 10, 200, 120);
    Label1 = new TLabel(this);
    Label1->SetParent(this);
    Label1->SetBounds(250, 20, 80, 20);
    Label1->SetCaption("标签");

    PopupMenu1 = new TPopupMenu(this);
    Open = Item(PopupMenu1->Items(), "打开(&O)\tCtrl+O", 1);
    Item(PopupMenu1->Items(), "-", 0);
    Linked = Item(PopupMenu1->Items(), "联动(&S)", 2);
    Linked->SetChecked(true);
    Hidden = Item(PopupMenu1->Items(), "历史回忆(&H)", 3);
    Hidden->SetVisible(false);
    Grayed = Item(PopupMenu1->Items(), "删除", 4);
    Grayed->SetEnabled(false);
    Period = Item(PopupMenu1->Items(), "变换周期(&C)", 5);
    Day = Item(Period, "日线      6", 8);
    Week = Item(Period, "周线", 9);
    for (TMenuItem* m : {Day, Week}) {
      m->SetRadioItem(true);
      m->GroupIndex = 1;
    }
    Day->SetChecked(true);
    Properties = Item(PopupMenu1->Items(), "属性(&O)", 6);
    Properties->SetDefault(true);
    Panel1->PopupMenu = PopupMenu1;

    LabelMenu = new TPopupMenu(this);
    Item(LabelMenu->Items(), "复制(&C)", 0);
    Label1->PopupMenu = LabelMenu;

    ActionList1 = new TActionList(this);
    ExitAction1 = new TAction(this);
    ExitAction1->SetCaption("关闭(&C)");
    ExitAction1->SetActionList(ActionList1);
    MainMenu1 = new TMainMenu(this);
    Control = Item(MainMenu1->Items(), "控制(&C)", 0);
    Item(Control, "添加行(&A)", 1);
    Close1 = Item(Control, "", 2);
    Close1->SetAction(ExitAction1);
    View = Item(MainMenu1->Items(), "显示(&V)", 0);
    Toolbar = Item(View, "工具栏(&T)", 0);
    Toolbar->SetChecked(true);
    News = Item(MainMenu1->Items(), "新闻", 0);
    News->SetVisible(false);
    SetMenu(MainMenu1);
    Created();
  }

  // A new item under parent that records its clicks.
  TMenuItem* Item(TMenuItem* parent, const char* caption, int tag) {
    auto* item = new TMenuItem(this);
    item->SetCaption(caption);
    item->Tag = tag;
    item->OnClick = [this](TObject* sender) { clicks.push_back(static_cast<TMenuItem*>(sender)->Caption().c_str()); };
    parent->Add(item);
    return item;
  }

  TPanel* Panel1;
  TLabel* Label1;
  TPopupMenu* PopupMenu1;
  TPopupMenu* LabelMenu;
  TMenuItem *Open, *Linked, *Hidden, *Grayed, *Period, *Day, *Week, *Properties;
  TActionList* ActionList1;
  TAction* ExitAction1;
  TMainMenu* MainMenu1;
  TMenuItem *Control, *Close1, *View, *Toolbar, *News;
  std::vector<std::string> clicks;
};

class VclMenus : public ::testing::Test {
 protected:
  VclMenus() : form(nullptr) {
    form.Show();
    EXPECT_TRUE(drive::PumpUntilPainted(form.Handle()));
  }
  // Right click on the panel at (x, y), the menu answered with path.
  void RightClickPanel(std::vector<std::string> path, int x = 30, int y = 40) {
    drive::AnswerNextMenu(std::move(path));
    int answered = drive::MenusAnswered();
    drive::Click(form.Panel1->Handle(), x, y, drive::Button::kRight);
    EXPECT_TRUE(drive::PumpUntil([&] { return drive::MenusAnswered() > answered; }, drive::kPumpTimeoutMs));
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  MenuForm form;
};

TEST_F(VclMenus, ARightClickPopsTheControlsMenuAndRunsTheChosenItem) {
  struct Case {
    std::vector<std::string> path;
    std::vector<std::string> clicks;  // the submenu's own OnClick runs as it opens
  };
  const Case cases[] = {
      {{"打开(&O)\tCtrl+O"}, {"打开(&O)\tCtrl+O"}},
      {{"变换周期(&C)", "周线"}, {"变换周期(&C)", "周线"}},
      {{"删除"}, {}},
      {{}, {}},
  };
  std::vector<TObject*> popups;
  form.PopupMenu1->OnPopup = [&](TObject* sender) { popups.push_back(sender); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.empty() ? "(dismissed)" : c.path.back());
    form.clicks.clear();
    RightClickPanel(c.path);
    EXPECT_EQ(form.clicks, c.clicks);
  }
  EXPECT_EQ(popups.size(), std::size(cases));
  EXPECT_EQ(form.PopupMenu1->PopupComponent, form.Panel1);
}

TEST_F(VclMenus, TheMenuShowsTheItemsStatesAndPaintsTheChecks) {
  RightClickPanel({"变换周期(&C)", "日线      6"});
  auto shown = drive::LastMenusShown();
  ASSERT_EQ(shown.size(), 2u);
  const std::vector<std::string> captions = {"打开(&O)\tCtrl+O", "", "联动(&S)", "删除", "变换周期(&C)", "属性(&O)"};
  ASSERT_EQ(shown[0].items.size(), captions.size());  // the hidden item is left out
  for (size_t i = 0; i < captions.size(); ++i) EXPECT_EQ(shown[0].items[i].caption, captions[i]) << i;
  EXPECT_TRUE(shown[0].items[1].separator);
  EXPECT_TRUE(shown[0].items[2].checked);
  EXPECT_FALSE(shown[0].items[3].enabled);
  EXPECT_TRUE(shown[0].items[4].submenu);
  EXPECT_TRUE(shown[0].items[5].isDefault);
  EXPECT_TRUE(shown[1].items[0].radio && shown[1].items[0].checked);
  EXPECT_TRUE(shown[1].items[1].radio && !shown[1].items[1].checked);

  // A check mark is painted left of the checked items' text: dark pixels in
  // the indicator column that an unchecked item lacks.
  auto darkInIndicator = [](const drive::ShownMenu& menu, size_t index) {
    const RECT& r = menu.items[index].rect;
    int dark = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.left + 22; ++x)
        if (GetGValue(menu.image.Pixel(x, y)) < 100) ++dark;
    return dark;
  };
  EXPECT_GT(darkInIndicator(shown[0], 2), 5);
  EXPECT_EQ(darkInIndicator(shown[0], 0), 0);
}

// Items named by the user show the name as it was typed: "-" is an item, not
// a separator, "&" an ampersand and no mnemonic, a tab a blank; a click gives
// the name back unchanged.
TEST_F(VclMenus, ItemsNamedByTheUserShowTheNameAsTyped) {
  const struct {
    const char* name;
    const char* shown;  // in the menus' notation
  } cases[] = {
      {"-", "-"},       {"&", "&&"},        {"&&", "&&&&"},       {"|", "|"},
      {"a\tb", "a b"}, {" 分组 ", " 分组 "}, {"R&D", "R&&D"}, {"\x96\x7C&", "\x96\x7C&&"},
  };
  std::vector<TMenuItem*> named;
  for (const auto& c : cases) {
    named.push_back(form.Item(form.PopupMenu1->Items(), "", 100));
    named.back()->SetTextCaption(c.name);
    EXPECT_FALSE(named.back()->IsLine()) << c.name;
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    form.clicks.clear();
    RightClickPanel({cases[i].shown});
    EXPECT_EQ(form.clicks, std::vector<std::string>{cases[i].name});
    const auto shown = drive::LastMenusShown();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_GE(shown[0].items.size(), std::size(cases));
    const drive::ShownMenuItem& item = shown[0].items[shown[0].items.size() - std::size(cases) + i];
    EXPECT_FALSE(item.separator);
    EXPECT_EQ(item.caption, cases[i].shown);
    EXPECT_EQ(platform::MnemonicOf(item.caption), 0);
  }
  // The same item given a caption in the notation is a separator again.
  named[0]->SetCaption("-");
  EXPECT_TRUE(named[0]->IsLine());
}

TEST_F(VclMenus, RadioItemsOfOneGroupIndexUncheckEachOther) {
  auto* other = form.Item(form.Period, "分时", 0);
  other->SetRadioItem(true);
  other->GroupIndex = 2;
  other->SetChecked(true);
  form.Week->SetChecked(true);
  EXPECT_FALSE(form.Day->Checked());
  EXPECT_TRUE(form.Week->Checked());
  EXPECT_TRUE(other->Checked());  // another group
}

TEST_F(VclMenus, OnContextPopupMayTakeTheRightClickOrLeaveItToTheMenu) {
  std::vector<TPoint> asked;
  bool take = true;
  form.Panel1->OnContextPopup = [&](TObject*, TPoint at, bool& handled) {
    asked.push_back(at);
    handled = take;
  };
  // Handled: no menu opens (an unanswered menu would fail the test).
  drive::Click(form.Panel1->Handle(), 12, 34, drive::Button::kRight);
  ASSERT_TRUE(drive::PumpUntil([&] { return asked.size() == 1; }, drive::kPumpTimeoutMs));
  EXPECT_EQ(asked[0].x, 12);
  EXPECT_EQ(asked[0].y, 34);
  take = false;
  form.clicks.clear();
  RightClickPanel({"属性(&O)"});
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(form.clicks, std::vector<std::string>{"属性(&O)"});

  // A menu that does not pop up by itself leaves the click to the form's own.
  form.Panel1->OnContextPopup = nullptr;
  form.PopupMenu1->AutoPopup = false;
  form.PopupMenu = form.LabelMenu;
  form.clicks.clear();
  RightClickPanel({"复制(&C)"});
  EXPECT_EQ(form.clicks, std::vector<std::string>{"复制(&C)"});
  EXPECT_EQ(form.LabelMenu->PopupComponent, &form);
}

TEST_F(VclMenus, AControlWithoutAWindowHasItsOwnContextMenu) {
  drive::AnswerNextMenu({"复制(&C)"});
  drive::Click(form.Handle(), form.Label1->Left() + 5, form.Label1->Top() + 5, drive::Button::kRight);
  ASSERT_TRUE(drive::PumpUntil([&] { return form.clicks.size() == 1; }, drive::kPumpTimeoutMs));
  EXPECT_EQ(form.clicks[0], "复制(&C)");
  EXPECT_EQ(form.LabelMenu->PopupComponent, form.Label1);
}

TEST_F(VclMenus, TheMenuBarRunsItemsAndActions) {
  // The bar takes its strip from the client area; the form keeps its size.
  EXPECT_EQ(form.Height(), 300);
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.bottom, form.ClientHeight());
  EXPECT_GE(form.Height() - form.ClientHeight(), GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));

  int executed = 0;
  form.ExitAction1->OnExecute = [&](TObject*) { ++executed; };
  form.Close1->OnClick = nullptr;
  form.clicks.clear();
  ASSERT_TRUE(drive::ChooseFromMenuBar(form.Handle(), {"控制(&C)", "关闭(&C)"}));
  ASSERT_TRUE(drive::PumpUntil([&] { return executed == 1; }, drive::kPumpTimeoutMs));
  EXPECT_EQ(form.clicks, std::vector<std::string>{"控制(&C)"});  // ran as its submenu opened

  // An action disabled grays its items.
  form.ExitAction1->SetEnabled(false);
  drive::ChooseFromMenuBar(form.Handle(), {"控制(&C)", "关闭(&C)"});
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_FALSE(drive::LastMenusShown()[0].items[1].enabled);
  EXPECT_EQ(executed, 1);

  // A handler's change shows the next time the submenu opens.
  form.Toolbar->OnClick = [&](TObject*) { form.Toolbar->SetChecked(!form.Toolbar->Checked()); };
  ASSERT_TRUE(drive::ChooseFromMenuBar(form.Handle(), {"显示(&V)", "工具栏(&T)"}));
  ASSERT_TRUE(drive::PumpUntil([&] { return !form.Toolbar->Checked(); }, drive::kPumpTimeoutMs));
  drive::ChooseFromMenuBar(form.Handle(), {"显示(&V)"});
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_FALSE(drive::LastMenusShown()[0].items[0].checked);

  // Top-level items come and go on the bar.
  EXPECT_FALSE(drive::ClickMenuBarItem(form.Handle(), "新闻"));
  form.News->SetVisible(true);
  form.View->SetCaption("视图(&V)");
  ASSERT_TRUE(drive::PumpUntilIdle());
  form.clicks.clear();
  EXPECT_TRUE(drive::ClickMenuBarItem(form.Handle(), "新闻"));
  ASSERT_TRUE(drive::PumpUntil([&] { return form.clicks.size() == 1; }, drive::kPumpTimeoutMs));
  EXPECT_EQ(form.clicks[0], "新闻");
  EXPECT_FALSE(drive::ClickMenuBarItem(form.Handle(), "显示(&V)"));
}

// A form's menu bar from the keyboard: Alt+letter opens the item of that
// mnemonic and the chosen item runs; Alt alone highlights the first item.
TEST_F(VclMenus, TheMenuBarAnswersTheKeyboard) {
  form.Panel1->SetFocus();
  drive::AnswerNextMenu({"添加行(&A)"});
  drive::KeyPress(form.Panel1->Handle(), 'C', drive::kAlt);
  ASSERT_TRUE(drive::PumpUntil([&] { return form.clicks.size() == 2; }, drive::kPumpTimeoutMs));
  EXPECT_EQ(form.clicks, (std::vector<std::string>{"控制(&C)", "添加行(&A)"}));
  drive::KeyPress(form.Panel1->Handle(), VK_MENU);
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(drive::HighlightedMenuBarItem(form.Handle()), "控制(&C)");
  drive::KeyPress(form.Panel1->Handle(), VK_ESCAPE);
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(drive::HighlightedMenuBarItem(form.Handle()), "");
}

// Shift+F10 shows a grid's menu below its current row, not at the mouse.
TEST(VclKeyboardMenus, ShiftF10ShowsAGridsMenuBelowItsCurrentRow) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 400, 300);
  auto* grid = new TDrawGrid(&form);
  grid->SetParent(&form);
  grid->SetBounds(10, 10, 300, 200);
  grid->SetRowCount(20);
  auto* menu = new TPopupMenu(&form);
  auto* copy = new TMenuItem(&form);
  copy->SetCaption("复制(&C)");
  menu->Items()->Add(copy);
  grid->PopupMenu = menu;
  form.Show();
  ASSERT_TRUE(drive::PumpUntilPainted(form.Handle()));
  grid->SetRow(4);
  grid->SetFocus();
  drive::AnswerNextMenu({});
  const int answered = drive::MenusAnswered();
  drive::KeyPress(grid->Handle(), VK_F10, drive::kShift);
  ASSERT_TRUE(drive::PumpUntil([&] { return drive::MenusAnswered() > answered; }, drive::kPumpTimeoutMs));
  const TRect row = grid->CellRect(0, 4);
  const TPoint expected = grid->ClientToScreen(TPoint{row.Left, row.Bottom});
  ASSERT_EQ(drive::LastMenusShown().size(), 1u);
  EXPECT_EQ(drive::LastMenusShown()[0].origin.x, expected.x);
  EXPECT_EQ(drive::LastMenusShown()[0].origin.y, expected.y);
}

// A menu owned elsewhere than its form: the form holds it however it was
// attached, hands it over to the next form and lets it go as it is destroyed.
TEST(VclMainMenu, TheFormHoldsTheMenuAttachedToItUntilItGoes) {
  TComponent owner(nullptr);
  auto* menu = new TMainMenu(&owner);
  auto* item = new TMenuItem(menu);
  item->SetCaption("文件(&F)");
  menu->Items()->Add(item);
  auto* first = new TForm(nullptr);
  first->HandleNeeded();
  menu->AttachTo(first);
  EXPECT_EQ(first->Menu(), menu);
  ASSERT_NE(menu->Handle(), nullptr);
  EXPECT_EQ(GetMenu(first->Handle()), menu->Handle());

  auto* second = new TForm(nullptr);
  second->HandleNeeded();
  menu->AttachTo(second);
  EXPECT_EQ(first->Menu(), nullptr);
  EXPECT_EQ(second->Menu(), menu);
  EXPECT_EQ(GetMenu(second->Handle()), menu->Handle());

  delete second;
  EXPECT_EQ(menu->Handle(), nullptr);
  second = new TForm(nullptr);
  second->SetMenu(menu);
  menu->AttachTo(nullptr);
  EXPECT_EQ(second->Menu(), nullptr);
  delete first;
  delete second;
}  // the owner frees the menu, which must not reach back for a form

TEST(VclMenuItems, ItemListsKeepOrderAndOwnership) {
  TComponent owner(nullptr);
  TPopupMenu menu(&owner);
  TMenuItem* root = menu.Items();
  std::vector<TMenuItem*> made;
  for (const char* caption : {"a", "b", "c"}) {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(caption);
    root->Add(item);
    made.push_back(item);
  }
  auto* first = new TMenuItem(nullptr);
  root->Insert(0, first);
  EXPECT_EQ(root->Count(), 4);
  EXPECT_EQ(root->Items(0), first);
  EXPECT_EQ(made[2]->MenuIndex(), 3);
  EXPECT_EQ(made[0]->Parent(), root);
  root->Delete(1);  // taken out, not freed
  EXPECT_EQ(root->Count(), 3);
  EXPECT_EQ(made[0]->Parent(), nullptr);
  EXPECT_EQ(root->IndexOf(made[0]), -1);
  made[1]->Add(made[0]);
  made[0]->Add(made[1]);  // would hold its own parent: refused
  EXPECT_EQ(made[0]->Count(), 0);
  EXPECT_NE(made[0]->Command(), made[1]->Command());
  EXPECT_EQ(TMenuItem::FindByCommand(made[0]->Command()), made[0]);
  EXPECT_EQ(menu.FindItem(made[0]->Command()), made[0]);
  UINT gone = made[2]->Command();
  root->Clear();
  EXPECT_EQ(root->Count(), 0);
  EXPECT_EQ(TMenuItem::FindByCommand(gone), nullptr);
  EXPECT_EQ(root->Items(0), nullptr);
}

}  // namespace
