/*
 * Holds the program-wide switch SiteState consults, and defines CZtIndexFunctionParam's
 * constructor and destructor where CallSiteState is complete.
 */
#include "formula/evaluation/call_site.h"

namespace {
bool gStatesEnabled = true;
}

void SetCallSiteStates(bool enabled) { gStatesEnabled = enabled; }
bool CallSiteStatesEnabled() { return gStatesEnabled; }

CZtIndexFunctionParam::CZtIndexFunctionParam() = default;
CZtIndexFunctionParam::~CZtIndexFunctionParam() = default;
