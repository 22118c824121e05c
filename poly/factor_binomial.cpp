#include "poly/factor_binomial.h"

#include <cstdint>
#include <numeric>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "numbertheory/cyclotomic_polynomial.h"
#include "poly/factor_univariate.h"

namespace tovalix {

namespace {

// The divisors of n by increasing size (n is a degree, so trial division up to
// its square root is immediate).
std::vector<uint64_t> binomial_divisors(uint64_t n) {
    std::vector<uint64_t> low, high;
    for (uint64_t d = 1; d * d <= n; ++d) {
        if (n % d != 0) continue;
        low.push_back(d);
        if (d * d != n) high.push_back(n / d);
    }
    low.insert(low.end(), high.rbegin(), high.rend());
    return low;
}

}  // namespace

bool factor_cyclotomic_binomial(const IntCoeffs& f, std::vector<IntCoeffs>& out) {
    if (f.size() < 2 || f.back() != 1 || (f[0] != 1 && f[0] != -1)) return false;
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
        if (sgn(f[i]) != 0) return false;
    }
    const uint64_t n = f.size() - 1;
    const bool minus = f[0] == -1;
    std::vector<IntCoeffs> found;
    for (const uint64_t d : binomial_divisors(minus ? n : 2 * n)) {
        if (!minus && n % d == 0) continue;
        check_wall_clock_limit(d);
        found.push_back(cyclotomic_polynomial(d));
    }
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return true;
}

std::vector<Poly<Rational>> factor_sparse_binomial(const Poly<Rational>& f) {
    if (f.terms.size() != 2) {
        throw Error(ErrorCode::kInvalidArgument, "factor_sparse_binomial: not a polynomial of two terms");
    }
    const std::size_t nvars = f.variables.size();
    const Monomial& a = f.terms[0].monomial;
    const Monomial& b = f.terms[1].monomial;
    uint64_t g = 0;
    for (std::size_t i = 0; i < nvars; ++i) {
        const uint32_t ea = a.exponent_or_zero(i), eb = b.exponent_or_zero(i);
        if (ea != 0 && eb != 0) {
            throw Error(ErrorCode::kInvalidArgument, "factor_sparse_binomial: a variable divides both terms");
        }
        g = std::gcd(g, static_cast<uint64_t>(ea + eb));
    }
    if (g == 0) throw Error(ErrorCode::kInvalidArgument, "factor_sparse_binomial: a constant polynomial");
    // c1 t^g + c2 in one variable.
    Poly<Rational> h(Rational(0), {"t"});
    h.add_term(Monomial::zeros(1), f.terms[0].coefficient);
    h.add_term(Monomial{static_cast<uint32_t>(g)}, f.terms[1].coefficient);
    std::vector<Poly<Rational>> out;
    for (const Poly<Rational>& q : factor_univariate_impl(h)) {
        uint32_t d = 0;
        for (const auto& t : q.terms) d = std::max(d, t.monomial.exponent_or_zero(0));
        if (d == 0) continue;
        // v^d q(u/v): the term t^k of q becomes u^k v^(d-k), u = X^(b/g) as
        // b belongs to t^g above, v = X^(a/g).
        Poly<Rational> Q = f.empty_like();
        for (const auto& t : q.terms) {
            check_wall_clock_limit(nvars);
            const uint64_t k = t.monomial.exponent_or_zero(0);
            Monomial m = Monomial::zeros(nvars);
            for (std::size_t i = 0; i < nvars; ++i) {
                const uint64_t e = (b.exponent_or_zero(i) / g) * k + (a.exponent_or_zero(i) / g) * (d - k);
                m.set_exponent(i, static_cast<uint32_t>(e));
            }
            Q.terms.push_back(PolyTerm<Rational>{std::move(m), t.coefficient});
        }
        Q.normalize_terms();
        out.push_back(std::move(Q));
    }
    return out;
}

}  // namespace tovalix
