/*
 * Picks the closing question by precedence: quitting outranks the page, and a null page name
 * counts as unnamed.
 */
#include "shell/frame/window/close_decision.h"

#include "shell/page/file_names.h"

CloseQuestion QuestionOnClose(bool quitting, const char* pageFile) {
  if (quitting) return CloseQuestion::kNone;
  if (pageFile && *pageFile && !IsDefaultPage(pageFile)) return CloseQuestion::kExit;
  return CloseQuestion::kSaveDefault;
}
