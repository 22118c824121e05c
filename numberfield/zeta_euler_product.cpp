// The Euler product of the Dedekind zeta residue.
#include "numberfield/zeta_euler_product.h"

#include <cmath>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"
#include "numberfield/number_field.h"
#include "numberfield/prime_decomposition.h"
#include "numberfield/split_mod_p.h"
#include "poly/factor_gfp.h"

namespace tovalix {

// The residue is approximated as the product, over primes p ≤ X, of (1 − 1/p) / ∏_P (1 −
// N(P)^(−1)), computed as a sum of logarithms.
double euler_product_zeta_residue(const Poly<Rational>& f, uint64_t X) {
    require_field_polynomial(f, "euler_product_zeta_residue");
    if (X < 2 || X >= (uint64_t(1) << 31)) {
        throw Error(ErrorCode::kInvalidArgument, "euler_product_zeta_residue: bound out of range");
    }
    const NumberField K(f);
    const std::vector<Rational>& c = K.coefficients();
    for (const auto& x : c) {
        if (!x.is_integer()) {
            throw Error(ErrorCode::kInvalidArgument,
                        "euler_product_zeta_residue: the defining polynomial needs integer coefficients");
        }
    }
    const mpz_class disc = K.discriminant().numerator();
    // An inline sieve of Eratosthenes. Since X < 2^31, p·p cannot overflow, and an unmarked p is
    // prime.
    std::vector<bool> composite(X + 1, false);
    double log_value = 0;
    std::vector<int> degrees;
    for (uint64_t p = 2; p <= X; ++p) {
        if (composite[p]) continue;
        for (uint64_t q = p * p; q <= X; q += p) composite[q] = true;
        check_wall_clock_limit(K.degree() * 64);
        const double inv_p = 1.0 / static_cast<double>(p);
        // Starts each prime's term at log(1 − 1/p). Each prime ideal of residue degree f then
        // subtracts log(1 − p^(−f)).
        double term = std::log1p(-inv_p);
        const auto add_ideal = [&](uint32_t degree) { term -= std::log1p(-std::pow(inv_p, degree)); };
        // At primes dividing the discriminant, f may not be square-free modulo p, so the residue
        // degrees come from the prime ideals themselves.
        if (mpz_divisible_ui_p(disc.get_mpz_t(), p)) {
            for (const auto& P : order_prime_ideals(f, mpz_class(static_cast<unsigned long>(p)))) {
                add_ideal(P.residue_degree);
            }
        } else {
            // f is square-free modulo p: its factor degrees are the residue degrees.
            const ModularRing F = ModularRing::of_known_prime(p);
            gfp::Coeffs g(c.size());
            for (std::size_t i = 0; i < c.size(); ++i) {
                g[i] = mpz_fdiv_ui(c[i].numerator().get_mpz_t(), p);
            }
            // When split_degrees_mod_p declines, for example when the degree is above
            // kMaxSplitDegree or the leading coefficient is divisible by p, the general
            // distinct-degree factorisation counts deg(product)/d factors of each degree d.
            if (!split_degrees_mod_p(F, g, degrees)) {
                degrees.clear();
                for (const auto& [d, product] : gfp::distinct_degree(F, g)) {
                    for (long k = 0; k < gfp::degree(product) / d; ++k) degrees.push_back(d);
                }
            }
            for (const int d : degrees) add_ideal(static_cast<uint32_t>(d));
        }
        log_value += term;
    }
    // The logarithms are summed and exponentiated once at the end.
    return std::exp(log_value);
}

}  // namespace tovalix
