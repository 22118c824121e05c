// The shared constants and inverses of the coefficient rings.
#include "poly/ring_traits.h"

namespace tovalix {

namespace {

// Calls hash and to_string once while the constant is built and discards their results, so zero
// and one carry their cached hash and text from the start.
Rational make_cached_constant(long v) {
    Rational r(v);
    (void)r.hash();
    (void)r.to_string();
    return r;
}

}  // namespace

const Rational& RingTraits<Rational>::zero() {
    // A function-local static is built on the first call, with thread-safe initialisation, and
    // kept for the process, so the returned reference never dangles.
    static const Rational z = make_cached_constant(0);
    return z;
}

const Rational& RingTraits<Rational>::one() {
    static const Rational o = make_cached_constant(1);
    return o;
}

Rational RingTraits<Rational>::inv(const Rational& a) {
    if (a.is_zero()) throw Error(ErrorCode::kDivisionByZero, "RingTraits<Rational>::inv(0)");
    return one() / a;
}

ModularIntRT RingTraits<ModularIntRT>::one(const Context& field) {
    // A modulus of 0 is the ring of no field yet; zero() accepts it, but a one needs a field.
    if (field.modulus() == 0) throw Error(ErrorCode::kInvalidArgument, "ModularIntRT: no field chosen");
    ModularIntRT r;
    r.modulus = static_cast<int64_t>(field.modulus());
    r.value = 1;
    return r;
}

const mpz_class& RingTraits<mpz_class>::zero() {
    static const mpz_class z = 0;
    return z;
}

const mpz_class& RingTraits<mpz_class>::one() {
    static const mpz_class o = 1;
    return o;
}

mpz_class RingTraits<mpz_class>::inv(const mpz_class& a) {
    if (sgn(a) == 0) throw Error(ErrorCode::kDivisionByZero, "RingTraits<mpz_class>::inv(0)");
    // Over Z only 1 and -1 are units, each its own inverse; inv(2) throws the domain error naming
    // 2.
    if (a == 1 || a == -1) return a;
    throw Error(ErrorCode::kDomainError, "RingTraits<mpz_class>::inv: " + a.get_str() + " is not a unit");
}

}  // namespace tovalix
