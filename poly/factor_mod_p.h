// Factorisation over a prime field for the shared polynomial types: Poly<ModularIntRT>, and
// Poly<Rational> whose integer coefficients stand for residues modulo p.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "poly/factor_gfp.h"
#include "poly/poly.h"

namespace tovalix {

// ---- Poly<ModularIntRT> (univariate in the first variable) ----

// Square-free parts (monic) with multiplicities; the product of part^multiplicity
// is f made monic. The zero polynomial gives the empty list, a nonzero constant
// the single pair (f, 1). Error 100 when a variable other than the first occurs.
std::vector<std::pair<Poly<ModularIntRT>, int>> mod_square_free(const Poly<ModularIntRT>& f);

// The monic factors of degree d of f, square-free with every irreducible factor
// of degree d (Error 200 otherwise, so that nothing is silently dropped);
// ordered by their text. d at least deg f gives [monic f].
std::vector<Poly<ModularIntRT>> mod_equal_degree_split(const Poly<ModularIntRT>& f, int d);

// The monic irreducible factors of a square-free f, by degree then text; a
// constant comes back as itself, a polynomial that is not square-free as
// [monic f].
std::vector<Poly<ModularIntRT>> mod_factor_by_equal_degree(const Poly<ModularIntRT>& f);

// ---- Poly<Rational> residues (symmetric representatives, integer coefficients) ----

// Every coefficient's numerator reduced to the symmetric residue in (-p/2, p/2]; zero terms dropped.
Poly<Rational> reduce_symmetric_mod_p(const Poly<Rational>& f, int64_t p);
Poly<Rational> make_monic_mod_p(const Poly<Rational>& f, int64_t p);
// a mod b over GF(p); Error 201 when b vanishes modulo p.
Poly<Rational> poly_rem_mod_p(const Poly<Rational>& a, const Poly<Rational>& b, int64_t p);
Poly<Rational> poly_powmod_mod_p(const Poly<Rational>& base, const mpz_class& e, const Poly<Rational>& m,
                                 int64_t p);
Poly<Rational> poly_gcd_mod_p(const Poly<Rational>& a, const Poly<Rational>& b, int64_t p);

struct DistinctDegreeFactor {
    int degree;
    Poly<Rational> product;
};
// The image of f made monic, square-free assumed: products of its irreducible factors by degree.
std::vector<DistinctDegreeFactor> distinct_degree_factorization(const Poly<Rational>& f, int64_t p);

// Berlekamp's matrix of the monic image F of f (degree n >= 1) modulo p: entry
// (r, j) of the n x n row-major list is the coefficient of x^j in x^(r p) mod F, in [0, p).
std::vector<int64_t> berlekamp_matrix(const Poly<Rational>& f, int64_t p);
// A basis of {v : v M = 0 over GF(p)} of the n x n row-major M, entries in [0, p).
// Error 102 when M does not have n * n entries, 200 when p is not a prime.
std::vector<std::vector<int64_t>> nullspace_mod_p(const std::vector<int64_t>& M, uint32_t n, int64_t p);

// The distinct monic irreducible factors of the image of f modulo p, each once,
// grouped by increasing degree (the leading coefficient and multiplicities are
// not reported). A constant image gives the empty list. Error 200 when p is not
// a prime.
std::vector<Poly<Rational>> factor_mod_p(const Poly<Rational>& f, int64_t p);

// The same with multiplicities: (monic irreducible factor, multiplicity).
std::vector<std::pair<Poly<Rational>, int>> factor_mod_p_with_multiplicities(const Poly<Rational>& f, int64_t p);

// The symmetric residues of the dense form a, over `vars` (["x"] when empty).
Poly<Rational> symmetric_poly(const gfp::Coeffs& a, const ModularRing& F, const std::vector<std::string>& vars);

}  // namespace tovalix
