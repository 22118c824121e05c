// Arithmetic in O/pO for an order O given by its multiplication table, and the
// linear algebra over GF(p) that the maximal order and the splitting of primes
// run on. Residues are mpz_class values in [0, p), so no prime is too large.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <vector>

#include "numberfield/order_ideals.h"

namespace tovalix {

using ResidueVector = std::vector<mpz_class>;

// T[i][j][k]: coordinate k of w_i * w_j in the order's basis (integers).
using MultiplicationTable = std::vector<std::vector<std::vector<mpz_class>>>;

// The table of the order with basis `basis`; Error 100 "maximal_order:
// non-integral multiplication table" when a product leaves the lattice (the
// basis spans no ring).
MultiplicationTable multiplication_table(const NumberField& K, const OrderBasis& basis, const BasisList& elements);

// x * y modulo p through the table; residues in [0, p).
ResidueVector order_mul_mod_p(const ResidueVector& x, const ResidueVector& y, const MultiplicationTable& T,
                              const mpz_class& p);
// x^e modulo p (e >= 0), `one` the coordinates of 1.
ResidueVector order_pow_mod_p(const ResidueVector& x, const mpz_class& e, const ResidueVector& one,
                              const MultiplicationTable& T, const mpz_class& p);

// A basis of the right kernel {v : rows * v = 0} over GF(p), p a prime: one
// vector per free column, ascending, with 1 there. Empty for no rows or no
// columns and for an injective matrix.
std::vector<ResidueVector> kernel_mod_p(std::vector<ResidueVector> rows, const mpz_class& p);

// A subspace of GF(p)^n kept in reduced echelon form.
class SubspaceModP {
public:
    SubspaceModP(std::size_t n, mpz_class p) : n_(n), p_(std::move(p)) {}
    std::size_t dimension() const noexcept { return rows_.size(); }
    const std::vector<ResidueVector>& basis() const noexcept { return rows_; }
    // v reduced by the basis (zero exactly for members).
    ResidueVector reduce(ResidueVector v) const;
    bool contains(const ResidueVector& v) const;
    // Adds v; false when it was already a member.
    bool add(const ResidueVector& v);

private:
    std::size_t n_;
    mpz_class p_;
    std::vector<ResidueVector> rows_;   // each with a leading 1 at pivots_[i]
    std::vector<std::size_t> pivots_;
};

}  // namespace tovalix
