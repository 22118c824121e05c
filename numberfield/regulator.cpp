// Regulators and Dedekind zeta residues of number fields.
#include "numberfield/regulator.h"

#include <string>
#include <utility>

#include "base/error.h"
#include "numberfield/class_group.h"
#include "numberfield/maximal_order.h"
#include "numberfield/number_field.h"
#include "numbertheory/quadratic_l_values.h"
#include "numbertheory/quadratic_units.h"
#include "poly/poly_arith.h"

namespace tovalix {

namespace {

// The degree of f after the checks that make Q[x]/(f) a field with a ring of
// integers to speak of.
uint32_t checked_field_degree(const Poly<Rational>& f, const std::string& where) {
    // Rejects any f that does not define a field, before the integrality check below.
    require_field_polynomial(f, where);
    for (const auto& t : f.terms) {
        if (!t.coefficient.is_integer()) {
            throw Error(ErrorCode::kInvalidArgument, where + ": the defining polynomial needs integer coefficients");
        }
    }
    return total_degree(f);
}

mpz_class quadratic_field_discriminant(const Poly<Rational>& f) {
    // Takes the field discriminant d_K from the maximal order, not disc(f), so the sign and the
    // unit come from the ring of integers. A failed order becomes an invalid-argument error
    // carrying its message.
    const MaximalOrderResult r = maximal_order(f);
    if (!r.ok) throw Error(ErrorCode::kInvalidArgument, r.message);
    return r.discriminant;
}

// What the class group's h and R rest on, for the user; empty when proved.
std::string class_group_condition(const ClassGroupResult& g) {
    // An unproved h R always starts the text with "is not proved", and the hypothesis is added
    // when the factor base also rests on it.
    if (!g.certified) {
        std::string text = "is not proved: h R was only checked against the Euler product of zeta_K to 2^16";
        if (g.assumes_grh) text += ", and the class group assumes the generalised Riemann hypothesis";
        return text;
    }
    if (g.assumes_grh) {
        return "assumes the generalised Riemann hypothesis (the class group from the prime ideals of norm up to "
               "Bach's bound " +
               std::to_string(g.factor_base_bound) + ")";
    }
    return std::string();
}

}  // namespace

FieldInvariantValue number_field_regulator_value(const Poly<Rational>& f, std::size_t precision) {
    const uint32_t n = checked_field_degree(f, "number_field_regulator");
    // Degree 3 and more: one class group run supplies both the regulator and the condition it
    // rests on.
    if (n > 2) {
        ClassGroupResult g = number_field_class_group(f, precision);
        return {std::move(g.regulator), class_group_condition(g)};
    }
    // Degree 1 is Q, whose unit group is finite, so R = 1 without condition.
    if (n < 2) return {BigFloat(1L, precision), std::string()};
    const mpz_class d = quadratic_field_discriminant(f);
    // An imaginary quadratic field has only roots of unity as units, so R = 1.
    if (d < 0) return {BigFloat(1L, precision), std::string()};
    return {quadratic_unit_log(quadratic_order_fundamental_unit(d), d, precision), std::string()};
}

BigFloat number_field_regulator(const Poly<Rational>& f, std::size_t precision) {
    return number_field_regulator_value(f, precision).value;
}

// Degree 3 and more use the class group's residue. A quadratic field needs only L(1, χ_dK),
// including imaginary ones.
FieldInvariantValue dedekind_zeta_residue_value(const Poly<Rational>& f, std::size_t precision) {
    const uint32_t n = checked_field_degree(f, "dedekind_zeta_residue");
    if (n > 2) {
        ClassGroupResult g = number_field_class_group(f, precision);
        return {std::move(g.residue), class_group_condition(g)};
    }
    if (n < 2) return {BigFloat(1L, precision), std::string()};
    return {quadratic_l_value_at_one(quadratic_field_discriminant(f), precision), std::string()};
}

BigFloat dedekind_zeta_residue(const Poly<Rational>& f, std::size_t precision) {
    return dedekind_zeta_residue_value(f, precision).value;
}

}  // namespace tovalix
