/*
 * Sets the factory for drag sources; calling it creates one.
 */
#include "views/dragdrop/install_dragdrop.h"

#include "shell/frame/window/service_standins.h"
#include "views/dragdrop/drag_objects.h"

void InstallDragDrop() {
  gMakeDropSource = []() -> IDropSource* { return new CReportViewDropSource; };
}
