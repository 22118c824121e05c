// Precision rules and small complex helpers shared by the elliptic-function files.
#include "elliptic/elliptic_support.h"

#include <mpfr.h>

#include <algorithm>
#include <string>

#include "base/error.h"
#include "numeric/bigfloat_functions.h"

namespace tovalix {

std::size_t elliptic_precision(std::size_t prec) {
    if (prec == 0) return BigFloat::kDefaultPrecision;
    return std::max<std::size_t>(prec, 2);
}

BigFloat at_precision(const BigFloat& x, std::size_t p) {
    BigFloat r(p);
    mpfr_set(r.get(), x.get(), MPFR_RNDN);
    return r;
}

ComplexBigFloat at_precision(const ComplexBigFloat& z, std::size_t p) {
    return {at_precision(z.re, p), at_precision(z.im, p)};
}

ComplexBigFloat complex_zero(std::size_t p) { return {BigFloat(p), BigFloat(p)}; }
ComplexBigFloat complex_one(std::size_t p) { return {BigFloat(1L, p), BigFloat(p)}; }

ComplexBigFloat complex_scale(const ComplexBigFloat& z, long n) {
    ComplexBigFloat r = z;
    mpfr_mul_si(r.re.get(), r.re.get(), n, MPFR_RNDN);
    mpfr_mul_si(r.im.get(), r.im.get(), n, MPFR_RNDN);
    return r;
}

ComplexBigFloat complex_neg(const ComplexBigFloat& z) { return {-z.re, -z.im}; }

long complex_exponent(const ComplexBigFloat& z) { return std::max(exponent_of(z.re), exponent_of(z.im)); }

void require_finite(const BigFloat& x, const char* what) {
    if (!x.is_finite()) throw Error(ErrorCode::kDomainError, std::string(what) + ": the argument is not a finite number");
}

void require_real_nome(const BigFloat& q, bool nonnegative, const char* what) {
    require_finite(q, what);
    if (mpfr_cmpabs_ui(q.get(), 1) >= 0)
        throw Error(ErrorCode::kDomainError, std::string(what) + ": the nome q must satisfy |q| < 1");
    if (nonnegative && q.sign() < 0)
        throw Error(ErrorCode::kDomainError, std::string(what) + ": the nome q must satisfy 0 <= q < 1");
}

}  // namespace tovalix
