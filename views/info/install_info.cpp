/*
 * Connects the information views to the program in one call: it registers a creator for each of
 * three view kinds, then sets the global hooks.
 */
#include "views/info/install_info.h"

#include "shell/frame/window/service_standins.h"
#include "shell/page/view_attr.h"
#include "shell/view/registry.h"
#include "views/info/f10_view.h"
#include "views/info/info_link_dlg.h"
#include "views/info/news_view.h"
#include "views/info/notes_view.h"
#include "views/info/qq_msg_dlg.h"
#include "views/info/support_window.h"
#include "views/info/sys_msg_dlg.h"

void InstallInfoViews() {
  RegisterViewKind(VIEW_KIND_NEWS, CreateNewsView);
  RegisterViewKind(VIEW_KIND_F10, CreateF10View);
  RegisterViewKind(VIEW_KIND_NOTES, CreateNotesView);
  gShowSysMsgWindow = ShowSysMsgWindow;
  gShowPopupMessage = ShowPopupMessage;
  gOpenOnlineSupport = OpenOnlineSupport;
  // The three gInfoMine hooks are plain functions, so they can be set before an information-mine
  // window exists.
  gInfoMine.indexArrived = InfoMineIndexArrived;
  gInfoMine.textArrived = InfoMineTextArrived;
  gInfoMine.applyColors = InfoMineApplyColors;
}
