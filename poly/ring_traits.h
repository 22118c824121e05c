// RingTraits<T>: the coefficient-ring operations behind Poly<T>, for Rational, ModularIntRT and mpz_class.
#pragma once

#include <gmpxx.h>

#include <string>

#include "base/error.h"
#include "base/rational.h"
#include "poly/modular_int.h"

namespace tovalix {

// Specialised per coefficient ring; the number-field code adds its own.
template <typename T>
struct RingTraits;

template <>
struct RingTraits<Rational> {
    // Process-wide constants, their text and hash cached at creation.
    static const Rational& zero();
    static const Rational& one();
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
    // {0, current modulus}.
    static ModularIntRT zero() { return ModularIntRT(); }
    // {1, current modulus}.
    static ModularIntRT one() {
        ModularIntRT r;
        r.value = r.modulus > 1 ? 1 : 0;
        return r;
    }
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
    static const mpz_class& zero();
    static const mpz_class& one();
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
