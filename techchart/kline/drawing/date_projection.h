// The date-projection table: from a base date, the calendar dates nine
// Fibonacci-root multiples of four fixed periods (in days) later, drawn as a
// small table in the main pane's top-left corner.
#pragma once

#include "platform/win/winapi.h"

constexpr int kProjectionRows = 9;
constexpr int kProjectionColumns = 4;

// The base date (year x 10000 + month x 100 + day, four-digit year) advanced
// by cell (row, column); the whole hundreds of days are split off into carry
// so the day digits stay below 100. A row outside 0-8 counts as row 0.
double DateProjectionCell(double baseDate, int row, int column, int& carry);
// "yy-mm-dd" of a cell value and its carry (0 for the base date itself).
void FormatProjectionDate(char* out, int size, double value, int carry);
// Draws the table with its top-left corner at (left, top) in the font of
// entry 10 of the user's font table; returns the rectangle covered.
RECT DrawDateProjectionTable(HDC dc, int left, int top, double baseDate);
