// Reduction of an elliptic curve over Q at its bad primes by Tate's algorithm:
// Kodaira symbols, conductor exponents and Tamagawa numbers, and the conductor.
#pragma once

#include <gmpxx.h>

#include <string>
#include <vector>

#include "elliptic/elliptic_curve.h"
#include "elliptic/minimal_model.h"

namespace tovalix {

// The Kodaira type of the special fibre: I_n (n = 0 good), I_n*, II, III, IV,
// IV*, III*, II*.
struct KodairaSymbol {
    enum class Kind { I, I_star, II, III, IV, IV_star, III_star, II_star } kind = Kind::I;
    int n = 0;  // the index of I_n and I_n*

    // "I0", "I5", "I2*", "II", "IV*", ...
    std::string to_string() const;
};

enum class ReductionType { good, split_multiplicative, nonsplit_multiplicative, additive };

struct LocalReduction {
    mpz_class p;
    int discriminant_valuation = 0;  // of the minimal discriminant
    int conductor_exponent = 0;
    KodairaSymbol kodaira;
    int tamagawa = 1;  // c_p = [E(Q_p) : E0(Q_p)]
    ReductionType type = ReductionType::good;
};

// Tate's algorithm at the prime p on an integral model minimal at p
// (Silverman, Advanced Topics, IV.9.4; Cremona, Algorithms, 3.2).
LocalReduction tate_local_reduction(const WeierstrassCurve& minimal, const mpz_class& p);

// The minimal model, the prime factorisation of its discriminant (from
// factor_integer) and the local data at every bad prime, 2 and 3 included.
struct GlobalReduction {
    MinimalModel minimal;
    Rational minimal_discriminant;
    std::vector<LocalReduction> bad_primes;  // increasing p
    mpz_class conductor;
    mpz_class tamagawa_product;
};

// Error 200 for a singular curve; the errors of factor_integer (300, 304)
// when the discriminant cannot be factored within the limits.
GlobalReduction global_reduction(const WeierstrassCurve& e);

}  // namespace tovalix
