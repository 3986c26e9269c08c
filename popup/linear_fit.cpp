// The closed form of the least-squares line, from the four sums of the points.
#include "popup/linear_fit.h"

int LinFit(const double* x, const double* y, int n, double* fitted, double* slope,
           double* intercept, double* mse)
{
    if (n < 2)
        return kLinFitTooFewPoints;

    double sx = 0.0;
    double sxx = 0.0;
    double sy = 0.0;
    double sxy = 0.0;
    for (int i = 0; i < n; ++i) {
        sx += x[i];
        sxx += x[i] * x[i];
        sy += y[i];
        sxy += x[i] * y[i];
    }
    // Numerator and denominator both carry the reversed sign of the textbook
    // form; the quotients are the same.
    const double d = sx * sx - n * sxx;
    *slope = (sx * sy - n * sxy) / d;
    *intercept = (sx * sxy - sxx * sy) / d;

    double squares = 0.0;
    for (int i = 0; i < n; ++i) {
        fitted[i] = *slope * x[i] + *intercept;
        const double e = fitted[i] - y[i];
        squares += e * e;
    }
    *mse = squares / n;
    return 0;
}
