// The core commands as text functions that throw: the one computation behind
// both the host entry point (which reports "<command>: " + the Error's message)
// and the exported text entry point (which catches and answers its fallback).
#pragma once

#include <string>
#include <vector>

namespace tovalix::core {

// Each function throws Error on failure; commands whose algorithms are not
// built yet throw Error 405 "not available yet".

std::string simplify(const std::string& e);
// Replaces the whole-word occurrences of var by "(" + value + ")" and
// simplifies; an empty var leaves the expression unchanged.
std::string subs(const std::string& e, const std::string& var, const std::string& value);
// The textual substitution step of subs alone (it cannot fail).
std::string substitute_text(const std::string& e, const std::string& var, const std::string& value);
std::string integrate(const std::string& e, const std::string& var);
std::string integrate_definite(const std::string& f, const std::string& var, const std::string& a,
                               const std::string& b);
std::string limit(const std::string& e, const std::string& var, const std::string& point);
std::string taylor(const std::string& e, const std::string& var, unsigned order);
std::string expand(const std::string& e);
std::string diff(const std::string& f, const std::string& var, int n);
std::string diff_mixed(const std::string& f, const std::vector<std::string>& vars);
std::string laplace(const std::string& f, const std::string& t);
std::string ilaplace(const std::string& F, const std::string& s);
std::string fourier(const std::string& f, const std::string& x);
std::string ifourier(const std::string& F, const std::string& w);
std::string factor_over(const std::string& f, const std::string& var, const std::string& d);
std::string solve(const std::string& eq, const std::string& var);
std::string dsolve(const std::string& ode, const std::string& x);

std::string gradient(const std::string& f, const std::string& vars);
std::string jacobian(const std::string& fs, const std::string& vars);
std::string hessian(const std::string& f, const std::string& vars);
std::string factor(const std::string& p);
std::string gcd(const std::string& p, const std::string& q);
std::string lcm(const std::string& p, const std::string& q);
std::string resultant(const std::string& p, const std::string& q, const std::string& x);
std::string discriminant(const std::string& f, const std::string& var);
std::string roots(const std::string& p, const std::string& var);
std::string det(const std::string& a);
std::string inv(const std::string& a);
std::string rref(const std::string& a);
std::string eig(const std::string& a);
std::string rank(const std::string& a);
std::string trace(const std::string& a);
std::string poly_det(const std::string& pm);
std::string groebner(const std::string& list);
std::string galois_group(const std::string& f, const std::string& x);

std::string padic_field(const std::string& p, const std::string& r);
std::string padic_from_int(const std::string& p, const std::string& n, const std::string& x);
std::string padic_log(const std::string& x);
std::string padic_exp(const std::string& x);
std::string padic_sqrt(const std::string& x);
std::string padic_valuation(const std::string& x);

std::string latex(const std::string& f);
// Renders the formula to a PNG file at path: true when the file was written,
// false when the renderer could not (no latex, a bad path or resolution);
// throws when the text does not parse.
bool latex_png(const std::string& f, const std::string& path, int dpi);
std::string ccode(const std::string& f);
std::string matlab_function(const std::string& f);

}  // namespace tovalix::core
