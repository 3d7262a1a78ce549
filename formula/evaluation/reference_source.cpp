/*
 * Holds the one data source pointer that formula code shares.
 */
#include "formula/evaluation/reference_source.h"

namespace {
FormulaDataSource* gSource = nullptr;
}

void SetFormulaDataSource(FormulaDataSource* source) { gSource = source; }
FormulaDataSource* GetFormulaDataSource() { return gSource; }
