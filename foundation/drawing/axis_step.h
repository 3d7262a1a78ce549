// Steps of a chart's value axis.
#pragma once

// The grid step for a value axis of `span` units cut into about `divisions`
// parts, moved by powers of ten until step / unit lies in [0.5, 5]. Inputs out
// of range (divisions or span below 0.1, unit below 0.0001, span above 1e15)
// give the unit.
float FitAxisStep(float divisions, float span, float unit);

// A round step (1, 2, 3 or 5 times a power of ten) for labelling `range`, and
// the decimals needed to print it. The range must be positive and finite;
// anything else gives step 1 with 0 decimals.
void CalcAxisStep(double range, double& step, int& decimals);
