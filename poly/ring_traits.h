// RingTraits<T>: the coefficient-ring operations behind Poly<T>, for Rational, ModularIntRT and mpz_class.
#pragma once

#include <gmpxx.h>

#include <string>

#include "base/error.h"
#include "base/rational.h"
#include "poly/modular_int.h"

namespace tovalix {

// Specialised per coefficient ring; the number-field code adds its own.
// Each names the ring's Context: what a constant needs beyond its value (the
// field for GF(p); nothing for Q and Z). Polynomials hold it, so work handed
// to another thread computes in the same ring.
template <typename T>
struct RingTraits;

// The context of a ring that needs none.
struct NoRingContext {
    friend bool operator==(NoRingContext, NoRingContext) noexcept { return true; }
};

template <>
struct RingTraits<Rational> {
    using Context = NoRingContext;
    static Context context_of(const Rational&) noexcept { return {}; }
    static bool has_context(Context) noexcept { return true; }
    // Process-wide constants, their text and hash cached at creation.
    static const Rational& zero();
    static const Rational& one();
    static const Rational& zero(Context) { return zero(); }
    static const Rational& one(Context) { return one(); }
    static bool is_zero(const Rational& a) { return a.is_zero(); }
    static bool is_one(const Rational& a) { return a.is_one(); }
    static bool equal(const Rational& a, const Rational& b) { return a == b; }
    static Rational add(const Rational& a, const Rational& b) { return a + b; }
    static Rational sub(const Rational& a, const Rational& b) { return a - b; }
    static Rational neg(const Rational& a) { return -a; }
    static Rational mul(const Rational& a, const Rational& b) { return a * b; }
    // 1/a; Error 201 "RingTraits<Rational>::inv(0)" for 0.
    static Rational inv(const Rational& a);
    static std::string to_string(const Rational& a) { return a.to_string(); }
};

template <>
struct RingTraits<ModularIntRT> {
    using Context = ModularRing;
    // The field of a; a ring of modulus 0 for a zero of no field yet.
    static Context context_of(const ModularIntRT& a) noexcept {
        return a.modulus > 1 ? ModularRing::of_known_prime(static_cast<uint64_t>(a.modulus)) : ModularRing();
    }
    static bool has_context(const Context& field) noexcept { return field.modulus() != 0; }
    // {0, p}; the zero of no field yet when none is chosen.
    static ModularIntRT zero(const Context& field) noexcept {
        ModularIntRT r;
        r.modulus = static_cast<int64_t>(field.modulus());
        return r;
    }
    // {1, p}; Error 100 "ModularIntRT: no field chosen" when none is.
    static ModularIntRT one(const Context& field);
    static bool is_zero(const ModularIntRT& a) { return a.value == 0; }
    static bool is_one(const ModularIntRT& a) { return a.value == 1; }
    static bool equal(const ModularIntRT& a, const ModularIntRT& b) { return a == b; }
    static ModularIntRT add(const ModularIntRT& a, const ModularIntRT& b) { return a + b; }
    static ModularIntRT sub(const ModularIntRT& a, const ModularIntRT& b) { return a - b; }
    static ModularIntRT neg(const ModularIntRT& a) { return -a; }
    static ModularIntRT mul(const ModularIntRT& a, const ModularIntRT& b) { return a * b; }
    static ModularIntRT inv(const ModularIntRT& a) { return ModularIntRT::inv(a); }
    static std::string to_string(const ModularIntRT& a) { return std::to_string(a.value); }
};

template <>
struct RingTraits<mpz_class> {
    using Context = NoRingContext;
    static Context context_of(const mpz_class&) noexcept { return {}; }
    static bool has_context(Context) noexcept { return true; }
    static const mpz_class& zero();
    static const mpz_class& one();
    static const mpz_class& zero(Context) { return zero(); }
    static const mpz_class& one(Context) { return one(); }
    static bool is_zero(const mpz_class& a) { return sgn(a) == 0; }
    static bool is_one(const mpz_class& a) { return a == 1; }
    static bool equal(const mpz_class& a, const mpz_class& b) { return a == b; }
    static mpz_class add(const mpz_class& a, const mpz_class& b) { return a + b; }
    static mpz_class sub(const mpz_class& a, const mpz_class& b) { return a - b; }
    static mpz_class neg(const mpz_class& a) { return -a; }
    static mpz_class mul(const mpz_class& a, const mpz_class& b) { return a * b; }
    // Only 1 and -1 are units; Error 201 for 0, Error 200 for other values.
    static mpz_class inv(const mpz_class& a);
    static std::string to_string(const mpz_class& a) { return a.get_str(); }
};

}  // namespace tovalix
