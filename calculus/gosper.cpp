// Gosper's algorithm: the decision whether a hypergeometric term has a hypergeometric antidifference.
//
// The normal form takes the whole dispersion set: stopping at the first shift
// whose gcd is trivial, or after a fixed number of shifts, leaves a(k) and
// b(k+h) with a common factor, and the polynomial equation then has no
// solution although the term telescopes (1/(k(k+3)) has dispersion 2 and
// shift 1 a trivial gcd).
#include "calculus/gosper.h"

#include <gmpxx.h>

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "matrix/linear_solve.h"
#include "matrix/rational_matrix.h"
#include "poly/coefficients.h"
#include "poly/factor_univariate.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_division.h"
#include "poly/poly_mul.h"
#include "poly/resultant.h"

namespace tovalix {
namespace {

// The polynomial over exactly {var}; Error 400 when another variable occurs.
Poly<Rational> gosper_univariate(const Poly<Rational>& p, const std::string& var) {
    // Every variable other than var must have exponent zero in every term; a variable listed in p
    // but never raised is accepted, while one that actually occurs stops Gosper with the
    // unsupported error.
    for (std::size_t i = 0; i < p.variables.size(); ++i) {
        if (p.variables[i] == var) continue;
        for (const PolyTerm<Rational>& t : p.terms) {
            if (t.monomial.exponent_or_zero(i) != 0) {
                throw Error(ErrorCode::kUnsupported,
                            "Gosper: the term ratio must be a rational function of " + var + " alone (it holds " +
                                p.variables[i] + ")");
            }
        }
    }
    // Rebuilds p over the single variable list {var}, which later code relies on for dense
    // coefficients and shifts.
    return change_variables(p, std::vector<std::string>{var});
}

bool gosper_is_constant(const Poly<Rational>& p) { return total_degree(p) == 0; }

void gosper_check_bound(std::uint64_t value, const char* what) {
    if (value > kGosperMaxShift) {
        throw Error(ErrorCode::kResourceLimit, std::string("Gosper: ") + what + " " + std::to_string(value) +
                                                   " exceeds the bound " + std::to_string(kGosperMaxShift));
    }
}

// (x + s)^j for j = 0 .. n as dense coefficient lists.
std::vector<std::vector<Rational>> gosper_shifted_powers(const Rational& s, std::size_t n) {
    // cur holds the coefficients of (x + s)^j, lowest power first; each pass multiplies it by (x +
    // s). With s = 1 the lists are [1], [1, 1], [1, 2, 1], and so on.
    std::vector<std::vector<Rational>> out;
    std::vector<Rational> cur{Rational(1)};
    for (std::size_t j = 0; j <= n; ++j) {
        out.push_back(cur);
        std::vector<Rational> next(cur.size() + 1);
        for (std::size_t i = 0; i < cur.size(); ++i) {
            next[i + 1] += cur[i];
            next[i] += s * cur[i];
        }
        cur = std::move(next);
    }
    return out;
}

// p / gcd(p, p').
Poly<Rational> gosper_square_free_part(const Poly<Rational>& p) {
    // When gcd(p, p') is constant, p has no repeated factor and is returned unchanged.
    const Poly<Rational> g = gcd_multivariate(p, derivative(p));
    return gosper_is_constant(g) ? p : quotient_univariate(p, g);
}

}  // namespace

Poly<Rational> shift_polynomial(const Poly<Rational>& p, const Rational& h) {
    // The zero polynomial, a constant and a zero shift are unchanged by the shift, so they are
    // returned before the one-variable check.
    if (p.is_zero() || h.is_zero() || gosper_is_constant(p)) return p;
    if (p.variables.size() != 1) {
        throw Error(ErrorCode::kUnsupported, "shift_polynomial: a polynomial in one variable is required");
    }
    // Taylor shift by repeated synthetic division: O(d^2) exact operations.
    std::vector<Rational> c = dense_coefficients(p);
    // In-place Taylor shift turning p(x) into p(x + h). For p = x^2 and h = 1, c = [0, 0, 1]
    // becomes [1, 1, 1] after the first pass and [1, 2, 1], that is (x + 1)^2, after the second.
    const std::size_t d = c.size() - 1;
    for (std::size_t i = 0; i < d; ++i) {
        for (std::size_t j = d; j-- > i;) c[j] += h * c[j + 1];
    }
    Poly<Rational> r = poly_from_dense(c, p.variables);
    // The reserved field of p is carried over to the result.
    r.reserved = p.reserved;
    return r;
}

// Collects the positive integers h for which A(k) and B(k + h) share a root. These are the
// positive integer roots of the resultant in k of A(k) and B(k + h), read as a polynomial in h.
std::vector<std::uint64_t> dispersion_set(const Poly<Rational>& A0, const Poly<Rational>& B0) {
    if (A0.is_zero() || B0.is_zero() || gosper_is_constant(A0) || gosper_is_constant(B0)) return {};
    // The square-free parts have the same common roots and keep the
    // resultant's degree at deg A·deg B of distinct factors: (k+1)^30 and
    // k^30 would otherwise give a 60 x 60 Sylvester matrix and (h - 1)^900.
    const Poly<Rational> A = gosper_square_free_part(A0);
    const Poly<Rational> B = gosper_square_free_part(B0);
    const std::string& var = A.variables.at(0);
    // A name for the shift that differs from the summation variable.
    const std::string h = var == "h" ? "h_" : "h";
    const std::vector<std::string> both{var, h};
    // B(k + h) = Σ b_t (k + h)^t over {k, h}.
    const Poly<Rational> sum = Poly<Rational>(std::size_t{0}, both) + Poly<Rational>(std::size_t{1}, both);
    const std::vector<Rational> b = dense_coefficients(change_variables(B, std::vector<std::string>{var}));
    Poly<Rational> shifted(Rational(0), both);
    Poly<Rational> power(Rational(1), both);
    for (std::size_t t = 0; t < b.size(); ++t) {
        if (!b[t].is_zero()) shifted = shifted + scale(power, b[t]);
        if (t + 1 < b.size()) power = power * sum;
    }
    const Poly<Rational> res = resultant_sylvester(change_variables(A, both), shifted, var);
    std::vector<std::uint64_t> out;
    // A resultant that is identically zero in h would make every shift a common root, so it is
    // reported as an internal error instead of being factored.
    if (res.is_zero()) {
        throw Error(ErrorCode::kInternalError, "Gosper: the dispersion resultant vanishes; A and B are not coprime");
    }
    for (const Poly<Rational>& f : factor_univariate(change_variables(res, std::vector<std::string>{h}))) {
        // Only linear factors give rational roots. Higher-degree irreducible factors have no
        // integer root and are skipped.
        if (total_degree(f) != 1) continue;
        // f = α·h + β: the root -β/α.
        const Rational root = -coefficient_of_power(f, 0) / coefficient_of_power(f, 1);
        // Zero and negative shifts are not part of the dispersion set.
        if (!root.is_integer() || !root.is_positive()) continue;
        const mpz_class& n = root.numerator();
        if (!n.fits_ulong_p() || n.get_ui() > kGosperMaxShift) {
            throw Error(ErrorCode::kResourceLimit, "Gosper: dispersion " + n.get_str() + " exceeds the bound " +
                                                       std::to_string(kGosperMaxShift));
        }
        out.push_back(n.get_ui());
    }
    // The set is sorted ascending with duplicates removed, so Gosper processes each shift once,
    // from the smallest up.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

GosperResult Gosper(const RationalFunction& ratio, const std::string& var) {
    GosperResult result;
    const std::vector<std::string> vars{var};
    const Poly<Rational> N = gosper_univariate(ratio.numerator(), var);
    const Poly<Rational> D = gosper_univariate(ratio.denominator(), var);
    // A zero ratio is refused before any reduction, since the term would then vanish after its
    // first value.
    if (N.is_zero()) throw Error(ErrorCode::kDomainError, "Gosper: the term ratio is zero");

    // Step 1: lowest terms.
    Poly<Rational> A = N;
    Poly<Rational> B = D;
    {
        // Lowest terms: a common factor of numerator and denominator is divided out of both.
        const Poly<Rational> g = gcd_multivariate(A, B);
        if (!gosper_is_constant(g)) {
            A = quotient_univariate(A, g);
            B = quotient_univariate(B, g);
        }
    }
    // Step 2: the normal form over the whole dispersion set.
    Poly<Rational> C(Rational(1), vars);
    // For each shift h, g = gcd(A(k), B(k + h)) leaves A, g(k - h) leaves B, and C gains g(k -
    // 1)·…·g(k - h). This keeps A/B·C(k+1)/C(k) equal to the ratio.
    for (std::uint64_t h : dispersion_set(A, B)) {
        const Rational shift(static_cast<long>(h));
        const Poly<Rational> g = gcd_multivariate(A, shift_polynomial(B, shift));
        if (gosper_is_constant(g)) continue;
        A = quotient_univariate(A, g);
        B = quotient_univariate(B, shift_polynomial(g, -shift));
        for (std::uint64_t i = 1; i <= h; ++i) C = C * shift_polynomial(g, -Rational(static_cast<long>(i)));
    }
    result.a = A;
    result.b = B;
    result.c = C;

    // Step 3: the degree bound.
    const long dA = total_degree(A);
    const long dB = total_degree(B);
    const long dC = total_degree(C);
    const Rational lcA = leading_coefficient(A);
    const Rational lcB = leading_coefficient(B);
    // b(k - 1) is needed both for the degree bound and for the polynomial equation.
    const Poly<Rational> Bm = shift_polynomial(B, Rational(-1));  // b(k-1)
    long d = 0;
    // When the degrees or leading coefficients differ, leading terms cannot cancel and the bound
    // is deg C - max(deg A, deg B). Otherwise it is deg C - deg A + 1, raised to d0 when the
    // next-highest coefficients give a non-negative integer d0.
    if (dA != dB || !(lcA == lcB)) {
        d = dC - std::max(dA, dB);
    } else {
        d = dC - dA + 1;
        if (dA >= 1) {
            const uint32_t e = static_cast<uint32_t>(dA - 1);
            const Rational d0 = (coefficient_of_power(Bm, e) - coefficient_of_power(A, e)) / lcA;
            if (d0.is_integer() && !d0.is_negative()) {
                const mpz_class& n = d0.numerator();
                if (!n.fits_slong_p() || n.get_si() > static_cast<long>(kGosperMaxShift)) {
                    // The value passed exceeds kGosperMaxShift, so this call always throws the
                    // degree-bound error before get_si is used.
                    gosper_check_bound(kGosperMaxShift + 1, "degree bound");
                }
                d = std::max(d, n.get_si());
            }
        }
    }
    // A negative bound means no polynomial x can exist, and the result is returned without a
    // certificate.
    if (d < 0) {
        result.message = "Gosper: no polynomial solution (neg deg)";
        return result;
    }
    gosper_check_bound(static_cast<std::uint64_t>(d), "degree bound");

    // Step 4: a(k)·x(k+1) - b(k-1)·x(k) = c(k), column j the image of k^j.
    const std::vector<Rational> ac = dense_coefficients(A);
    const std::vector<Rational> bc = dense_coefficients(Bm);
    const std::vector<Rational> cc = dense_coefficients(C);
    const std::size_t cols = static_cast<std::size_t>(d) + 1;
    // Enough rows for the highest power of either product, (cols - 1) + (size - 1), and for every
    // coefficient of c.
    const std::size_t rows = std::max<std::size_t>(cc.size(), cols + std::max(ac.size(), bc.size()) - 1);
    RationalMatrix M(rows, cols);
    const std::vector<std::vector<Rational>> up = gosper_shifted_powers(Rational(1), static_cast<std::size_t>(d));
    for (std::size_t j = 0; j < cols; ++j) {
        for (std::size_t m = 0; m < ac.size(); ++m) {
            if (ac[m].is_zero()) continue;
            for (std::size_t i = 0; i < up[j].size(); ++i) M.at(m + i, j) += ac[m] * up[j][i];
        }
        for (std::size_t m = 0; m < bc.size(); ++m) {
            if (!bc[m].is_zero()) M.at(m + j, j) -= bc[m];
        }
    }
    std::vector<Rational> rhs(rows);
    for (std::size_t i = 0; i < cc.size(); ++i) rhs[i] = cc[i];
    const LinearSolveResult sol = solve_rational_system(M, rhs);
    const std::vector<Rational>* vec = nullptr;
    // Status 0 is taken as a unique solution. Status 2 with a particular vector is taken as one
    // member of a family. Status 2 without one, and every other status, end without a certificate.
    if (sol.status == 0) {
        vec = &sol.particular;
        result.message = "Gosper: solution found, deg=" + std::to_string(d);
    } else if (sol.status == 2 && !sol.particular.empty()) {
        vec = &sol.particular;
        result.message = "Gosper: particular solution from infinite family";
    } else if (sol.status == 2) {
        result.message = "Gosper: infinite solutions but no basis available";
        return result;
    } else {
        result.message = "Gosper: no solution (inconsistent)";
        return result;
    }
    // Only the first cols entries are used as the coefficients of x, lowest power first.
    std::vector<Rational> xc(vec->begin(), vec->begin() + static_cast<std::ptrdiff_t>(std::min(cols, vec->size())));
    const Poly<Rational> x = poly_from_dense(xc, vars);

    // Step 5: b(k)·x(k+1)·N·c(k) - b(k-1)·x(k)·D·c(k+1) = D·c(k)·c(k+1).
    const Poly<Rational> C1 = shift_polynomial(C, Rational(1));
    const Poly<Rational> lhs = B * shift_polynomial(x, Rational(1)) * N * C - Bm * x * D * C1;
    if (lhs != D * C * C1) {
        result.message = "Gosper: certificate check failed";
        return result;
    }
    result.certificate = x;
    result.success = true;
    return result;
}

}  // namespace tovalix
