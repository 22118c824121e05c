/*
 * Splits a polynomial of total degree 2 over the rationals into two linear factors, returning [f]
 * unchanged when no split is found. factor_bivariate_quadratic serves two variables: it guesses
 * the coefficients of both linear forms from the rational divisors of f's coefficients, and
 * match_linear_factor_pair accepts a guess only when both its coefficient equations and the real
 * product equal f. factor_quadratic_form serves any number of variables: it writes the homogenised
 * f as a symmetric matrix and diagonalises it by congruence into at most two squares. It then
 * takes a linear factor from a difference of two squares and confirms it by exact division.
 */
#include "poly/factor_quadratic_form.h"

#include <optional>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "poly/factor_low_degree.h"
#include "poly/multivariate_division.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "poly/poly_predicates.h"

namespace tovalix {

// Candidates come from the positive divisors of |num(q)| over den(q), each followed by its
// negative. For example, q = 6/5 gives 1/5, -1/5, 2/5, -2/5, 3/5, -3/5, 6/5, -6/5.
std::vector<Rational> rational_divisor_candidates(const Rational& q) {
    // Zero yields the single candidate 0, which the search skips when it appears as a1.
    if (q.is_zero()) return {Rational(0)};
    std::vector<Rational> out;
    const mpz_class den = q.denominator();
    for (const mpz_class& d : positive_divisors(abs(q.numerator()))) {
        out.push_back(Rational(d, den));
        out.push_back(Rational(mpz_class(-d), den));
    }
    return out;
}

namespace {

// a x_0 + b x_1 + c over the variables of f, zero terms left out.
Poly<Rational> bivariate_linear_form(const Rational& a, const Rational& b, const Rational& c, const Poly<Rational>& f) {
    // empty_like keeps f's variable list so that the product can be compared with f. The two-entry
    // monomials rely on f having exactly two variables, which the caller checks first.
    Poly<Rational> r = f.empty_like();
    if (!a.is_zero()) r.add_term(Monomial({1, 0}), a);
    if (!b.is_zero()) r.add_term(Monomial({0, 1}), b);
    if (!c.is_zero()) r.add_term(Monomial({0, 0}), c);
    return r;
}

}  // namespace

std::vector<Poly<Rational>> match_linear_factor_pair(const BivariateQuadraticCoefficients& P,
                                                     const Poly<Rational>& f, const LinearFactorPair& c) {
    if (f.variables.size() != 2) return {};
    // The product (a1 x + b1 y + c1)(a2 x + b2 y + c2) is compared with the six coefficients by
    // rational arithmetic alone, so most wrong guesses are rejected before any polynomial is
    // built.
    if (c.a1 * c.a2 != P.p20 || c.a1 * c.b2 + c.b1 * c.a2 != P.p11 || c.b1 * c.b2 != P.p02 ||
        c.a1 * c.c2 + c.c1 * c.a2 != P.p10 || c.b1 * c.c2 + c.c1 * c.b2 != P.p01 || c.c1 * c.c2 != P.p00) {
        return {};
    }
    const Poly<Rational> L1 = bivariate_linear_form(c.a1, c.b1, c.c1, f);
    const Poly<Rational> L2 = bivariate_linear_form(c.a2, c.b2, c.c2, f);
    // A zero form, or a product that differs from f, rejects the guess even when the equations
    // held.
    if (L1.is_zero() || L2.is_zero() || L1 * L2 != f) return {};
    // Both forms are made monic and f's leading coefficient is put back on the first, so their
    // product is f again. For example, 2x + 2 and x - 1 for f = 2x^2 - 2 become 2(x + 1) and x -
    // 1.
    const Rational k = leading_coefficient(f);
    Poly<Rational> first = make_monic(L1);
    if (!k.is_one()) first = scale(first, k);
    return {std::move(first), make_monic(L2)};
}

std::vector<Poly<Rational>> factor_bivariate_quadratic(const Poly<Rational>& f) {
    if (f.variables.size() != 2 || total_degree(f) != 2) return {f};
    BivariateQuadraticCoefficients P;
    for (const auto& t : f.terms) {
        // With total degree 2, each term's exponent pair falls into one of the six slots; any
        // other pair gives up with [f].
        const uint32_t a = t.monomial.exponent_or_zero(0), b = t.monomial.exponent_or_zero(1);
        Rational* slot = a == 2 && b == 0   ? &P.p20
                         : a == 1 && b == 1 ? &P.p11
                         : a == 0 && b == 2 ? &P.p02
                         : a == 1 && b == 0 ? &P.p10
                         : a == 0 && b == 1 ? &P.p01
                         : a == 0 && b == 0 ? &P.p00
                                            : nullptr;
        if (slot == nullptr) return {f};
        *slot = t.coefficient;
    }
    if (P.p20.is_zero() && P.p11.is_zero() && P.p02.is_zero()) return {f};
    try {
        std::vector<Poly<Rational>> r;
        // The lambda leaves a match in r, so each `return r` below returns the factors just found.
        auto fits = [&](const LinearFactorPair& c) {
            r = match_linear_factor_pair(P, f, c);
            return !r.empty();
        };
        const Rational zero(0);
        // Both lists are built once, outside the loop over a1. They stay empty when their
        // coefficient is zero, because those branches never read them.
        const std::vector<Rational> b_candidates =
            P.p02.is_zero() ? std::vector<Rational>{} : rational_divisor_candidates(P.p02);
        const std::vector<Rational> c_candidates =
            P.p00.is_zero() ? std::vector<Rational>{} : rational_divisor_candidates(P.p00);
        // When p20 is zero the only candidate is 0, which is skipped, so the search returns [f]
        // for every f without an x^2 term.
        for (const Rational& a1 : rational_divisor_candidates(P.p20)) {
            check_wall_clock_limit();
            if (a1.is_zero()) continue;
            const Rational a2 = P.p20 / a1;
            // With no y^2 and no constant, b1 b2 = 0 and c1 c2 = 0. One b and one c are zero, and
            // the four lines try each placement of the zeros.
            if (P.p02.is_zero() && P.p00.is_zero()) {
                if (P.p01.is_zero() && fits({a1, zero, zero, a2, P.p11 / a1, P.p10 / a1})) return r;
                if ((P.p10 / a2) * (P.p11 / a1) == P.p01 && fits({a1, zero, P.p10 / a2, a2, P.p11 / a1, zero})) return r;
                if ((P.p11 / a2) * (P.p10 / a1) == P.p01 && fits({a1, P.p11 / a2, zero, a2, zero, P.p10 / a1})) return r;
                if (P.p01.is_zero() && fits({a1, P.p11 / a2, P.p10 / a2, a2, zero, zero})) return r;
            } else if (P.p02.is_zero()) {
                const Rational b2 = P.p11 / a1;
                if (!b2.is_zero()) {
                    const Rational c1 = P.p01 / b2;
                    if (!c1.is_zero() && fits({a1, zero, c1, a2, b2, P.p00 / c1})) return r;
                }
                const Rational b1 = P.p11 / a2;
                if (!b1.is_zero()) {
                    const Rational c2 = P.p01 / b1;
                    if (!c2.is_zero() && fits({a1, b1, P.p00 / c2, a2, zero, c2})) return r;
                }
            } else {
                // For example, f = x^2 - y^2 gives a1 = a2 = 1, b1 = 1 and b2 = -1. Their xy sum
                // is 0 = p11, so with c2 = 0 the first try below yields (x + y)(x - y).
                for (const Rational& b1 : b_candidates) {
                    if (b1.is_zero()) continue;
                    const Rational b2 = P.p02 / b1;
                    if (b1 * a2 + a1 * b2 != P.p11) continue;
                    if (P.p00.is_zero()) {
                        const Rational c2 = P.p10 / a1;
                        if (b1 * c2 == P.p01 && fits({a1, b1, zero, a2, b2, c2})) return r;
                        const Rational c1 = P.p10 / a2;
                        if (c1 * b2 == P.p01 && fits({a1, b1, c1, a2, b2, zero})) return r;
                    } else {
                        for (const Rational& c1 : c_candidates) {
                            if (!c1.is_zero() && fits({a1, b1, c1, a2, b2, P.p00 / c1})) return r;
                        }
                    }
                }
            }
        }
    } catch (const Error& e) {
        // A coefficient whose divisors are too many to list: this search gives
        // up, the quadratic form still decides.
        if (e.named_code() != ErrorCode::kResourceLimit) throw;
    }
    // No candidate matched, or a divisor list was too large to build.
    return {f};
}

std::vector<Poly<Rational>> factor_quadratic_form(const Poly<Rational>& f) {
    const std::size_t n = f.variables.size();
    if (n == 0 || total_degree(f) != 2) return {f};
    // f(x) = v M v for v = (1, x_1, ..., x_n).
    const std::size_t N = n + 1;
    // M[0] is the row of the constant coordinate 1. For example, 3 x_1 x_2 puts 3/2 in M[1][2] and
    // in M[2][1], and 4 x_2 puts 2 in M[0][2] and in M[2][0].
    std::vector<std::vector<Rational>> M(N, std::vector<Rational>(N));
    const Rational half(1, 2);
    for (const auto& t : f.terms) {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < n; ++i) {
            // `at` is filled in increasing variable order, so a square shows up as at[0] == at[1].
            for (uint32_t k = 0; k < t.monomial.exponent_or_zero(i); ++k) at.push_back(i + 1);
        }
        if (at.empty()) {
            M[0][0] += t.coefficient;
        } else if (at.size() == 1) {
            M[0][at[0]] += t.coefficient * half;
            M[at[0]][0] += t.coefficient * half;
        } else if (at[0] == at[1]) {
            M[at[0]][at[0]] += t.coefficient;
        } else {
            M[at[0]][at[1]] += t.coefficient * half;
            M[at[1]][at[0]] += t.coefficient * half;
        }
    }
    // M is the Gram matrix of f in the current basis; row k of C is the
    // coordinate u_k of that basis as a linear form in v. A change of basis
    // b_p + b_q, b_p - b_q turns the coordinates into (u_p + u_q)/2 and
    // (u_p - u_q)/2: carrying the basis vectors instead would give the square
    // roots of the wrong forms once a change meets a later pivot.
    std::vector<std::vector<Rational>> C(N, std::vector<Rational>(N));
    for (std::size_t i = 0; i < N; ++i) C[i][i] = Rational(1);
    // Only active coordinates still take part in the remaining form; each pivot deactivates one.
    std::vector<bool> active(N, true);
    // One square d w^2, with w the coefficients of a linear form in v.
    struct Pivot {
        Rational d;
        std::vector<Rational> w;
    };
    std::vector<Pivot> pivots;
    for (;;) {
        check_wall_clock_limit(N * N);
        std::size_t j = N;
        // The first active coordinate with a nonzero diagonal entry becomes the pivot.
        for (std::size_t i = 0; i < N && j == N; ++i) {
            if (active[i] && !M[i][i].is_zero()) j = i;
        }
        if (j < N) {
            const Rational d = M[j][j];
            // f = d (u_j + sum_k M[k][j]/d u_k)^2 + the form on the other active coordinates.
            std::vector<Rational> w = C[j];
            for (std::size_t k = 0; k < N; ++k) {
                if (!active[k] || k == j || M[k][j].is_zero()) continue;
                const Rational c = M[k][j] / d;
                for (std::size_t i = 0; i < N; ++i) w[i] += c * C[k][i];
            }
            pivots.push_back({d, std::move(w)});
            if (pivots.size() > 2) return {f};  // rank three or more: irreducible
            // This subtracts d times the square from the form of the other active coordinates. It
            // must run before the line that zeroes row and column j, because it reads M[a][j] and
            // M[j][b].
            for (std::size_t a = 0; a < N; ++a) {
                if (!active[a] || a == j) continue;
                for (std::size_t b = 0; b < N; ++b) {
                    if (!active[b] || b == j) continue;
                    M[a][b] -= M[a][j] * M[j][b] / d;
                }
            }
            for (std::size_t k = 0; k < N; ++k) M[j][k] = M[k][j] = Rational(0);
            active[j] = false;
            continue;
        }
        std::size_t p = N, q = N;
        for (std::size_t a = 0; a < N && p == N; ++a) {
            if (!active[a]) continue;
            for (std::size_t b = a + 1; b < N; ++b) {
                if (active[b] && !M[a][b].is_zero()) {
                    p = a;
                    q = b;
                    break;
                }
            }
        }
        // No nonzero entry remains among the active coordinates, so the rest of the form is zero
        // and the squares found so far make up f.
        if (p == N) break;
        for (std::size_t k = 0; k < N; ++k) {
            if (!active[k] || k == p || k == q) continue;
            const Rational mp = M[p][k], mq = M[q][k];
            M[p][k] = M[k][p] = mp + mq;
            M[q][k] = M[k][q] = mp - mq;
        }
        // The old entries are saved before the overwrites. For example, pp = qq = 0 and pq = 1
        // become diagonal entries 2 and -2, so the next pass finds a pivot.
        const Rational pp = M[p][p], qq = M[q][q], pq = M[p][q];
        M[p][p] = pp + qq + pq + pq;
        M[q][q] = pp + qq - pq - pq;
        M[p][q] = M[q][p] = pp - qq;
        for (std::size_t i = 0; i < N; ++i) {
            const Rational cp = C[p][i], cq = C[q][i];
            C[p][i] = (cp + cq) * half;
            C[q][i] = (cp - cq) * half;
        }
    }
    // Entry 0 of w is the constant term, and entry i is the coefficient of variable i - 1.
    auto linear_form = [&](const std::vector<Rational>& w) {
        Poly<Rational> r = f.empty_like();
        for (std::size_t i = 0; i < N; ++i) {
            if (w[i].is_zero()) continue;
            Monomial m = Monomial::zeros(n);
            if (i > 0) m.set_exponent(i - 1, 1);
            r.add_term(std::move(m), w[i]);
        }
        return r;
    };
    Poly<Rational> candidate;
    // A single square d L^2 leaves L as the candidate factor.
    if (pivots.size() == 1) {
        candidate = linear_form(pivots[0].w);
    } else if (pivots.size() == 2) {
        // d1 L1^2 + d2 L2^2 = d1 (L1 - s L2)(L1 + s L2) when s^2 = -d2/d1, and s = rn/rd is used
        // below. For example, x^2 - y^2 gives d1 = 1 and d2 = -1, so r = 1 and the candidate is x
        // - y.
        const Rational r = -pivots[1].d / pivots[0].d;
        mpz_class rn, rd;
        if (r.is_negative() || !is_perfect_square(r.numerator(), &rn) || !is_perfect_square(r.denominator(), &rd)) {
            return {f};
        }
        candidate = linear_form(pivots[0].w) - scale(linear_form(pivots[1].w), Rational(rn, rd));
    } else {
        return {f};
    }
    // A constant candidate would give no split.
    if (candidate.is_zero() || total_degree(candidate) == 0) return {f};
    std::optional<Poly<Rational>> q = try_exact_divide_multivariate(f, candidate);
    // The quotient must not be constant and must give f back when multiplied by the candidate, so
    // only a real split into two linear factors is returned.
    if (!q || total_degree(*q) == 0 || candidate * *q != f) return {f};
    return {std::move(candidate), std::move(*q)};
}

}  // namespace tovalix
