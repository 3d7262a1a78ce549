// The chart's line files before the line tools exist: the files are left as
// they are.
#include "techchart/kline/tech_form.h"

void TTechForm::DrawDateProjection(HDC) {}
void TTechForm::LoadLines() {}
void TTechForm::SaveLines() {}
void TTechForm::RemoveSavedLines() {}
void TTechForm::LoadRefLines() {}
void TTechForm::SaveRefLines() {}
void TTechForm::RemoveSavedRefLines() {}
