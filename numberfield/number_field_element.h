// NumberFieldElement: an element of a number field, its field shared with the
// other elements; and RingTraits<NumberFieldElement>, through which Poly,
// the Groebner engines and the factoriser compute over K with the field as
// the ring's context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "numberfield/number_field.h"
#include "poly/poly.h"

namespace tovalix {

using NumberFieldPtr = std::shared_ptr<const NumberField>;

// Builds the field of f, shared.
NumberFieldPtr make_number_field(const Poly<Rational>& f);

// An element of K: the field and exactly n power-basis coordinates. A
// default-made element is the zero of no field yet (no coordinates), as a
// ModularIntRT of modulus 0 is: it takes the field of the other operand.
// Operands of one operation must belong to one field (the same object or
// equal defining polynomials): Error 102 "NumberFieldElement: elements of
// different fields" otherwise.
class NumberFieldElement {
public:
    NumberFieldElement() = default;
    // The coordinates reduced modulo f and brought to n entries; Error 100
    // "NumberFieldElement: null field" for an empty field.
    NumberFieldElement(std::vector<Rational> coordinates, NumberFieldPtr field);
    // The rational c of the field.
    NumberFieldElement(const Rational& c, NumberFieldPtr field);
    // The zero of the field.
    explicit NumberFieldElement(NumberFieldPtr field);

    const NumberFieldPtr& field() const noexcept { return field_; }
    const NumberField* field_ptr() const noexcept { return field_.get(); }
    const std::vector<Rational>& coefficients() const noexcept { return c_; }
    uint64_t degree() const noexcept { return field_ ? field_->degree() : 0; }

    bool is_zero() const noexcept;
    bool is_one() const noexcept;
    bool is_nonzero() const noexcept { return !is_zero(); }

    friend NumberFieldElement operator+(const NumberFieldElement& a, const NumberFieldElement& b);
    friend NumberFieldElement operator-(const NumberFieldElement& a, const NumberFieldElement& b);
    friend NumberFieldElement operator*(const NumberFieldElement& a, const NumberFieldElement& b);
    friend NumberFieldElement operator-(const NumberFieldElement& a);
    // Error 201 "NumberField::inv of zero" for zero (and zero divisors).
    NumberFieldElement inv() const;

    // Coordinate equality within one field (Error 102 across fields).
    friend bool operator==(const NumberFieldElement& a, const NumberFieldElement& b);
    friend bool operator!=(const NumberFieldElement& a, const NumberFieldElement& b) { return !(a == b); }

    uint64_t hash() const;
    // "0", or the nonzero terms joined by " + ": "5 + a + a^2", "1 + -3/2*a^2", "-1*a".
    std::string to_string() const;

    // Trace, norm and minimal polynomial over Q.
    Rational trace() const;
    Rational norm() const;
    Poly<Rational> minimal_polynomial() const;

private:
    NumberFieldPtr field_;
    std::vector<Rational> c_;

    // The common field of a and b (either may be a zero of no field yet).
    static const NumberFieldPtr& common_field(const NumberFieldElement& a, const NumberFieldElement& b);
    // The coordinates of a over `field` (zeros for a zero of no field).
    static std::vector<Rational> coordinates_in(const NumberFieldElement& a, const NumberField& field);
};

template <>
struct RingTraits<NumberFieldElement> {
    using Context = NumberFieldPtr;
    static Context context_of(const NumberFieldElement& a) { return a.field(); }
    static bool has_context(const Context& field) noexcept { return field != nullptr; }
    // The zero of the field; the zero of no field yet when none is given.
    static NumberFieldElement zero(const Context& field) {
        return field ? NumberFieldElement(field) : NumberFieldElement();
    }
    // Error 100 "NumberFieldElement: null field" without a field.
    static NumberFieldElement one(const Context& field) { return NumberFieldElement(Rational(1), field); }
    static bool is_zero(const NumberFieldElement& a) { return a.is_zero(); }
    static bool is_one(const NumberFieldElement& a) { return a.is_one(); }
    static bool is_nonzero(const NumberFieldElement& a) { return a.is_nonzero(); }
    static bool equal(const NumberFieldElement& a, const NumberFieldElement& b) { return a == b; }
    static NumberFieldElement add(const NumberFieldElement& a, const NumberFieldElement& b) { return a + b; }
    static NumberFieldElement sub(const NumberFieldElement& a, const NumberFieldElement& b) { return a - b; }
    static NumberFieldElement neg(const NumberFieldElement& a) { return -a; }
    static NumberFieldElement mul(const NumberFieldElement& a, const NumberFieldElement& b) { return a * b; }
    static NumberFieldElement inv(const NumberFieldElement& a) { return a.inv(); }
    static uint64_t hash(const NumberFieldElement& a) { return a.hash(); }
    static std::string to_string(const NumberFieldElement& a) { return a.to_string(); }
};

// ---- Poly<NumberFieldElement>: polynomials over K ----

// p with every rational coefficient taken into K (same variables and order).
Poly<NumberFieldElement> poly_over_field(const Poly<Rational>& p, const NumberFieldPtr& field);
// The field of p's coefficients (its ring context, else its first term's);
// Error 100 "polynomial over a number field: no field" for a zero of no field.
NumberFieldPtr field_of(const Poly<NumberFieldElement>& p);

extern template class Poly<NumberFieldElement>;

}  // namespace tovalix
