/*
 * Defines the single hook, null until a request client installs itself.
 */
#include "marketdata/instruments/name_table_source.h"

NameTableSource* gNameTableSource = nullptr;
