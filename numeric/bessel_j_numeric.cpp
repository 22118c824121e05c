// Bessel function of the first kind of integer order in double precision, by Miller's backward recurrence.
#include "numeric/bessel_j_numeric.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovalix {

namespace {

// Evaluates J_n(x) with MPFR's jn at 53 bits, the precision of a double, rounding to nearest.
double bessel_j_mpfr(long n, double x) {
    mpfr_t r, a;
    mpfr_init2(r, 53);
    mpfr_init2(a, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_jn(r, n, a, MPFR_RNDN);
    double d = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clear(r);
    mpfr_clear(a);
    return d;
}

}  // namespace

double bessel_j_integer_order(int n, double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0.0) return n == 0 ? 1.0 : 0.0;
    if (x < 0.0) {
        double v = bessel_j_integer_order(n, -x);
        return (n % 2 != 0) ? -v : v;
    }
    if (n < 0) {
        // Negating the smallest int overflows, so that order goes to MPFR; other negative orders
        // use J_(-n) = (-1)^n J_n.
        if (n == std::numeric_limits<int>::min()) return bessel_j_mpfr(n, x);
        double v = bessel_j_integer_order(-n, x);
        return (n % 2 != 0) ? -v : v;
    }
    if (x > 10000.0 || n > 10000) return bessel_j_mpfr(n, x);
    const int c = static_cast<int>(std::ceil(x));
    const int t = static_cast<int>(x);
    // The start index m lies about 15 sqrt(max(x, n)) + 5 beyond both x and n, so the arbitrary
    // start value has died out by index n; e.g. x = 4, n = 2 gives m = 4 + 30 + 5 = 39.
    int m = std::max(c, n) + static_cast<int>(std::floor(15.0 * std::sqrt(static_cast<double>(std::max(t, n))))) + 5;
    m = std::max(m, 10);
    double g_next = 0.0;  // g_{k+1}
    double g = 1.0;       // g_k, starting at k = m
    double saved = (n == m) ? g : 0.0;
    double sum = 0.0;
    if (m % 2 == 0) sum += g;
    for (int k = m; k >= 1; --k) {
        // Scaling every carried value by the same factor keeps their ratios, which is all the
        // result uses.
        if (std::fabs(g) > 1e150) {
            g /= 1e100;
            g_next /= 1e100;
            saved /= 1e100;
            sum /= 1e100;
        }
        double g_prev = (2.0 * k / x) * g - g_next;  // g_{k-1}
        g_next = g;
        g = g_prev;
        const int idx = k - 1;
        if (idx == n) saved = g;
        // Only even indices from 2 up are summed, because J_0 + 2 sum J_(2j) = 1 is the identity
        // that normalises the result.
        if (idx % 2 == 0 && idx >= 2) sum += g;
    }
    // g now holds g_0
    return saved / (g + 2.0 * sum);
}

}  // namespace tovalix
