// Figures not built yet.
#include "techchart/lines/line_figures.h"

// The Draw* bodies here leave the device context untouched, and each Hit* answers false, so no
// point counts as being on the figure.
void DrawLevelFigure(TLine&, HDC) {}
bool HitLevelFigure(const TLine&, POINT) { return false; }
void DrawFanFigure(TLine&, HDC) {}
bool HitFanFigure(const TLine&, POINT) { return false; }
void DrawCycleFigure(TLine&, HDC) {}
bool HitCycleFigure(const TLine&, POINT) { return false; }
void DrawCurveFigure(TLine&, HDC) {}
bool HitCurveFigure(const TLine&, POINT) { return false; }
void DrawRegressionFigure(TLine&, HDC) {}
bool HitRegressionFigure(const TLine&, POINT) { return false; }
void DrawMarkFigure(TLine&, HDC) {}
bool HitMarkFigure(const TLine&, POINT) { return false; }
// The empty Make* bodies leave derived and the anchors exactly as they were, and MeasureText
// leaves textWidth and textHeight alone.
void TLine::MakeGoldenLevels() {}
void TLine::MakePercentLevels() {}
void TLine::MakeComplexLevels() {}
void TLine::MakeGannFan(int, int, int, int) {}
void TLine::MakeSpeedLines(int, int, int, int) {}
void TLine::MakeRegressionZone() {}
void TLine::MakeRegressionChannel() {}
void TLine::MeasureText(HDC) {}
