// Kovacic's first case for potentials of degree two with simple and double poles: omega = P1*x + P0 + sum e/(x + k).
#include "ode/omega_polynomial.h"

#include <utility>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "ode/coefficient_shapes.h"
#include "ode/normal_form.h"
#include "ode/second_order_basis.h"
#include "simplify/collect.h"
#include "simplify/expr_to_poly.h"

namespace tovalix {

namespace {

// Most pole points of a potential the search takes: 2 candidates times 2^3
// choices of exponents stay a handful of exact tests.
constexpr std::size_t kMaxPolePoints = 3;

// True only for a two-operand power whose exponent is the number n; the base is left for the
// caller to classify.
bool is_number_power(const Expr& e, const Rational& n) {
    return e.is_pow() && e.operand_count() == 2 && is_number_equal(e.operand(1), n);
}

// One candidate omega: its polynomial part P1*x + P0 and one exponent per pole point, e[j]
// belonging to poles[j] of the PotentialTerms it was found for.
struct OmegaChoice {
    Rational P1, P0;
    std::vector<Rational> e;
};

// The first (P1, P0) and exponents with omega' + omega^2 = r, in the order
// of the candidates and then of the exponent masks.
std::optional<OmegaChoice> find_omega(const PotentialTerms& t) {
    // Matching the x^2 and x terms of omega' + omega^2 = r gives P1^2 = c2 and 2*P1*P0 = c1, so a
    // candidate is fixed by the sign chosen for P1.
    std::vector<std::pair<Rational, Rational>> candidates;
    // Without an x^2 term P1 is 0, so no x term can arise and c1 must vanish; P0^2 = c0 then needs
    // a rational root, and only the one root rational_sqrt returns is tried.
    if (t.c2.is_zero()) {
        if (!t.c1.is_zero()) return std::nullopt;
        const std::optional<Rational> root = rational_sqrt(t.c0);
        if (!root) return std::nullopt;
        candidates.emplace_back(Rational(0), *root);
    } else {
        // c2 must be a rational square; both signs of its root are tried, e.g. c2 = 4 gives (P1,
        // P0) = (2, c1/4) and (-2, -c1/4).
        const std::optional<Rational> s = rational_sqrt(t.c2);
        if (!s) return std::nullopt;
        // The constant term P1 + P0^2 + 2*P1*sum(e) is tested with the exponents.
        for (const Rational& P1 : {*s, -*s}) candidates.emplace_back(P1, t.c1 / (Rational(2) * P1));
    }
    const std::size_t n = t.poles.size();
    std::vector<Rational> plus(n), minus(n);
    for (std::size_t j = 0; j < n; ++j) {
        // The x^(-2) coefficient at a pole requires e^2 - e = double_pole, so e = (1 ± sigma)/2
        // with sigma^2 = 1 + 4*double_pole: double_pole = 2 gives e = 2 or -1, a pole with no
        // double part gives 1 or 0, and -1/4 gives 1/2 twice. A non-rational sigma ends the
        // search.
        const std::optional<Rational> sigma = rational_sqrt(Rational(1) + Rational(4) * t.poles[j].double_pole);
        if (!sigma) return std::nullopt;
        plus[j] = (Rational(1) + *sigma) / Rational(2);
        minus[j] = (Rational(1) - *sigma) / Rational(2);
    }
    for (const auto& [P1, P0] : candidates) {
        // Bit j of the mask picks plus[j] when set, else minus[j]; with at most three pole points,
        // as split_potential leaves them, this is at most 8 masks per candidate.
        for (unsigned mask = 0; mask < (1u << n); ++mask) {
            OmegaChoice c{P1, P0, std::vector<Rational>(n)};
            for (std::size_t j = 0; j < n; ++j) c.e[j] = (mask >> j) & 1u ? plus[j] : minus[j];
            Rational exponent_sum(0);
            for (const Rational& e : c.e) exponent_sum += e;
            // The constant term gathers P1 from omega', P0^2, and 2*P1*e_j from each product
            // 2*P1*x*e_j/(x + k_j), whose remainder -2*P1*e_j*k_j/(x + k_j) falls to the simple
            // pole below.
            bool pass = P1 + P0 * P0 + Rational(2) * P1 * exponent_sum == t.c0;
            // The residue at x = -k_j of omega' + omega^2, omega(-k_j) without its own pole.
            for (std::size_t j = 0; j < n && pass; ++j) {
                // The residue is 2*e_j times the polynomial part at x = -k_j, P0 - P1*k_j, plus
                // 2*e_j*e_l/(k_l - k_j) for each other pole, since x + k_l there equals k_l - k_j;
                // it must equal the simple_pole coefficient.
                Rational lhs = Rational(2) * c.e[j] * (P0 - P1 * t.poles[j].shift);
                for (std::size_t l = 0; l < n; ++l)
                    if (l != j) lhs += Rational(2) * c.e[j] * c.e[l] / (t.poles[l].shift - t.poles[j].shift);
                pass = lhs == t.poles[j].simple_pole;
            }
            // The first passing choice is returned, so of several fitting ones the candidate and
            // mask order decide.
            if (pass) return c;
        }
    }
    return std::nullopt;
}

}  // namespace

void collect_potential_term(Context& ctx, const std::string& x, const Expr& t, const Rational& s, PotentialTerms& acc) {
    if (t.is_number()) {
        acc.c0 += s * expr_numeric_value(t);
        return;
    }
    // Any polynomial of degree at most 2 is added coefficient by coefficient; a higher power
    // clears ok, possibly after lower terms were already added.
    if (const std::optional<Poly<Rational>> p = expr_to_univariate_polynomial(ctx, t, x)) {
        for (const PolyTerm<Rational>& term : p->terms) {
            const Rational v = s * term.coefficient;
            switch (term.monomial.exponent_or_zero(0)) {
                case 0: acc.c0 += v; break;
                case 1: acc.c1 += v; break;
                case 2: acc.c2 += v; break;
                default: acc.ok = false; return;
            }
        }
        return;
    }
    Rational scale = s;
    Expr u = t;
    // A product is split into its number and the rest, e.g. 3*(x + 1)^(-2) gives scale 3*s and u =
    // (x + 1)^(-2); a rest that is still a product or only a number clears ok.
    if (t.is_mul()) {
        auto [factor, rest] = split_numeric_coefficient(ctx, t);
        if (rest.is_number() || rest.is_mul()) {
            acc.ok = false;
            return;
        }
        scale *= factor;
        u = rest;
    }
    const bool simple = is_number_power(u, Rational(-1));
    if (!simple && !is_number_power(u, Rational(-2))) {
        acc.ok = false;
        return;
    }
    Expr B = u.operand(0);
    Rational lead(1);
    // A number inside the base, as in (2*(x + 1))^(-1), is kept as lead and divided out below; a
    // zero factor or a base left as a bare number is rejected.
    if (B.is_mul()) {
        auto [factor, rest] = split_numeric_coefficient(ctx, B);
        if (rest.is_number() || factor.is_zero()) {
            acc.ok = false;
            return;
        }
        lead = factor;
        B = rest;
    }
    // A squared base doubles the order: ((x + k)^2)^(-1) is a double pole, while ((x + k)^2)^(-2),
    // of order 4, is rejected below.
    int m = 1;
    if (is_number_power(B, Rational(2))) {
        B = B.operand(0);
        m = 2;
    }
    // The base must be x or x plus a number in either operand order; k is that number, so the pole
    // sits at x = -k.
    Rational k;
    if (B.is_symbol() && B.name() == x) {
        k = Rational(0);
    } else if (B.is_add() && B.operand_count() == 2 && B.operand(0).is_symbol() && B.operand(0).name() == x &&
               B.operand(1).is_number()) {
        k = expr_numeric_value(B.operand(1));
    } else if (B.is_add() && B.operand_count() == 2 && B.operand(1).is_symbol() && B.operand(1).name() == x &&
               B.operand(0).is_number()) {
        k = expr_numeric_value(B.operand(0));
    } else {
        acc.ok = false;
        return;
    }
    const int order = m * (simple ? 1 : 2);
    if (order > 2) {
        acc.ok = false;
        return;
    }
    // (lead*(x + k)^m)^n: the factor lead^n goes into the coefficient.
    const Rational d = simple ? scale / lead : scale / (lead * lead);
    // Terms with the same shift accumulate into one point, so 1/(x + 1) + 2/(x + 1)^2 gives shift
    // 1 with simple_pole 1 and double_pole 2; a new shift is appended.
    for (PoleTerm& pole : acc.poles) {
        if (pole.shift == k) {
            (order == 2 ? pole.double_pole : pole.simple_pole) += d;
            return;
        }
    }
    acc.poles.push_back(order == 2 ? PoleTerm{k, d, Rational(0)} : PoleTerm{k, Rational(0), d});
}

std::optional<PotentialTerms> split_potential(Context& ctx, const Expr& r, const std::string& x) {
    PotentialTerms acc;
    // An explicit stack of (term, scale) pairs: sums are flattened with their scale, and a product
    // of numbers and exactly one sum folds the numbers into the scale and distributes, e.g. 2*(x^2
    // + 1/x) pushes x^2 and 1/x with scale 2*s. Any other product goes whole with the unchanged s.
    std::vector<std::pair<Expr, Rational>> work{{r, Rational(1)}};
    while (!work.empty() && acc.ok) {
        auto [t, s] = std::move(work.back());
        work.pop_back();
        if (t.is_add()) {
            for (const Expr& op : t.operands()) work.emplace_back(op, s);
            continue;
        }
        if (t.is_mul()) {
            Rational scaled = s;
            std::vector<Expr> rest;
            for (const Expr& f : t.operands()) {
                if (f.is_number()) {
                    scaled *= expr_numeric_value(f);
                } else {
                    rest.push_back(f);
                }
            }
            if (rest.size() == 1 && rest[0].is_add()) {
                for (const Expr& op : rest[0].operands()) work.emplace_back(op, scaled);
                continue;
            }
        }
        collect_potential_term(ctx, x, t, s, acc);
    }
    // More than kMaxPolePoints distinct shifts is refused, bounding find_omega to 2 candidates
    // times at most 8 masks.
    if (!acc.ok || acc.poles.size() > kMaxPolePoints) return std::nullopt;
    return acc;
}

ODEResult solve_ode_omega_polynomial(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                     const std::string& x) {
    // Only second order (three coefficients) and homogeneous; all-constant coefficients are
    // refused.
    if (coeffs.size() != 3 || !is_number_equal(rhs, Rational(0)) ||
        (coeffs[0].is_number() && coeffs[1].is_number() && coeffs[2].is_number()))
        return ode_unsolved("Kovacic case 1 (ω-polynomial): only homogeneous equations with a non-constant coefficient");
    // The normal form supplies r of u'' = r*u and p, whose factor F below turns u back into y.
    const OdeNormalForm n = ode_normal_form(ctx, coeffs[2], coeffs[1], coeffs[0], x);
    const std::optional<PotentialTerms> terms = split_potential(ctx, n.r, x);
    if (!terms) return ode_unsolved("Kovacic case 1 (ω-polynomial): the potential is no polynomial of degree 2 with "
                                    "at most three simple or double poles");
    const std::optional<OmegaChoice> omega = find_omega(*terms);
    if (!omega) return ode_unsolved("Kovacic case 1 (ω-polynomial): no ω fits the potential");
    const Expr X = make_symbol(ctx, x);
    const Expr X2 = make_pow(ctx, X, make_small_integer(ctx, 2));
    // E' is omega's polynomial part and each factor (x + k_j)^(e_j) adds e_j/(x + k_j) to the
    // logarithmic derivative, so u1'/u1 = omega.
    const Expr E = make_add(ctx, {make_mul(ctx, {make_number_node(ctx, omega->P1), X2, make_number_node(ctx, Rational(1, 2))}),
                                  make_mul(ctx, {make_number_node(ctx, omega->P0), X})});
    const Expr expE = make_function_call(ctx, fn::exp, {E});
    std::vector<Expr> u1{expE};
    for (std::size_t j = 0; j < terms->poles.size(); ++j)
        u1.push_back(make_pow(ctx, make_add(ctx, {X, make_number_node(ctx, terms->poles[j].shift)}),
                              make_number_node(ctx, omega->e[j])));
    std::vector<Expr> candidates{make_mul(ctx, std::move(u1))};
    // Second solutions in closed form for the shapes that have one;
    // otherwise reduction of order supplies it.
    const bool no_poles = terms->poles.empty();
    const Rational& P1 = omega->P1;
    const Rational& P0 = omega->P0;
    // No poles and P1 = P0 = 0 means r = 0, and u'' = 0 has u2 = x.
    if (no_poles && P1.is_zero() && P0.is_zero()) {
        candidates.push_back(X);
    } else if (no_poles && P1.is_zero()) {
        candidates.push_back(make_function_call(ctx, fn::exp, {make_mul(ctx, {make_number_node(ctx, -P0), X})}));
    } else if (no_poles && P0.is_zero()) {
        const bool erf = P1.is_positive();
        const Rational a = erf ? P1 : -P1;
        candidates.push_back(make_mul(
            ctx, {expE, make_number_node(ctx, Rational(1, 2)),
                  make_function_call(ctx, fn::sqrt, {make_number_node(ctx, Rational(1) / a)}),
                  make_function_call(ctx, erf ? fn::Erf : fn::Erfi,
                                     {make_mul(ctx, {make_function_call(ctx, fn::sqrt, {make_number_node(ctx, a)}), X})})}));
    } else if (terms->poles.size() == 1 && P1.is_zero() && !P0.is_zero() && omega->e[0] == Rational(1, 2) &&
               terms->poles[0].double_pole == Rational(-1, 4)) {
        // Here u1 = exp(P0*x)*sqrt(x + k) and u1*Int(1/u1^2) = u1*Int(exp(-2*P0*x)/(x + k)), a
        // constant multiple of u1*Ei(-2*P0*(x + k)).
        const Expr base = make_add(ctx, {X, make_number_node(ctx, terms->poles[0].shift)});
        candidates.push_back(
            make_mul(ctx, {expE, make_pow(ctx, base, make_number_node(ctx, Rational(1, 2))),
                           make_function_call(ctx, fn::Ei, {make_mul(ctx, {make_number_node(ctx, Rational(-2) * P0), base})})}));
    }
    // Each u is multiplied by the factor from p to give a candidate y of the original equation.
    const Expr F = exp_half_integral(ctx, n.p, x, -1);
    for (Expr& c : candidates) c = make_mul(ctx, {F, c});
    // One or two candidates go in; a failed check or a dependent pair yields no basis and the
    // unsolved record.
    const auto basis = checked_basis(ctx, coeffs, candidates, x);
    if (!basis) return ode_unsolved("Kovacic case 1 (ω-polynomial): the solutions failed the check against the equation");
    ODEResult r;
    r.solved = true;
    r.solutions = {general_solution_from_basis(ctx, basis->first, basis->second, x)};
    r.method = "Kovacic case 1 (ω-polynomial)";
    r.description = "Kovacic case 1: y = exp(P₁x²/2 + P₀x)·Π(x−αᵢ)^{eᵢ}, ω = P₁x+P₀+Σeᵢ/(x−αᵢ)";
    return r;
}

}  // namespace tovalix
