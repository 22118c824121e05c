// Fraction-free echelon form, LU factorisation and rank of polynomial matrices.
#include "matrix/poly_echelon.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <optional>

#include "base/deadline.h"
#include "base/error.h"
#include "matrix/determinant.h"
#include "matrix/inverse.h"
#include "poly/multivariate_division.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

bool is_constant(const Poly<Rational>& p) {
    return p.terms.size() == 1 && total_degree(p) == 0;
}

// a / b where b divides a: every quotient in the elimination is a minor of the
// input divided by a smaller one (Sylvester's identity), so a remainder means
// a fault of this code, never of the input.
Poly<Rational> divide_exactly(const Poly<Rational>& a, const Poly<Rational>& b, const char* where) {
    if (a.is_zero()) return a;
    if (is_constant(b)) {
        const Rational& c = b.terms.front().coefficient;
        return c == Rational(1) ? a : divide_by_constant(a, c);
    }
    std::optional<Poly<Rational>> q = try_exact_divide_multivariate(a, b);
    if (!q) throw Error(ErrorCode::kInternalError, std::string(where) + ": inexact division by the previous pivot");
    return std::move(*q);
}

struct Elimination {
    PolyMatrix U;
    PolyMatrix L;  // filled only when asked for
    std::vector<std::size_t> perm;
    std::vector<std::size_t> pivot_columns;
    std::size_t rank = 0;
    Poly<Rational> last_pivot;
};

enum class PivotRule { first_nonzero, least_degree };

// Bareiss's elimination with a pivot row that moves on only when a pivot is
// found, so columns without a pivot are skipped and U is a row echelon form.
// With `jordan` the rows above the pivot are reduced by the same step (the
// fraction-free Gauss-Jordan form: every entry stays a minor of a, so the
// divisions stay exact, and each pivot row ends with the last pivot in its
// pivot column and zeros in the others).
Elimination eliminate(const PolyMatrix& a, PivotRule rule, bool with_lower, const char* where, bool jordan = false) {
    const std::size_t m = a.rows(), n = a.cols();
    Elimination el;
    el.U = a;
    el.perm.resize(m);
    for (std::size_t i = 0; i < m; ++i) el.perm[i] = i;
    if (with_lower) el.L = PolyMatrix(m, m, a.variables());
    const Poly<Rational> zero(Rational(0), a.variables());
    Poly<Rational> prev(Rational(1), a.variables());
    PolyMatrix& U = el.U;
    std::size_t r = 0;
    for (std::size_t c = 0; c < n && r < m; ++c) {
        std::size_t p = m;
        uint32_t best = std::numeric_limits<uint32_t>::max();
        for (std::size_t i = r; i < m; ++i) {
            const Poly<Rational>& e = U.at(i, c);
            if (e.is_zero()) continue;
            if (rule == PivotRule::first_nonzero) {
                p = i;
                break;
            }
            const uint32_t d = total_degree(e);
            if (d < best) {
                best = d;
                p = i;
            }
        }
        if (p == m) continue;
        if (p != r) {
            for (std::size_t j = 0; j < n; ++j) std::swap(U.at(p, j), U.at(r, j));
            if (with_lower)
                for (std::size_t j = 0; j < r; ++j) std::swap(el.L.at(p, j), el.L.at(r, j));
            std::swap(el.perm[p], el.perm[r]);
        }
        const Poly<Rational> pivot = U.at(r, c);
        if (with_lower) el.L.at(r, r) = pivot;
        for (std::size_t i = jordan ? 0 : r + 1; i < m; ++i) {
            if (i == r) continue;
            check_wall_clock_limit();
            const Poly<Rational> e = U.at(i, c);
            if (with_lower) el.L.at(i, r) = e;
            // Below the pivot row the columns before c are zero already.
            for (std::size_t j = i < r ? 0 : c + 1; j < n; ++j) {
                if (j == c) continue;
                Poly<Rational> t = pivot * U.at(i, j);
                if (!e.is_zero()) t = t - e * U.at(r, j);
                U.at(i, j) = divide_exactly(t, prev, where);
            }
            U.at(i, c) = zero;
        }
        prev = pivot;
        el.pivot_columns.push_back(c);
        ++r;
    }
    el.rank = r;
    el.last_pivot = prev;
    if (with_lower)
        for (std::size_t i = r; i < m; ++i) el.L.at(i, i) = prev;
    return el;
}

}  // namespace

std::vector<Poly<Rational>> poly_lu_scales(const PolyLUResult& f) {
    std::vector<Poly<Rational>> d;
    const std::size_t m = f.L.rows();
    d.reserve(m);
    Poly<Rational> before(Rational(1), f.L.variables());
    for (std::size_t k = 0; k < m; ++k) {
        d.push_back(before * f.L.at(k, k));
        before = f.L.at(k, k);
    }
    return d;
}

PolyMatrix poly_rref(const PolyMatrix& a) {
    return eliminate(a, PivotRule::first_nonzero, false, "poly_rref").U;
}

PolyReducedEchelon poly_reduced_echelon(const PolyMatrix& a) {
    Elimination el = eliminate(a, PivotRule::first_nonzero, false, "poly_reduced_echelon", true);
    PolyReducedEchelon r;
    r.scaled = std::move(el.U);
    r.denominator = std::move(el.last_pivot);
    r.pivot_columns = std::move(el.pivot_columns);
    return r;
}

PolyLUResult poly_lu(const PolyMatrix& a) {
    Elimination el = eliminate(a, PivotRule::least_degree, true, "poly_lu");
    PolyLUResult f;
    f.L = std::move(el.L);
    f.U = std::move(el.U);
    f.row_perm = std::move(el.perm);
    f.rank = el.rank;
    return f;
}

namespace {

// y = D * L^-1 * P * b: b carried through the steps of the elimination, each
// division exact as in the elimination itself. Nothing when A is not square
// of full rank or b has the wrong length.
std::optional<std::vector<Poly<Rational>>> carried_rhs(const PolyLUResult& f, const std::vector<Poly<Rational>>& b) {
    const std::size_t n = f.L.rows();
    if (b.size() != n || f.U.rows() != n || f.U.cols() != n || f.rank < n) return std::nullopt;
    std::vector<Poly<Rational>> y;
    y.reserve(n);
    for (std::size_t i = 0; i < n; ++i) y.push_back(b[f.row_perm[i]]);
    Poly<Rational> prev(Rational(1), f.L.variables());
    for (std::size_t k = 0; k < n; ++k) {
        const Poly<Rational>& pivot = f.L.at(k, k);
        for (std::size_t i = k + 1; i < n; ++i) {
            check_wall_clock_limit();
            y[i] = divide_exactly(pivot * y[i] - f.L.at(i, k) * y[k], prev, "poly_lu_solve");
        }
        prev = pivot;
    }
    return y;
}

}  // namespace

std::vector<Poly<Rational>> poly_lu_solve(const PolyLUResult& f, const std::vector<Poly<Rational>>& b) {
    std::optional<std::vector<Poly<Rational>>> y = carried_rhs(f, b);
    if (!y) return {};
    const std::size_t n = y->size();
    std::vector<Poly<Rational>> x(n, Poly<Rational>(Rational(0), f.L.variables()));
    for (std::size_t i = n; i-- > 0;) {
        Poly<Rational> s = (*y)[i];
        for (std::size_t j = i + 1; j < n; ++j) s = s - f.U.at(i, j) * x[j];
        const Poly<Rational>& u = f.U.at(i, i);
        std::optional<Poly<Rational>> q =
            is_constant(u) ? std::optional<Poly<Rational>>(divide_by_constant(s, u.terms.front().coefficient))
                           : try_exact_divide_multivariate(s, u);
        if (!q) return {};
        x[i] = std::move(*q);
    }
    return x;
}

std::vector<Poly<Rational>> poly_lu_solve_scaled(const PolyLUResult& f, const std::vector<Poly<Rational>>& b) {
    std::optional<std::vector<Poly<Rational>>> y = carried_rhs(f, b);
    if (!y) return {};
    const std::size_t n = y->size();
    if (n == 0) return {};
    const Poly<Rational>& d = f.U.at(n - 1, n - 1);
    std::vector<Poly<Rational>> z(n, Poly<Rational>(Rational(0), f.L.variables()));
    for (std::size_t i = n; i-- > 0;) {
        check_wall_clock_limit();
        Poly<Rational> s = d * (*y)[i];
        for (std::size_t j = i + 1; j < n; ++j)
            if (!z[j].is_zero()) s = s - f.U.at(i, j) * z[j];
        z[i] = divide_exactly(s, f.U.at(i, i), "poly_lu_solve_scaled");
    }
    return z;
}

std::size_t poly_rank(const PolyMatrix& a) {
    const std::size_t m = a.rows(), n = a.cols();
    if (m == 0 || n == 0) return 0;
    // One specialisation first: full rank there is full rank over the
    // rational functions. Each name takes one fixed value wherever it occurs.
    std::map<std::string, Rational> value_of;
    const auto value = [&](const std::string& name) -> const Rational& {
        auto it = value_of.find(name);
        if (it == value_of.end()) {
            const long k = static_cast<long>(value_of.size());
            it = value_of.emplace(name, Rational(7919 + 104729 * k, 13 + 2 * k)).first;
        }
        return it->second;
    };
    const std::size_t full = std::min(m, n);
    RationalMatrix at(m, n);
    std::vector<Rational> point;
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            const Poly<Rational>& e = a.at(i, j);
            point.clear();
            for (const std::string& v : e.variables) point.push_back(value(v));
            at.at(i, j) = evaluate_polynomial(e, point);
        }
    }
    if (rank(at) == full) return full;
    return eliminate(a, PivotRule::first_nonzero, false, "poly_rank").rank;
}

}  // namespace tovalix
