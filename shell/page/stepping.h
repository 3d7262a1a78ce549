// Page stepping ("页面循环"): which saved page comes next. The default page
// is never reached by stepping.
#pragma once

// The page tag (index row + 1) after the open page's row `openRow` (-1 when
// the open page is not a listed page) among `rows` rows; 0 when there are none.
int StepPageTag(int openRow, int rows, bool backward);
