// The chart's drawing lines before the line tools exist: no line is ever made,
// so every gesture falls through to the chart's own handling and the line
// files are left as they are.
#include "techchart/kline/tech_form.h"

bool TTechForm::LinePress(int, int, int) { return false; }
void TTechForm::LineMove(int, int) {}
bool TTechForm::FinishLineGesture(int, int) { return false; }
int TTechForm::LineCursorMode(int, int) { return -1; }
bool TTechForm::LineTipText(int, int, char*, int) { return false; }
bool TTechForm::DeleteLineUnderMouse() { return false; }
void TTechForm::DeletePaneLines(int) {}
void TTechForm::DeleteAllLines() {}
void TTechForm::UpdateLineContexts() {}
void TTechForm::DrawLines(HDC, bool) {}
void TTechForm::ReleaseLines() {}
