// The eig command as a throwing text function: the eigenvalues of a matrix
// literal, with their multiplicities, exact for numbers (approximations
// certified digit by digit where no closed form exists) and in radicals over
// the entries' symbols.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "expr/builders.h"
#include "expr/text/infix_printer.h"
#include "matrix/eigenvalues.h"
#include "matrix/expr_matrix.h"
#include "matrix/poly_determinant.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "simplify/poly_to_expr.h"
#include "simplify/closed_form_roots.h"

namespace tovalix::core {

namespace {

// The most terms in the coefficients of a symbolic cubic or quartic factor
// solved in radicals. Ferrari's formula nests Cardano's, and simplifying it
// grows steeply: a quartic with 13 terms takes half a second, with 19 about
// three, with 24 about a minute; cubics stay far cheaper.
constexpr std::size_t kMostQuarticTerms = 20;
constexpr std::size_t kMostCubicTerms = 40;

// A name for the eigenvalue variable that no entry uses.
std::string fresh_name(const std::vector<std::string>& used) {
    std::string name = "lambda";
    while (std::find(used.begin(), used.end(), name) != used.end()) name += "_";
    return name;
}

// The coefficients c_0 .. c_d of p in its variable `index`, each over p's list.
std::vector<Poly<Rational>> coefficients_in(const Poly<Rational>& p, std::size_t index) {
    std::vector<Poly<Rational>> c(degree_in(p, index) + 1, p.empty_like());
    for (const PolyTerm<Rational>& t : p.terms) {
        Monomial m = t.monomial;
        const uint32_t e = m.exponent_or_zero(index);
        m.set_exponent(index, 0);
        c[e].add_term(std::move(m), Rational(t.coefficient));
    }
    return c;
}

// The roots of the factor f (in the variable `index`, of degree 1 to 4 there)
// as expressions in the other symbols. f's leading coefficient in that
// variable is a constant, as the characteristic polynomial is monic.
std::vector<Expr> factor_roots(Context& ctx, const Poly<Rational>& f, std::size_t index, const std::string& name) {
    const std::vector<Poly<Rational>> c = coefficients_in(f, index);
    const std::size_t d = c.size() - 1;
    if (d > 4) {
        throw Error(ErrorCode::kUnsupported, "the characteristic polynomial has an irreducible factor of degree " +
                                                 std::to_string(d) + " in " + name +
                                                 "; roots in radicals exist only up to degree 4");
    }
    if (total_degree(c[d]) != 0) throw Error(ErrorCode::kInternalError, "characteristic polynomial is not monic");
    std::size_t terms = 0;
    for (std::size_t j = 0; j < d; ++j) terms += c[j].num_terms();
    const std::size_t most = d == 4 ? kMostQuarticTerms : kMostCubicTerms;
    if (d >= 3 && terms > most) {
        throw Error(ErrorCode::kResourceLimit,
                    "the eigenvalues in radicals are too large to write: an irreducible factor of degree " +
                        std::to_string(d) + " whose coefficients have " + std::to_string(terms) +
                        " terms (at most " + std::to_string(most) + ")");
    }
    const Rational lead = c[d].terms.front().coefficient;
    std::vector<Expr> k(d);  // monic coefficients, k[j] of x^j
    for (std::size_t j = 0; j < d; ++j) k[j] = polynomial_to_expr(ctx, divide_by_constant(c[j], lead));
    switch (d) {
        case 1:
            return {negate_expr(ctx, k[0])};
        case 2:
            return solve_quadratic_closed_form(ctx, k[1], k[0]);
        case 3:
            return solve_cubic_cardano(ctx, k[2], k[1], k[0]);
        default:
            return solve_quartic_ferrari(ctx, k[3], k[2], k[1], k[0]);
    }
}

// The eigenvalues of a matrix with symbols: det(lambda I - A) over the
// entries' symbols, factored over Q, each factor solved in radicals.
std::vector<Expr> symbolic_eigenvalues(Context& ctx, const ExprMatrix& m) {
    const PolyMatrix a = expr_matrix_to_poly_matrix(ctx, m);
    std::vector<std::string> variables = a.variables();
    const std::string name = fresh_name(variables);
    variables.push_back(name);
    const std::size_t index = variables.size() - 1;
    const std::size_t n = a.rows();
    PolyMatrix c(n, n, variables);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) c.at(i, j) = -change_variables(a.at(i, j), variables);
        c.at(i, i) = c.at(i, i) + Poly<Rational>(index, variables);
    }
    const Poly<Rational> p = poly_determinant(c);
    std::vector<std::pair<Poly<Rational>, int>> factors;
    for (Poly<Rational>& f : factor_polynomial(p)) {
        if (degree_in(f, index) == 0) continue;
        auto it = std::find_if(factors.begin(), factors.end(), [&](const auto& e) { return e.first == f; });
        if (it != factors.end()) {
            ++it->second;
        } else {
            factors.emplace_back(std::move(f), 1);
        }
    }
    std::vector<Expr> values;
    for (const auto& [f, multiplicity] : factors) {
        for (const Expr& root : factor_roots(ctx, f, index, name)) {
            const Expr value = core_simplify(expr_to_string(root));
            for (int k = 0; k < multiplicity; ++k) values.push_back(value);
        }
    }
    return values;
}

// Values whose difference is a number are put in ascending order (a - 1
// before a + 1); others keep the factoriser's order.
std::vector<Expr> ordered(const std::vector<Expr>& values) {
    std::vector<Expr> out;
    for (const Expr& v : values) {
        std::size_t at = out.size();
        for (std::size_t k = 0; k < out.size(); ++k) {
            const Expr difference = core_simplify("(" + expr_to_string(v) + ") - (" + expr_to_string(out[k]) + ")");
            if (difference.is_number() && expr_numeric_value(difference).is_negative()) {
                at = k;
                break;
            }
        }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), v);
    }
    return out;
}

}  // namespace

std::string eig(const std::string& a) {
    Context& ctx = core_context();
    const ExprMatrix m = parse_expr_matrix(ctx, a);
    for (const Expr& e : m.entries) check_depth(ctx, e);
    if (!m.is_square()) {
        throw Error(ErrorCode::kDomainError,
                    "the matrix is " + std::to_string(m.rows) + " x " + std::to_string(m.cols) + ", not square");
    }
    std::vector<std::string> texts;
    if (all_numbers(m)) {
        const EigenvalueResult r = eigenvalues(ctx, to_rational_matrix(m), "lambda");
        for (std::size_t k = 0; k < r.values.size(); ++k) {
            texts.push_back(r.approximations[k].empty() ? expr_to_string(core_simplify(expr_to_string(r.values[k])))
                                                        : r.approximations[k]);
        }
    } else {
        for (const Expr& v : ordered(symbolic_eigenvalues(ctx, m))) texts.push_back(expr_to_string(v));
    }
    if (texts.empty()) throw Error(ErrorCode::kInternalError, "no eigenvalues found");
    std::string out = "[";
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (k) out += ", ";
        out += texts[k];
    }
    return out + "]";
}

}  // namespace tovalix::core
