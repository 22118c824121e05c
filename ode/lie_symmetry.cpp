// Point symmetries by undetermined coefficients. The symmetry condition is linear in (xi, eta), so it is
// formed once per ansatz monomial (xi = x^a u^b, eta = 0 and the other way round), multiplied by the square
// of f's denominator and split into its monomials: each monomial is one exact linear row. No point is
// evaluated, so no pole of f is ever met and no coefficient window can cut conditions off.
#include "ode/lie_symmetry.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/terms_factors.h"
#include "matrix/linear_solve.h"
#include "matrix/rational_matrix.h"
#include "simplify/canonical_simplify.h"
#include "simplify/expand.h"
#include "simplify/expr_to_poly.h"
#include "simplify/kernel_table.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

// Term limits handed to expand: the first bounds the displayed first-order determining equation,
// the second the first-order column splits and the second-order determining coefficients, the
// third the second-order column splits.
constexpr std::size_t kFirstOrderConditionTerms = 10000;
constexpr std::size_t kAnsatzConditionTerms = 50000;
constexpr std::size_t kSecondOrderConditionTerms = 100000;

// The symbols that stand for xi, eta and their first and second partial derivatives in the
// displayed determining equations.
const std::array<const char*, 12> kPlaceholderNames = {"xi",    "eta",   "xi_x",   "xi_u",   "xi_xx",  "xi_xu",
                                                       "xi_uu", "eta_x", "eta_u", "eta_xx", "eta_xu", "eta_uu"};

Expr lie_int(Context& ctx, long v) { return make_small_integer(ctx, v); }

Expr lie_times(Context& ctx, std::vector<Expr> factors) { return make_mul(ctx, std::move(factors)); }

// The names of the placeholders appear in the determining equations, so a variable or parameter that bears
// one of them would make those equations ambiguous.
void require_distinct_lie_names(const Expr& f, const std::vector<std::string>& variables) {
    // The checked set holds the free symbols of f plus every variable name; an empty name or a
    // name given twice is an invalid argument before any placeholder is compared.
    std::set<std::string> names = free_symbol_names(f);
    for (const std::string& v : variables) {
        if (v.empty()) throw Error(ErrorCode::kInvalidArgument, "variable name must not be empty");
        names.insert(v);
    }
    for (std::size_t i = 0; i < variables.size(); ++i)
        for (std::size_t j = i + 1; j < variables.size(); ++j)
            if (variables[i] == variables[j])
                throw Error(ErrorCode::kInvalidArgument, "the variables must differ: " + variables[i] + " is given twice");
    for (const char* p : kPlaceholderNames)
        if (names.count(p) != 0)
            throw Error(ErrorCode::kInvalidArgument,
                        std::string("symbol name ") + p + " clashes with a placeholder of the determining equations");
}

// A quotient num/den kept as two expressions so that den can be cleared later.
struct LieFraction {
    Expr num;
    Expr den;
};

bool lie_is_one(const Expr& e) { return is_number_equal(e, Rational(1)); }

// num/den with num and den free of negative integer powers (other non-polynomial parts stay in num).
LieFraction lie_together(Context& ctx, const Expr& e) {
    // Combines e into one fraction without cancelling common factors; denominators are compared
    // structurally, so only identical ones are merged without cross-multiplying.
    switch (e.kind()) {
        // Sums are folded from {0, 1}. For 1/x + 1/y, the first term gives {1, x} and the second
        // gives {1·y + 1·x, x·y}; a term with denominator 1 is only scaled by the running
        // denominator.
        case ExprKind::Add: {
            LieFraction acc{lie_int(ctx, 0), lie_int(ctx, 1)};
            for (const Expr& op : e.operands()) {
                LieFraction t = lie_together(ctx, op);
                if (t.den == acc.den) {
                    acc.num = make_add(ctx, {acc.num, t.num});
                } else if (lie_is_one(t.den)) {
                    acc.num = make_add(ctx, {acc.num, lie_times(ctx, {t.num, acc.den})});
                } else {
                    acc.num = make_add(ctx, {lie_times(ctx, {acc.num, t.den}), lie_times(ctx, {t.num, acc.den})});
                    acc.den = lie_is_one(acc.den) ? t.den : lie_times(ctx, {acc.den, t.den});
                }
            }
            return acc;
        }
        // A product's numerator is the product of all numerators and its denominator the product
        // of the denominators other than 1.
        case ExprKind::Mul: {
            std::vector<Expr> nums;
            std::vector<Expr> dens;
            for (const Expr& op : e.operands()) {
                LieFraction t = lie_together(ctx, op);
                nums.push_back(t.num);
                if (!lie_is_one(t.den)) dens.push_back(t.den);
            }
            return {lie_times(ctx, std::move(nums)), dens.empty() ? lie_int(ctx, 1) : lie_times(ctx, std::move(dens))};
        }
        // Integer exponents are applied to both parts, and a negative one swaps them:
        // (x/(x+1))^(-2) gives {(x+1)^2, x^2}. Other exponents leave the power whole in the
        // numerator.
        case ExprKind::Pow: {
            const Expr& exponent = e.operand(1);
            if (exponent.kind() == ExprKind::Integer) {
                const Rational n = expr_numeric_value(exponent);
                LieFraction b = lie_together(ctx, e.operand(0));
                if (n < Rational(0)) {
                    const Expr m = make_number_node(ctx, -n);
                    return {make_pow(ctx, b.den, m), make_pow(ctx, b.num, m)};
                }
                return {make_pow(ctx, b.num, exponent), make_pow(ctx, b.den, exponent)};
            }
            return {e, lie_int(ctx, 1)};
        }
        // A rational number 3/4 splits into numerator 3 and denominator 4, so cleared conditions
        // keep integer coefficients.
        case ExprKind::Rational: {
            const Rational v = expr_numeric_value(e);
            return {make_number_node(ctx, Rational(v.numerator(), mpz_class(1))),
                    make_number_node(ctx, Rational(v.denominator(), mpz_class(1)))};
        }
        default:
            return {e, lie_int(ctx, 1)};
    }
}

// Monomial in all symbols (names with non-zero exponents, sorted) -> coefficient.
using LieMonomialKey = std::vector<std::pair<std::string, std::uint32_t>>;
using LieSplit = std::map<LieMonomialKey, Rational>;

// The monomials of an expression that is polynomial apart from parts the kernel table names. Treating those
// parts as independent only adds conditions, so a generator found stays a symmetry.
LieSplit lie_split_monomials(Context& ctx, const Expr& e, std::size_t term_limit,
                             KernelTable& atoms) {
    // After expansion and simplification, a number becomes the constant monomial (empty key); the
    // number 0 gives an empty split, meaning the condition holds.
    const Expr flat = canonical_simplify(ctx, expand(ctx, e, term_limit));
    LieSplit out;
    if (flat.is_number()) {
        if (!expr_numeric_value(flat).is_zero()) out[{}] = expr_numeric_value(flat);
        return out;
    }
    // atoms replaces non-polynomial parts with symbols. The table belongs to the caller, so every
    // column split by one cache goes through the same table.
    const Expr atomized = atoms.rewrite(flat);
    // The rewritten expression is expanded again before it is read as a polynomial in all its
    // symbols.
    const Expr again = expand(ctx, atomized, term_limit);
    std::optional<Poly<Rational>> p = expr_to_polynomial(ctx, again);
    // Anything that is still not a polynomial, unless it is a number, stops the search with an
    // Unsupported error rather than dropping conditions.
    if (!p) {
        if (again.is_number()) {
            if (!expr_numeric_value(again).is_zero()) out[{}] = expr_numeric_value(again);
            return out;
        }
        throw Error(ErrorCode::kUnsupported, "symmetry condition could not be split into monomials");
    }
    // Each key lists only the variables with non-zero exponents, in the polynomial's variable
    // order. Terms that map to the same key are summed.
    for (const auto& term : p->terms) {
        LieMonomialKey key;
        for (std::size_t i = 0; i < p->variables.size(); ++i) {
            const std::uint32_t k = term.monomial.exponent_or_zero(i);
            if (k != 0) key.emplace_back(p->variables[i], k);
        }
        out[std::move(key)] += term.coefficient;
    }
    // Entries that summed to zero are dropped, so a condition that vanishes identically yields an
    // empty split, which vanishes() relies on.
    for (auto it = out.begin(); it != out.end();) it = it->second.is_zero() ? out.erase(it) : std::next(it);
    return out;
}

// f = N/D and the numerators of its partial derivatives over D^2.
struct LieRhsParts {
    Expr n, d, d2, nd, n2;
    std::vector<Expr> dnum;  // N_v D - N D_v, one per variable
};

// f is simplified before it is split into N/D, and the partials come from N and D separately, so
// no quotient rule is applied to f itself.
LieRhsParts lie_rhs_parts(Context& ctx, const Expr& f, const std::vector<std::string>& vars) {
    LieFraction fr = lie_together(ctx, canonical_simplify(ctx, f));
    LieRhsParts parts;
    parts.n = fr.num;
    parts.d = fr.den;
    parts.d2 = make_pow(ctx, parts.d, lie_int(ctx, 2));
    parts.nd = lie_times(ctx, {parts.n, parts.d});
    parts.n2 = make_pow(ctx, parts.n, lie_int(ctx, 2));
    for (const std::string& v : vars) {
        const Expr nv = differentiate(ctx, parts.n, v);
        const Expr dv = differentiate(ctx, parts.d, v);
        parts.dnum.push_back(make_add(
            ctx, {lie_times(ctx, {nv, parts.d}), lie_times(ctx, {lie_int(ctx, -1), parts.n, dv})}));
    }
    return parts;
}

Expr lie_neg(Context& ctx, const Expr& e) { return lie_times(ctx, {lie_int(ctx, -1), e}); }

// D^2 (eta_x + (eta_u - xi_x) f - xi_u f^2 - xi f_x - eta f_u).
Expr lie_cleared_condition1(Context& ctx, const LieRhsParts& r, const Expr& xi, const Expr& eta,
                            const std::string& x, const std::string& u) {
    // Each term of the first-order condition is multiplied by D^2: eta_x by d2, (eta_u − xi_x)·f
    // by N·D, xi_u·f^2 by N^2, and the f_x and f_u terms by dnum[0] and dnum[1]. The result has no
    // denominator from f.
    const Expr xi_x = differentiate(ctx, xi, x), xi_u = differentiate(ctx, xi, u);
    const Expr eta_x = differentiate(ctx, eta, x), eta_u = differentiate(ctx, eta, u);
    return sum_of_terms(
        ctx, {lie_times(ctx, {eta_x, r.d2}), lie_times(ctx, {make_add(ctx, {eta_u, lie_neg(ctx, xi_x)}), r.nd}),
              lie_neg(ctx, lie_times(ctx, {xi_u, r.n2})), lie_neg(ctx, lie_times(ctx, {xi, r.dnum[0]})),
              lie_neg(ctx, lie_times(ctx, {eta, r.dnum[1]}))});
}

// D^2 (eta^(2) - xi f_x - eta f_u - eta^(1) f_p) with u'' = f on solutions.
Expr lie_cleared_condition2(Context& ctx, const LieRhsParts& r, const Expr& xi, const Expr& eta, const std::string& x,
                            const std::string& u, const Expr& p) {
    // eta^(2) = free_part + f·f_part, where free_part is the cubic in p that does not involve f
    // and f_part = eta_u − 2·xi_x − 3·xi_u·p; first_prolongation is eta^(1), which multiplies f_p
    // through dnum[2].
    const Expr xi_x = differentiate(ctx, xi, x), xi_u = differentiate(ctx, xi, u);
    const Expr eta_x = differentiate(ctx, eta, x), eta_u = differentiate(ctx, eta, u);
    const Expr xi_xx = differentiate(ctx, xi_x, x), xi_xu = differentiate(ctx, xi_x, u);
    const Expr xi_uu = differentiate(ctx, xi_u, u);
    const Expr eta_xx = differentiate(ctx, eta_x, x), eta_xu = differentiate(ctx, eta_x, u);
    const Expr eta_uu = differentiate(ctx, eta_u, u);
    const Expr p2 = make_pow(ctx, p, lie_int(ctx, 2));
    const Expr p3 = make_pow(ctx, p, lie_int(ctx, 3));
    const Expr two = lie_int(ctx, 2);
    const Expr free_part = sum_of_terms(
        ctx, {eta_xx, lie_times(ctx, {make_add(ctx, {lie_times(ctx, {two, eta_xu}), lie_neg(ctx, xi_xx)}), p}),
              lie_times(ctx, {make_add(ctx, {eta_uu, lie_times(ctx, {lie_int(ctx, -2), xi_xu})}), p2}),
              lie_neg(ctx, lie_times(ctx, {xi_uu, p3}))});
    const Expr f_part = sum_of_terms(
        ctx, {eta_u, lie_times(ctx, {lie_int(ctx, -2), xi_x}), lie_times(ctx, {lie_int(ctx, -3), xi_u, p})});
    const Expr first_prolongation =
        sum_of_terms(ctx, {eta_x, lie_times(ctx, {p, make_add(ctx, {eta_u, lie_neg(ctx, xi_x)})}),
                           lie_neg(ctx, lie_times(ctx, {p2, xi_u}))});
    return sum_of_terms(ctx,
                        {lie_times(ctx, {free_part, r.d2}), lie_times(ctx, {f_part, r.nd}),
                         lie_neg(ctx, lie_times(ctx, {xi, r.dnum[0]})), lie_neg(ctx, lie_times(ctx, {eta, r.dnum[1]})),
                         lie_neg(ctx, lie_times(ctx, {first_prolongation, r.dnum[2]}))});
}

// Builds x^a·u^b from the factors whose exponent is at least 1. Exponents 0 add no factor, and
// negative exponents are not handled.
Expr lie_monomial(Context& ctx, const Expr& x, const Expr& u, int a, int b) {
    std::vector<Expr> parts;
    if (a == 1) parts.push_back(x);
    if (a >= 2) parts.push_back(make_pow(ctx, x, lie_int(ctx, a)));
    if (b == 1) parts.push_back(u);
    if (b >= 2) parts.push_back(make_pow(ctx, u, lie_int(ctx, b)));
    return product_of_factors(ctx, std::move(parts));
}

// The split conditions of the basis generators, computed once per monomial and role.
class LieColumnCache {
public:
    // The condition maps a pair (xi, eta) to its cleared expression; atoms_ is the one kernel
    // table used by every split this cache makes.
    template <typename Condition>
    LieColumnCache(Context& ctx, const std::string& x, const std::string& u, std::size_t limit, Condition condition)
        : ctx_(ctx), x_(make_symbol(ctx, x)), u_(make_symbol(ctx, u)), limit_(limit), condition_(std::move(condition)),
          atoms_(ctx) {}

    // The key is 100 for eta plus 10·a + b; it is unique while a and b stay within 0..9, and the
    // searches use at most 2. For example, eta with x^2·u gives 121. Because the condition is
    // linear in (xi, eta), the monomial is placed in one role with 0 in the other. Callers keep
    // pointers to the returned splits; unordered_map keeps element references valid when it
    // rehashes.
    const LieSplit& column(bool is_eta, int a, int b) {
        const int key = (is_eta ? 100 : 0) + 10 * a + b;
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        const Expr m = lie_monomial(ctx_, x_, u_, a, b);
        const Expr zero = lie_int(ctx_, 0);
        const Expr cond = is_eta ? condition_(zero, m) : condition_(m, zero);
        return cache_.emplace(key, lie_split_monomials(ctx_, cond, limit_, atoms_)).first->second;
    }

    // Splits the full condition of one candidate pair; an empty split means every monomial
    // cancelled.
    bool vanishes(const Expr& xi, const Expr& eta) {
        return lie_split_monomials(ctx_, condition_(xi, eta), limit_, atoms_).empty();
    }

    Context& ctx() { return ctx_; }
    const Expr& x() const { return x_; }
    const Expr& u() const { return u_; }

private:
    Context& ctx_;
    Expr x_;
    Expr u_;
    std::size_t limit_;
    // Stored type-erased, so the first-order and second-order searches share this class.
    std::function<Expr(const Expr&, const Expr&)> condition_;
    // Holds the split of each (role, a, b) computed so far, so that combinations sharing a
    // monomial do not redo the expansion.
    std::unordered_map<int, LieSplit> cache_;
    KernelTable atoms_;
};

// Reads the entries v[offset] .. v[offset + exps.size() − 1] as coefficients of the monomials
// listed in exps and returns their simplified sum, skipping zero coefficients.
Expr lie_from_vector(Context& ctx, const LieColumnCache& cache, const std::vector<Rational>& v, std::size_t offset,
                     const std::vector<std::pair<int, int>>& exps) {
    std::vector<Expr> terms;
    for (std::size_t t = 0; t < exps.size(); ++t) {
        const Rational& c = v[offset + t];
        if (c.is_zero()) continue;
        const Expr m = lie_monomial(ctx, cache.x(), cache.u(), exps[t].first, exps[t].second);
        terms.push_back(lie_times(ctx, {make_number_node(ctx, c), m}));
    }
    return canonical_simplify(ctx, sum_of_terms(ctx, std::move(terms)));
}

// Lists every (a, b) with a ≤ dx and b ≤ du, with a in the outer loop. For dx = du = 1 this gives
// (0,0), (0,1), (1,0), (1,1). Column order and lie_from_vector both depend on this order.
std::vector<std::pair<int, int>> lie_exponent_pairs(int dx, int du) {
    std::vector<std::pair<int, int>> out;
    for (int a = 0; a <= dx; ++a)
        for (int b = 0; b <= du; ++b) out.emplace_back(a, b);
    return out;
}

// The generators of one ansatz combination, each verified against the full condition. An empty system (every
// row zero) yields nothing, as the search expects. `rejected` counts null vectors that failed the check.
std::vector<LieSymmetryGenerator> lie_solve_combination(LieColumnCache& cache, int dxx, int dxu, int dex, int deu,
                                                        const std::string& x, const std::string& u,
                                                        std::size_t& rejected) {
    Context& ctx = cache.ctx();
    const auto xi_exps = lie_exponent_pairs(dxx, dxu);
    const auto eta_exps = lie_exponent_pairs(dex, deu);
    // The xi columns come first, then the eta columns, so a nullspace vector splits at
    // xi_exps.size() into the coefficients of xi and of eta.
    std::vector<const LieSplit*> cols;
    for (const auto& [a, b] : xi_exps) cols.push_back(&cache.column(false, a, b));
    for (const auto& [a, b] : eta_exps) cols.push_back(&cache.column(true, a, b));
    // Each distinct monomial found in any column gets the next row number, in order of first
    // appearance; emplace leaves a key that is already present unchanged.
    std::map<LieMonomialKey, std::size_t> row_of;
    for (const LieSplit* c : cols)
        for (const auto& [key, value] : *c) row_of.emplace(key, row_of.size());
    std::vector<LieSymmetryGenerator> out;
    if (row_of.empty()) return out;
    RationalMatrix m(row_of.size(), cols.size(), Rational(0));
    for (std::size_t j = 0; j < cols.size(); ++j)
        for (const auto& [key, value] : *cols[j]) m.at(row_of.at(key), j) = value;
    // The system is homogeneous, so only its nullspace matters; each basis vector is one candidate
    // generator.
    const LinearSolveResult s = solve_rational_system(m, std::vector<Rational>(row_of.size(), Rational(0)));
    for (const std::vector<Rational>& v : s.nullspace) {
        LieSymmetryGenerator g;
        g.xi = lie_from_vector(ctx, cache, v, 0, xi_exps);
        g.eta = lie_from_vector(ctx, cache, v, xi_exps.size(), eta_exps);
        // A candidate whose xi and eta both simplify to 0 is skipped without counting it as
        // rejected.
        if (is_number_equal(g.xi, Rational(0)) && is_number_equal(g.eta, Rational(0))) continue;
        // The candidate is checked again through a fresh split of its full condition; one that
        // fails is counted in rejected and dropped.
        if (!cache.vanishes(g.xi, g.eta)) {
            ++rejected;
            continue;
        }
        g.independent = x;
        g.dependent = u;
        out.push_back(std::move(g));
    }
    return out;
}

// Generators are compared structurally on xi and eta, so only exact repeats are dropped; a
// constant multiple of a known generator is kept. The return value says whether the combination
// produced anything, even if all of it was already known.
bool lie_merge(std::vector<LieSymmetryGenerator>& into, std::vector<LieSymmetryGenerator>&& found) {
    for (LieSymmetryGenerator& g : found) {
        const bool known = std::any_of(into.begin(), into.end(), [&](const LieSymmetryGenerator& h) {
            return h.xi == g.xi && h.eta == g.eta;
        });
        if (!known) into.push_back(std::move(g));
    }
    return !found.empty();
}

// Chooses the singular form only for a count of 1, as in "1 Lie point symmetry".
std::string lie_count_text(std::size_t n) {
    return std::to_string(n) + " Lie point symmetr" + (n == 1 ? "y" : "ies");
}

}  // namespace

// Builds one symbol prefix_a_b per monomial x^a·u^b, with a in the outer loop. For bounds 1 and 0
// and prefix c this gives c_0_0·1 + c_1_0·x, with coefficients and exponents listed in the same
// order.
PolynomialAnsatz build_polynomial_ansatz(Context& ctx, const std::string& x, const std::string& u, int max_x_degree,
                                         int max_u_degree, const std::string& prefix) {
    if (max_x_degree < 0 || max_u_degree < 0)
        throw Error(ErrorCode::kInvalidArgument, "ansatz degree bounds must not be negative");
    const Expr X = make_symbol(ctx, x);
    const Expr U = make_symbol(ctx, u);
    PolynomialAnsatz out;
    const std::size_t n = static_cast<std::size_t>(max_x_degree + 1) * static_cast<std::size_t>(max_u_degree + 1);
    out.coefficients.reserve(n);
    out.exponents.reserve(n);
    std::vector<Expr> terms;
    for (int a = 0; a <= max_x_degree; ++a) {
        for (int b = 0; b <= max_u_degree; ++b) {
            Expr c = make_symbol(ctx, prefix + "_" + std::to_string(a) + "_" + std::to_string(b));
            out.coefficients.push_back(c);
            out.exponents.emplace_back(a, b);
            terms.push_back(make_mul(ctx, {c, lie_monomial(ctx, X, U, a, b)}));
        }
    }
    out.polynomial = make_add(ctx, std::move(terms));
    return out;
}

// Fills row with the coefficient of each symbol in expr, which is read as linear in those symbols.
// A null expr leaves all zeros, and numeric terms are ignored.
void extract_linear_coefficients(Context& ctx, const Expr& expr, const std::vector<Expr>& symbols,
                                 std::vector<Rational>& row) {
    row.assign(symbols.size(), Rational(0));
    if (!expr) return;
    std::unordered_map<std::string, std::size_t> column;
    for (std::size_t i = 0; i < symbols.size(); ++i) column[symbols[i].name()] = i;
    // Fallback for a term of another shape: adds the derivative with respect to each symbol when
    // that derivative is a number, so a term such as 3·c·x, whose derivative in c is 3·x, adds
    // nothing.
    auto by_derivative = [&](const Expr& t, const Rational& mult) {
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            const Expr d = differentiate(ctx, t, symbols[i].name());
            if (d.is_number()) row[column.at(symbols[i].name())] += mult * expr_numeric_value(d);
        }
    };
    // An explicit stack replaces recursion. Each entry carries the factor it inherits from the
    // sums above it.
    std::vector<std::pair<Expr, Rational>> stack;
    stack.emplace_back(expr, Rational(1));
    while (!stack.empty()) {
        auto [term, mult] = std::move(stack.back());
        stack.pop_back();
        switch (term.kind()) {
            case ExprKind::Add:
                for (const Expr& op : term.operands()) stack.emplace_back(op, mult);
                break;
            // Numeric factors are multiplied together. If one symbol of the list remains, the
            // product is its coefficient: 2·a − b gives 2 for a and −1 for b. A lone symbol that
            // is not in the list adds nothing.
            case ExprKind::Mul: {
                Rational product(1);
                std::vector<Expr> rest;
                for (const Expr& op : term.operands()) {
                    if (op.is_number()) product *= expr_numeric_value(op);
                    else rest.push_back(op);
                }
                if (rest.size() == 1 && rest.front().kind() == ExprKind::Symbol) {
                    auto it = column.find(rest.front().name());
                    if (it != column.end()) row[it->second] += mult * product;
                } else if (!rest.empty()) {
                    by_derivative(term, mult);
                }
                break;
            }
            case ExprKind::Symbol: {
                auto it = column.find(term.name());
                if (it != column.end()) row[it->second] += mult;
                break;
            }
            default:
                if (!term.is_number()) by_derivative(term, mult);
                break;
        }
    }
}

LieSymmetryResult lie_symmetries_ode1(Context& ctx, const Expr& f, const std::string& x, const std::string& u) {
    LieSymmetryResult result;
    if (!f) {
        result.message = "Invalid expression for ODE right-hand side";
        return result;
    }
    require_distinct_lie_names(f, {x, u});
    const Expr f_x = differentiate(ctx, f, x);
    const Expr f_u = differentiate(ctx, f, u);
    {
        auto ph = [&](const char* n) { return make_symbol(ctx, n); };
        const Expr e0 =
            sum_of_terms(ctx, {ph("eta_x"), lie_times(ctx, {make_add(ctx, {ph("eta_u"), lie_neg(ctx, ph("xi_x"))}), f}),
                               lie_times(ctx, {lie_int(ctx, -1), ph("xi_u"), make_pow(ctx, f, lie_int(ctx, 2))}),
                               lie_times(ctx, {lie_int(ctx, -1), ph("xi"), f_x}),
                               lie_times(ctx, {lie_int(ctx, -1), ph("eta"), f_u})});
        result.determining_equations.push_back(canonical_simplify(ctx, expand(ctx, e0, kFirstOrderConditionTerms)));
    }
    // The variables are passed as x then u, the order lie_cleared_condition1 expects for dnum.
    const LieRhsParts parts = lie_rhs_parts(ctx, f, {x, u});
    LieColumnCache cache(ctx, x, u, kAnsatzConditionTerms, [&ctx, &parts, x, u](const Expr& xi, const Expr& eta) {
        return lie_cleared_condition1(ctx, parts, xi, eta, x, u);
    });
    std::size_t rejected = 0;
    // Each level fixes the total of the four degrees (xi in x, xi in u, eta in x, eta in u), each
    // at most 2, so level 0 tries only constants and level 8 only all-2 degrees. The search stops
    // once more than one generator is known, or at a level of at least 2 that found nothing.
    for (int level = 0; level <= 8; ++level) {
        bool found = false;
        for (int j = 0; j <= std::min(level, 2); ++j)
            for (int k = 0; k <= std::min(level - j, 2); ++k)
                for (int l = 0; l <= std::min(level - j - k, 2); ++l) {
                    const int m = level - j - k - l;
                    if (m > 2) continue;
                    // The wall clock is checked once per combination, since each one may expand
                    // large conditions.
                    ctx.check_wall_clock();
                    found |= lie_merge(result.generators, lie_solve_combination(cache, j, k, l, m, x, u, rejected));
                }
        if (result.generators.size() > 1) break;
        if (!found && level >= 2) break;
    }
    if (result.generators.empty())
        result.message =
            "First-order ODE: no polynomial symmetries found up to degree 2. Try increasing the degree bounds or "
            "using a different method.";
    else
        result.message = "First-order ODE: found " + lie_count_text(result.generators.size()) +
                         " via coefficient extraction";
    if (rejected != 0)
        result.message += "; " + std::to_string(rejected) + " candidate(s) failed the symmetry check and were dropped";
    return result;
}

// Returns four expressions: C0, C1 and C2, the coefficients of p^0, p^1 and p^2 taken as k-th
// derivatives at p = 0 divided by k!, followed by the rest of the condition divided by p^3. These
// come from the full second-order condition written with placeholders.
std::vector<Expr> second_order_determining_coefficients(Context& ctx, const Expr& f, const std::string& x,
                                                        const std::string& u, const std::string& p) {
    std::unordered_map<std::string, Expr> ph;
    for (const char* n : kPlaceholderNames) ph.emplace(n, make_symbol(ctx, n));
    const Expr P = make_symbol(ctx, p);
    const Expr p2 = make_pow(ctx, P, lie_int(ctx, 2));
    // Builds c0 + p·c1 − p·c2 − p^2·c3; with the eta_x, eta_u, xi_x, xi_u placeholders this is the
    // first prolongation eta^(1).
    auto prolongation_like = [&](const char* c0, const char* c1, const char* c2, const char* c3) {
        return sum_of_terms(
            ctx, {ph.at(c0), lie_times(ctx, {P, ph.at(c1)}), lie_times(ctx, {lie_int(ctx, -1), P, ph.at(c2)}),
                  lie_times(ctx, {lie_int(ctx, -1), p2, ph.at(c3)})});
    };
    const Expr e1 = prolongation_like("eta_x", "eta_u", "xi_x", "xi_u");
    const Expr e1x = prolongation_like("eta_xx", "eta_xu", "xi_xx", "xi_xu");
    const Expr e1u = prolongation_like("eta_xu", "eta_uu", "xi_xu", "xi_uu");
    const Expr e1p = sum_of_terms(
        ctx, {ph.at("eta_u"), lie_neg(ctx, ph.at("xi_x")), lie_times(ctx, {lie_int(ctx, -2), P, ph.at("xi_u")})});
    // de1 applies the total derivative ∂x + p·∂u + f·∂p to eta^(1). Subtracting f·(xi_x + p·xi_u)
    // then gives eta^(2) with u'' replaced by f.
    const Expr de1 = sum_of_terms(ctx, {e1x, lie_times(ctx, {P, e1u}), lie_times(ctx, {f, e1p})});
    const Expr dxi = sum_of_terms(ctx, {ph.at("xi_x"), lie_times(ctx, {P, ph.at("xi_u")})});
    const Expr e2 = sum_of_terms(ctx, {de1, lie_times(ctx, {lie_int(ctx, -1), f, dxi})});
    const Expr fx = differentiate(ctx, f, x), fu = differentiate(ctx, f, u), fp = differentiate(ctx, f, p);
    Expr e = sum_of_terms(
        ctx, {e2, lie_times(ctx, {lie_int(ctx, -1), ph.at("xi"), fx}),
              lie_times(ctx, {lie_int(ctx, -1), ph.at("eta"), fu}), lie_times(ctx, {lie_int(ctx, -1), e1, fp})});
    e = canonical_simplify(ctx, expand(ctx, e, kAnsatzConditionTerms));
    const Expr zero = lie_int(ctx, 0);
    std::vector<Expr> out;
    out.reserve(4);
    Expr d = e;
    Rational factorial(1);
    // With k = 2, d is the second p-derivative and factorial is 2, so the third entry is E_pp at p
    // = 0 divided by 2.
    for (int k = 0; k <= 2; ++k) {
        if (k > 0) {
            d = differentiate(ctx, d, p);
            factorial *= Rational(k);
        }
        out.push_back(canonical_simplify(
            ctx, lie_times(ctx, {substitute_variable(ctx, d, p, zero), make_number_node(ctx, Rational(1) / factorial)})));
    }
    // The rest of the condition, (E - C0 - C1 p - C2 p^2) / p^3: exact for every f, where a Taylor coefficient
    // of order 3 would lose the higher powers of p.
    const Expr rest = sum_of_terms(ctx, {e, lie_neg(ctx, out[0]), lie_neg(ctx, lie_times(ctx, {out[1], P})),
                                         lie_neg(ctx, lie_times(ctx, {out[2], p2}))});
    out.push_back(canonical_simplify(
        ctx, expand(ctx, lie_times(ctx, {rest, make_pow(ctx, P, lie_int(ctx, -3))}), kAnsatzConditionTerms)));
    return out;
}

LieSymmetryResult lie_symmetries_ode2(Context& ctx, const Expr& f, const std::string& x, const std::string& u) {
    LieSymmetryResult result;
    if (!f) {
        result.message = "Invalid expression for ODE right-hand side";
        return result;
    }
    // The symbol for u' starts as _up and gains leading underscores until it differs from both x
    // and u. Inside f, this symbol stands for u'.
    std::string p = "_up";
    while (p == x || p == u) p = "_" + p;
    require_distinct_lie_names(f, {x, u, p});
    result.determining_equations = second_order_determining_coefficients(ctx, f, x, u, p);
    const Expr P = make_symbol(ctx, p);
    // The variables are passed as x, u and then p, matching the dnum order that
    // lie_cleared_condition2 reads.
    const LieRhsParts parts = lie_rhs_parts(ctx, f, {x, u, p});
    LieColumnCache cache(ctx, x, u, kSecondOrderConditionTerms,
                         [&ctx, &parts, x, u, P](const Expr& xi, const Expr& eta) {
                             return lie_cleared_condition2(ctx, parts, xi, eta, x, u, P);
                         });
    std::size_t rejected = 0;
    bool done = false;
    // Tries xi degrees up to 2 in x and up to 1 in u, and eta degrees up to 2 in each, with the
    // first degree in the outer loop, at most 54 combinations. The search stops after the first
    // combination that yields any generator, so only that combination's generators are returned.
    for (int a = 0; a <= 2 && !done; ++a)
        for (int b = 0; b <= 1 && !done; ++b)
            for (int c = 0; c <= 2 && !done; ++c)
                for (int d = 0; d <= 2 && !done; ++d) {
                    ctx.check_wall_clock();
                    lie_merge(result.generators, lie_solve_combination(cache, a, b, c, d, x, u, rejected));
                    done = !result.generators.empty();
                }
    if (result.generators.empty())
        result.message =
            "Second-order ODE: no polynomial symmetries found. Try a more general ansatz or symbolic integration.";
    else
        result.message = "Second-order ODE: found " + lie_count_text(result.generators.size());
    if (rejected != 0)
        result.message += "; " + std::to_string(rejected) + " candidate(s) failed the symmetry check and were dropped";
    return result;
}

// The last variable is u and the others are the independent ones. The list holds a translation in
// each of them, a translation in u, one generator xs[j] − xs[i] for each pair i < j, the scaling
// (Σ xs, u), and (x_k, 0) for every k ≥ 1. With variables x, y, u this gives 6 generators; fewer
// than two variables give none.
std::vector<LieSymmetryGenerator> elementary_point_symmetries(Context& ctx, const std::vector<std::string>& variables) {
    std::vector<LieSymmetryGenerator> out;
    if (variables.size() < 2) return out;
    const std::string& u = variables.back();
    const std::vector<std::string> xs(variables.begin(), variables.end() - 1);
    const Expr one = lie_int(ctx, 1);
    const Expr zero = lie_int(ctx, 0);
    for (const std::string& xk : xs) out.push_back({one, zero, xk, u});
    out.push_back({zero, one, xs.front(), u});
    for (std::size_t i = 0; i < xs.size(); ++i)
        for (std::size_t j = i + 1; j < xs.size(); ++j)
            out.push_back({make_add(ctx, {make_symbol(ctx, xs[j]), lie_neg(ctx, make_symbol(ctx, xs[i]))}), zero,
                           xs[i] + "," + xs[j], u});
    std::vector<Expr> all;
    for (const std::string& xk : xs) all.push_back(make_symbol(ctx, xk));
    out.push_back({all.size() == 1 ? all.front() : make_add(ctx, all), make_symbol(ctx, u), xs.front(), u});
    for (std::size_t k = 1; k < xs.size(); ++k) out.push_back({all[k], zero, xs.front(), u});
    return out;
}

Expr reduce_ode_order_by_symmetry(Context& ctx, const Expr& ode, const LieSymmetryGenerator& generator) {
    if (!ode) return Expr();
    if (!generator.xi || !generator.eta)
        throw Error(ErrorCode::kInvalidArgument, "the generator has no coefficients");
    // Checks whether a coefficient is the number v, which is how the two supported translations
    // are recognised.
    auto is = [](const Expr& e, long v) { return e.is_number() && is_number_equal(e, Rational(v)); };
    const bool along_x = is(generator.xi, 1) && is(generator.eta, 0);
    const bool along_u = is(generator.xi, 0) && is(generator.eta, 1);
    if (!along_x && !along_u)
        throw Error(ErrorCode::kUnsupported,
                    "only the translations (1, 0) and (0, 1) reduce the order of an equation here");
    // The derivatives are read from symbols literally named du/dx and d^2u/dx^2, whatever names
    // the generator gives. The new symbols of the reduced equation must not already occur in it or
    // in the generator's names.
    const std::set<std::string> names = free_symbol_names(ode);
    for (const char* reserved : {"_v", "_w", "d_v/du", "d_w/dx"})
        if (names.count(reserved) != 0 || generator.independent == reserved || generator.dependent == reserved)
            throw Error(ErrorCode::kInvalidArgument,
                        std::string("symbol name ") + reserved + " clashes with a symbol of the reduced equation");
    // A translation is a symmetry only of an equation that does not contain the translated variable.
    const std::string& moved = along_x ? generator.independent : generator.dependent;
    if (names.count(moved) != 0)
        throw Error(ErrorCode::kDomainError, "the equation depends on " + moved + ", so the translation in " + moved +
                                                 " is no symmetry of it");
    // Without x in the equation, u' is written as v(u), and u'' becomes v·dv/du, so the equation
    // is of lower order in v as a function of u.
    if (along_x) {
        // u' = v(u), u'' = v dv/du.
        const Expr v = make_symbol(ctx, "_v");
        Expr e = substitute_variable(ctx, ode, "d^2u/dx^2", make_mul(ctx, {v, make_symbol(ctx, "d_v/du")}));
        e = substitute_variable(ctx, e, "du/dx", v);
        return canonical_simplify(ctx, e);
    }
    // u' = w(x), u'' = dw/dx.
    Expr e = substitute_variable(ctx, ode, "d^2u/dx^2", make_symbol(ctx, "d_w/dx"));
    e = substitute_variable(ctx, e, "du/dx", make_symbol(ctx, "_w"));
    return canonical_simplify(ctx, e);
}

}  // namespace tovalix
