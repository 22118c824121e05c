// The exported text entry points of the core commands: texts in, text out,
// never an exception; each answers a failure with its documented fallback.
#pragma once

#include <string>
#include <vector>

#include "base/export.h"

// Answers the simplified text, or e when simplification fails.
TOVALIX_EXPORT std::string sym_simplify_text(const std::string& e);
// Substitutes value for var in e and simplifies; when simplification fails, the substituted text
// is the answer.
TOVALIX_EXPORT std::string sym_subs_text(const std::string& e, const std::string& var,
                                         const std::string& value);
// Indefinite integral in var; the fallback is e.
TOVALIX_EXPORT std::string sym_int_text(const std::string& e, const std::string& var);
// Definite integral of f in var from a to b; the fallback is f.
TOVALIX_EXPORT std::string sym_int_def_text(const std::string& f, const std::string& var,
                                            const std::string& a, const std::string& b);
TOVALIX_EXPORT std::string sym_limit_text(const std::string& e, const std::string& var,
                                          const std::string& point);
// The order is unsigned, so it cannot be negative.
TOVALIX_EXPORT std::string sym_taylor_text(const std::string& e, const std::string& var,
                                           unsigned int order);
TOVALIX_EXPORT std::string sym_expand_text(const std::string& e);
// The n-th derivative of f in var; the fallback is f.
TOVALIX_EXPORT std::string sym_diff_text(const std::string& f, const std::string& var, int n);
// Mixed derivative of f with respect to the names in vars; the fallback is f.
TOVALIX_EXPORT std::string sym_diff_mixed_text(const std::string& f,
                                               const std::vector<std::string>& vars);
// Transforms and their inverses answer their input expression on failure.
TOVALIX_EXPORT std::string sym_laplace_text(const std::string& f, const std::string& t);
TOVALIX_EXPORT std::string sym_ilaplace_text(const std::string& F, const std::string& s);
TOVALIX_EXPORT std::string sym_fourier_text(const std::string& f, const std::string& x);
TOVALIX_EXPORT std::string sym_ifourier_text(const std::string& F, const std::string& w);
TOVALIX_EXPORT std::string sym_factor_over_text(const std::string& f, const std::string& var,
                                                const std::string& d);
// Answers "[]" on failure; dsolve below answers its ODE text.
TOVALIX_EXPORT std::string sym_solve_text(const std::string& eq, const std::string& var);
TOVALIX_EXPORT std::string sym_dsolve_text(const std::string& ode, const std::string& x);

// Here the variables arrive as one text, not as a vector as in sym_diff_mixed_text.
TOVALIX_EXPORT std::string sym_gradient_text(const std::string& f, const std::string& vars);
TOVALIX_EXPORT std::string sym_jacobian_text(const std::string& fs, const std::string& vars);
TOVALIX_EXPORT std::string sym_hessian_text(const std::string& f, const std::string& vars);
TOVALIX_EXPORT std::string sym_factor_text(const std::string& p);
// gcd, lcm and resultant answer "0" on failure.
TOVALIX_EXPORT std::string sym_gcd_text(const std::string& p, const std::string& q);
TOVALIX_EXPORT std::string sym_lcm_text(const std::string& p, const std::string& q);
TOVALIX_EXPORT std::string sym_resultant_text(const std::string& p, const std::string& q,
                                              const std::string& x);
TOVALIX_EXPORT std::string sym_discriminant_text(const std::string& f, const std::string& var);
// Answers "[]" on failure.
TOVALIX_EXPORT std::string sym_roots_text(const std::string& p, const std::string& var);
// Each matrix command answers its matrix text a on failure.
TOVALIX_EXPORT std::string sym_det_text(const std::string& a);
TOVALIX_EXPORT std::string sym_inv_text(const std::string& a);
TOVALIX_EXPORT std::string sym_rref_text(const std::string& a);
TOVALIX_EXPORT std::string sym_eig_text(const std::string& a);
TOVALIX_EXPORT std::string sym_rank_text(const std::string& a);
TOVALIX_EXPORT std::string sym_trace_text(const std::string& a);
TOVALIX_EXPORT std::string sym_poly_det_text(const std::string& pm);
TOVALIX_EXPORT std::string sym_groebner_text(const std::string& list);
// Answers "Unknown" on failure.
TOVALIX_EXPORT std::string sym_galois_group_text(const std::string& f, const std::string& x);

// Has no fallback text: it returns whatever core::padic_field gives.
TOVALIX_EXPORT std::string sym_padic_field_text(const std::string& p, const std::string& r);
TOVALIX_EXPORT std::string sym_padic_from_int_text(const std::string& p, const std::string& n,
                                                   const std::string& x);
TOVALIX_EXPORT std::string sym_padic_log_text(const std::string& x);
TOVALIX_EXPORT std::string sym_padic_exp_text(const std::string& x);
TOVALIX_EXPORT std::string sym_padic_sqrt_text(const std::string& x);
// Answers "0" on failure; the other p-adic commands answer their input.
TOVALIX_EXPORT std::string sym_padic_valuation_text(const std::string& x);

TOVALIX_EXPORT std::string sym_latex_text(const std::string& e);
// True only when core::latex_png reports the image written; an exception also gives false.
TOVALIX_EXPORT bool sym_latex_png(const std::string& e, const std::string& path, int dpi);
// Both code generators answer e on failure.
TOVALIX_EXPORT std::string sym_ccode_text(const std::string& e);
TOVALIX_EXPORT std::string sym_matlab_function_text(const std::string& e);
