/*
 * Steps through the rows with wrap-around: from row 2 of 5, forward gives tag 4 and backward tag
 * 2.
 */
#include "shell/page/stepping.h"

int StepPageTag(int openRow, int rows, bool backward) {
  if (rows <= 0) return 0;
  if (!backward) return (openRow < 0 || openRow >= rows - 1) ? 1 : openRow + 2;
  return (openRow <= 0 || openRow >= rows) ? rows : openRow;
}
