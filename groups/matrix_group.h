// The classical groups GL(n, p), SL(n, p), Sp(2m, p) and O(n, p) as sets of
// n x n matrices over the prime field F_p, without storing any element.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "poly/modular_int.h"

namespace tovalix {

using ModMatrix = std::vector<std::vector<std::uint64_t>>;

class MatrixGroup {
public:
    enum Kind : std::int32_t { GL = 0, SL = 1, Sp = 2, O = 3 };

    // Error 100 "MatrixGroup: n >= 1 and q >= 2 required"; q must be a prime
    // below 2^63 (Error 200): over Z/q for composite q the matrices form no
    // classical group and the order formulas do not count them.
    static MatrixGroup general_linear(std::uint64_t n, std::uint64_t q);
    static MatrixGroup special_linear(std::uint64_t n, std::uint64_t q);
    // Sp(2m, q), m half the size: "symplectic: q must be odd" first.
    static MatrixGroup symplectic(std::uint64_t m, std::uint64_t q);
    // "orthogonal: q must be odd", then "orthogonal: n must be odd".
    static MatrixGroup orthogonal(std::uint64_t n, std::uint64_t q);

    std::uint64_t n() const noexcept { return n_; }
    std::uint64_t q() const noexcept { return field_.modulus(); }
    Kind kind() const noexcept { return kind_; }
    bool is_special_linear() const noexcept { return kind_ == SL; }

    // Matrices must be n x n (Error 102 otherwise); entries are read modulo q.
    std::uint64_t determinant(const ModMatrix& X) const;
    bool is_invertible(const ModMatrix& X) const { return determinant(X) != 0; }
    bool contains(const ModMatrix& X) const;
    // Every member, trying all q^(n^2) matrices with entry (0, 0) changing
    // fastest; Error 300 when q^(n^2) exceeds TOVALIX_MAX_GROUP_ELEMENTS.
    std::vector<ModMatrix> elements() const;
    ModMatrix multiply(const ModMatrix& A, const ModMatrix& B) const;
    ModMatrix identity() const;
    mpz_class order() const;

private:
    MatrixGroup(std::uint64_t n, std::uint64_t q, Kind kind);
    void require_shape(const ModMatrix& X) const;

    std::uint64_t n_;
    ModularRing field_;
    Kind kind_;
};

// Whether X^T * J * X = J modulo q entry by entry (q a prime below 2^63).
bool preserves_form(const ModMatrix& X, const ModMatrix& J, std::int64_t q);

}  // namespace tovalix
