// Eigenvalues by factoring the characteristic polynomial over Q; eigenvectors by exact nullspaces.
#include "matrix/eigenvalues.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "matrix/charpoly.h"
#include "matrix/linear_solve.h"
#include "matrix/matrix_norms.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "simplify/canonical_simplify.h"
#include "simplify/closed_form_roots.h"
#include "numeric/complex_evaluation.h"
#include "poly/polynomial_roots.h"

namespace tovalix {

namespace {

// Precision of the numeric positions that order the eigenvalues.
constexpr std::size_t kPositionBits = 64;

// The distinct non-constant irreducible factors of p with their multiplicities, in the factoriser's order.
std::vector<std::pair<Poly<Rational>, int>> irreducible_factors(const Poly<Rational>& p) {
    std::vector<std::pair<Poly<Rational>, int>> out;
    // Constant factors are dropped. A factor equal to one already collected raises its count
    // instead of adding an entry, so the multiplicity is the number of equal copies the factoriser
    // returns.
    for (Poly<Rational>& f : factor_univariate(p)) {
        if (total_degree(f) == 0) continue;
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == f; });
        if (it != out.end()) {
            ++it->second;
        } else {
            out.emplace_back(std::move(f), 1);
        }
    }
    return out;
}

// The root of the linear polynomial c1 x + c0.
Rational linear_root(const Poly<Rational>& f) {
    Rational c0, c1;
    // Terms of exponent 0 set c0 and any other term sets c1; with no constant term, c0 stays zero
    // and the root is 0. For 2x - 6: c0 = -6, c1 = 2, root 3.
    for (const PolyTerm<Rational>& t : f.terms) {
        (t.monomial.exponent_or_zero(0) == 0 ? c0 : c1) = t.coefficient;
    }
    return -c0 / c1;
}

// A certified root as a number expression: re + im sqrt(-1), from doubles.
Expr approximation_expr(Context& ctx, const CertifiedRoot& r) {
    // Both parts pass through double, so the number carries about 16 significant digits; the
    // certified text is kept separately by the caller.
    const Expr re = make_number_node(ctx, Rational(r.re.to_double()));
    if (r.real) return re;
    const Expr i = make_function_call(ctx, fn::sqrt, {make_small_integer(ctx, -1)});
    return make_add(ctx, {re, make_mul(ctx, {make_number_node(ctx, Rational(r.im.to_double())), i})});
}

// (A - lambda I).
RationalMatrix shifted(const RationalMatrix& a, const Rational& lambda) {
    RationalMatrix b = a;
    for (std::size_t i = 0; i < b.rows(); ++i) b.at(i, i) -= lambda;
    return b;
}

// The first non-zero entry made positive.
void sign_normalise(std::vector<Rational>& v) {
    // Returns at the first non-zero entry, and an all-zero vector is left as it is; (0, -2, 1)
    // becomes (0, 2, -1).
    for (const Rational& x : v) {
        if (x.is_zero()) continue;
        if (x.is_negative()) {
            for (Rational& y : v) y = -y;
        }
        return;
    }
}

std::vector<std::vector<Rational>> nullspace(const RationalMatrix& b) {
    // Solves B x = 0 with a zero right-hand side of one entry per row, keeping only the solver's
    // nullspace basis.
    return solve_rational_system(b, std::vector<Rational>(b.rows())).nullspace;
}

}  // namespace

EigenvalueResult eigenvalues(Context& ctx, const RationalMatrix& a, const std::string& var) {
    const Poly<Rational> p = charpoly(a, var);
    EigenvalueResult result;
    result.solved = true;
    // The 0 x 0 matrix yields no values and stays solved.
    if (a.rows() == 0) {
        result.method = "constant nonzero equation";
        return result;
    }
    // Each value with its numeric position, for the order.
    struct Value {
        Expr value;
        std::string approximation;
        std::complex<double> position;
    };
    std::vector<Value> values;
    bool closed = false, numeric = false;
    for (const auto& [f, multiplicity] : irreducible_factors(p)) {
        const uint32_t degree = degree_in(f, 0);
        if (degree == 1) {
            const Rational root = linear_root(f);
            const Expr value = make_number_node(ctx, root);
            // A rational root is pushed once per unit of multiplicity; all copies share one
            // expression and a real position.
            for (int k = 0; k < multiplicity; ++k) values.push_back(Value{value, {}, {root.to_double(), 0.0}});
            continue;
        }
        if (degree <= 4) {
            closed = true;
            for (const Expr& root : closed_form_roots(ctx, f).roots) {
                const Expr value = canonical_simplify(ctx, root);
                // Each radical root is evaluated at 64 bits only to place it in the order; the
                // stored value is the simplified expression.
                const ComplexBigFloat z = evaluate_complex(value, {}, kPositionBits);
                const std::complex<double> position(z.re.to_double(), z.im.to_double());
                for (int k = 0; k < multiplicity; ++k) values.push_back(Value{value, {}, position});
            }
            continue;
        }
        numeric = true;
        // A single factor of degree 5 or more makes the whole result inexact.
        result.solved = false;
        for (const CertifiedRoot& r : certified_polynomial_roots(f, kEigenvalueDigits)) {
            const Expr value = approximation_expr(ctx, r);
            const std::string text = certified_root_text(r, kEigenvalueDigits);
            const std::complex<double> position(r.re.to_double(), r.real ? 0.0 : r.im.to_double());
            for (int k = 0; k < multiplicity; ++k) values.push_back(Value{value, text, position});
        }
    }
    // Ascending real parts; a conjugate pair (equal real parts up to
    // rounding) by its imaginary parts.
    std::stable_sort(values.begin(), values.end(), [](const Value& x, const Value& y) {
        const double a = x.position.real(), b = y.position.real();
        if (std::fabs(a - b) > 1e-9 * (1 + std::fabs(a) + std::fabs(b))) return a < b;
        // x comes first only when its imaginary part is smaller by more than the tolerance, so of
        // -1 - 2i and -1 + 2i the one with -2i comes first.
        return x.position.imag() < y.position.imag() - 1e-9 * (1 + std::fabs(x.position.imag()));
    });
    for (Value& v : values) {
        result.values.push_back(std::move(v.value));
        result.approximations.push_back(std::move(v.approximation));
    }
    result.method = "characteristic polynomial factored over Q";
    if (closed) result.method += "; roots in radicals up to degree 4";
    if (numeric) result.method += "; certified numeric roots of factors of degree 5 or more";
    return result;
}

std::vector<EigenPair> eigenvectors(Context& ctx, const RationalMatrix& a, const std::string& var) {
    require_square_matrix(a.rows(), a.cols(), "eigenvectors");
    const EigenvalueResult r = eigenvalues(ctx, a, var);
    std::vector<EigenPair> out;
    struct Entry {
        Expr value;
        Rational number;
        unsigned algebraic = 1;
        std::vector<std::vector<Rational>> basis;
    };
    std::vector<Entry> entries;
    for (const Expr& lambda : r.values) {
        // A repeat of a value already recorded only raises its algebraic count; no second
        // nullspace is computed.
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.value == lambda; });
        if (it != entries.end()) {
            ++it->algebraic;
            continue;
        }
        // Non-numeric eigenvalues are never recorded in entries, so each of their occurrences adds
        // its own empty pair.
        if (!lambda.is_number()) {
            out.push_back(EigenPair{lambda, {}, false});
            continue;
        }
        Entry e{lambda, expr_numeric_value(lambda), 1, nullspace(shifted(a, expr_numeric_value(lambda)))};
        for (std::vector<Rational>& v : e.basis) {
            sign_normalise(v);
            out.push_back(EigenPair{lambda, v, false});
        }
        // A rational value whose nullspace is empty still appears once, with an empty vector.
        if (e.basis.empty()) out.push_back(EigenPair{lambda, {}, false});
        entries.push_back(std::move(e));
    }
    for (const Entry& e : entries) {
        // This second pass runs after every eigenvector is out. Only eigenvalues whose eigenspace
        // dimension is below their algebraic count look for generalised vectors.
        if (e.basis.size() >= e.algebraic) continue;
        const RationalMatrix b = shifted(a, e.number);
        for (const std::vector<Rational>& v : e.basis) {
            LinearSolveResult s = solve_rational_system(b, v);
            // A basis vector without a solution is skipped. The result is one generalised vector
            // per basis vector that admits one, which need not equal the deficit.
            if (s.status == 1 || s.particular.empty()) continue;
            sign_normalise(s.particular);
            out.push_back(EigenPair{e.value, std::move(s.particular), true});
        }
    }
    return out;
}

std::vector<EigenPair> eigenvectors_symmetric(Context& ctx, const RationalMatrix& a, const std::string& var) {
    require_square_matrix(a.rows(), a.cols(), "eigenvectors_symmetric");
    // A square matrix that is not symmetric takes the general path, generalised vectors included.
    if (!is_symmetric(a)) return eigenvectors(ctx, a, var);
    const EigenvalueResult r = eigenvalues(ctx, a, var);
    std::vector<EigenPair> out;
    struct Group {
        Expr value;
        std::vector<std::vector<Rational>> vectors;
    };
    std::vector<Group> groups;
    for (const Expr& lambda : r.values) {
        // Non-numeric values are output in this first loop, so they precede every orthogonal
        // basis, one empty pair per occurrence.
        if (!lambda.is_number()) {
            out.push_back(EigenPair{lambda, {}, false});
            continue;
        }
        // Repeated copies of a rational value share one group and one nullspace.
        if (std::any_of(groups.begin(), groups.end(), [&](const Group& g) { return g.value == lambda; })) continue;
        groups.push_back(Group{lambda, nullspace(shifted(a, expr_numeric_value(lambda)))});
    }
    for (const Group& g : groups) {
        std::vector<std::vector<Rational>> accepted;
        for (const std::vector<Rational>& v : g.vectors) {
            std::vector<Rational> w = v;
            // Gram-Schmidt without normalisation subtracts from w its projection onto each vector
            // accepted so far. With accepted (1, 1, 0) and v = (1, 0, 1), the factor is 1/2 and w
            // = (1/2, -1/2, 1).
            for (const std::vector<Rational>& u : accepted) {
                const Rational uu = dot_product(u, u);
                if (uu.is_zero()) continue;
                const Rational factor = dot_product(u, w) / uu;
                for (std::size_t k = 0; k < w.size(); ++k) w[k] -= factor * u[k];
            }
            // A w reduced to zero depends on the accepted vectors and is dropped.
            if (std::all_of(w.begin(), w.end(), [](const Rational& x) { return x.is_zero(); })) continue;
            accepted.push_back(w);
            out.push_back(EigenPair{g.value, std::move(w), false});
        }
    }
    return out;
}

}  // namespace tovalix
