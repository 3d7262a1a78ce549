/*
 * Cuts oversized counts down so that loops over the fixed arrays stay inside them.
 */
#include "marketdata/instruments/mkinfo.h"

void ClampMkInfoCounts(MKINFO& info) {
  if (info.classCount > kMaxClasses) info.classCount = kMaxClasses;
  for (MKCLASS& cls : info.classes) {
    if (cls.sessionCount > kMaxSessions) cls.sessionCount = kMaxSessions;
  }
}
