// The Smith form by pivoting on entries of least degree.
#include "matrix/smith_form.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"
#include "poly/poly_arith.h"
#include "poly/poly_division.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

// The one variable that occurs in the entries, if any; Error 400 for two or more.
std::optional<std::string> sole_variable(const PolyMatrix& a) {
    std::optional<std::string> found;
    for (const Poly<Rational>& p : a.entries()) {
        // Only variables that actually occur are counted, so entries that mention a second
        // variable in their list without using it do not trigger the error.
        for (std::size_t i : occurring_variables(p)) {
            if (found && *found != p.variables[i]) {
                throw Error(ErrorCode::kUnsupported, "the Smith form needs entries in one variable");
            }
            found = p.variables[i];
        }
    }
    return found;
}

// After the entries have been rewritten over the single variable chosen in poly_smith_form, index
// 0 is that variable.
uint32_t degree(const Poly<Rational>& p) { return degree_in(p, 0); }

// Takes the last stored term as the leading one, so it must be given a non-zero polynomial.
const Rational& leading_coefficient(const Poly<Rational>& p) { return p.terms.back().coefficient; }

void swap_rows(PolyMatrix& m, std::size_t r, std::size_t s) {
    if (r == s) return;
    for (std::size_t j = 0; j < m.cols(); ++j) std::swap(m.at(r, j), m.at(s, j));
}

void swap_cols(PolyMatrix& m, std::size_t c, std::size_t d) {
    if (c == d) return;
    for (std::size_t i = 0; i < m.rows(); ++i) std::swap(m.at(i, c), m.at(i, d));
}

// row r -= q row k
void row_submul(PolyMatrix& m, std::size_t r, std::size_t k, const Poly<Rational>& q) {
    for (std::size_t j = 0; j < m.cols(); ++j) {
        if (!m.at(k, j).is_zero()) m.at(r, j) = m.at(r, j) - q * m.at(k, j);
    }
}

// column c -= q column k
void col_submul(PolyMatrix& m, std::size_t c, std::size_t k, const Poly<Rational>& q) {
    for (std::size_t i = 0; i < m.rows(); ++i) {
        if (!m.at(i, k).is_zero()) m.at(i, c) = m.at(i, c) - q * m.at(i, k);
    }
}

// Requires zero off-diagonal entries, zero diagonal entries only after all the non-zero ones,
// monic non-zero diagonal entries, and each non-zero diagonal entry leaving remainder zero on
// division by the one before it.
bool is_smith(const PolyMatrix& s) {
    const std::size_t n = s.rows();
    bool zero_seen = false;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (i != j && !s.at(i, j).is_zero()) return false;
        }
        const Poly<Rational>& d = s.at(i, i);
        if (d.is_zero()) {
            zero_seen = true;
            continue;
        }
        if (zero_seen || !leading_coefficient(d).is_one()) return false;
        if (i > 0 && !divide_univariate(d, s.at(i - 1, i - 1)).second.is_zero()) return false;
    }
    return true;
}

}  // namespace

PolySmithResult poly_smith_form(const PolyMatrix& a) {
    PolySmithResult result;
    if (a.rows() != a.cols()) return result;
    const std::size_t n = a.rows();
    if (n == 0) {
        result.ok = true;
        return result;
    }
    const std::optional<std::string> name = sole_variable(a);
    // When no entry uses any variable, the input's own list is kept so that the three results
    // still carry a variable list.
    const std::vector<std::string> variables = name ? std::vector<std::string>{*name} : a.variables();
    PolyMatrix& S = result.S;
    S = PolyMatrix(n, n, variables);
    for (std::size_t k = 0; k < a.entries().size(); ++k) S.entries()[k] = change_variables(a.entries()[k], variables);
    // P and Q start as identities and receive every row and column operation applied to S,
    // respectively, so S = P a Q holds after every step.
    result.P = PolyMatrix::identity(n, variables);
    result.Q = PolyMatrix::identity(n, variables);
    PolyMatrix& P = result.P;
    PolyMatrix& Q = result.Q;

    for (std::size_t k = 0; k < n; ++k) {
        for (;;) {
            // The pivot: a non-zero entry of least degree in the trailing block.
            std::size_t pr = n, pc = n;
            for (std::size_t i = k; i < n; ++i) {
                for (std::size_t j = k; j < n; ++j) {
                    const Poly<Rational>& e = S.at(i, j);
                    if (e.is_zero()) continue;
                    // The strict comparison keeps the first entry of least degree in row-major
                    // order; among 2x+1 and x^2, for example, 2x+1 is chosen.
                    if (pr == n || degree(e) < degree(S.at(pr, pc))) {
                        pr = i;
                        pc = j;
                    }
                }
            }
            if (pr == n) break;  // the trailing block is zero
            swap_rows(S, pr, k);
            swap_rows(P, pr, k);
            swap_cols(S, pc, k);
            swap_cols(Q, pc, k);
            const Poly<Rational> pivot = S.at(k, k);
            bool cleared = true;
            for (std::size_t i = k + 1; i < n; ++i) {
                if (S.at(i, k).is_zero()) continue;
                // The quotient of S(i, k) by the pivot removes the pivot's degree; if a remainder
                // is left in S(i, k), it has lower degree than the pivot.
                const Poly<Rational> q = divide_univariate(S.at(i, k), pivot).first;
                row_submul(S, i, k, q);
                row_submul(P, i, k, q);
                if (!S.at(i, k).is_zero()) cleared = false;
            }
            for (std::size_t j = k + 1; j < n; ++j) {
                if (S.at(k, j).is_zero()) continue;
                const Poly<Rational> q = divide_univariate(S.at(k, j), pivot).first;
                col_submul(S, j, k, q);
                col_submul(Q, j, k, q);
                if (!S.at(k, j).is_zero()) cleared = false;
            }
            check_wall_clock_limit_now();
            // The pivot's degree strictly falls on each restart of this kind, so this inner loop
            // cannot go on forever.
            if (!cleared) continue;  // a remainder of lower degree is the next pivot
            // The pivot must divide the whole trailing block; otherwise adding
            // the offending row brings a remainder into the pivot's row.
            std::size_t offending = n;
            // Scanning stops at the first row holding an entry that the pivot leaves a remainder
            // on.
            for (std::size_t i = k + 1; i < n && offending == n; ++i) {
                for (std::size_t j = k + 1; j < n; ++j) {
                    if (!S.at(i, j).is_zero() && !divide_univariate(S.at(i, j), pivot).second.is_zero()) {
                        offending = i;
                        break;
                    }
                }
            }
            if (offending == n) break;
            // Row k is zero beyond the pivot here and S(offending, k) is zero, so the pivot stays
            // in place and row k takes the offending row's entries; for diag(x, x + 1), row 0
            // becomes [x, x + 1], and the next pass leaves remainder 1 as the new pivot.
            for (std::size_t j = 0; j < n; ++j) {
                S.at(k, j) = S.at(k, j) + S.at(offending, j);
                P.at(k, j) = P.at(k, j) + P.at(offending, j);
            }
        }
        // A zero pivot can only mean that the search found no non-zero entry, so every later
        // diagonal entry is zero too.
        if (S.at(k, k).is_zero()) break;  // everything from here on is zero
        // Monic diagonal: scale the pivot's row by the inverse of its leading coefficient.
        const Rational inverse = leading_coefficient(S.at(k, k)).reciprocal();
        if (!inverse.is_one()) {
            for (std::size_t j = 0; j < n; ++j) {
                // The same scaling is applied to P so that S = P a Q is kept; a rational scalar
                // does not change divisibility.
                S.at(k, j) = scale(S.at(k, j), inverse);
                P.at(k, j) = scale(P.at(k, j), inverse);
            }
        }
    }
    // Setting ok from a direct check of S makes the flag reflect the final matrix rather than the
    // course of the reduction.
    result.ok = is_smith(S);
    return result;
}

}  // namespace tovalix
