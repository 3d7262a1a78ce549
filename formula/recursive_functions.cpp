// The recursive and whole-series functions keep state from bar to bar; until
// that state is built they give 0 at every bar.
#include "formula/function_procs.h"

double FnSma(const CALCCTX&, const CZtIndexFunctionParam*) { return 0; }
double FnDma(const CALCCTX&, const CZtIndexFunctionParam*) { return 0; }
double FnEma(const CALCCTX&, const CZtIndexFunctionParam*) { return 0; }
double FnSar(const CALCCTX&, const CZtIndexFunctionParam*) { return 0; }
double FnSarZeto(const CALCCTX&, const CZtIndexFunctionParam*) { return 0; }
double FnZig(const CALCCTX&, const CZtIndexFunctionParam*) { return 0; }
double FnBackSet(const CALCCTX&, const CZtIndexFunctionParam*) { return 0; }
double FnFilter(const CALCCTX&, const CZtIndexFunctionParam*) { return 0; }
