// Text entry points of the core commands: the throwing computation of
// core_texts.h inside a handler that answers the command's fallback text.
#include "host/text_entry_points.h"

#include <exception>
#include <utility>

#include "host/core_texts.h"

namespace {

// Runs a computation; any std::exception gives the fallback.  Only a fallback
// that cannot be copied (out of memory) could escape, and then the process is
// out of memory anyway.
template <class Compute>
std::string guarded(const std::string& fallback, Compute&& compute) {
    // The computation is called once; only exceptions derived from std::exception turn into the
    // fallback, and any other exception passes through.
    try {
        return std::forward<Compute>(compute)();
    } catch (const std::exception&) {
        return fallback;
    }
}

}  // namespace

namespace core = tovalix::core;

// A failed simplification answers the input unchanged.
std::string sym_simplify_text(const std::string& e) {
    return guarded(e, [&] { return core::simplify(e); });
}
// Substitution runs first, outside guarded, so its text is both what is simplified and what
// sym_simplify_text falls back to.
std::string sym_subs_text(const std::string& e, const std::string& var, const std::string& value) {
    // When the simplification fails, the substituted text is the answer.
    return sym_simplify_text(core::substitute_text(e, var, value));
}
std::string sym_int_text(const std::string& e, const std::string& var) {
    return guarded(e, [&] { return core::integrate(e, var); });
}
// The fallback is the integrand f, not an evaluated number.
std::string sym_int_def_text(const std::string& f, const std::string& var, const std::string& a,
                             const std::string& b) {
    return guarded(f, [&] { return core::integrate_definite(f, var, a, b); });
}
std::string sym_limit_text(const std::string& e, const std::string& var, const std::string& point) {
    return guarded(e, [&] { return core::limit(e, var, point); });
}
// The order is passed to core::taylor unchanged.
std::string sym_taylor_text(const std::string& e, const std::string& var, unsigned int order) {
    return guarded(e, [&] { return core::taylor(e, var, order); });
}
std::string sym_expand_text(const std::string& e) {
    return guarded(e, [&] { return core::expand(e); });
}
std::string sym_diff_text(const std::string& f, const std::string& var, int n) {
    return guarded(f, [&] { return core::diff(f, var, n); });
}
// Mixed derivatives take the variables as a list, not as one text as gradient, jacobian and
// hessian do.
std::string sym_diff_mixed_text(const std::string& f, const std::vector<std::string>& vars) {
    return guarded(f, [&] { return core::diff_mixed(f, vars); });
}
std::string sym_laplace_text(const std::string& f, const std::string& t) {
    return guarded(f, [&] { return core::laplace(f, t); });
}
std::string sym_ilaplace_text(const std::string& F, const std::string& s) {
    return guarded(F, [&] { return core::ilaplace(F, s); });
}
std::string sym_fourier_text(const std::string& f, const std::string& x) {
    return guarded(f, [&] { return core::fourier(f, x); });
}
std::string sym_ifourier_text(const std::string& F, const std::string& w) {
    return guarded(F, [&] { return core::ifourier(F, w); });
}
std::string sym_factor_over_text(const std::string& f, const std::string& var, const std::string& d) {
    return guarded(f, [&] { return core::factor_over(f, var, d); });
}
// Solve answers an empty list "[]" on failure rather than the equation, as roots does.
std::string sym_solve_text(const std::string& eq, const std::string& var) {
    return guarded("[]", [&] { return core::solve(eq, var); });
}
std::string sym_dsolve_text(const std::string& ode, const std::string& x) {
    return guarded(ode, [&] { return core::dsolve(ode, x); });
}

std::string sym_gradient_text(const std::string& f, const std::string& vars) {
    return guarded(f, [&] { return core::gradient(f, vars); });
}
std::string sym_jacobian_text(const std::string& fs, const std::string& vars) {
    return guarded(fs, [&] { return core::jacobian(fs, vars); });
}
std::string sym_hessian_text(const std::string& f, const std::string& vars) {
    return guarded(f, [&] { return core::hessian(f, vars); });
}
std::string sym_factor_text(const std::string& p) {
    return guarded(p, [&] { return core::factor(p); });
}
// gcd, lcm and resultant answer "0" on failure, not either input.
std::string sym_gcd_text(const std::string& p, const std::string& q) {
    return guarded("0", [&] { return core::gcd(p, q); });
}
std::string sym_lcm_text(const std::string& p, const std::string& q) {
    return guarded("0", [&] { return core::lcm(p, q); });
}
std::string sym_resultant_text(const std::string& p, const std::string& q, const std::string& x) {
    return guarded("0", [&] { return core::resultant(p, q, x); });
}
std::string sym_discriminant_text(const std::string& f, const std::string& var) {
    return guarded(f, [&] { return core::discriminant(f, var); });
}
std::string sym_roots_text(const std::string& p, const std::string& var) {
    return guarded("[]", [&] { return core::roots(p, var); });
}
std::string sym_det_text(const std::string& a) {
    return guarded(a, [&] { return core::det(a); });
}
std::string sym_inv_text(const std::string& a) {
    return guarded(a, [&] { return core::inv(a); });
}
std::string sym_rref_text(const std::string& a) {
    return guarded(a, [&] { return core::rref(a); });
}
std::string sym_eig_text(const std::string& a) {
    return guarded(a, [&] { return core::eig(a); });
}
std::string sym_rank_text(const std::string& a) {
    return guarded(a, [&] { return core::rank(a); });
}
std::string sym_trace_text(const std::string& a) {
    return guarded(a, [&] { return core::trace(a); });
}
// Most matrix and polynomial commands answer their own input when the computation throws.
std::string sym_poly_det_text(const std::string& pm) {
    return guarded(pm, [&] { return core::poly_det(pm); });
}
std::string sym_groebner_text(const std::string& list) {
    return guarded(list, [&] { return core::groebner(list); });
}
// Galois groups answer "Unknown" on failure.
std::string sym_galois_group_text(const std::string& f, const std::string& x) {
    return guarded("Unknown", [&] { return core::galois_group(f, x); });
}

// Calls core::padic_field directly, with no fallback text around it.
std::string sym_padic_field_text(const std::string& p, const std::string& r) {
    return core::padic_field(p, r);
}
std::string sym_padic_from_int_text(const std::string& p, const std::string& n, const std::string& x) {
    return guarded(x, [&] { return core::padic_from_int(p, n, x); });
}
std::string sym_padic_log_text(const std::string& x) {
    return guarded(x, [&] { return core::padic_log(x); });
}
std::string sym_padic_exp_text(const std::string& x) {
    return guarded(x, [&] { return core::padic_exp(x); });
}
std::string sym_padic_sqrt_text(const std::string& x) {
    return guarded(x, [&] { return core::padic_sqrt(x); });
}
// The valuation answers "0" on failure, which fcn_padic_valuation would read as the number 0.
std::string sym_padic_valuation_text(const std::string& x) {
    return guarded("0", [&] { return core::padic_valuation(x); });
}

std::string sym_latex_text(const std::string& e) {
    return guarded(e, [&] { return core::latex(e); });
}
// latex_png answers a bool rather than text, so guarded does not fit; an exception gives false,
// the same answer as a rendering that did not happen.
bool sym_latex_png(const std::string& e, const std::string& path, int dpi) {
    try {
        return core::latex_png(e, path, dpi);
    } catch (const std::exception&) {
        return false;
    }
}
// Code generation answers the expression text itself on failure.
std::string sym_ccode_text(const std::string& e) {
    return guarded(e, [&] { return core::ccode(e); });
}
std::string sym_matlab_function_text(const std::string& e) {
    return guarded(e, [&] { return core::matlab_function(e); });
}
