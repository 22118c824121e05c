// The coefficients of a product operand with their denominators cleared, as machine words where they fit.
#include "poly/poly_mul_detail.h"

#include <algorithm>

namespace tovalix::poly_mul_detail {

namespace {

void measure_small(ClearedCoeffs& r) {
    uint64_t max_abs = 0;
    unsigned __int128 sum = 0;
    for (const int64_t v : r.small) {
        const uint64_t a = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
        max_abs = std::max(max_abs, a);
        sum += a;
    }
    r.max_bits = bits_for(max_abs);
    r.sum_bits = bits_for(sum);
}

}  // namespace

// The usual case, integer coefficients of one machine word, is read straight
// from the inline values: no GMP integer is made per term.
ClearedCoeffs clear_denominators(const Poly<Rational>& p) {
    ClearedCoeffs r;
    const std::size_t n = p.terms.size();
    bool words = true;
    for (const PolyTerm<Rational>& t : p.terms) {
        const Rational& c = t.coefficient;
        if (!c.is_integer() || !mpz_fits_slong_p(c.numerator().get_mpz_t())) {
            words = false;
            break;
        }
    }
    if (words) {
        r.small.resize(n);
        for (std::size_t i = 0; i < n; ++i) r.small[i] = mpz_get_si(p.terms[i].coefficient.numerator().get_mpz_t());
        measure_small(r);
        return r;
    }
    for (const PolyTerm<Rational>& t : p.terms) {
        const mpz_class& d = t.coefficient.denominator();
        if (d != 1) mpz_lcm(r.lcm.get_mpz_t(), r.lcm.get_mpz_t(), d.get_mpz_t());
    }
    r.big.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Rational& c = p.terms[i].coefficient;
        if (r.lcm == 1) {
            r.big[i] = c.numerator();
        } else {
            mpz_divexact(r.big[i].get_mpz_t(), r.lcm.get_mpz_t(), c.denominator().get_mpz_t());
            r.big[i] *= c.numerator();
        }
        r.max_bits = std::max<std::size_t>(r.max_bits, mpz_sizeinbase(r.big[i].get_mpz_t(), 2));
        if (!mpz_fits_slong_p(r.big[i].get_mpz_t())) r.fits64 = false;
    }
    if (r.fits64) {
        r.small.resize(n);
        for (std::size_t i = 0; i < n; ++i) r.small[i] = r.big[i].get_si();
        measure_small(r);
    }
    return r;
}

// The GMP form of every value, for the kernels that accumulate in GMP.
void fill_big(ClearedCoeffs& c) {
    if (!c.big.empty() || c.small.empty()) return;
    c.big.resize(c.small.size());
    for (std::size_t i = 0; i < c.small.size(); ++i) mpz_set_si(c.big[i].get_mpz_t(), c.small[i]);
}

}  // namespace tovalix::poly_mul_detail
