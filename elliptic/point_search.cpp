// The box search for rational points of small height.
#include "elliptic/point_search.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

namespace {

// The box has (2 bound + 1) bound abscissae: 10^4 is already 2 * 10^8.
constexpr std::uint64_t kMaxSearchBound = 10000;

struct IntegralCoefficients {
    mpz_class a1, a2, a3, a4, a6;
};

IntegralCoefficients integral_coefficients(const WeierstrassCurve& e, const char* what) {
    if (!is_integral_curve(e))
        throw Error(ErrorCode::kInvalidArgument, std::string(what) + ": the curve must have integer coefficients");
    return {e.a1.numerator(), e.a2.numerator(), e.a3.numerator(), e.a4.numerator(), e.a6.numerator()};
}

// With x = k/i^2, y = Y/i^3 the curve times i^6 reads Y^2 + B Y - R = 0,
// B = a1 k i + a3 i^3, R = k^3 + a2 k^2 i^2 + a4 k i^4 + a6 i^6.
struct AbscissaScratch {
    mpz_class i2, i3, i4, i6, b, r, d, s, y;
};

void prepare_denominator(const mpz_class& i, AbscissaScratch& w) {
    w.i2 = i * i;
    w.i3 = w.i2 * i;
    w.i4 = w.i2 * w.i2;
    w.i6 = w.i3 * w.i3;
}

// The ordinates Y at k for the prepared i, the larger first; false when none.
bool ordinates_at(const IntegralCoefficients& c, const mpz_class& k, const mpz_class& i, AbscissaScratch& w) {
    w.b = c.a1 * k * i + c.a3 * w.i3;
    w.r = ((k + c.a2 * w.i2) * k + c.a4 * w.i4) * k + c.a6 * w.i6;
    w.d = w.b * w.b + 4 * w.r;
    if (sgn(w.d) < 0 || !mpz_perfect_square_p(w.d.get_mpz_t())) return false;
    mpz_sqrt(w.s.get_mpz_t(), w.d.get_mpz_t());
    // D = B^2 + 4R has the parity of B, so (s - B)/2 is always exact.
    return true;
}

void append_points(const mpz_class& k, AbscissaScratch& w, std::vector<CurvePoint>& out,
                   bool both) {
    const Rational x(k, mpz_class(w.i2));
    w.y = w.s - w.b;
    mpz_divexact_ui(w.y.get_mpz_t(), w.y.get_mpz_t(), 2);
    out.push_back(CurvePoint::at(x, Rational(w.y, w.i3)));
    if (!both || sgn(w.s) == 0) return;
    w.y = -w.b - w.s;
    mpz_divexact_ui(w.y.get_mpz_t(), w.y.get_mpz_t(), 2);
    out.push_back(CurvePoint::at(x, Rational(w.y, w.i3)));
}

}  // namespace

double elliptic_naive_height(const CurvePoint& p) {
    if (p.infinity) return 0;
    const mpz_class& n = p.x.numerator();
    const mpz_class& d = p.x.denominator();
    const mpz_class m = cmp(abs(n), d) > 0 ? mpz_class(abs(n)) : d;
    long exponent = 0;
    const double mantissa = mpz_get_d_2exp(&exponent, m.get_mpz_t());
    return std::log(mantissa) + static_cast<double>(exponent) * std::log(2.0);
}

std::vector<CurvePoint> points_at_abscissa(const WeierstrassCurve& e, const mpz_class& k, const mpz_class& i) {
    if (i < 1) throw Error(ErrorCode::kInvalidArgument, "points_at_abscissa: the denominator root must be at least 1");
    const IntegralCoefficients c = integral_coefficients(e, "points_at_abscissa");
    AbscissaScratch w;
    prepare_denominator(i, w);
    std::vector<CurvePoint> out;
    if (ordinates_at(c, k, i, w)) append_points(k, w, out, true);
    return out;
}

std::vector<CurvePoint> search_points_of_infinite_order(const WeierstrassCurve& e, std::uint64_t bound) {
    const IntegralCoefficients c = integral_coefficients(e, "point search");
    require_nonsingular_curve(e, "point search");
    if (bound > kMaxSearchBound)
        throw Error(ErrorCode::kInvalidArgument,
                    "point search: the bound must be at most " + std::to_string(kMaxSearchBound));
    const long n = static_cast<long>(bound);
    std::vector<CurvePoint> found;
    AbscissaScratch w;
    mpz_class k, i;
    for (long ii = 1; ii <= n; ++ii) {
        check_wall_clock_limit();
        i = ii;
        prepare_denominator(i, w);
        for (long kk = -n; kk <= n; ++kk) {
            if (ii > 1 && std::gcd(kk, ii) != 1) continue;
            k = kk;
            if (!ordinates_at(c, k, i, w)) continue;
            const std::size_t before = found.size();
            append_points(k, w, found, false);
            // A point of order at most 12 is torsion, and every rational
            // torsion point has such an order.
            if (elliptic_point_order_bounded(e, found.back(), 12) != 0) found.resize(before);
        }
    }
    std::vector<std::pair<double, CurvePoint>> keyed;
    keyed.reserve(found.size());
    for (CurvePoint& p : found) keyed.emplace_back(elliptic_naive_height(p), std::move(p));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second.x < b.second.x;
    });
    std::vector<CurvePoint> out;
    out.reserve(keyed.size());
    for (auto& [h, p] : keyed) out.push_back(std::move(p));
    return out;
}

}  // namespace tovalix
