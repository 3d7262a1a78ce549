// TMultiViewChild: the form of every view in a page cell. Used directly it is
// the blank cell, which asks the user to choose its content from its context
// menu; as a base it carries what every view has (its record, the cell's back
// history and cell data, request tag, active, maximised, linked and loaded
// states, the command box) and the view protocol through which the frame and
// the page drive views without knowing their classes.
#pragma once

#include "foundation/containers/earray.h"
#include "platform/vcl/vcl.h"
#include "platform/win/input/input_busy.h"
#include "shell/page/cell_data.h"

class TMultiViewMain;
class TMVCmdBox;
class TPopupMenu;
class TMenuItem;
struct MVNODE;

using ViewHistory = EArray<VIEW_ATTR_12>;
constexpr int kHistoryGrowBy = 20;
constexpr DWORD kRequestTagStep = 16;

class TMultiViewChild : public TForm {
 public:
  // A child window of the page, on its view list. Without cell data or
  // history the view makes new ones; either way they belong to the cell.
  TMultiViewChild(TMultiViewMain* page, MVCDATA_12* cellData, ViewHistory* history);
  // Leaves the page's view list.
  ~TMultiViewChild() override;

  // The view protocol.
  // b: 0, or for code 1 from the page the address of a ViewRecord.
  virtual int Notify(int code, DWORD instrument, int a, LPARAM b);
  virtual void Print() {}
  virtual void LoadContent() {}
  virtual void ApplyColors();
  virtual void CollectSubscriptions(EArray<STKMS>& /*list*/) {}
  virtual void OnActivated() {}
  virtual void OnDeactivated() {}
  virtual void UpdateHotkeyCaptions() {}

  // Makes this the view the user works in.
  void Activate();
  // The cell holding the view, found in the page's tree.
  MVNODE* Cell() const;

  void WndProc(TMessage& message) override;

  TMultiViewMain* Page;
  VIEW_ATTR_12 Attr;
  NavigationHandle Navigation;
  DWORD RequestTag;
  bool Active = false;
  bool Maximised = false;
  bool Linked = false;
  bool Loaded = false;
  ViewHistory* History;
  MVCDATA_12* CellData;
  TMVCmdBox* CmdBox = nullptr;

  // The context menu (MVCPM1) and its items.
  TPopupMenu* MVCPM1 = nullptr;
  TMenuItem* NMVCZoom = nullptr;
  void NMVCReportClick();
  void NMVCTickClick();
  void NMVCMinClick();
  void NMVCDayClick();
  void NMVCBGClick();
  void NMVCNEWSClick();
  void NMVCZoomClick();
  void NHMVCSplitClick();
  void NVMVCSplitClick();
  void NMVCCloseClick();
  void MVCPM1Popup();

  // The text a blank cell shows.
  static constexpr char kBlankHint[] = "点击鼠标右键，在弹出的菜单中指定窗口内容。";

 protected:
  void CreateParams(DWORD* style, DWORD* exStyle) override;
  void Paint() override;
  // Posts a page message about this view.
  void PostToPage(UINT message);

 private:
  void BuildMenu();
  void FormClose(TCloseAction& action);

  // The view's answer to the frame's busy command, which must be no once no
  // key or button is held: whatever keeps a view busy is a registered input
  // state that ends with its keys.
  platform::InputBusyAnswer busyAnswer_;
};
