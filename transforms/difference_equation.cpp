// Linear difference equations with constant coefficients by the factored characteristic polynomial, every
// solution checked; the general periodic sequence as a discrete Fourier series.
#include "transforms/difference_equation.h"

#include <optional>

#include "base/random.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "numeric/numeric_eval.h"
#include "poly/factor_univariate.h"
#include "simplify/closed_form_roots.h"
#include "simplify/substitute.h"
#include "transforms/transform_support.h"

namespace tovalix {

namespace {

// One family of solutions: basis(n)·n^j for j < multiplicity, or the
// impulses δ[n − j] of a root 0. `constants` are the names of its first
// constant index (cosine and sine of a complex pair take two).
struct BasisEntry {
    // r^n for an ordinary root, 1 for the root 1; left unset for a root 0, whose entry is read
    // through impulse.
    Expr basis;
    // Number of constants this entry contributes, one per power n^j or shifted impulse.
    int multiplicity = 1;
    // When set, basis is ignored and the terms are C·δ[n − j].
    bool impulse = false;
};

// Index alone for a simple entry, index and power otherwise: (2, 1, 0) gives C_2, (2, 3, 1) gives
// C_2_1.
std::string constant_name(std::size_t index, int multiplicity, int j) {
    std::string name = "C_" + std::to_string(index);
    if (multiplicity > 1) name += "_" + std::to_string(j);
    return name;
}

// The constant index is the entry's position, so the cosine and sine entries of a complex pair get
// consecutive indices, and each entry adds multiplicity terms.
Expr entries_to_solution(Context& ctx, const std::vector<BasisEntry>& entries, const Expr& n) {
    std::vector<Expr> terms;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const BasisEntry& e = entries[i];
        for (int j = 0; j < e.multiplicity; ++j) {
            const Expr C = make_symbol(ctx, constant_name(i, e.multiplicity, j));
            if (e.impulse) {
                // Impulse terms for j = 0 … m − 1: m = 2 at position 0 gives C_0_0·δ[n] +
                // C_0_1·δ[n − 1].
                terms.push_back(make_mul(ctx, {C, make_function_call(ctx, fn::KroneckerDelta,
                                                                     {make_add(ctx, {n, make_small_integer(ctx, -j)})})}));
            } else {
                // C_i_j·n^j·basis: a double root 2 gives C_i_0·n^0·2^n + C_i_1·n·2^n.
                terms.push_back(make_mul(ctx, {C, make_pow(ctx, n, make_small_integer(ctx, j)), e.basis}));
            }
        }
    }
    // No entries give the zero sequence.
    if (terms.empty()) return make_small_integer(ctx, 0);
    return make_add(ctx, std::move(terms));
}

// The free constants C_... of a solution, each once, in the order met.
void collect_constant_names(const Expr& e, std::vector<std::string>& out) {
    // rfind at position 0 is a prefix test; repeats are dropped by a linear scan, so the first
    // occurrence fixes the order.
    if (e.is_symbol() && e.name().rfind("C_", 0) == 0) {
        for (const std::string& seen : out)
            if (seen == e.name()) return;
        out.push_back(e.name());
    }
    for (const Expr& op : e.operands()) collect_constant_names(op, out);
}

// Whether Σ c_i·y[n+i] = rhs holds for n = 0 … N + extra with random rational constants.
bool satisfies_recurrence(Context& ctx, const std::vector<Rational>& c, const Expr& rhs, const Expr& y,
                          const std::string& var) {
    constexpr std::size_t kBits = 256;
    RandomSource random;
    BigFloatBindings bindings;
    std::vector<std::string> names;
    collect_constant_names(y, names);
    // Each free constant gets a random rational, numerator from uniform(1, 97) shifted down by 48
    // and denominator from uniform(1, 9), so the check covers the family rather than one chosen
    // member.
    for (const std::string& name : names)
        bindings.emplace(name, BigFloat(Rational(static_cast<long>(random.uniform(1, 97)) - 48,
                                                 static_cast<long>(random.uniform(1, 9))),
                                        kBits));
    // One point per coefficient plus kDifferenceCheckExtraPoints: order 2 has three coefficients,
    // so n = 0 … 8.
    const int count = static_cast<int>(c.size()) + kDifferenceCheckExtraPoints;
    for (int n = 0; n < count; ++n) {
        BigFloat sum(kBits), scale(1L, kBits);
        for (std::size_t i = 0; i < c.size(); ++i) {
            // Zero coefficients add nothing and are not evaluated.
            if (c[i].is_zero()) continue;
            // Shift n by i first, then fold the impulses so their now numeric arguments become 0
            // or 1 before numeric evaluation.
            const Expr at = fold_unit_impulses(
                ctx, substitute_variable(ctx, y, var, make_small_integer(ctx, n + static_cast<long>(i))));
            const BigFloat term = BigFloat(c[i], kBits) * evaluate_bigfloat(at, bindings, kBits);
            sum = sum + term;
            // scale starts at 1 and collects |term|, so the tolerance follows the size of the
            // terms even when they cancel.
            scale = scale + abs(term);
        }
        // An empty rhs stands for 0.
        const Expr f = rhs ? fold_unit_impulses(ctx, substitute_variable(ctx, rhs, var, make_small_integer(ctx, n)))
                           : make_small_integer(ctx, 0);
        const BigFloat value = evaluate_bigfloat(f, bindings, kBits);
        BigFloat bound = scale + abs(value);
        // Accepts a residual up to 2^−200 times the magnitudes, below the 256-bit working
        // precision.
        mpfr_mul_2si(bound.get(), bound.get(), -200, MPFR_RNDN);
        if (!(abs(sum - value) <= bound)) return false;
    }
    return true;
}

}  // namespace

Expr build_homogeneous_solution(Context& ctx, const std::vector<CharacteristicRoot>& roots, const std::string& var) {
    const Expr n = make_symbol(ctx, var);
    std::vector<BasisEntry> entries;
    for (const CharacteristicRoot& r : roots) {
        BasisEntry e;
        e.multiplicity = r.multiplicity;
        // A root 0 becomes impulses, a numeric 1 the constant basis 1 instead of 1^n, and any
        // other value, symbolic ones included, value^n.
        if (is_zero_number(r.value)) {
            e.impulse = true;
        } else if (r.value.is_number() && expr_numeric_value(r.value).is_one()) {
            e.basis = make_small_integer(ctx, 1);
        } else {
            e.basis = make_pow(ctx, r.value, n);
        }
        entries.push_back(std::move(e));
    }
    return entries_to_solution(ctx, entries, n);
}

DifferenceEquationResult solve_linear_difference_equation(Context& ctx, const std::vector<Expr>& coefficients,
                                                          const Expr& rhs, const std::string& var) {
    DifferenceEquationResult result;
    if (coefficients.empty()) {
        result.description = "No coefficients provided";
        return result;
    }
    // N for the N + 1 coefficients c_0 … c_N.
    const std::size_t order = coefficients.size() - 1;
    std::string text = "Linear difference equation of order " + std::to_string(order);
    const Expr n = make_symbol(ctx, var);
    const Expr z = make_symbol(ctx, "z");
    std::vector<Expr> characteristic;
    // The symbolic Σ c_i·z^i is built even for numeric input so that unsolved can report it.
    bool numeric = true;
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        numeric = numeric && coefficients[i].is_number();
        characteristic.push_back(make_mul(ctx, {coefficients[i], make_pow(ctx, z, make_small_integer(ctx, static_cast<long>(i)))}));
    }
    // Returns a copy of result carrying the polynomial and a message naming degree; roots found so
    // far stay in it.
    const auto unsolved = [&](std::size_t degree) {
        result.characteristic_polynomial = make_add(ctx, characteristic);
        result.description = text + "; characteristic equation of degree " + std::to_string(degree) +
                             " could not be solved in closed form";
        return result;
    };
    // Any non-numeric coefficient gives up at once, naming the order as the degree.
    if (!numeric) return unsolved(order);
    std::vector<Rational> c;
    // P in the variable _r, with c_i on _r^i.
    Poly<Rational> P(Rational(0), {"_r"});
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        c.push_back(expr_numeric_value(coefficients[i]));
        P.add_term(Monomial{static_cast<std::uint32_t>(i)}, c.back());
    }
    if (P.is_zero()) {
        result.description = text + "; the coefficients are all zero";
        return result;
    }
    const bool constant_rhs = !rhs || rhs.is_number();
    // Degree 0 means only c_0 is nonzero, possibly with zero coefficients after it: c = [2, 0],
    // rhs 6 gives y = 1/2·6 with no free constant.
    if (univariate_degree(P) == 0) {  // c_0·y[n] = rhs
        result.solution = rhs ? make_mul(ctx, {make_number_node(ctx, Rational(1) / c[0]), rhs}) : make_small_integer(ctx, 0);
        result.description = text + "; solved for y[" + var + "]";
        return result;
    }
    // Group the irreducible factors with their multiplicities.
    std::vector<std::pair<Poly<Rational>, int>> factors;
    // Constant factors are dropped; a factor equal to one already kept raises its count, so (r −
    // 1)·(r − 1) becomes ((r − 1), 2).
    for (const Poly<Rational>& f : factor_univariate(P)) {
        if (univariate_degree(f) == 0) continue;
        bool merged = false;
        for (auto& [g, m] : factors)
            if (g == f) {
                ++m;
                merged = true;
            }
        if (!merged) factors.emplace_back(f, 1);
    }
    std::vector<BasisEntry> entries;
    int multiplicity_of_one = 0;
    for (const auto& [f, m] : factors) {
        const unsigned degree = univariate_degree(f);
        if (degree == 1) {
            // The root of a1·r + a0 is −a0/a1: 2r − 6 gives 3.
            const Rational root = -(univariate_coefficient(f, 0) / univariate_coefficient(f, 1));
            result.roots.push_back(make_number_node(ctx, root));
            // Kept for the particular solution, whose power of n is this multiplicity.
            if (root.is_one()) multiplicity_of_one = m;
            BasisEntry e;
            e.multiplicity = m;
            if (root.is_zero()) e.impulse = true;
            else e.basis = root.is_one() ? make_small_integer(ctx, 1) : make_pow(ctx, make_number_node(ctx, root), n);
            entries.push_back(std::move(e));
            continue;
        }
        // A factor of degree 3 or more stops the solver, reporting the degree of P.
        if (degree != 2) return unsolved(univariate_degree(P));
        const Rational q2 = univariate_coefficient(f, 2);
        // Monic form r² + 2h·r + q with roots −h ± √(h² − q). For r² + r + 1: h = 1/2, q = 1,
        // discriminant −3/4.
        const Rational h = univariate_coefficient(f, 1) / q2 / Rational(2);  // r² + 2h·r + q
        const Rational q = univariate_coefficient(f, 0) / q2;
        const Rational discriminant = h * h - q;
        if (discriminant < Rational(0)) {
            // Conjugate roots have product q, so ρ = √q; their real part −h is ρ·cos θ, hence θ =
            // acos(−h/ρ). For r² + r + 1: ρ = 1, β = √(3/4), θ = acos(−1/2).
            const Expr rho = rational_sqrt_expr(ctx, q);
            const Expr beta = rational_sqrt_expr(ctx, q - h * h);
            const Expr theta = make_function_call(ctx, fn::acos, {make_mul(ctx, {make_number_node(ctx, -h),
                                                                             make_pow(ctx, rho, make_small_integer(ctx, -1))})});
            const Expr angle = make_mul(ctx, {n, theta});
            const Expr power = make_pow(ctx, rho, n);
            const Expr I = make_symbol(ctx, "I");
            // Both conjugates are listed as roots, while the basis uses the real pair ρ^n·cos(nθ)
            // and ρ^n·sin(nθ).
            result.roots.push_back(make_add(ctx, {make_number_node(ctx, -h), make_mul(ctx, {I, beta})}));
            result.roots.push_back(make_add(ctx, {make_number_node(ctx, -h), make_neg(ctx, make_mul(ctx, {I, beta}))}));
            // Two entries of multiplicity m each, so a simple complex pair uses two constants.
            entries.push_back({make_mul(ctx, {power, make_function_call(ctx, fn::cos, {angle})}), m, false});
            entries.push_back({make_mul(ctx, {power, make_function_call(ctx, fn::sin, {angle})}), m, false});
        } else {
            // Real pair −h ± √discriminant, each becoming its own entry r^n.
            const Expr root = rational_sqrt_expr(ctx, discriminant);
            for (const Expr& r : {make_add(ctx, {make_number_node(ctx, -h), root}),
                                  make_add(ctx, {make_number_node(ctx, -h), make_neg(ctx, root)})}) {
                result.roots.push_back(r);
                entries.push_back({make_pow(ctx, r, n), m, false});
            }
        }
    }
    // The homogeneous part comes first; a particular term is added to it below.
    Expr y = entries_to_solution(ctx, entries, n);
    text += "; homogeneous solution found with " + std::to_string(result.roots.size()) + " root(s)";
    // Roots stay in the result, but a non-constant rhs returns no solution.
    if (!constant_rhs) {
        result.description = text + "; non-constant rhs requires undetermined coefficients (not solved)";
        return result;
    }
    // y[n+1] − y[n] = 2 has c = [−1, 1] and root 1 of multiplicity 1, so the weight is −1·0 + 1·1
    // = 1, A = 2 and y = C_0 + 2·n. With m = 0 the weight is Σ c_i = P(1).
    if (rhs && !is_zero_number(rhs)) {
        // For y = n^m with 1 a root of multiplicity m: Σ c_i·(n + i)^m = Σ c_i·i^m.
        Rational weight(0);
        for (std::size_t i = 0; i < c.size(); ++i) {
            Rational power(1);
            for (int k = 0; k < multiplicity_of_one; ++k) power = power * Rational(static_cast<long>(i));
            weight = weight + c[i] * power;
        }
        const Rational A = expr_numeric_value(rhs) / weight;
        y = make_add(ctx, {y, make_mul(ctx, {make_number_node(ctx, A), make_pow(ctx, n, make_small_integer(ctx, multiplicity_of_one))})});
        if (multiplicity_of_one == 0) text += "; particular solution found";
        else if (multiplicity_of_one == 1) text += "; resonant particular solution (n·A)";
        else text += "; resonant particular solution (A·n^" + std::to_string(multiplicity_of_one) + ")";
    }
    // Checked against the rhs; a failure keeps roots and description but sets no solution.
    if (!satisfies_recurrence(ctx, c, rhs, y, var)) {
        result.description = text + "; the solution failed the check";
        return result;
    }
    result.solution = y;
    result.description = text;
    return result;
}

DifferenceEquationResult solve_periodic_dfs(Context& ctx, std::uint32_t period, const std::string& var) {
    DifferenceEquationResult result;
    // A zero period is rejected before any form is built.
    if (period == 0) {
        result.description = "DFS period must be positive";
        return result;
    }
    std::string text = "DFS solver with period " + std::to_string(period);
    // Above kMaxDfsPeriod only the description is set.
    if (period > kMaxDfsPeriod) {
        result.description = text + "; general DFS form with " + std::to_string(period) + " harmonics";
        return result;
    }
    const Expr n = make_symbol(ctx, var);
    std::vector<Expr> terms{make_symbol(ctx, "A_0")};
    // k runs while 2k < N, that is k < N/2: N = 4 gives k = 1 only, N = 5 gives k = 1, 2.
    for (std::uint32_t k = 1; 2 * k < period; ++k) {
        // 2πkn/N
        const Expr angle = make_mul(ctx, {make_number_node(ctx, Rational(2 * static_cast<long>(k), static_cast<long>(period))),
                                          make_pi(ctx), n});
        terms.push_back(make_mul(ctx, {make_symbol(ctx, "A_" + std::to_string(k)), make_function_call(ctx, fn::cos, {angle})}));
        terms.push_back(make_mul(ctx, {make_symbol(ctx, "B_" + std::to_string(k)), make_function_call(ctx, fn::sin, {angle})}));
    }
    // For even N the frequency N/2 has cos(πn) = (−1)^n and sin(πn) = 0, so one constant A_(N/2)
    // brings the count to N. N = 4: A_0, A_1, B_1, A_2.
    if (period % 2 == 0)
        terms.push_back(make_mul(ctx, {make_symbol(ctx, "A_" + std::to_string(period / 2)),
                                       make_pow(ctx, make_small_integer(ctx, -1), n)}));
    // N = 1 leaves A_0 alone, returned without a sum.
    result.solution = terms.size() == 1 ? terms.front() : make_add(ctx, std::move(terms));
    result.description = text + "; DFS particular solution with " + std::to_string(period) + " Fourier coefficients";
    return result;
}

}  // namespace tovalix
