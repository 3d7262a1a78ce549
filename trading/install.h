// The trading library joins the program: the frame makes the alarm engine
// (with its hidden fired-orders window) after login, and the lists' and
// charts' "加入预警(&A)" opens the alarm condition dialog. Called by the
// program's main before the entry and by the library's tests.
#pragma once

void InstallTrading();
