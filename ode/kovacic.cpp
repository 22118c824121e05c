// Kovacic's algorithm, first case: solutions exp(Int(omega)) with a rational omega of y'' = p*y' + q*y.
#include "ode/kovacic.h"

#include <cstdint>
#include <map>

#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "ode/coefficient_shapes.h"
#include "ode/second_order_basis.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "poly/poly_division.h"
#include "simplify/canonical_simplify.h"
#include "simplify/expand.h"
#include "simplify/special/expr_to_rational_function.h"

namespace tovalix {

namespace {

// Term limit of the expansion of r before it is read as a rational function.
constexpr std::size_t kExpandTermLimit = 10000;
// Most combinations of exponents each search tries; beyond them it gives up
// before the first, so that many poles cannot make it run for long.
constexpr std::uint64_t kExponentSearchCap = 2000;
// Cap on the pole exponent combinations of the fitting search; each combination is tried with up
// to two signs of the leading coefficient.
constexpr std::uint64_t kFittingSearchCap = 4096;

// Horner evaluation of the derivative sum k*c[k]*a^(k-1), with c[k] the coefficient of x^k: c =
// {1, 2, 3} at a = 2 gives 3*2 = 6, then 6*2 + 2 = 14 = 2 + 6*2.
Rational dense_derivative_value(const std::vector<Rational>& c, const Rational& a) {
    Rational v(0);
    for (std::size_t k = c.size(); k-- > 1;) v = v * a + c[k] * Rational(static_cast<long>(k));
    return v;
}

// a*b, saturated at cap + 1 so that no product of list sizes can wrap.
std::uint64_t saturating_product(std::uint64_t a, std::uint64_t b, std::uint64_t cap) {
    if (a == 0 || b == 0) return 0;
    // The test runs before the multiplication, so a*b is never formed when it would pass cap + 1:
    // with cap 2000, a = 1000 and b = 3 give 1000 > 2001/3 = 667, so the result is 2001.
    if (a > (cap + 1) / b) return cap + 1;
    return std::min(a * b, cap + 1);
}

// The polynomial part of r and its degree.
struct PolynomialPart {
    // Dense coefficients, q[k] of x^k, with high zero coefficients trimmed so that the last entry
    // is the leading one.
    std::vector<Rational> q;
    unsigned d = 0;
};

PolynomialPart polynomial_part(const Poly<Rational>& N, const Poly<Rational>& D, std::vector<KovacicPole>& poles) {
    PolynomialPart part;
    part.q = dense_coefficients(kovacic_pole_analysis(N, D, poles));
    while (part.q.size() > 1 && part.q.back().is_zero()) part.q.pop_back();
    part.d = static_cast<unsigned>(part.q.size() - 1);
    return part;
}

// 2*e_i*(P(c_i) + sum_{j != i} e_j/(c_i - c_j)) equals the residue of r at
// every pole with e_i != 0: the 1/(x - c_i) part of omega' + omega^2 = r.
bool residues_match(const std::vector<KovacicPole>& poles, const std::vector<Rational>& e,
                    const std::vector<Rational>& P) {
    // pole.next is the coefficient compared: the residue at a simple pole, the 1/(x - c)
    // coefficient at a double one. A pole whose exponent is zero is not tested, and its zero e_j
    // adds nothing to the sums of the others.
    for (std::size_t i = 0; i < poles.size(); ++i) {
        if (e[i].is_zero()) continue;
        Rational T = dense_value(P, poles[i].point);
        for (std::size_t j = 0; j < poles.size(); ++j)
            if (j != i && poles[j].point != poles[i].point) T += e[j] / (poles[i].point - poles[j].point);
        if (Rational(2) * e[i] * T != poles[i].next) return false;
    }
    return true;
}

// exp(Int(P))*prod (x - c_i)^e_i.
Expr exponential_solution(Context& ctx, const std::vector<KovacicPole>& poles, const std::vector<Rational>& e,
                          const std::vector<Rational>& P, const std::string& x) {
    const Expr X = make_symbol(ctx, x);
    // The zero seed keeps the sum non-empty when every coefficient of P is zero; P[k]*x^k
    // integrates to P[k]/(k + 1)*x^(k+1).
    std::vector<Expr> exponent{make_small_integer(ctx, 0)};
    for (std::size_t k = 0; k < P.size(); ++k)
        if (!P[k].is_zero())
            exponent.push_back(make_mul(ctx, {make_number_node(ctx, P[k] / Rational(static_cast<long>(k + 1))),
                                              make_pow(ctx, X, make_small_integer(ctx, static_cast<long>(k + 1)))}));
    std::vector<Expr> factors{make_function_call(ctx, fn::exp, {make_add(ctx, std::move(exponent))})};
    // Each pole with a nonzero exponent adds the factor (x - c_i)^e_i; the exponents are rational
    // numbers, so fractional powers can appear.
    for (std::size_t i = 0; i < poles.size(); ++i)
        if (!e[i].is_zero())
            factors.push_back(make_pow(ctx, make_add(ctx, {X, make_number_node(ctx, -poles[i].point)}),
                                       make_number_node(ctx, e[i])));
    return canonical_simplify(ctx, make_mul(ctx, std::move(factors)));
}

void append_new(std::vector<Expr>& list, const Expr& y) {
    for (const Expr& seen : list)
        if (seen == y) return;
    list.push_back(y);
}

// Solutions of z'' = c*z: exp(+-sqrt(c)*x), cos and sin, or 1 and x.
std::vector<Expr> constant_potential_solutions(Context& ctx, const Rational& c, const std::string& x) {
    // z'' = c*z: c = 0 gives 1 and x; c = -4 gives k = 2, so cos(2*x) and sin(2*x); c > 0 gives
    // exp(k*x) and exp(-k*x).
    const Expr X = make_symbol(ctx, x);
    if (c.is_zero()) return {make_small_integer(ctx, 1), X};
    const Expr k = rational_sqrt_expr(ctx, c.is_negative() ? -c : c);
    if (c.is_negative())
        return {make_function_call(ctx, fn::cos, {make_mul(ctx, {k, X})}),
                make_function_call(ctx, fn::sin, {make_mul(ctx, {k, X})})};
    return {make_function_call(ctx, fn::exp, {make_mul(ctx, {k, X})}),
            make_function_call(ctx, fn::exp, {make_mul(ctx, {make_small_integer(ctx, -1), k, X})})};
}

}  // namespace

std::optional<RationalFunction> kovacic_rational_function(Context& ctx, Expr& r, const std::string& x) {
    // r is rewritten in place, so the caller keeps the expanded form; the expansion is bounded by
    // kExpandTermLimit terms.
    r = canonical_simplify(ctx, expand(ctx, r, kExpandTermLimit));
    if (std::optional<RationalFunction> f = expr_to_rational_function(ctx, r, x)) return f;
    // When r as a whole is not read as one rational function, a sum is read term by term and its
    // terms are added as rational functions; any term that cannot be read, or an r that is not a
    // sum, gives none.
    if (!r.is_add()) return std::nullopt;
    std::optional<RationalFunction> sum;
    for (const Expr& term : r.operands()) {
        std::optional<RationalFunction> f = expr_to_rational_function(ctx, term, x);
        if (!f) return std::nullopt;
        sum = sum ? *sum + *f : *f;
    }
    return sum;
}

Poly<Rational> kovacic_pole_analysis(const Poly<Rational>& N, const Poly<Rational>& D,
                                     std::vector<KovacicPole>& poles) {
    // Only rational poles are found: a linear factor counts once, a quadratic that is a perfect
    // square counts twice, and no other factor adds a pole. Multiplicities add up in the map,
    // which also orders the poles by point.
    Poly<Rational> Q = divide_univariate(N, D).first;
    std::map<Rational, int> roots;
    for (const Poly<Rational>& factor : factor_univariate(D)) {
        if (is_constant_polynomial(factor)) continue;
        const std::vector<Rational> c = dense_coefficients(factor);
        if (c.size() == 2 && !c[1].is_zero()) {
            roots[-c[0] / c[1]] += 1;
        } else if (c.size() == 3 && !c[2].is_zero() && Rational(4) * c[2] * c[0] == c[1] * c[1]) {
            roots[-c[1] / (Rational(2) * c[2])] += 2;
        }
    }
    const std::vector<Rational> n = dense_coefficients(N);
    for (const auto& [point, m] : roots) {
        // D~ = D/(x - point)^m by synthetic division.
        std::vector<Rational> cofactor = dense_coefficients(D);
        // Each pass divides by (x - point) and drops the remainder, which is zero because point is
        // a root: x^2 - 1 = {-1, 0, 1} at 1 gives the quotient {1, 1}, that is x + 1.
        for (int k = 0; k < m && cofactor.size() > 1; ++k) {
            std::vector<Rational> quotient(cofactor.size() - 1, Rational(0));
            quotient.back() = cofactor.back();
            for (std::size_t j = cofactor.size() - 2; j >= 1; --j) quotient[j - 1] = cofactor[j] + point * quotient[j];
            cofactor = std::move(quotient);
        }
        const Rational B0 = dense_value(cofactor, point);
        // A cofactor that is still zero at point means the counted multiplicity falls short, and
        // the point is not recorded as a pole.
        if (B0.is_zero()) continue;
        const Rational B1 = dense_derivative_value(cofactor, point);
        const Rational A0 = dense_value(n, point), A1 = dense_derivative_value(n, point);
        KovacicPole pole;
        pole.point = point;
        pole.order = m;
        // With r = N/((x - c)^m * D~), a simple pole keeps only its residue N(c)/D~(c); a higher
        // one keeps the leading coefficient N(c)/D~(c) and, by the quotient rule, the next one
        // (N/D~)'(c).
        if (m == 1) {
            pole.next = A0 / B0;
        } else {
            pole.lead = A0 / B0;
            pole.next = (A1 * B0 - A0 * B1) / (B0 * B0);
        }
        poles.push_back(std::move(pole));
    }
    return Q;
}

// Seeks q of degree nu with q^2 + q' = p. q[nu] is the root rational_sqrt gives for p[2*nu]; false
// when there is no rational root or p is too short. Example p = x^2 + 1, nu = 1: q[1] = 1, then
// q[0] = (p[1] - 0)/2 = 0, and the lower check gives 1*q[1] + q[0]^2 = 1 = p[0], so q = x.
bool polynomial_riccati_root(const std::vector<Rational>& p, unsigned nu, std::vector<Rational>& q) {
    if (p.size() <= 2 * static_cast<std::size_t>(nu)) return false;
    q.assign(nu + 1, Rational(0));
    const std::optional<Rational> lead = rational_sqrt(p[2 * nu]);
    if (!lead) return false;
    q[nu] = *lead;
    if (nu == 0) return true;
    // Upper half: the coefficients of x^(nu+i) of q^2 fix q[i], top down.
    for (unsigned i = nu; i-- > 0;) {
        Rational S(0);
        for (unsigned k = i + 1; k <= nu; ++k) {
            const unsigned j = nu + i - k;
            // Each unordered pair {k, j} with k + j = nu + i is counted once, doubled when k != j;
            // the pair (nu, i) is left out because q[i] is the unknown.
            if (j < k || j == i || j > nu) continue;
            S += (j == k ? Rational(1) : Rational(2)) * q[k] * q[j];
        }
        q[i] = (p[nu + i] - S) / (Rational(2) * q[nu]);
    }
    // Lower half: q^2 + q' must give the coefficients of x^0 .. x^(nu-1).
    for (unsigned t = 1; t <= nu; ++t) {
        // The coefficient of x^(t-1) in q^2 + q': t*q[t] comes from q', and the pairs k + l = t -
        // 1 come from q^2.
        Rational B = Rational(static_cast<long>(t)) * q[t];
        for (unsigned k = 0; 2 * k <= t - 1; ++k) {
            const unsigned l = t - 1 - k;
            B += (k == l ? Rational(1) : Rational(2)) * q[k] * q[l];
        }
        if (B != p[t - 1]) return false;
    }
    return true;
}

std::vector<Expr> kovacic_search_case1(Context& ctx, const Poly<Rational>& N, const Poly<Rational>& D,
                                       const std::string& x) {
    std::vector<Expr> found;
    if (N.variables.empty()) return found;
    std::vector<KovacicPole> poles;
    const PolynomialPart part = polynomial_part(N, D, poles);
    // Candidates at infinity.
    std::vector<Rational> I;
    // At infinity, d = 0 takes the integer roots a of a^2 - a - q[0] = 0, or 0 when there are
    // none; d > 0 takes d + 2.
    if (part.d == 0) {
        if (const std::optional<Rational> s = rational_sqrt(Rational(1) + Rational(4) * part.q[0])) {
            for (const Rational& a : {(Rational(1) + *s) / Rational(2), (Rational(1) - *s) / Rational(2)})
                if (a.is_integer()) I.push_back(a);
        }
        if (I.empty()) I.push_back(Rational(0));
    } else {
        I.push_back(Rational(static_cast<long>(part.d) + 2));
    }
    std::vector<std::vector<Rational>> E;
    std::uint64_t combinations = I.size();
    for (const KovacicPole& pole : poles) {
        std::vector<Rational> candidates;
        // Pole candidates: 2 at a simple pole; at a double pole, the integer roots of a^2 - a -
        // lead = 0, and none of them ends the search; beyond that, the order itself.
        if (pole.order == 1) {
            candidates.push_back(Rational(2));
        } else if (pole.order == 2) {
            const std::optional<Rational> s = rational_sqrt(Rational(1) + Rational(4) * pole.lead);
            if (!s) return found;
            for (const Rational& a : {(Rational(1) + *s) / Rational(2), (Rational(1) - *s) / Rational(2)})
                if (a.is_integer()) candidates.push_back(a);
            if (candidates.empty()) return found;
        } else {
            candidates.push_back(Rational(static_cast<long>(pole.order)));
        }
        combinations = saturating_product(combinations, candidates.size(), kExponentSearchCap);
        E.push_back(std::move(candidates));
    }
    if (combinations > kExponentSearchCap) return found;
    std::vector<Rational> e(poles.size());
    // index is read in mixed radix, its first digit over the infinity candidates and then one
    // digit per pole, so every combination is met once. For r = 2/x^2: I = {1, 0}, and the pole at
    // 0 gives {2, -1}; only 1 + (-1) = 0 meets -2*sum = d = 0, so nu = 0 and P = {0}. The residue
    // test 2*(-1)*0 = 0 = next passes and gives z = 1/x.
    for (std::uint64_t index = 0; index < combinations; ++index) {
        std::uint64_t n = index;
        Rational sum = I[n % I.size()];
        n /= I.size();
        for (std::size_t i = 0; i < poles.size(); ++i) {
            e[i] = E[i][n % E[i].size()];
            n /= E[i].size();
            sum += e[i];
        }
        if (sum.is_positive() || Rational(-2) * sum != Rational(static_cast<long>(part.d))) continue;
        // Every candidate is an integer, so -sum is a non-negative integer here and its numerator
        // is nu.
        const unsigned nu = static_cast<unsigned>((-sum).numerator().get_ui());
        std::vector<Rational> P;
        if (!polynomial_riccati_root(part.q, nu, P)) continue;
        if (!residues_match(poles, e, P)) continue;
        append_new(found, exponential_solution(ctx, poles, e, P, x));
    }
    return found;
}

std::vector<Expr> kovacic_search_case2(Context& ctx, const Poly<Rational>& N, const Poly<Rational>& D,
                                       const std::string& x) {
    std::vector<Expr> found;
    if (N.variables.empty()) return found;
    std::vector<KovacicPole> poles;
    const PolynomialPart part = polynomial_part(N, D, poles);
    // The polynomial part must have even degree d = 2*nu for P^2 to match it.
    if (part.d % 2 != 0) return found;
    const unsigned nu = part.d / 2;
    std::vector<std::vector<Rational>> E;
    std::uint64_t combinations = 1;
    for (const KovacicPole& pole : poles) {
        std::vector<Rational> candidates;
        // Simple poles try 0 and 1; double poles try both roots of a^2 - a - lead = 0, whether
        // integer or not; higher poles try their order.
        if (pole.order == 1) {
            candidates = {Rational(0), Rational(1)};
        } else if (pole.order == 2) {
            const std::optional<Rational> s = rational_sqrt(Rational(1) + Rational(4) * pole.lead);
            if (!s) return found;
            candidates = {(Rational(1) + *s) / Rational(2), (Rational(1) - *s) / Rational(2)};
        } else {
            candidates.push_back(Rational(static_cast<long>(pole.order)));
        }
        combinations = saturating_product(combinations, candidates.size(), kFittingSearchCap);
        E.push_back(std::move(candidates));
    }
    if (combinations > kFittingSearchCap) return found;
    const std::optional<Rational> rho = rational_sqrt(part.q[2 * nu]);
    if (!rho) return found;
    // With rho = 0 both signs are the same attempt.
    std::vector<Rational> signs{*rho};
    if (!rho->is_zero()) signs.push_back(-*rho);
    const auto q_at = [&](unsigned t) { return t < part.q.size() ? part.q[t] : Rational(0); };
    std::vector<Rational> e(poles.size());
    for (std::uint64_t index = 0; index < combinations; ++index) {
        std::uint64_t n = index;
        for (std::size_t i = 0; i < poles.size(); ++i) {
            e[i] = E[i][n % E[i].size()];
            n /= E[i].size();
        }
        for (const Rational& sigma : signs) {
            std::vector<Rational> P(nu + 1, Rational(0));
            P[nu] = sigma;
            // [x^t] of 2*sum_i e_i*(P(x) - P(c_i))/(x - c_i).
            const auto K = [&](unsigned t) {
                Rational k(0);
                if (t >= nu) return k;
                for (std::size_t i = 0; i < poles.size(); ++i) {
                    if (e[i].is_zero()) continue;
                    Rational inner(0), power(1);
                    for (unsigned m = 0; m + t + 1 <= nu; ++m) {
                        inner += P[t + 1 + m] * power;
                        power *= poles[i].point;
                    }
                    k += Rational(2) * e[i] * inner;
                }
                return k;
            };
            const auto square_coefficient = [&](unsigned u) {
                Rational s(0);
                for (unsigned i = 0; i <= nu && i <= u; ++i)
                    if (u - i <= nu) s += P[i] * P[u - i];
                return s;
            };
            bool ok = true;
            for (unsigned k = nu; k-- > 0 && ok;) {
                // A zero leading coefficient (rho = 0) leaves nothing to divide by once nu > 0, so
                // this attempt is dropped.
                if (P[nu].is_zero()) {
                    ok = false;
                    break;
                }
                const unsigned u = nu + k;
                // Solves the x^(nu+k) coefficient of P^2 for P[k]: P[k] is still zero, so
                // square_coefficient holds every other pair, and 2*P[nu]*P[k] must supply the
                // rest.
                P[k] = (q_at(u) - square_coefficient(u) - K(u)) / (Rational(2) * P[nu]);
            }
            // The lower coefficients are not free: the x^t coefficient of P^2 + P' + K must equal
            // that of q, with P' giving (t + 1)*P[t + 1].
            for (unsigned t = 0; t < nu && ok; ++t)
                if (square_coefficient(t) + Rational(static_cast<long>(t + 1)) * P[t + 1] + K(t) != q_at(t)) ok = false;
            if (!ok || !residues_match(poles, e, P)) continue;
            append_new(found, exponential_solution(ctx, poles, e, P, x));
        }
    }
    return found;
}

KovacicResult solve_ode_kovacic(Context& ctx, const Expr& p, const Expr& q, const std::string& x) {
    KovacicResult result;
    const bool p_zero = is_zero_number(p);
    // r = q + p^2/4 - p'/2 is the normal-form potential of y'' = p*y' + q*y; the derivative term
    // is left out when p is zero.
    std::vector<Expr> r_terms{q, make_mul(ctx, {p, p, make_number_node(ctx, Rational(1, 4))})};
    if (!p_zero) r_terms.push_back(make_mul(ctx, {differentiate(ctx, p, x), make_number_node(ctx, Rational(-1, 2))}));
    Expr r = canonical_simplify(ctx, make_add(ctx, std::move(r_terms)));
    const std::optional<RationalFunction> f = kovacic_rational_function(ctx, r, x);
    if (!f) {
        result.description = "Kovacic: r is not rational";
        return result;
    }
    // y = z*exp(Int(p)/2) turns solutions z of z'' = r*z into solutions of the equation.
    const Expr F = p_zero ? make_small_integer(ctx, 1) : exp_half_integral(ctx, p, x, 1);
    // The equation as a0*y + a1*y' + a2*y'' = 0, that is -q*y - p*y' + y'' = 0, the form
    // checked_basis tests the candidates against.
    const std::vector<Expr> coeffs{make_mul(ctx, {make_small_integer(ctx, -1), q}),
                                   make_mul(ctx, {make_small_integer(ctx, -1), p}), make_small_integer(ctx, 1)};
    const auto accept = [&](const std::vector<Expr>& z, int case_number, std::string description) {
        std::vector<Expr> y;
        for (const Expr& s : z) y.push_back(canonical_simplify(ctx, make_mul(ctx, {s, F})));
        // When checked_basis gives no basis, result is left as it was and false is returned.
        const auto basis = checked_basis(ctx, coeffs, y, x);
        if (!basis) return false;
        result.found = true;
        result.case_number = case_number;
        result.solutions = {basis->first, basis->second};
        result.description = std::move(description);
        return true;
    };
    const Poly<Rational>& N = f->numerator();
    const Poly<Rational>& D = f->denominator();
    if (is_constant_polynomial(D) && is_constant_polynomial(N)) {
        // A constant r is c, the ratio of the two leading coefficients; a negative c gives the
        // oscillatory pair.
        const Rational c = leading_coefficient(N) / leading_coefficient(D);
        const std::string text = c.is_negative() ? "Kovacic Case 1: constant r (oscillatory)" : "Kovacic Case 1: constant r";
        if (accept(constant_potential_solutions(ctx, c, x), 1, text)) return result;
        result.description = "Kovacic: the solutions of the constant normal form failed the check";
        return result;
    }
    // The candidates of both searches together: the exponent search often
    // has one of the two solutions only, and the fitting search the other.
    const std::vector<Expr> first = kovacic_search_case1(ctx, N, D, x);
    std::vector<Expr> all = first;
    for (const Expr& z : kovacic_search_case2(ctx, N, D, x)) append_new(all, z);
    if (!all.empty()) {
        const std::size_t from_first = first.size();
        std::vector<Expr> y;
        for (const Expr& z : all) y.push_back(canonical_simplify(ctx, make_mul(ctx, {z, F})));
        // The reported case follows where the first basis function came from; fitting-search
        // candidates that repeat one from the exponent search were dropped by append_new, so they
        // count as case 1.
        if (const auto basis = checked_basis(ctx, coeffs, y, x)) {
            std::size_t i = 0;
            while (i < y.size() && !(y[i] == basis->first)) ++i;
            result.found = true;
            result.case_number = i < from_first ? 1 : 2;
            result.solutions = {basis->first, basis->second};
            result.description = "Kovacic Case " + std::to_string(result.case_number) + ": general rational r";
            return result;
        }
    }
    result.description = all.empty() ? "Kovacic: case 1 not applicable (cases 2/3 not yet implemented)"
                                     : "Kovacic: no candidate solution passed the check against the equation";
    return result;
}

ODEResult solve_ode_kovacic_step(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                 const std::string& x) {
    // The coefficient list is [a0, a1, a2]; it must have three entries, rhs must be zero, a2 must
    // be a number, and at least one of a1 and a0 must not be a number.
    if (coeffs.size() != 3 || !is_number_equal(rhs, Rational(0)) || !coeffs[2].is_number() ||
        (coeffs[1].is_number() && coeffs[0].is_number()))
        return ode_unsolved("Kovacic's algorithm: only homogeneous equations a2*y'' + a1*y' + a0*y = 0 with a "
                            "number a2 and a1, a0 not both numbers");
    // Multiplying by -1/a2 gives y'' = -(a1/a2)*y' - (a0/a2)*y, the p and q that solve_ode_kovacic
    // takes.
    const Expr minus_inverse = make_mul(ctx, {make_small_integer(ctx, -1),
                                              make_pow(ctx, coeffs[2], make_small_integer(ctx, -1))});
    const KovacicResult k = solve_ode_kovacic(ctx, make_mul(ctx, {minus_inverse, coeffs[1]}),
                                              make_mul(ctx, {minus_inverse, coeffs[0]}), x);
    if (!k.found) return ode_unsolved(k.description);
    ODEResult r;
    r.solved = true;
    r.solutions = {general_solution_from_basis(ctx, k.solutions[0], k.solutions[1], x)};
    r.method = "Kovacic case " + std::to_string(k.case_number);
    r.description = k.description;
    return r;
}

}  // namespace tovalix
