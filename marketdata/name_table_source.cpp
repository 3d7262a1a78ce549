/*
 * Defines the program-wide pointer to the name table source, null at start.
 */
#include "marketdata/name_table_source.h"

NameTableSource* gNameTableSource = nullptr;
