/*
 * Defines two shared pointers, null at start, and a reference-counted release whose last call
 * deletes the object.
 */
#include "shell/service_standins.h"

CReportViewDropSource* gDragSource = nullptr;
TAlarm* gAlarm = nullptr;

void CReportViewDropSource::Release() {
  if (--references_ == 0) delete this;
}
