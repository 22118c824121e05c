// Evaluation of expressions in a chosen binary precision: the library's numeric evaluator as the solvers call it.
#include "numeric/numeric_evaluation.h"

#include "numeric/bigfloat_functions.h"

namespace tovalix {

BigFloat evaluate_bigfloat(const Expr& e, const BigFloatBindings& bindings, std::size_t precision) {
    return evaluate_numeric_bigfloat(e, bindings, precision);
}

BigFloat bigfloat_pi(std::size_t precision) { return constant_value(NamedConstant::pi, precision); }

BigFloat bigfloat_pow_int(const BigFloat& x, std::int64_t n, std::size_t precision) {
    BigFloat r(precision);
    static_assert(sizeof(long) == sizeof(std::int64_t), "a long holds every exponent");
    mpfr_pow_si(r.get(), x.get(), static_cast<long>(n), MPFR_RNDN);
    return r;
}

BigFloat bigfloat_apply_unary(const BigFloat& x, int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
    BigFloat r(x.precision());
    f(r.get(), x.get(), MPFR_RNDN);
    return r;
}

}  // namespace tovalix
