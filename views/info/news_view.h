// TMsgForm: the news view (kind 8195). Headlines of the local news index,
// newest first, by type tab and branch tab, a search over the titles with a
// remembered history, and an item's text in place of the list. Each view
// keeps its own type and branch.
#pragma once

#include <string>
#include <vector>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_combo_box.h"
#include "controls/xp/xp_edits.h"
#include "controls/custom/zt_page_tab.h"
#include "marketdata/news_index.h"
#include "shell/view/child_view.h"
#include "shell/view/command.h"
#include "shell/view/roads.h"

constexpr int kNewsBufferItems = 5000;
constexpr int kNewsSearchHistory = 5;
// Row values beside news ids.
constexpr int NEWS_ROW_DAY = -3;
constexpr int NEWS_ROW_MORE = -2;
constexpr char kNewsMoreRow[] = "◇ 查看更多新闻...";
constexpr char kNewsFetchingRow[] = "◇ 正在补全新闻，请稍候...";
constexpr char kNewsAllTypes[] = "所有类型";
constexpr char kNewsAllBranches[] = " 全部 ";
constexpr char kNewsNotFound[] = "无此项资料";

class cls_msg_branch;

class TMsgForm : public TChildView, public ViewRoads, public ViewCommandTarget {
 public:
  TMsgForm(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history);
  ~TMsgForm() override;

  int Notify(int code, DWORD instrument, int a, LPARAM b) override;
  void Print() override;
  void LoadContent() override;
  void ApplyColors() override;
  void WndProc(TMessage& message) override;

  void RefillNewsList() override { RefreshNewsList(); }
  // The text of the item the body shows or waits for.
  bool Shows(const ReplyKey& key) const override;
  void TakeReply(const ReplyKey&) override { ShowNewsText(); }
  void InsertNewsLine(const char* line, DWORD newsId) override;
  DWORD NewsTypeFilter() const override { return viewType_; }
  int RunViewCommand(int command, LPARAM arg) override;
  // What the news view shows (news_statement.cpp).
  ViewStatement StateWhatItShows() const override;

  void RefreshNewsList();
  void FillNewsList();
  void ShowNewsText();
  void SearchNews(const char* text);
  void BuildTypeTabs();
  void BuildBranchTabs(int type);
  void LoadSearchHistory();
  void SaveSearchHistory();

  void SearchPageTabChange(int tab);
  void BranchPageTabTitleChange(int tab);
  void NewsListDblClick();
  void N8Click();
  void N3Click();
  void N4Click();
  void NSelTypesClick();
  void XPButton1Click();
  bool BodyShown() const { return RichEdit1->Visible(); }
  // The row values in list order.
  int RowValue(int row) const;
  const std::vector<int>& TypeTabIds() const { return typeTabIds_; }
  int CurrentBranchTab() const { return branchTab_; }
  const std::string& SearchHistory(int i) const { return history_[i]; }

  TPanel* Panel1;
  TZTPageTab* SearchPageTab;
  TZTPageTab* BranchPageTab;
  TPanel* Panel2;
  TXPComboBox* ComboBox1;
  TXPButton* XPButton1;
  TListBox* NewsList;
  TXPRichEdit* RichEdit1;
  TPopupMenu* BodyMenu;
  TPopupMenu* ListMenu;
  TPopupMenu* TypeMenu;

  // Every news view alive, oldest first.
  static const std::vector<TMsgForm*>& Views();
  // After the filter changed: the type table made again, then every news
  // view's tabs, each view on its first tab.
  static void TypesChosen();

 private:
  void ShowList();
  void AddRow(const char* text, int value);
  const cls_msg_branch* CurrentBranch() const;
  // Walks the copied items newest first into rows; the filter decides which stay.
  template <typename Keep>
  void AddHeadlineRows(int copied, Keep keep);
  void StepFontBy(int delta);

  std::vector<NEWSITEM> buffer_;
  DWORD viewType_ = 0;
  int branchTab_ = 0;
  // The rows are a search's results, not the type's newest headlines.
  bool searching_ = false;
  char bodyFile_[32] = {};
  std::vector<int> typeTabIds_;
  std::string history_[kNewsSearchHistory];
};

TMultiViewChild* CreateNewsView(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                                ViewHistory* history);
