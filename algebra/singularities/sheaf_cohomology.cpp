#include "algebra/singularities/sheaf_cohomology.h"

#include <string>

#include "base/error.h"
#include "poly/poly_arith.h"

namespace tovalix {

namespace {

// binom(N, k) for N >= 0 of any size and a small k.
mpz_class binomial(const mpz_class& N, unsigned long k) {
    mpz_class r;
    mpz_bin_ui(r.get_mpz_t(), N.get_mpz_t(), k);
    return r;
}

uint32_t curve_degree(const Poly<Rational>& f) {
    if (is_constant_polynomial(f)) throw Error(ErrorCode::kDomainError, "a constant defines no curve or hypersurface");
    return total_degree(f);
}

}  // namespace

std::vector<mpz_class> line_bundle_cohomology(uint64_t n, const mpz_class& d) {
    if (n > kMaxProjectiveDimension)
        throw Error(ErrorCode::kInvalidArgument,
                    "n must be at most " + std::to_string(kMaxProjectiveDimension) + ", not " + std::to_string(n));
    std::vector<mpz_class> h(n + 1, 0);
    if (d >= 0) {
        // binom(n + d, n) = binom(n + d, d): the smaller of the two is the loop
        h[0] = d < mpz_class(n) ? binomial(d + n, d.get_ui()) : binomial(d + n, n);
    }
    if (d <= -mpz_class(n) - 1) h[n] += binomial(-d - 1, n);
    return h;
}

std::vector<mpz_class> curve_cohomology(const Poly<Rational>& f) {
    if (f.variables.size() != 2) throw Error(ErrorCode::kInvalidArgument, "requires a plane curve (2 variables)");
    const mpz_class d = curve_degree(f);
    return {mpz_class(1), (d - 1) * (d - 2) / 2};
}

std::vector<mpz_class> hypersurface_cohomology(const Poly<Rational>& f) {
    const std::size_t v = f.variables.size();
    if (v < 2)
        throw Error(ErrorCode::kInvalidArgument, "a hypersurface of P^n needs n + 1 >= 2 homogeneous variables");
    const uint32_t d = curve_degree(f);
    for (const auto& t : f.terms)
        if (t.monomial.total_degree() != d)
            throw Error(ErrorCode::kDomainError, "the polynomial is not homogeneous: it defines no hypersurface of P^" +
                                                     std::to_string(v - 1));
    const std::size_t n = v - 1;
    if (n == 1) return {mpz_class(d)};
    std::vector<mpz_class> h(n, 0);
    h[0] = 1;
    if (d >= 1) h[n - 1] += binomial(mpz_class(d) - 1, n);
    return h;
}

}  // namespace tovalix
