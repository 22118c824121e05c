// Regulators and Dedekind zeta residues of number fields.
#include "numberfield/regulator.h"

#include <string>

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
    require_field_polynomial(f, where);
    for (const auto& t : f.terms) {
        if (!t.coefficient.is_integer()) {
            throw Error(ErrorCode::kInvalidArgument, where + ": the defining polynomial needs integer coefficients");
        }
    }
    return total_degree(f);
}

mpz_class quadratic_field_discriminant(const Poly<Rational>& f) {
    const MaximalOrderResult r = maximal_order(f);
    if (!r.ok) throw Error(ErrorCode::kInvalidArgument, r.message);
    return r.discriminant;
}

}  // namespace

BigFloat number_field_regulator(const Poly<Rational>& f, std::size_t precision) {
    const uint32_t n = checked_field_degree(f, "number_field_regulator");
    if (n < 2) return BigFloat(1L, precision);
    if (n > 2) return number_field_class_group(f, precision).regulator;
    const mpz_class d = quadratic_field_discriminant(f);
    if (d < 0) return BigFloat(1L, precision);
    return quadratic_unit_log(quadratic_order_fundamental_unit(d), d, precision);
}

BigFloat dedekind_zeta_residue(const Poly<Rational>& f, std::size_t precision) {
    const uint32_t n = checked_field_degree(f, "dedekind_zeta_residue");
    if (n < 2) return BigFloat(1L, precision);
    if (n > 2) return number_field_class_group(f, precision).residue;
    return quadratic_l_value_at_one(quadratic_field_discriminant(f), precision);
}

}  // namespace tovalix
