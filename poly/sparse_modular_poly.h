// Sparse multivariate polynomials modulo a word prime, Newton interpolation
// and Chinese remaindering: the image layer of the modular gcd and resultant.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "poly/gfp_poly.h"
#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix {

// Terms in ascending Lex order (variable 0 most significant), exponents flat
// with `nvars` per term, no zero coefficient. Variable nvars-1 varies fastest,
// so terms that agree in the first nvars-1 exponents are adjacent: the
// polynomial read in the last variable over the others.
struct SparseModularPoly {
    std::size_t nvars = 0;
    std::vector<uint32_t> exps;
    std::vector<uint64_t> coeffs;

    std::size_t size() const noexcept { return coeffs.size(); }
    bool is_zero() const noexcept { return coeffs.empty(); }
    const uint32_t* exponents(std::size_t t) const noexcept { return exps.data() + t * nvars; }
    void push(const uint32_t* e, uint64_t c) {
        exps.insert(exps.end(), e, e + nvars);
        coeffs.push_back(c);
    }
};

// The image of p modulo the ring's prime; p must have integer coefficients.
SparseModularPoly sparse_modular_image(const Poly<Rational>& p, const ModularRing& ring);

// p with its last variable set to a, over the first nvars-1 variables.
SparseModularPoly evaluate_last_variable(const SparseModularPoly& p, uint64_t a, const ModularRing& ring);

// Lex comparison of two exponent rows of length n.
int compare_exponents(const uint32_t* a, const uint32_t* b, std::size_t n) noexcept;

// Greatest exponent of variable i.
uint32_t sparse_degree_in(const SparseModularPoly& p, std::size_t i) noexcept;

// The coefficients of p by powers of its first variable; p must not involve
// any other variable.
gfp::Coeffs dense_in_first_variable(const SparseModularPoly& p);

// Newton interpolation at distinct points: the coefficients (by power) of the
// polynomial of degree below points.size() through (points[i], values[i]).
class NewtonInterpolator {
public:
    NewtonInterpolator(const std::vector<uint64_t>& points, const ModularRing& ring);
    gfp::Coeffs interpolate(std::vector<uint64_t> values) const;

private:
    const ModularRing& ring_;
    std::vector<uint64_t> points_;
    std::vector<uint64_t> inverse_differences_;  // rows j = 1.., entries 1/(x_i - x_{i-j}), i = j..n-1
};

// Chinese remaindering of integer images: coefficient by coefficient, images
// modulo pairwise coprime word primes are merged into residues modulo their
// product M, read back in the symmetric range.
class SparseCrtAccumulator {
public:
    explicit SparseCrtAccumulator(std::size_t nvars) : nvars_(nvars) {}
    void add_image(const SparseModularPoly& image, uint64_t p);
    // Number of primes merged so far.
    std::size_t primes() const noexcept { return primes_; }
    const mpz_class& modulus() const noexcept { return modulus_; }
    // The symmetric lift over `variables`.
    Poly<Rational> lift(const std::vector<std::string>& variables) const;
    // Bit length of the greatest lifted coefficient.
    std::size_t max_lifted_bits() const;

private:
    std::size_t nvars_;
    std::size_t primes_ = 0;
    mpz_class modulus_ = 1;
    std::vector<uint32_t> exps_;
    std::vector<mpz_class> values_;  // in [0, modulus)
};

}  // namespace tovalix
