/*
 * Implements NumberFieldElement on top of a shared NumberField: each element holds a field pointer
 * and n reduced coordinates. Each binary operator first settles the common field through
 * common_field, then hands the work to the field's coordinate arithmetic. A default element has no
 * field and no coordinates and behaves as zero, and coordinates_in supplies zeros for it so mixed
 * operations still see n entries. poly_over_field and field_of move polynomials between rational
 * and field coefficients through the ring context that Poly carries.
 */
#include "numberfield/number_field_element.h"

#include <utility>

#include "base/error.h"

namespace tovalix {

// Explicit instantiation matching the extern template declaration, so Poly<NumberFieldElement> is
// compiled in this file.
template class Poly<NumberFieldElement>;

NumberFieldPtr make_number_field(const Poly<Rational>& f) { return std::make_shared<const NumberField>(f); }

namespace {

const NumberFieldPtr& require_field(const NumberFieldPtr& field) {
    if (!field) throw Error(ErrorCode::kInvalidArgument, "NumberFieldElement: null field");
    return field;
}

}  // namespace

NumberFieldElement::NumberFieldElement(std::vector<Rational> coordinates, NumberFieldPtr field)
    : field_(std::move(field)) {
    require_field(field_);
    // Reducing a vector of any length modulo f also brings it to exactly n entries.
    c_ = field_->reduce(std::move(coordinates));
}

NumberFieldElement::NumberFieldElement(const Rational& c, NumberFieldPtr field) : field_(std::move(field)) {
    require_field(field_);
    c_.assign(field_->degree(), Rational());
    c_[0] = c;
}

NumberFieldElement::NumberFieldElement(NumberFieldPtr field) : field_(std::move(field)) {
    require_field(field_);
    c_.assign(field_->degree(), Rational());
}

bool NumberFieldElement::is_zero() const noexcept {
    for (const auto& x : c_) {
        if (!x.is_zero()) return false;
    }
    return true;
}

bool NumberFieldElement::is_one() const noexcept {
    // A fieldless zero has no coordinates, so it is never one.
    if (c_.empty() || !c_[0].is_one()) return false;
    for (std::size_t i = 1; i < c_.size(); ++i) {
        if (!c_[i].is_zero()) return false;
    }
    return true;
}

const NumberFieldPtr& NumberFieldElement::common_field(const NumberFieldElement& a, const NumberFieldElement& b) {
    // A fieldless a defers to b, whose field may be null too; null comes back only when both
    // operands are fieldless, and each caller handles that case first.
    if (!a.field_) return b.field_;
    // Two separate objects with equal defining polynomials count as one field, and a's pointer is
    // the one kept.
    if (!b.field_ || a.field_ == b.field_ || a.field_->same_field(*b.field_)) return a.field_;
    throw Error(ErrorCode::kDimensionMismatch, "NumberFieldElement: elements of different fields");
}

std::vector<Rational> NumberFieldElement::coordinates_in(const NumberFieldElement& a, const NumberField& field) {
    if (!a.field_) return field.zero();
    return a.c_;
}

NumberFieldElement operator+(const NumberFieldElement& a, const NumberFieldElement& b) {
    const NumberFieldPtr& K = NumberFieldElement::common_field(a, b);
    // With both operands fieldless, the result is again the fieldless zero.
    if (!K) return {};
    NumberFieldElement r;
    r.field_ = K;
    r.c_ = K->add(NumberFieldElement::coordinates_in(a, *K), NumberFieldElement::coordinates_in(b, *K));
    return r;
}

NumberFieldElement operator-(const NumberFieldElement& a, const NumberFieldElement& b) {
    const NumberFieldPtr& K = NumberFieldElement::common_field(a, b);
    if (!K) return {};
    NumberFieldElement r;
    r.field_ = K;
    r.c_ = K->sub(NumberFieldElement::coordinates_in(a, *K), NumberFieldElement::coordinates_in(b, *K));
    return r;
}

NumberFieldElement operator*(const NumberFieldElement& a, const NumberFieldElement& b) {
    const NumberFieldPtr& K = NumberFieldElement::common_field(a, b);
    if (!K) return {};
    // A fieldless operand is zero, so after this check both coordinate vectors have n entries; the
    // is_one shortcuts copy the other operand and skip the reduction.
    if (a.is_zero() || b.is_zero()) return NumberFieldElement(K);
    NumberFieldElement r;
    r.field_ = K;
    if (a.is_one()) {
        r.c_ = b.c_;
    } else if (b.is_one()) {
        r.c_ = a.c_;
    } else {
        r.c_ = K->mul(a.c_, b.c_);
    }
    return r;
}

NumberFieldElement operator-(const NumberFieldElement& a) {
    NumberFieldElement r = a;
    for (auto& x : r.c_) {
        // Negation keeps the field, or its absence, and leaves zero entries untouched.
        if (!x.is_zero()) x = -x;
    }
    return r;
}

NumberFieldElement NumberFieldElement::inv() const {
    // field_->inv also throws for nonzero zero divisors of a reducible f.
    if (!field_ || is_zero()) throw Error(ErrorCode::kDivisionByZero, "NumberField::inv of zero");
    NumberFieldElement r;
    r.field_ = field_;
    r.c_ = field_->inv(c_);
    return r;
}

bool operator==(const NumberFieldElement& a, const NumberFieldElement& b) {
    const NumberFieldPtr& K = NumberFieldElement::common_field(a, b);
    if (!K) return true;
    // A fieldless element equals only the zero of the other operand's field.
    if (!a.field_) return b.is_zero();
    if (!b.field_) return a.is_zero();
    // common_field has matched the defining polynomials, so both vectors have the same length n.
    for (std::size_t i = 0; i < a.c_.size(); ++i) {
        if (!(a.c_[i] == b.c_[i])) return false;
    }
    return true;
}

uint64_t NumberFieldElement::hash() const {
    uint64_t h = 0x9e3779b9ULL;
    // Folds each coordinate's hash into h with shifts and a fixed constant, so the order of the
    // coordinates changes the result.
    for (const auto& x : c_) h ^= x.hash() + 0x9e3779b9ULL + (h << 6) + (h >> 2);
    return h;
}

std::string NumberFieldElement::to_string() const {
    std::string s;
    for (std::size_t i = 0; i < c_.size(); ++i) {
        if (c_[i].is_zero()) continue;
        if (!s.empty()) s += " + ";
        if (i == 0) {
            s += c_[i].to_string();
            continue;
        }
        if (!c_[i].is_one()) s += c_[i].to_string() + "*";
        s += "a";
        if (i != 1) s += "^" + std::to_string(i);
    }
    return s.empty() ? "0" : s;
}

// Without a field, trace and norm are both 0.
Rational NumberFieldElement::trace() const { return field_ ? field_->trace(c_) : Rational(); }
Rational NumberFieldElement::norm() const { return field_ ? field_->norm(c_) : Rational(); }

Poly<Rational> NumberFieldElement::minimal_polynomial() const {
    if (!field_) {
        Poly<Rational> x(std::size_t{0}, std::vector<std::string>{"x"});
        return x;
    }
    return field_->minimal_polynomial(c_);
}

Poly<NumberFieldElement> poly_over_field(const Poly<Rational>& p, const NumberFieldPtr& field) {
    require_field(field);
    Poly<NumberFieldElement> r;
    r.variables = p.variables;
    r.order_kind = p.order_kind;
    r.block_size = p.block_size;
    // The field becomes the ring context, so even a polynomial with no terms still knows its
    // field.
    r.ring = field;
    r.terms.reserve(p.terms.size());
    for (const auto& t : p.terms) {
        // Each rational coefficient becomes the constant c of K, and the monomials are copied
        // unchanged.
        r.terms.push_back(PolyTerm<NumberFieldElement>{t.monomial, NumberFieldElement(t.coefficient, field)});
    }
    return r;
}

NumberFieldPtr field_of(const Poly<NumberFieldElement>& p) {
    // The ring context wins; otherwise the first term whose coefficient has a field supplies it.
    NumberFieldPtr K = p.ring_context();
    for (std::size_t i = 0; !K && i < p.terms.size(); ++i) K = p.terms[i].coefficient.field();
    if (!K) throw Error(ErrorCode::kInvalidArgument, "polynomial over a number field: no field");
    return K;
}

}  // namespace tovalix
