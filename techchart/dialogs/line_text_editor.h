// The text figure's dialog on the figure itself: what the line objects call
// when a text is placed (installed by InstallTechCharts).
#pragma once

class TLine;

// The text, font and colour edited and the text measured; false unless OK.
bool EditLineText(TLine& line);
