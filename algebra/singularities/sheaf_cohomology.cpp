/*
 * Computes cohomology dimensions on projective space by closed binomial formulas over GMP
 * integers. line_bundle_cohomology answers on P^n directly. The plane-curve routine rebuilds its
 * two counts from h^0 and the Serre-dual h^2 of line bundles on P^2. The hypersurface routine puts
 * 1 and binom(d - 1, n) at the two ends of its vector, and top_cohomology_count reads the top
 * entry of line_bundle_cohomology. The helpers reject constants, and forms whose terms differ in
 * degree, before any count is made.
 */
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

void require_homogeneous(const Poly<Rational>& f, uint32_t d, const std::string& what) {
    for (const auto& t : f.terms)
        if (t.monomial.total_degree() != d)
            throw Error(ErrorCode::kDomainError, "the polynomial is not homogeneous: it defines no " + what);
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
    // Serre duality term. The conditions d >= 0 and d <= -n - 1 exclude each other, so at most one
    // entry is non-zero. With n = 2 and d = -4, -d - 1 = 3 gives h^2 = binom(3, 2) = 3.
    if (d <= -mpz_class(n) - 1) h[n] += binomial(-d - 1, n);
    return h;
}

std::vector<mpz_class> curve_cohomology_twisted(const Poly<Rational>& f, const mpz_class& t) {
    const std::size_t v = f.variables.size();
    if (v != 2 && v != 3)
        throw Error(ErrorCode::kInvalidArgument,
                    "a plane curve is given by a polynomial in 2 variables or a form in 3, this one has " +
                        std::to_string(v));
    const uint32_t d = curve_degree(f);
    if (v == 3) require_homogeneous(f, d, "plane curve of P^2");
    // h^0(P^2, O(s)) and h^2(P^2, O(s)) = h^0(P^2, O(-s - 3))
    auto h0 = [](const mpz_class& s) { return s < 0 ? mpz_class(0) : mpz_class((s + 1) * (s + 2) / 2); };
    auto h2 = [&h0](const mpz_class& s) { return h0(-s - 3); };
    // Example d = 3, t = 0: h0(0) - h0(-3) = 1, and h2(-3) - h2(0) = h0(0) - h0(-3) = 1, the genus
    // of a plane cubic.
    return {h0(t) - h0(t - d), h2(t - d) - h2(t)};
}

std::vector<mpz_class> curve_cohomology(const Poly<Rational>& f) { return curve_cohomology_twisted(f, 0); }

std::vector<mpz_class> hypersurface_cohomology(const Poly<Rational>& f) {
    const std::size_t v = f.variables.size();
    if (v < 2)
        throw Error(ErrorCode::kInvalidArgument, "a hypersurface of P^n needs n + 1 >= 2 homogeneous variables");
    const uint32_t d = curve_degree(f);
    require_homogeneous(f, d, "hypersurface of P^" + std::to_string(v - 1));
    const std::size_t n = v - 1;
    // On P^1 the form cuts out d points, so the only count is d rather than the 1 and binom
    // pattern below.
    if (n == 1) return {mpz_class(d)};
    std::vector<mpz_class> h(n, 0);
    h[0] = 1;
    if (d >= 1) h[n - 1] += binomial(mpz_class(d) - 1, n);
    return h;
}

mpz_class top_cohomology_count(uint64_t a, uint64_t b) {
    if (a == 0 || a > b) return 0;
    // a <= b means -b <= -(a - 1) - 1, so the top entry is binom(b - 1, a - 1): a = 3, b = 4 gives
    // 3.
    return line_bundle_cohomology(a - 1, -mpz_class(b))[a - 1];
}

}  // namespace tovalix
