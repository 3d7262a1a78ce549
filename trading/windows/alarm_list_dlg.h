// TAlartfm ("预警设置"): the alarm list of the engine, one row per alarm
// with its conditions and state; adds (through the instrument picker and
// the condition dialog), modifies, deletes and clears alarms, and switches
// the alarm sound. Made once by the frame's "预警设置(&S)"; closing hides it.
#pragma once

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_box.h"
#include "platform/vcl/vcl.h"

class TAlarmEngine;

class TAlartfm : public TForm {
 public:
  TAlartfm(TComponent* owner, TAlarmEngine* engine);

  void RefreshGrid();
  void BaseGridDrawCell(int col, int row, const TRect& rect);
  void BAddClick();
  void BModifyClick();
  void BEraiseClick();
  void BRemoveAllClick();
  void tbToolBar1Click();
  void CBSoundClick();
  void CBPopWinClick();
  void N8Click();

  TStringGrid* BaseGrid;
  TPanel* ToolBar1;
  TXPButton* BAdd;
  TXPButton* BModify;
  TXPButton* BEraise;
  TXPButton* BRemoveAll;
  TXPButton* tbToolBar1;
  TPanel* Panel1;
  TXPCheckBox* CBSound;
  TXPCheckBox* CBPopWin;
  TMainMenu* MainMenu1;
  TMenuItem* N8;

 private:
  int Box(const char* text, const char* caption, UINT type);
  // After the user changed the list: this grid and a shown "预警系统".
  void ListEdited();
  TAlarmEngine* engine_;
};

// True, after the list's refusal "报警项目个数已达到上限，无法添加。  " over
// `owner`, when the engine's alarm list holds as many alarms as it may.
bool RefuseWhenAlarmListFull(const TAlarmEngine& engine, HWND owner);
