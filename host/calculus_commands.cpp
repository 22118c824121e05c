// Host entry points of the calculus, algebra and matrix commands: count check,
// argument texts, the core computation, the result as a host value.
#include <limits>
#include <string>
#include <vector>

#include "calculus/differentiate.h"
#include "host/argument_readers.h"
#include "host/core_texts.h"
#include "host/entry_frame.h"
#include "host/entry_points.h"
#include "host/host_values.h"

namespace tovalix::host {
namespace {

// Taylor expansions beyond this order are refused instead of running for hours.
constexpr long long kMaxTaylorOrder = 10000;

// One expression argument in, one sym value out.
template <class Compute>
void unary_sym_command(const char* command, const char* usage, qvArray** plhs, int nrhs,
                       const qvArray** prhs, Compute compute) {
    run_entry(command, [&] {
        require_args(nrhs, 1, usage);
        const std::string e = expression_arg(prhs[0]);
        set_result(plhs, make_sym_expr(compute(e)));
    });
}

// Two expression arguments in, one sym value out.
template <class Compute>
void binary_sym_command(const char* command, const char* usage, qvArray** plhs, int nrhs,
                        const qvArray** prhs, Compute compute) {
    run_entry(command, [&] {
        require_args(nrhs, 2, usage);
        const std::string p = expression_arg(prhs[0]);
        const std::string q = expression_arg(prhs[1]);
        set_result(plhs, make_sym_expr(compute(p, q)));
    });
}

// An expression and a name (variables, a variable list) in, one sym value out.
template <class Compute>
void expr_name_command(const char* command, const char* usage, qvArray** plhs, int nrhs,
                       const qvArray** prhs, Compute compute) {
    run_entry(command, [&] {
        require_args(nrhs, 2, usage);
        const std::string f = expression_arg(prhs[0]);
        const std::string name = qvarr_to_string(prhs[1]);
        set_result(plhs, make_sym_expr(compute(f, name)));
    });
}

}  // namespace
}  // namespace tovalix::host

using namespace tovalix;
using namespace tovalix::host;

extern "C" {

void fcn_simplify(int nlhs, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("simplify", [&] {
        if (nlhs > 1) throw HostMessage{"simplify: too many output arguments"};
        require_args(nrhs, 1, "simplify: usage: simplify(expr)");
        set_result(plhs, make_sym_expr(core::simplify(expression_arg(prhs[0]))));
    });
}

void fcn_gradient(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    expr_name_command("gradient", "gradient: usage: gradient(f, 'x, y, ...')", plhs, nrhs, prhs,
                      core::gradient);
}

void fcn_jacobian(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    expr_name_command("jacobian", "jacobian: usage: jacobian('f, g, ...', 'x, y, ...')", plhs, nrhs,
                      prhs, core::jacobian);
}

void fcn_hessian(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    expr_name_command("hessian", "hessian: usage: hessian(f, 'x, y, ...')", plhs, nrhs, prhs,
                      core::hessian);
}

void fcn_limit(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("limit", [&] {
        require_args(nrhs, 3, "limit: usage: limit(f, x, a)");
        const std::string f = expression_arg(prhs[0]);
        const std::string x = qvarr_to_string(prhs[1]);
        const std::string a = qvarr_to_string(prhs[2]);
        set_result(plhs, make_sym_expr(core::limit(f, x, a)));
    });
}

void fcn_taylor(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("taylor", [&] {
        require_args(nrhs, 2, "taylor: usage: taylor(f, x, a, 'Order', n)");
        const std::string f = expression_arg(prhs[0]);
        const std::string x = qvarr_to_string(prhs[1]);
        unsigned order = 6;
        if (nrhs > 4 && has_doubles(prhs[4]))
            order = static_cast<unsigned>(
                read_count(prhs[4], "taylor", "the order", 0, kMaxTaylorOrder));
        set_result(plhs, make_sym_expr(core::taylor(f, x, order)));
    });
}

void fcn_diff(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("diff", [&] {
        require_args(nrhs, 2, "diff: usage: diff(f, x) / diff(f, x, n) / diff(f, x, y, ...)");
        const std::string f = expression_arg(prhs[0]);
        // Each unit of order is one more entry in the list of variables; the
        // list is bounded by the derivative order limit before it is built.
        const long long most = max_derivative_order();
        std::vector<std::string> vars;
        for (int i = 1; i < nrhs; ++i) {
            if (has_doubles(prhs[i])) {
                const long long n = read_count(prhs[i], "diff", "the order", 0, most);
                const std::string v = vars.empty() ? std::string("x") : vars.back();
                if (vars.empty()) vars.push_back(v);
                if (n == 0) {
                    // The 0-th derivative: the order takes back its variable.
                    vars.pop_back();
                    continue;
                }
                if (static_cast<long long>(vars.size()) + n - 1 > most)
                    throw HostMessage{"diff: the order must be at most " + std::to_string(most)};
                for (long long k = 1; k < n; ++k) vars.push_back(v);
            } else {
                const std::string name = qvarr_to_string(prhs[i]);
                vars.push_back(name.empty() ? std::string("x") : name);
            }
        }
        const std::string result =
            vars.size() == 1 ? core::diff(f, vars.front(), 1) : core::diff_mixed(f, vars);
        set_result(plhs, make_sym_expr(result));
    });
}

void fcn_int(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    static const char* const usage = "int: usage: int(f, x) / int(f, x, a, b) / int(f, x, y, ...)";
    run_entry("int", [&] {
        require_args(nrhs, 2, usage);
        const std::string f = expression_arg(prhs[0]);
        std::vector<std::string> bounds, vars;
        for (int i = 1; i < nrhs; ++i) {
            if (has_doubles(prhs[i])) {
                bounds.push_back(double_to_sym_str(prhs[i]));
            } else {
                const std::string name = qvarr_to_string(prhs[i]);
                vars.push_back(name.empty() ? std::string("x") : name);
            }
        }
        std::string result;
        if (vars.size() == 1 && bounds.size() == 2) {
            result = core::integrate_definite(f, vars[0], bounds[0], bounds[1]);
        } else if (vars.size() == 1) {
            result = core::integrate(f, vars[0]);
        } else if (vars.size() >= 2 && bounds.empty()) {
            result = f;
            for (const std::string& v : vars) result = core::integrate(result, v);
        } else {
            // No variable, or several variables with bounds: no integral is
            // described, and handing f back would look like its value.
            throw HostMessage{usage};
        }
        set_result(plhs, make_sym_expr(result));
    });
}

void fcn_factor(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    unary_sym_command("factor", "factor: usage: factor(p)", plhs, nrhs, prhs, core::factor);
}

void fcn_expand(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    unary_sym_command("expand", "expand: usage: expand(expr)", plhs, nrhs, prhs, core::expand);
}

void fcn_gcd(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    binary_sym_command("gcd", "gcd: usage: gcd(p, q)", plhs, nrhs, prhs, core::gcd);
}

void fcn_lcm(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    binary_sym_command("lcm", "lcm: usage: lcm(p, q)", plhs, nrhs, prhs, core::lcm);
}

void fcn_gcd_cap(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    binary_sym_command("Gcd", "Gcd: usage: Gcd(p, q)", plhs, nrhs, prhs, core::gcd);
}

void fcn_lcm_cap(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    binary_sym_command("Lcm", "Lcm: usage: Lcm(p, q)", plhs, nrhs, prhs, core::lcm);
}

void fcn_resultant(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("resultant", [&] {
        require_args(nrhs, 3, "resultant: usage: resultant(p, q, x)");
        const std::string p = expression_arg(prhs[0]);
        const std::string q = expression_arg(prhs[1]);
        const std::string x = qvarr_to_string(prhs[2]);
        set_result(plhs, make_sym_expr(core::resultant(p, q, x)));
    });
}

void fcn_coeffs(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("coeffs", [&] {
        require_args(nrhs, 1, "coeffs: usage: coeffs(p, x)");
        const std::string p = expression_arg(prhs[0]);
        const std::string x = nrhs > 1 ? qvarr_to_string(prhs[1]) : std::string("x");
        // The call itself, evaluated when a later command works on it.
        set_result(plhs, make_sym_expr("coeffs(" + p + ", " + x + ")"));
    });
}

void fcn_solve(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    expr_name_command("solve", "solve: usage: solve(eqn, var)", plhs, nrhs, prhs, core::solve);
}

void fcn_roots(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("roots", [&] {
        require_args(nrhs, 2, "roots: usage: roots(poly, var)");
        const std::string p = expression_arg(prhs[0]);
        const std::string var = qvarr_to_string(prhs[1]);
        set_result(plhs, string_to_qvarr(core::roots(p, var)));
    });
}

void fcn_factor_over(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("factor_over", [&] {
        require_args(nrhs, 3, "factor_over: usage: factor_over(poly, var, d) —— 在 Q(√d) 上分解");
        const std::string p = expression_arg(prhs[0]);
        const std::string var = qvarr_to_string(prhs[1]);
        const std::string d = qvarr_to_string(prhs[2]);
        set_result(plhs, make_sym_expr(core::factor_over(p, var, d)));
    });
}

void fcn_subs(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("subs", [&] {
        require_args(nrhs, 3, "subs: usage: subs(expr, old, new)");
        const std::string e = expression_arg(prhs[0]);
        bool ok = false;
        const std::string old_text = sym_argument_to_text(prhs[1], ok);
        const std::string new_text = sym_argument_to_text(prhs[2], ok);
        set_result(plhs, make_sym_expr(core::subs(e, old_text, new_text)));
    });
}

void fcn_discriminant(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    expr_name_command("symdisc", "symdisc: usage: symdisc(f, var)", plhs, nrhs, prhs,
                      core::discriminant);
}

void fcn_det(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    unary_sym_command("det", "det: usage: det(A)", plhs, nrhs, prhs, core::det);
}

void fcn_inv(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    unary_sym_command("inv", "inv: usage: inv(A)", plhs, nrhs, prhs, core::inv);
}

void fcn_rref(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    unary_sym_command("rref", "rref: usage: rref(A)", plhs, nrhs, prhs, core::rref);
}

void fcn_eig(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    unary_sym_command("eig", "eig: usage: eig(A)", plhs, nrhs, prhs, core::eig);
}

void fcn_rank(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    unary_sym_command("rank", "rank: usage: rank(A)", plhs, nrhs, prhs, core::rank);
}

void fcn_trace(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    unary_sym_command("trace", "trace: usage: trace(A)", plhs, nrhs, prhs, core::trace);
}

void fcn_poly_det(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    unary_sym_command("poly_det", "poly_det: usage: poly_det(matrix_expr)", plhs, nrhs, prhs,
                      core::poly_det);
}

void fcn_groebner(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("groebner", [&] {
        require_args(nrhs, 1, "groebner: usage: groebner(expr1, expr2, ...)");
        std::string list;
        for (int i = 0; i < nrhs; ++i) {
            if (i > 0) list += ", ";
            list += expression_arg(prhs[i]);
        }
        set_result(plhs, make_sym_expr(core::groebner(list)));
    });
}

}  // extern "C"
