// Systems of equations and zero-dimensional polynomial systems.
#include "solve/system_solve.h"

#include <optional>
#include <set>
#include <unordered_map>

#include "algebra/groebner/groebner_basis.h"
#include "base/bigfloat.h"
#include "base/error.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/text/infix_printer.h"
#include "poly/poly_arith.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"
#include "simplify/substitute.h"
#include "simplify/closed_form_roots.h"
#include "numeric/complex_evaluation.h"
#include "solve/linear_system_solve.h"
#include "solve/newton.h"
#include "solve/polynomial_solve.h"

namespace tovalix {

namespace {

// Working precision in bits for every numeric check in this file and for Newton's method.
constexpr std::size_t kBits = 256;
// A value is taken for 0 when it is below 2^-160 times the size of the
// terms it was summed from: the closed forms are evaluated to about 2^-240,
// and a true nonzero residual of a tuple of algebraic numbers of these
// sizes is far above this.
constexpr long kZeroExponent = -160;
constexpr std::size_t kNewtonIterations = 100;

using Assignment = std::unordered_map<std::string, Expr>;

// True when some term of g has a positive exponent in variable index i.
bool involves(const Poly<Rational>& g, std::size_t i) {
    for (const PolyTerm<Rational>& t : g.terms) {
        if (t.monomial.exponent_or_zero(i) > 0) return true;
    }
    return false;
}

// Some leading monomial (lex) is a pure power of each variable.
bool zero_dimensional(const std::vector<Poly<Rational>>& G, std::size_t n) {
    // Each variable needs a basis element whose leading monomial is a power of that variable
    // alone. x^2 counts for x, while x·y counts for neither; one variable without such an element
    // makes the result false.
    for (std::size_t i = 0; i < n; ++i) {
        bool found = false;
        for (const Poly<Rational>& g : G) {
            const Monomial m = leading_monomial(g);
            bool pure = m.exponent_or_zero(i) > 0;
            // pure survives only if every other exponent is 0.
            for (std::size_t j = 0; j < n && pure; ++j) pure = j == i || m.exponent_or_zero(j) == 0;
            found = found || pure;
        }
        if (!found) return false;
    }
    return true;
}

// Tests |value| ≤ scale·2^-160; mpfr_mul_2si scales exactly by a power of two. A scale of 0 admits
// only an exact 0.
bool small_against(const ComplexBigFloat& value, const BigFloat& scale) {
    BigFloat bound = scale;
    mpfr_mul_2si(bound.get(), bound.get(), kZeroExponent, MPFR_RNDN);
    return complex_abs(value) <= bound;
}

// The coefficients of e in x, lowest degree first, when e is a polynomial in
// x whose coefficients are free of x.
std::optional<std::vector<Expr>> coefficients_in(Context& ctx, const Expr& e, const std::string& x) {
    // Expansion first makes each term a product of factors that can be sorted one by one.
    const Expr expanded = expand_and_collect(ctx, e, kEquationExpansionTermLimit);
    std::vector<Expr> terms;
    // A single term that is not a sum is treated as a one-term sum.
    if (expanded.is_add()) {
        terms = expanded.operands().to_vector();
    } else {
        terms.push_back(expanded);
    }
    std::vector<std::vector<Expr>> parts;
    for (const Expr& t : terms) {
        std::vector<Expr> factors;
        if (t.is_mul()) {
            factors = t.operands().to_vector();
        } else {
            factors.push_back(t);
        }
        std::size_t degree = 0;
        std::vector<Expr> rest;
        for (const Expr& f : factors) {
            // x adds 1 to the degree and x^k with integer 0 < k < 1000 adds k. For 3·a·x·x^2 the
            // degree is 3 and the coefficient part is 3·a.
            if (f.is_symbol() && f.name() == x) {
                ++degree;
            } else if (f.is_pow() && f.operand(0).is_symbol() && f.operand(0).name() == x &&
                       f.operand(1).kind() == ExprKind::Integer && f.operand(1).integer_value() > 0 &&
                       f.operand(1).integer_value() < 1000) {
                degree += f.operand(1).integer_value().get_ui();
            } else if (is_free_of_variable(f, x)) {
                rest.push_back(f);
            } else {
                return std::nullopt;
            }
        }
        // Degrees without terms keep an empty slot and become the coefficient 0 below.
        if (parts.size() <= degree) parts.resize(degree + 1);
        // A term with no other factors contributes 1.
        parts[degree].push_back(rest.empty() ? make_small_integer(ctx, 1) : make_mul(ctx, rest));
    }
    std::vector<Expr> coefficients;
    for (std::vector<Expr>& p : parts) {
        // Terms of equal degree are summed and simplified. The result has highest degree + 1
        // entries, lowest degree first.
        coefficients.push_back(p.empty() ? make_small_integer(ctx, 0)
                                         : canonical_simplify(ctx, make_add(ctx, std::move(p))));
    }
    return coefficients;
}

// G is the lex basis, vars give the index order, found collects candidate tuples, and unsupported,
// once set, stops all further recursion.
struct ZeroDimSearch {
    Context& ctx;
    const std::vector<Poly<Rational>>& G;
    const std::vector<std::string>& vars;
    std::vector<std::vector<Expr>> found;
    bool unsupported = false;

    // Assigned variables are replaced by their values and the result is simplified.
    Expr specialise(const Poly<Rational>& g, const Assignment& at) {
        return canonical_simplify(ctx, substitute_symbols(ctx, polynomial_to_expr(ctx, g), at));
    }

    // Evaluated with no bindings, so e must already be free of variables.
    ComplexBigFloat value(const Expr& e) { return evaluate_complex(e, {}, kBits); }

    // The roots (as expressions) of a univariate polynomial over Q, each
    // distinct root once; false when a factor is beyond the closed forms.
    bool rational_roots(const Poly<Rational>& p, const std::string& x, std::vector<Expr>& out) {
        // Reuses the one-equation solver on p = 0; its roots come by multiplicity.
        const PolySolveResult r =
            solve_polynomial_equation(ctx, {polynomial_to_expr(ctx, p), make_small_integer(ctx, 0)}, x);
        // A factor of degree above four makes this level unsupported.
        if (r.numeric) return false;
        // Duplicates are dropped by their printed form, so a repeated root is tried only once.
        std::set<std::string> seen;
        for (const Expr& root : r.roots) {
            if (seen.insert(expr_to_string(root)).second) out.push_back(root);
        }
        return true;
    }

    // The candidates for x from polynomials with algebraic coefficients: the
    // roots of the one of least degree, kept where all others vanish.
    bool algebraic_roots(const std::vector<std::vector<Expr>>& polys, std::vector<Expr>& out) {
        // c holds the coefficients from low to high, v their values at kBits, and size the largest
        // |v|, which is the scale for the zero tests.
        struct Trimmed {
            std::vector<Expr> c;
            std::vector<ComplexBigFloat> v;
            BigFloat size;
        };
        std::vector<Trimmed> list;
        for (const std::vector<Expr>& p : polys) {
            Trimmed t{p, {}, BigFloat(kBits)};
            for (const Expr& c : p) {
                t.v.push_back(value(c));
                const BigFloat a = complex_abs(t.v.back());
                if (a > t.size) t.size = a;
            }
            // Leading coefficients that vanish at these values do not count.
            while (!t.c.empty() && (is_zero_number(t.c.back()) || small_against(t.v.back(), t.size))) {
                t.c.pop_back();
                t.v.pop_back();
            }
            // The polynomial vanishes at these values and imposes nothing.
            if (t.c.empty()) continue;
            // A polynomial reduced to a nonzero constant has no root. true is returned with out
            // unchanged, so this branch ends without being unsupported.
            if (t.c.size() == 1) return true;  // a nonzero constant: no value of x fits
            list.push_back(std::move(t));
        }
        if (list.empty()) {
            unsupported = true;  // x is free here, which a zero-dimensional ideal excludes
            return false;
        }
        // The polynomial of least degree is chosen, the first one on a tie.
        std::size_t best = 0;
        for (std::size_t i = 1; i < list.size(); ++i) {
            if (list[i].c.size() < list[best].c.size()) best = i;
        }
        const std::vector<Expr>& c = list[best].c;
        const std::size_t d = c.size() - 1;
        if (d > 4) {
            unsupported = true;
            return false;
        }
        // Dividing by the leading coefficient c[d] gives monic[k], the coefficient of x^k; the
        // leading 1 is left out.
        std::vector<Expr> monic;
        const Expr inverse = make_pow(ctx, c[d], make_small_integer(ctx, -1));
        for (std::size_t k = 0; k < d; ++k) monic.push_back(canonical_simplify(ctx, make_mul(ctx, {c[k], inverse})));
        std::vector<Expr> roots;
        if (d == 1) roots = {negate_expr(ctx, monic[0])};
        // The closed-form solvers take the coefficients from the one just below the leading term
        // down to the constant.
        if (d == 2) roots = solve_quadratic_closed_form(ctx, monic[1], monic[0]);
        if (d == 3) roots = solve_cubic_cardano(ctx, monic[2], monic[1], monic[0]);
        if (d == 4) roots = solve_quartic_ferrari(ctx, monic[3], monic[2], monic[1], monic[0]);
        std::set<std::string> seen;
        for (Expr& r : roots) {
            r = canonical_simplify(ctx, r);
            if (!seen.insert(expr_to_string(r)).second) continue;
            const ComplexBigFloat rv = value(r);
            bool common = true;
            for (std::size_t i = 0; i < list.size() && common; ++i) {
                if (i == best) continue;
                // Evaluates Σ v_k·r^k for each other polynomial; Σ|term| is the scale, so
                // cancelling large terms still count as zero.
                ComplexBigFloat sum{BigFloat(kBits), BigFloat(kBits)};
                BigFloat size(kBits);
                for (std::size_t k = 0; k < list[i].v.size(); ++k) {
                    const ComplexBigFloat term = complex_mul(list[i].v[k], complex_pow(rv, static_cast<long>(k)));
                    sum = complex_add(sum, term);
                    size += complex_abs(term);
                }
                // A root is kept only if it is a numeric zero of every other polynomial in the
                // list.
                common = small_against(sum, size);
            }
            if (common) out.push_back(r);
        }
        return true;
    }

    // Assigns variables from the last index down to 0. Level k uses the basis elements that
    // involve x_k but no lower-index variable, specialised at the values already chosen; k < 0
    // means a full tuple.
    void level(std::ptrdiff_t k, Assignment& at, std::vector<Expr>& tuple) {
        if (unsupported) return;
        if (k < 0) {
            found.push_back(tuple);
            return;
        }
        const std::string& x = vars[static_cast<std::size_t>(k)];
        std::vector<Expr> specialised;
        for (const Poly<Rational>& g : G) {
            bool earlier = false;
            for (std::ptrdiff_t j = 0; j < k; ++j) earlier = earlier || involves(g, static_cast<std::size_t>(j));
            if (!earlier && involves(g, static_cast<std::size_t>(k))) specialised.push_back(specialise(g, at));
        }
        std::vector<Expr> values;
        // With rational values so far the equations stay over Q: their gcd.
        std::optional<Poly<Rational>> gcd;
        // rational stays true while every specialised equation is a polynomial in x over Q; one
        // that is not switches the level to algebraic coefficients.
        bool rational = true;
        for (const Expr& e : specialised) {
            std::optional<Poly<Rational>> p = expr_to_univariate_polynomial(ctx, expand_and_collect(ctx, e, kEquationExpansionTermLimit), x);
            if (!p) {
                rational = false;
                break;
            }
            // Zero polynomials impose nothing; the gcd of the rest holds exactly their common
            // roots.
            if (p->is_zero()) continue;
            gcd = gcd ? univariate_gcd(*gcd, *p) : *p;
        }
        if (rational) {
            // No nonzero equation leaves x free, which is reported as unsupported.
            if (!gcd) {
                unsupported = true;
                return;
            }
            // A constant gcd means no common root on this branch: the branch ends, but the search
            // goes on.
            if (total_degree(*gcd) == 0) return;
            if (!rational_roots(*gcd, x, values)) {
                unsupported = true;
                return;
            }
        } else {
            std::vector<std::vector<Expr>> polys;
            for (const Expr& e : specialised) {
                std::optional<std::vector<Expr>> c = coefficients_in(ctx, e, x);
                if (!c) {
                    unsupported = true;
                    return;
                }
                polys.push_back(std::move(*c));
            }
            // algebraic_roots returns false only after setting unsupported.
            if (!algebraic_roots(polys, values)) return;
        }
        for (const Expr& v : values) {
            // Assign, recurse, then erase, so sibling values and the levels above see the
            // assignment as it was; the tuple slot is overwritten by the next value.
            at[x] = v;
            tuple[static_cast<std::size_t>(k)] = v;
            level(k - 1, at, tuple);
            at.erase(x);
        }
    }

    // Every element of G vanishes at the tuple: exactly, or numerically.
    bool satisfies(const std::vector<Expr>& tuple) {
        // A second, independent check of each candidate against every element of G.
        Assignment at;
        for (std::size_t i = 0; i < vars.size(); ++i) at[vars[i]] = tuple[i];
        std::vector<ComplexBigFloat> v;
        for (const Expr& e : tuple) v.push_back(value(e));
        for (const Poly<Rational>& g : G) {
            const Expr s = specialise(g, at);
            // When the specialisation simplifies to a number, it is tested exactly.
            if (s.is_number()) {
                if (!expr_numeric_value(s).is_zero()) return false;
                continue;
            }
            ComplexBigFloat sum{BigFloat(kBits), BigFloat(kBits)};
            BigFloat size(kBits);
            for (const PolyTerm<Rational>& t : g.terms) {
                // Otherwise each term is evaluated at kBits and the sum is compared with Σ|term|
                // by small_against.
                ComplexBigFloat term{BigFloat(t.coefficient, kBits), BigFloat(kBits)};
                for (std::size_t i = 0; i < vars.size(); ++i)
                    term = complex_mul(term, complex_pow(v[i], static_cast<long>(t.monomial.exponent_or_zero(i))));
                sum = complex_add(sum, term);
                size += complex_abs(term);
            }
            if (!small_against(sum, size)) return false;
        }
        return true;
    }
};

}  // namespace

// The key joins the printed forms with '\x1f', so ("ab","c") and ("a","bc") stay distinct. The
// first occurrence is kept and the order is preserved.
void dedupe_solution_tuples(std::vector<std::vector<Expr>>& tuples) {
    std::set<std::string> keys;
    std::vector<std::vector<Expr>> kept;
    for (std::vector<Expr>& t : tuples) {
        std::string key;
        for (const Expr& e : t) {
            key += expr_to_string(e);
            key += '\x1f';
        }
        if (keys.insert(key).second) kept.push_back(std::move(t));
    }
    tuples = std::move(kept);
}

ZeroDimSolveResult solve_zero_dimensional_system(Context& ctx, const std::vector<Poly<Rational>>& generators,
                                                 const std::vector<std::string>& vars) {
    ZeroDimSolveResult out;
    if (vars.empty() || generators.empty()) {
        out.method = "empty variables or generators";
        return out;
    }
    std::vector<Poly<Rational>> kept;
    for (const Poly<Rational>& g : generators) {
        // Zero generators are dropped; each one kept passes through change_variables with vars.
        if (!g.is_zero()) kept.push_back(change_variables(g, vars));
    }
    if (kept.empty()) {
        out.solved = true;
        out.method = "all generators zero (unit ideal-like)";
        return out;
    }
    // The level-by-level search relies on the triangular shape of a lex basis.
    for (Poly<Rational>& g : kept) g.order_kind = Lex;
    std::vector<Poly<Rational>> G;
    try {
        G = groebner_basis_dispatch(kept, Lex);
    } catch (const Error& e) {
        // Only kMaxPairsExceeded is absorbed. G then stays empty and is reported as a failure with
        // solved false.
        if (e.named_code() != ErrorCode::kMaxPairsExceeded) throw;
    }
    if (G.empty()) {
        out.method = "Gröbner basis failed";
        return out;
    }
    for (const Poly<Rational>& g : G) {
        // A nonzero constant makes the ideal the whole ring. finite is set with no solutions,
        // which solve_nonlinear_system reports as status 3.
        if (!g.is_zero() && is_constant_polynomial(g)) {
            out.solved = out.finite = true;
            out.method = "inconsistent system (unit ideal)";
            return out;
        }
    }
    if (!zero_dimensional(G, vars.size())) {
        out.solved = true;
        out.method = "positive-dimensional ideal (infinitely many solutions)";
        return out;
    }
    ZeroDimSearch search{ctx, G, vars, {}, false};
    Assignment at;
    std::vector<Expr> tuple(vars.size());
    search.level(static_cast<std::ptrdiff_t>(vars.size()) - 1, at, tuple);
    // finite is set even when the search is unsupported; solved stays false then, so the caller
    // falls back to Newton's method.
    out.finite = true;
    if (search.unsupported) {
        out.method = "root-finding unsupported (degree > 4)";
        return out;
    }
    for (std::vector<Expr>& t : search.found) {
        if (search.satisfies(t)) out.solutions.push_back(std::move(t));
    }
    // Distinct search paths can reach the same tuple, so duplicates are removed after the check.
    dedupe_solution_tuples(out.solutions);
    out.solved = true;
    return out;
}

SolveResult solve_equation_system(Context& ctx, const std::vector<std::string>& equations,
                                  const std::vector<std::string>& vars) {
    if (equations.empty() || vars.empty()) {
        SolveResult out;
        out.method = "empty equation or variable list";
        return out;
    }
    // One equation in one variable goes to solve_single_equation.
    if (equations.size() == 1 && vars.size() == 1) return solve_single_equation(ctx, equations[0], vars[0]);
    SolveResult linear = solve_linear_equations(ctx, equations, vars);
    // Any nonzero status from the linear solver is final; only status 0 goes on to the nonlinear
    // path.
    if (linear.status != 0) return linear;
    return solve_nonlinear_system(ctx, equations, vars);
}

SolveResult solve_nonlinear_system(Context& ctx, const std::vector<std::string>& equations,
                                   const std::vector<std::string>& vars) {
    SolveResult out;
    std::vector<Expr> F;
    for (const std::string& text : equations) {
        const std::pair<Expr, Expr> sides = parse_equation(ctx, text);
        // Each equation becomes its simplified residual lhs − rhs, which is also what Newton's
        // method evaluates.
        F.push_back(canonical_simplify(
            ctx, make_add(ctx, {sides.first, make_mul(ctx, {make_small_integer(ctx, -1), sides.second})})));
    }
    std::vector<Poly<Rational>> polys;
    for (const Expr& f : F) {
        std::optional<Poly<Rational>> p = expr_to_polynomial_in_variables(ctx, f, vars);
        // The loop stops at the first equation that is not a polynomial, so the size check below
        // skips the Gröbner route.
        if (!p) break;
        polys.push_back(change_variables(*p, vars));
    }
    if (polys.size() == F.size()) {
        ZeroDimSolveResult z = solve_zero_dimensional_system(ctx, polys, vars);
        // solved and not finite means a positive-dimensional ideal.
        if (z.solved && !z.finite) {
            out.status = 2;
            out.method = "infinitely many solutions (positive-dimensional ideal)";
            return out;
        }
        if (z.solved && !z.solutions.empty()) {
            out.status = 1;
            out.solutions = std::move(z.solutions);
            return out;
        }
        // solved and finite with no tuple: the unit ideal, or no tuple survived the checks.
        if (z.solved) {
            // The unit ideal, or no common zero at all: provably none.
            out.status = 3;
            out.method = "no solution (inconsistent system)";
            return out;
        }
    }
    // One start value per variable, each created at kBits precision.
    std::vector<BigFloat> start(vars.size(), BigFloat(kBits));
    const NumericRootResult res = fsolve_newton(F, vars, start, kBits, kNewtonIterations);
    if (res.converged && res.values.size() == vars.size()) {
        out.status = 1;
        out.numeric = true;
        std::vector<double> values;
        // Values are passed on as doubles; the radii are not.
        for (const BigFloat& v : res.values) values.push_back(v.to_double());
        out.numeric_solutions.push_back(std::move(values));
        out.method = "numeric solution (fsolve/Newton)";
        return out;
    }
    out.method = "unsupported or non-convergent nonlinear system";
    // Newton's failure text is appended when there is one.
    if (!res.message.empty()) out.method += ": " + res.message;
    return out;
}

}  // namespace tovalix
