// NumberField: K = Q[x]/(f) for a monic f, with the power-basis arithmetic on
// coordinate vectors and the invariants of elements (trace, norm, minimal
// polynomial) and of the basis (discriminant).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// A coordinate vector: a0 + a1 a + ... + a(n-1) a^(n-1), exactly n entries.
using FieldCoordinates = std::vector<Rational>;

// The field of a monic polynomial f of degree n >= 1 with rational
// coefficients, read in its first variable. Immutable once built; shared
// between elements through std::shared_ptr<const NumberField>.
//
// The constructor only checks the shape (Error 100 "NumberField: defining
// polynomial must be monic and non-zero", "NumberField: degree must be ≥ 1");
// callers that need a field rather than an algebra refuse reducible and
// repeated-factor polynomials with require_field_polynomial first. Every
// operation on coordinate vectors checks that each has n entries (Error 102
// "NumberField: coordinate vector of length L for degree n").
class NumberField {
public:
    explicit NumberField(const Poly<Rational>& f);

    uint64_t degree() const noexcept { return n_; }
    // c0, c1, ..., cn, lowest degree first; cn = 1.
    const std::vector<Rational>& coefficients() const noexcept { return c_; }
    // f as a polynomial in "x".
    Poly<Rational> defining_polynomial(const std::string& name = "x") const;
    // Two fields are the same field when their defining polynomials agree.
    bool same_field(const NumberField& other) const noexcept;

    FieldCoordinates add(const FieldCoordinates& a, const FieldCoordinates& b) const;
    FieldCoordinates sub(const FieldCoordinates& a, const FieldCoordinates& b) const;
    FieldCoordinates mul(const FieldCoordinates& a, const FieldCoordinates& b) const;
    FieldCoordinates scale(const FieldCoordinates& a, const Rational& c) const;
    // v of any length reduced modulo f, n entries.
    FieldCoordinates reduce(FieldCoordinates v) const;
    // Error 201 "NumberField::inv of zero" for zero and for the zero divisors
    // of a reducible f.
    FieldCoordinates inv(const FieldCoordinates& a) const;
    FieldCoordinates zero() const { return FieldCoordinates(n_); }
    FieldCoordinates one() const;
    // The coordinates of a: (0, 1, 0, ...) for n > 1, (-c0) for n = 1.
    FieldCoordinates generator() const;
    // a^e by square-and-multiply (e >= 0).
    FieldCoordinates power(const FieldCoordinates& a, uint64_t e) const;

    // Trace and norm of a: trace and determinant of multiplication by a.
    Rational trace(const FieldCoordinates& a) const;
    Rational norm(const FieldCoordinates& a) const;
    // The n x n matrix whose column i holds the coordinates of a * a^i.
    std::vector<std::vector<Rational>> multiplication_columns(const FieldCoordinates& a) const;
    // det(Tr(a^(i+j))): the discriminant of f.
    Rational discriminant() const;
    // The monic minimal polynomial of a over Q, in "x" (lex), by linear
    // algebra on the powers of a; its degree divides n.
    Poly<Rational> minimal_polynomial(const FieldCoordinates& a) const;
    // Whether the minimal polynomial of a has integer coefficients.
    bool is_algebraic_integer(const FieldCoordinates& a) const;

    // Error 102 unless v has exactly n entries.
    void require_length(const FieldCoordinates& v) const;

private:
    std::vector<Rational> c_;
    uint64_t n_ = 0;
};

// Refuses (Error 100, naming the reason) a defining polynomial that does not
// define a field: not monic, constant, with a repeated factor, or reducible
// over Q. `where` opens the message.
void require_field_polynomial(const Poly<Rational>& f, const std::string& where);

}  // namespace tovalix
