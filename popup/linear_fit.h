// The least-squares straight line through a set of points. Pure: no program
// state, no user interface.
#pragma once

// Returned by LinFit when fewer than two points are given.
constexpr int kLinFitTooFewPoints = -20006;

// Fits y = slope * x + intercept through the n points (x[i], y[i]), in double
// precision. fitted[i] takes the line's value at x[i]; *mse the mean of the
// squared differences to y. Returns 0, or kLinFitTooFewPoints (n below 2)
// with no output written. Points with all x equal have no line: slope and
// intercept then come out infinite or not-a-number, and the caller must
// judge them before use.
int LinFit(const double* x, const double* y, int n, double* fitted, double* slope,
           double* intercept, double* mse);
