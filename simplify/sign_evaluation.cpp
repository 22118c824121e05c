// Sign of a constant expression from an MPFR evaluation at growing precision.
#include "simplify/sign_evaluation.h"

#include <mpfr.h>

#include "base/error.h"
#include "numeric/numeric_eval.h"

namespace tovalix {

ConstantValueStatus evaluate_constant_bigfloat(const Expr& e, std::size_t bits, std::size_t max_depth,
                                               BigFloat& out) {
    RealValue v;
    try {
        v = evaluate_real_once(e, bits, max_depth);
    } catch (const Error& err) {
        // A free symbol, a function without a numeric value, a series that
        // cannot be summed: no value. Nesting too deep is reported as such.
        if (err.has_code(ErrorCode::kResourceLimit)) throw;
        return ConstantValueStatus::not_evaluable;
    }
    switch (v.kind) {
        case RealValue::Kind::value:
            out = std::move(v.value);
            return ConstantValueStatus::ok;
        case RealValue::Kind::not_real:
            return ConstantValueStatus::not_real;
        case RealValue::Kind::overflow:
            return ConstantValueStatus::not_evaluable;
    }
    return ConstantValueStatus::not_evaluable;
}

ConstantSign constant_sign(const Expr& e, std::size_t max_depth) {
    using Status = ConstantValueStatus;
    ConstantSign result;
    std::optional<BigFloat> previous;
    bool all_zero = true;
    for (std::size_t bits = 128; bits <= 4096; bits *= 2) {
        BigFloat v(bits);
        Status s = evaluate_constant_bigfloat(e, bits, max_depth, v);
        if (s != Status::ok) {
            result.status = s;
            return result;
        }
        result.status = Status::ok;
        if (!v.is_zero()) all_zero = false;
        if (previous && !v.is_zero() && !previous->is_zero() && v.sign() == previous->sign()) {
            // Accept when the two values agree to about half the lower precision.
            BigFloat diff = abs(v - *previous);
            BigFloat scale = abs(v);
            mpfr_mul_2si(scale.get(), scale.get(), -static_cast<long>(bits / 4), MPFR_RNDN);
            if (diff < scale) {
                result.sign = v.sign();
                return result;
            }
        }
        previous = std::move(v);
    }
    if (all_zero) result.sign = 0;
    return result;
}

}  // namespace tovalix
