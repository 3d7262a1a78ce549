// The services a test installs in place of the shell's stand-ins (the real
// quote board, pickers, message windows) are the test's own: taken as the
// test starts and put back as it ends, so that no later test of the program
// meets them (a system message window that takes the focus after a login).
#pragma once

#include "shell/frame/window/service_standins.h"
#include "shell/view/child_view.h"

namespace kxtest {

class KeptStandins {
 public:
  KeptStandins() = default;
  KeptStandins(const KeptStandins&) = delete;
  KeptStandins& operator=(const KeptStandins&) = delete;
  ~KeptStandins() {
    gMakeDropSource = makeDropSource_;
    gMakeAlarm = makeAlarm_;
    gRunAddAlarm = runAddAlarm_;
    gRunSelStockDlg = runSelStockDlg_;
    gRunSelStockChoiceDlg = runSelStockChoiceDlg_;
    gSaveColumnTables = saveColumnTables_;
    gRunEditConsignDlg = runEditConsignDlg_;
    gShowSysMsgWindow = showSysMsgWindow_;
    gRunBlockEditor = runBlockEditor_;
    gChooseUserBlock = chooseUserBlock_;
    gOpenOnlineSupport = openOnlineSupport_;
    gShowPopupMessage = showPopupMessage_;
    gInfoMine = infoMine_;
    gMakeQuickDeal = makeQuickDeal_;
    gRunSmartDeal = runSmartDeal_;
    gMakeQuoteBoard = makeQuoteBoard_;
  }

 private:
  decltype(gMakeDropSource) makeDropSource_ = gMakeDropSource;
  decltype(gMakeAlarm) makeAlarm_ = gMakeAlarm;
  decltype(gRunAddAlarm) runAddAlarm_ = gRunAddAlarm;
  decltype(gRunSelStockDlg) runSelStockDlg_ = gRunSelStockDlg;
  decltype(gRunSelStockChoiceDlg) runSelStockChoiceDlg_ = gRunSelStockChoiceDlg;
  decltype(gSaveColumnTables) saveColumnTables_ = gSaveColumnTables;
  decltype(gRunEditConsignDlg) runEditConsignDlg_ = gRunEditConsignDlg;
  decltype(gShowSysMsgWindow) showSysMsgWindow_ = gShowSysMsgWindow;
  decltype(gRunBlockEditor) runBlockEditor_ = gRunBlockEditor;
  decltype(gChooseUserBlock) chooseUserBlock_ = gChooseUserBlock;
  decltype(gOpenOnlineSupport) openOnlineSupport_ = gOpenOnlineSupport;
  decltype(gShowPopupMessage) showPopupMessage_ = gShowPopupMessage;
  decltype(gInfoMine) infoMine_ = gInfoMine;
  decltype(gMakeQuickDeal) makeQuickDeal_ = gMakeQuickDeal;
  decltype(gRunSmartDeal) runSmartDeal_ = gRunSmartDeal;
  decltype(gMakeQuoteBoard) makeQuoteBoard_ = gMakeQuoteBoard;
};

}  // namespace kxtest
