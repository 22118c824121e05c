// Factorisation of dense univariate polynomials over GF(p) into irreducible factors.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "poly/gfp_poly.h"
#include "poly/modular_int.h"

namespace tovalix::gfp {

// The deterministic word generator of the splitting stage (SplitMix64): the
// same input always gives the same factors in the same order.
class SplitMix {
public:
    explicit SplitMix(uint64_t seed = 0x9e3779b97f4a7c15ULL) : state_(seed) {}
    uint64_t next() noexcept {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

private:
    uint64_t state_;
};

// Monic square-free parts with their multiplicities (multiplicities increase
// within each p-th-power level; the product of part^multiplicity is monic(f)).
// f of positive degree. Error 303 when a multiplicity passes 2^31 - 1.
std::vector<std::pair<Coeffs, int>> square_free(const ModularRing& F, const Coeffs& f);

// For monic square-free f: (d, product of the irreducible factors of degree d), d increasing.
std::vector<std::pair<int, Coeffs>> distinct_degree(const ModularRing& F, const Coeffs& f);

// Splits g, monic square-free with every irreducible factor of degree d, into
// those factors, appended to `out`. Odd p: Cantor-Zassenhaus with the power
// (p^d - 1)/2; p = 2: the trace map r + r^2 + ... + r^(2^(d-1)). A piece is
// never dropped.
void equal_degree(const ModularRing& F, const Coeffs& g, int d, SplitMix& random, std::vector<Coeffs>& out);

// Berlekamp's method, for small p (the matrix has deg f rows and the
// splitting tries every residue). Row r of the deg f x deg f matrix, row-major,
// holds the coefficients of x^(r p) mod f.
std::vector<uint64_t> berlekamp_matrix(const ModularRing& F, const Coeffs& f);
// A basis of {v : v M = 0} of the n x n row-major matrix M, by Gauss-Jordan
// elimination of [M | I]; each vector has n residues.
std::vector<std::vector<uint64_t>> nullspace(const ModularRing& F, const std::vector<uint64_t>& M, std::size_t n);
// The pieces of a monic f of degree at least 1: one monic piece for each
// distinct irreducible factor, that factor raised to its multiplicity (f need
// not be square-free), in the order the splitting finds them.
std::vector<Coeffs> berlekamp(const ModularRing& F, const Coeffs& f);

// Monic irreducible factors of a monic square-free f of positive degree, by
// increasing degree and, within one degree, by their coefficients from the
// leading one down; both variants give the same list.
std::vector<Coeffs> factor_square_free(const ModularRing& F, const Coeffs& f);
// Distinct-degree splitting, then Cantor-Zassenhaus (the trace map for p = 2).
std::vector<Coeffs> factor_square_free_equal_degree(const ModularRing& F, const Coeffs& f);
// Berlekamp's method (the splitting tries every residue: small p only).
std::vector<Coeffs> factor_square_free_berlekamp(const ModularRing& F, const Coeffs& f);

// factor_square_free takes the equal-degree road for every p: against
// Berlekamp's method (poly_berlekamp_bench, p from 2 to 97, degrees 8 to 64,
// random and many-small-factor inputs) it is faster or level almost
// everywhere, up to four times for p = 2 and 3 and for small factors; the few
// cases where Berlekamp came out ahead did not repeat from run to run.

// Complete factorisation of f (positive degree): monic irreducible factors with
// multiplicities, the leading coefficient left out.
std::vector<std::pair<Coeffs, int>> factor(const ModularRing& F, const Coeffs& f);

}  // namespace tovalix::gfp
