#include "poly/partial_fraction_expansion.h"

#include <utility>

#include "base/error.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"
#include "poly/poly_mul.h"

namespace tovalix {

PartialFractionExpansion partial_fraction_expansion(const Poly<Rational>& N, const Poly<Rational>& D) {
    if (D.is_zero()) throw Error(ErrorCode::kDivisionByZero, "partial_fractions: zero denominator");
    PartialFractionExpansion out;
    auto [q, r] = divide_univariate(N, D);
    out.polynomial_part = std::move(q);
    if (r.is_zero() || total_degree(D) == 0) return out;

    // D = c * prod g_i^m_i; equal entries of the factor list stand next to each other.
    Rational c(1);
    std::vector<std::pair<Poly<Rational>, int>> powers;
    for (const Poly<Rational>& g : factor_univariate(D)) {
        if (total_degree(g) == 0) {
            c *= leading_coefficient(g);
            continue;
        }
        bool seen = false;
        for (auto& [h, m] : powers) {
            if (h == g) {
                ++m;
                seen = true;
            }
        }
        if (!seen) powers.emplace_back(g, 1);
    }
    const Poly<Rational> rest = scale(r, c.reciprocal());  // r/c over prod g_i^m_i
    std::vector<Poly<Rational>> prime_powers;
    for (const auto& [g, m] : powers) prime_powers.push_back(poly_pow(g, static_cast<uint64_t>(m)));
    for (std::size_t i = 0; i < powers.size(); ++i) {
        // A_i = rest * (prod_{j != i} P_j)^(-1) mod P_i, so rest = sum A_i * prod_{j != i} P_j.
        Poly<Rational> others(Rational(1), D.variables);
        for (std::size_t j = 0; j < powers.size(); ++j) {
            if (j != i) others = divide_univariate(others * prime_powers[j], prime_powers[i]).second;
        }
        std::optional<Poly<Rational>> inverse_times_rest = solve_bezout_univariate(others, prime_powers[i], rest);
        if (!inverse_times_rest) {
            throw Error(ErrorCode::kInternalError, "partial fractions: prime powers of the denominator not coprime");
        }
        Poly<Rational> A = std::move(*inverse_times_rest);
        // g-adic digits of A: A = sum_k a_k g^k, a_k / g^(m - k).
        const auto& [g, m] = powers[i];
        for (int k = 0; k < m && !A.is_zero(); ++k) {
            auto [next, digit] = divide_univariate(A, g);
            if (!digit.is_zero()) out.fractions.push_back({std::move(digit), g, m - k});
            A = std::move(next);
        }
    }
    return out;
}

}  // namespace tovalix
