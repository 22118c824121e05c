// Test support: evaluates expressions in MPFR and checks derivatives by finite differences.
#include "tests/calculus/mpfr_eval.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "base/rational.h"
#include "numeric/numeric_eval.h"

namespace tovalix::testing {

// Formats 30 significant digits in %g style, e.g. 1/3 as 0.333333333333333333333333333333. The
// buffer MPFR allocates is freed with mpfr_free_str after it is copied into the std::string.
std::string Mp::to_string() const {
    char* s = nullptr;
    mpfr_asprintf(&s, "%.30Rg", v_);
    std::string out(s);
    mpfr_free_str(s);
    return out;
}

namespace {

// Every failure in this file goes through here as a std::runtime_error prefixed "evaluate: ",
// which the limit tests catch as std::exception.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("evaluate: " + what); }

long to_long_integer(const Mp& v, const char* what) {
    // Orders and degrees must be whole numbers that fit a long: 2.5 or 1e30 fails with the name
    // given by the caller.
    if (!mpfr_integer_p(v.get()) || !mpfr_fits_slong_p(v.get(), MPFR_RNDN)) fail(std::string(what) + " must be an integer");
    return mpfr_get_si(v.get(), MPFR_RNDN);
}

// sum_{k>=0} term_k until the terms no longer change the sum.
template <class NextTerm>
Mp series(NextTerm next_term) {
    Mp sum, term;
    // next_term overwrites term for each k from 0, and the term is added to the running sum.
    for (long k = 0; k < 100000; ++k) {
        next_term(k, term);
        mpfr_add(sum.get(), sum.get(), term.get(), MPFR_RNDN);
        // The first six terms (k = 0 to 5) are always added, so a zero or tiny early term does not
        // stop the sum. After that it stops on a zero term, or on one whose binary exponent is
        // more than kEvalPrecision + 8 below the sum's, too small to change it at this precision.
        if (k > 4 && (mpfr_zero_p(term.get()) ||
                      mpfr_get_exp(term.get()) < mpfr_get_exp(sum.get()) - kEvalPrecision - 8)) {
            return sum;
        }
    }
    // After 100000 terms without that happening, the evaluation fails instead of returning a
    // partial sum.
    fail("series did not converge");
}

// x^p / p! for integer p >= 0, computed directly (the series here are short).
void power_over_factorial(Mp& out, const Mp& x, long p, long extra_divisor) {
    // Computes x^p / p! / extra_divisor. The extra divisor supplies the 1/(2n+1) or 1/(2n) factor
    // of the integral series; e.g. p = 3 with divisor 3 gives x^3/18.
    mpfr_pow_si(out.get(), x.get(), p, MPFR_RNDN);
    Mp f;
    mpfr_fac_ui(f.get(), static_cast<unsigned long>(p), MPFR_RNDN);
    mpfr_div(out.get(), out.get(), f.get(), MPFR_RNDN);
    mpfr_div_si(out.get(), out.get(), extra_divisor, MPFR_RNDN);
}

// Si, Shi (odd series) and Ci, Chi (EulerGamma + log x + even series).
Mp sine_cosine_integral(const Mp& x, bool hyperbolic, bool cosine) {
    if (!cosine) {
        return series([&](long n, Mp& t) {
            // Si(x) = sum (-1)^n x^(2n+1)/((2n+1)! (2n+1)). The sign flips on odd n unless
            // hyperbolic, which gives Shi.
            power_over_factorial(t, x, 2 * n + 1, 2 * n + 1);
            if (!hyperbolic && n % 2 == 1) mpfr_neg(t.get(), t.get(), MPFR_RNDN);
        });
    }
    Mp s = series([&](long k, Mp& t) {
        // The even series starts at x^2, so k = 0 maps to n = 1. Ci adds (-1)^n x^(2n)/((2n)! 2n),
        // and Chi the same without the sign.
        const long n = k + 1;
        power_over_factorial(t, x, 2 * n, 2 * n);
        if (!hyperbolic && n % 2 == 1) mpfr_neg(t.get(), t.get(), MPFR_RNDN);
    });
    Mp g, l;
    mpfr_const_euler(g.get(), MPFR_RNDN);
    // log x is NaN for x < 0 and -inf at 0, so Ci and Chi there end as not finite when the
    // Evaluator checks the result.
    mpfr_log(l.get(), x.get(), MPFR_RNDN);
    mpfr_add(s.get(), s.get(), g.get(), MPFR_RNDN);
    mpfr_add(s.get(), s.get(), l.get(), MPFR_RNDN);
    return s;
}

Mp erfi(const Mp& x) {
    // 2/sqrt(pi) * sum x^(2n+1) / (n! (2n+1)).
    Mp s = series([&](long n, Mp& t) {
        Mp f;
        // Each term is x^(2n+1), divided by n! and then by 2n+1. The pi variable is turned into
        // sqrt(pi) before the final scaling.
        mpfr_pow_si(t.get(), x.get(), 2 * n + 1, MPFR_RNDN);
        mpfr_fac_ui(f.get(), static_cast<unsigned long>(n), MPFR_RNDN);
        mpfr_div(t.get(), t.get(), f.get(), MPFR_RNDN);
        mpfr_div_si(t.get(), t.get(), 2 * n + 1, MPFR_RNDN);
    });
    Mp pi;
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    mpfr_sqrt(pi.get(), pi.get(), MPFR_RNDN);
    mpfr_mul_ui(s.get(), s.get(), 2, MPFR_RNDN);
    mpfr_div(s.get(), s.get(), pi.get(), MPFR_RNDN);
    return s;
}

// Li_s(z) for an integer s and |z| < 1.
Mp polylog(long s, const Mp& z) {
    // Both the series and the closed forms below are used only inside the unit disk; z = 1 or -1
    // fails too.
    if (mpfr_cmpabs_ui(z.get(), 1) >= 0) fail("Polylog needs |z| < 1");
    if (s <= 0) {
        // Li_0 = z/(1-z) and Li_{s-1} = z d/dz Li_s, written out for s = 0, -1, -2.
        Mp one_minus;
        mpfr_ui_sub(one_minus.get(), 1, z.get(), MPFR_RNDN);
        Mp r;
        if (s == 0) {
            mpfr_div(r.get(), z.get(), one_minus.get(), MPFR_RNDN);
        } else if (s == -1) {
            // For s = -1, one_minus is squared in place, giving z/(1-z)^2.
            mpfr_sqr(one_minus.get(), one_minus.get(), MPFR_RNDN);
            mpfr_div(r.get(), z.get(), one_minus.get(), MPFR_RNDN);
        } else if (s == -2) {
            // z (1 + z) / (1 - z)^3
            Mp cube;
            mpfr_pow_ui(cube.get(), one_minus.get(), 3, MPFR_RNDN);
            mpfr_add_ui(r.get(), z.get(), 1, MPFR_RNDN);
            mpfr_mul(r.get(), r.get(), z.get(), MPFR_RNDN);
            mpfr_div(r.get(), r.get(), cube.get(), MPFR_RNDN);
        } else {
            fail("Polylog order below -2");
        }
        return r;
    }
    return series([&](long k, Mp& t) {
        // For s >= 1 the series runs over n = k + 1, each term z^n / n^s; e.g. s = 2, z = 1/2
        // starts 1/2, 1/16, 1/72.
        const long n = k + 1;
        Mp d;
        mpfr_pow_si(t.get(), z.get(), n, MPFR_RNDN);
        mpfr_set_si(d.get(), n, MPFR_RNDN);
        mpfr_pow_si(d.get(), d.get(), s, MPFR_RNDN);
        mpfr_div(t.get(), t.get(), d.get(), MPFR_RNDN);
    });
}

Mp bessel_i(long n, const Mp& x) {
    // For integer order I_{-n} = I_n, so a negative order is flipped before the series sum
    // (x/2)^(2k+n)/(k! (k+n)!).
    if (n < 0) n = -n;
    Mp half;
    mpfr_div_ui(half.get(), x.get(), 2, MPFR_RNDN);
    return series([&](long k, Mp& t) {
        Mp f1, f2;
        mpfr_pow_si(t.get(), half.get(), 2 * k + n, MPFR_RNDN);
        mpfr_fac_ui(f1.get(), static_cast<unsigned long>(k), MPFR_RNDN);
        mpfr_fac_ui(f2.get(), static_cast<unsigned long>(k + n), MPFR_RNDN);
        mpfr_div(t.get(), t.get(), f1.get(), MPFR_RNDN);
        mpfr_div(t.get(), t.get(), f2.get(), MPFR_RNDN);
    });
}

Mp legendre_p(long n, const Mp& x) {
    if (n < 0) n = -n - 1;  // P_{-n-1} = P_n
    // The recurrence starts from P_0 = 1 and P_1 = x; for n = 1 the loop does not run and x is
    // returned.
    Mp p0(1.0), p1(x);
    if (n == 0) return p0;
    for (long k = 1; k < n; ++k) {
        // (k+1) P_{k+1} = (2k+1) x P_k - k P_{k-1}
        Mp a, b;
        // Example n = 2: k = 1 gives a = (3*x*x - 1)/2, the second Legendre polynomial. p0 and p1
        // then shift up one degree.
        mpfr_mul(a.get(), x.get(), p1.get(), MPFR_RNDN);
        mpfr_mul_si(a.get(), a.get(), 2 * k + 1, MPFR_RNDN);
        mpfr_mul_si(b.get(), p0.get(), k, MPFR_RNDN);
        mpfr_sub(a.get(), a.get(), b.get(), MPFR_RNDN);
        mpfr_div_si(a.get(), a.get(), k + 1, MPFR_RNDN);
        p0 = p1;
        p1 = a;
    }
    return p1;
}

using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// Unary is the shape of MPFR's one-argument functions (result, operand, rounding), so the MPFR
// functions themselves are the table values. The table is a function-local static, built on the
// first call and shared after.
const std::unordered_map<std::string, Unary>& unary_table() {
    static const std::unordered_map<std::string, Unary> table = {
        {"sin", mpfr_sin},     {"cos", mpfr_cos},       {"tan", mpfr_tan},     {"cot", mpfr_cot},
        {"sec", mpfr_sec},     {"csc", mpfr_csc},       {"asin", mpfr_asin},   {"acos", mpfr_acos},
        {"atan", mpfr_atan},   {"sinh", mpfr_sinh},     {"cosh", mpfr_cosh},   {"tanh", mpfr_tanh},
        {"sech", mpfr_sech},   {"csch", mpfr_csch},     {"coth", mpfr_coth},   {"asinh", mpfr_asinh},
        {"acosh", mpfr_acosh}, {"atanh", mpfr_atanh},   {"exp", mpfr_exp},     {"log", mpfr_log},
        {"log2", mpfr_log2},   {"log10", mpfr_log10},   {"sqrt", mpfr_sqrt},   {"abs", mpfr_abs},
        {"Gamma", mpfr_gamma}, {"Erf", mpfr_erf},       {"Erfc", mpfr_erfc},   {"Ei", mpfr_eint},
        {"Zeta", mpfr_zeta},
    };
    return table;
}

// acot, asec, acsc, acoth, asech, acsch: the inverse of the reciprocal function at 1/u.
const std::unordered_map<std::string, Unary>& reciprocal_table() {
    // Example: acot(2) is evaluated as atan(1/2), and asech(u) as acosh(1/u).
    static const std::unordered_map<std::string, Unary> table = {
        {"acot", mpfr_atan},   {"asec", mpfr_acos},   {"acsc", mpfr_asin},
        {"acoth", mpfr_atanh}, {"asech", mpfr_acosh}, {"acsch", mpfr_asinh},
    };
    return table;
}

// Walks the expression tree recursively, caching each node's value by node address, so a shared
// subexpression is computed once per Evaluator. evaluate uses it only for what the library
// evaluator reports as unsupported.
class Evaluator {
public:
    explicit Evaluator(const Point& point) : point_(point) {}

    const Mp& eval(const Expr& e) {
        // The returned reference points into the cache and stays valid as long as this Evaluator
        // lives.
        if (auto it = cache_.find(e.get()); it != cache_.end()) return *it->second;
        auto value = std::make_unique<Mp>(compute(e));
        // Every node's value, not only the root's, must be finite: a NaN or infinity anywhere,
        // such as log(0) or 1/0 inside f, ends the whole evaluation.
        if (!mpfr_number_p(value->get())) fail("not a finite number");
        return *cache_.emplace(e.get(), std::move(value)).first->second;
    }

private:
    Mp compute(const Expr& e) {
        Mp r;
        switch (e.kind()) {
            case ExprKind::Integer:
                // Integers of any size are converted from GMP, rounded to nearest if wider than
                // the precision.
                mpfr_set_z(r.get(), e.integer_value().get_mpz_t(), MPFR_RNDN);
                return r;
            case ExprKind::Rational: {
                // A rational goes through an exact mpq before the single rounding to MPFR.
                Rational q = expr_numeric_value(e);
                mpq_class v(q.numerator(), q.denominator());
                mpfr_set_q(r.get(), v.get_mpq_t(), MPFR_RNDN);
                return r;
            }
            case ExprKind::Symbol: {
                auto it = point_.find(e.name());
                // Every symbol, including x, needs an entry in the Point.
                if (it == point_.end()) fail("no value for symbol " + e.name());
                return it->second;
            }
            case ExprKind::Add:
                // Add starts from r as constructed and adds each operand in turn, while Mul starts
                // from 1.
                for (const Expr& op : e.operands()) mpfr_add(r.get(), r.get(), eval(op).get(), MPFR_RNDN);
                return r;
            case ExprKind::Mul:
                mpfr_set_ui(r.get(), 1, MPFR_RNDN);
                for (const Expr& op : e.operands()) mpfr_mul(r.get(), r.get(), eval(op).get(), MPFR_RNDN);
                return r;
            case ExprKind::Pow: {
                const Expr& exponent = e.operand(1);
                Mp base = eval(e.operand(0));
                // An integer exponent uses mpfr_pow_z, so a negative base works: (-2)^3 = -8. Any
                // other exponent goes through mpfr_pow, which gives NaN for a negative base, e.g.
                // (-8)^(1/3), and eval then fails.
                if (exponent.is_integer()) {
                    mpfr_pow_z(r.get(), base.get(), exponent.integer_value().get_mpz_t(), MPFR_RNDN);
                } else {
                    mpfr_pow(r.get(), base.get(), eval(exponent).get(), MPFR_RNDN);
                }
                return r;
            }
            case ExprKind::Function:
                return function(e);
        }
        fail("unknown node kind");
    }

    Mp function(const Expr& e) {
        const std::string& name = e.name();
        const std::size_t n = e.operand_count();
        Mp r;
        if (n == 0) {
            // Functions without operands are the named constants; any other name fails.
            if (name == "Pi") mpfr_const_pi(r.get(), MPFR_RNDN);
            else if (name == "EulerGamma") mpfr_const_euler(r.get(), MPFR_RNDN);
            else if (name == "Catalan") mpfr_const_catalan(r.get(), MPFR_RNDN);
            else fail("constant " + name);
            return r;
        }
        if (n == 1) {
            // One-operand names are tried in order: the MPFR table, the reciprocal inverses, sign,
            // Dirac, Erfi, then the sine and cosine integrals.
            const Mp u = eval(e.operand(0));
            if (auto it = unary_table().find(name); it != unary_table().end()) {
                it->second(r.get(), u.get(), MPFR_RNDN);
                return r;
            }
            // The reciprocal inverses: f(u) = g(1/u).
            if (auto it = reciprocal_table().find(name); it != reciprocal_table().end()) {
                mpfr_ui_div(r.get(), 1, u.get(), MPFR_RNDN);
                // 1/u is computed into r and the inverse is applied in place.
                it->second(r.get(), r.get(), MPFR_RNDN);
                return r;
            }
            if (name == "sign") {
                // mpfr_sgn gives -1, 0 or 1, so sign(0) is 0 here.
                mpfr_set_si(r.get(), mpfr_sgn(u.get()), MPFR_RNDN);
                return r;
            }
            // Dirac has no value at 0; elsewhere it is 0.
            if (name == "Dirac") {
                if (mpfr_zero_p(u.get())) fail("Dirac at 0");
                return r;
            }
            if (name == "Erfi") return erfi(u);
            if (name == "Si" || name == "Ci" || name == "Shi" || name == "Chi") {
                // The first flag picks the hyperbolic form (Shi, Chi), the second the cosine form
                // (Ci, Chi).
                return sine_cosine_integral(u, name == "Shi" || name == "Chi", name == "Ci" || name == "Chi");
            }
            fail("function " + name);
        }
        if (n == 2) {
            const Mp a = eval(e.operand(0));
            const Mp x = eval(e.operand(1));
            if (name == "Polygamma") {
                // Only order 0 of Polygamma is evaluated, as MPFR's digamma.
                if (to_long_integer(a, "Polygamma order") != 0) fail("Polygamma of order other than 0");
                mpfr_digamma(r.get(), x.get(), MPFR_RNDN);
                return r;
            }
            if (name == "Polylog") return polylog(to_long_integer(a, "Polylog order"), x);
            if (name == "BesselJ" || name == "BesselY") {
                long nu = to_long_integer(a, "Bessel order");
                // J and Y of negative integer order equal (-1)^n times those of order n, so only
                // odd negative orders change sign: BesselJ(-3, x) = -J_3(x).
                const bool odd_negative = nu < 0 && (-nu) % 2 == 1;
                if (nu < 0) nu = -nu;
                if (name == "BesselJ") mpfr_jn(r.get(), nu, x.get(), MPFR_RNDN);
                else mpfr_yn(r.get(), nu, x.get(), MPFR_RNDN);
                if (odd_negative) mpfr_neg(r.get(), r.get(), MPFR_RNDN);
                return r;
            }
            if (name == "BesselI") return bessel_i(to_long_integer(a, "Bessel order"), x);
            if (name == "LegendreP") return legendre_p(to_long_integer(a, "Legendre degree"), x);
        }
        // Two-operand names not matched above, and functions with three or more operands, end
        // here.
        fail("function " + name);
    }

    // Held by reference: the Point passed to the constructor must outlive the Evaluator.
    const Point& point_;
    std::unordered_map<const ExprNode*, std::unique_ptr<Mp>> cache_;
};

}  // namespace

Mp evaluate(const Expr& e, const Point& point) {
    // The library's evaluator, whose digits are confirmed; the functions it
    // has no value for (Si, Ci, Shi, Chi, Ei, Polylog beyond its range) are
    // evaluated by the walk above.
    BigFloatValues values;
    // Each point value is copied into a BigFloat at kEvalPrecision for the library evaluator.
    for (const auto& [name, v] : point) {
        BigFloat b(kEvalPrecision);
        mpfr_set(b.get(), v.get(), MPFR_RNDN);
        values.emplace(name, std::move(b));
    }
    try {
        BigFloat r = evaluate_numeric_bigfloat(e, values, kEvalPrecision);
        // A non-finite result fails here rather than being returned.
        if (!r.is_finite()) fail("not a finite number");
        Mp out;
        mpfr_set(out.get(), r.get(), MPFR_RNDN);
        return out;
    } catch (const Error& err) {
        // Only kUnsupported falls through to the walk below; any other Error becomes a
        // runtime_error with its message.
        if (!err.has_code(ErrorCode::kUnsupported)) fail(err.what());
    }
    Evaluator ev(point);
    return ev.eval(e);
}

// Five-point central difference with step h = 2^-32, exact apart from rounding for polynomials up
// to degree four. For f = x^2 at 3, r = 8*12h - 24h = 72h, and 72h/(12h) = 6.
Mp finite_difference(const Expr& f, const std::string& var, const Point& point) {
    auto it = point.find(var);
    // The variable must already have a value in the Point; it is the centre of the stencil.
    if (it == point.end()) fail("no value for " + var);
    Mp h;
    mpfr_set_ui_2exp(h.get(), 1, -32, MPFR_RNDN);
    auto at = [&](int k) {
        // Each stencil point copies the whole Point and replaces only var with x + k*h.
        Point p = point;
        Mp shifted;
        mpfr_mul_si(shifted.get(), h.get(), k, MPFR_RNDN);
        mpfr_add(shifted.get(), shifted.get(), it->second.get(), MPFR_RNDN);
        p[var] = shifted;
        return evaluate(f, p);
    };
    // (-f(x+2h) + 8 f(x+h) - 8 f(x-h) + f(x-2h)) / (12 h)
    Mp r, t;
    Mp p2 = at(2), p1 = at(1), m1 = at(-1), m2 = at(-2);
    // r = 8(f(x+h) - f(x-h)) + (f(x-2h) - f(x+2h)), then divided by h and by 12.
    mpfr_sub(r.get(), p1.get(), m1.get(), MPFR_RNDN);
    mpfr_mul_ui(r.get(), r.get(), 8, MPFR_RNDN);
    mpfr_sub(t.get(), m2.get(), p2.get(), MPFR_RNDN);
    mpfr_add(r.get(), r.get(), t.get(), MPFR_RNDN);
    mpfr_div(r.get(), r.get(), h.get(), MPFR_RNDN);
    mpfr_div_ui(r.get(), r.get(), 12, MPFR_RNDN);
    return r;
}

bool close_enough(const Mp& a, const Mp& b, double tol) {
    // Compares |a - b| with tol * max(|b|, 1): relative for |b| >= 1, absolute below. With tol
    // 1e-6, b = 0.5 allows 1e-6 and b = 1000 allows 1e-3. Only b sets the scale, so the arguments
    // are not interchangeable.
    Mp diff, scale;
    mpfr_sub(diff.get(), a.get(), b.get(), MPFR_RNDN);
    mpfr_abs(diff.get(), diff.get(), MPFR_RNDN);
    mpfr_abs(scale.get(), b.get(), MPFR_RNDN);
    if (mpfr_cmp_ui(scale.get(), 1) < 0) mpfr_set_ui(scale.get(), 1, MPFR_RNDN);
    mpfr_mul_d(scale.get(), scale.get(), tol, MPFR_RNDN);
    return mpfr_cmp(diff.get(), scale.get()) <= 0;
}

}  // namespace tovalix::testing
