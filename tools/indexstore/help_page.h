// The local help page of the formula language: every row of the function
// table and of the keyword help, with its help text, as a GBK HTML page.
#pragma once

#include <string>

std::string BuildFormulaHelpPage();
