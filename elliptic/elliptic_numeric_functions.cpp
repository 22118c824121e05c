// The elliptic functions as functions of the numeric evaluator of expressions.
#include "elliptic/elliptic_numeric_functions.h"

#include <vector>

#include "elliptic/jacobi_elliptic.h"
#include "elliptic/theta.h"
#include "elliptic/weierstrass.h"
#include "expr/function_names.h"
#include "numeric/numeric_eval.h"

namespace tovalix {

namespace {

using Args = std::vector<BigFloat>;

// Each adapter reads its arguments by position and passes the working precision p. The arity given
// at registration below matches the indices read here: a[0] and a[1] for the two-argument
// functions, and a[2] as well for wp_value.
BigFloat sn_value(const Args& a, std::size_t p) { return jacobi_sn(a[0], a[1], p); }
BigFloat cn_value(const Args& a, std::size_t p) { return jacobi_cn(a[0], a[1], p); }
BigFloat dn_value(const Args& a, std::size_t p) { return jacobi_dn(a[0], a[1], p); }
BigFloat am_value(const Args& a, std::size_t p) { return jacobi_amplitude(a[0], a[1], p); }
// One shared theta routine; the literal 1 to 4 picks which of the four theta functions is
// computed.
BigFloat theta1_value(const Args& a, std::size_t p) { return jacobi_theta(a[0], a[1], 1, p); }
BigFloat theta2_value(const Args& a, std::size_t p) { return jacobi_theta(a[0], a[1], 2, p); }
BigFloat theta3_value(const Args& a, std::size_t p) { return jacobi_theta(a[0], a[1], 3, p); }
BigFloat theta4_value(const Args& a, std::size_t p) { return jacobi_theta(a[0], a[1], 4, p); }
BigFloat wp_value(const Args& a, std::size_t p) { return weierstrass_p(a[0], a[1], a[2], p); }

}  // namespace

// Pairs each function name with its argument count and adapter: eight take (argument, modulus or
// nome), and WeierstrassP alone takes three.
void register_elliptic_numeric_functions() {
    register_real_function_extension(fn::JacobiSn, 2, &sn_value);
    register_real_function_extension(fn::JacobiCn, 2, &cn_value);
    register_real_function_extension(fn::JacobiDn, 2, &dn_value);
    register_real_function_extension(fn::JacobiAm, 2, &am_value);
    register_real_function_extension(fn::JacobiTheta1, 2, &theta1_value);
    register_real_function_extension(fn::JacobiTheta2, 2, &theta2_value);
    register_real_function_extension(fn::JacobiTheta3, 2, &theta3_value);
    register_real_function_extension(fn::JacobiTheta4, 2, &theta4_value);
    register_real_function_extension(fn::WeierstrassP, 3, &wp_value);
}

}  // namespace tovalix
