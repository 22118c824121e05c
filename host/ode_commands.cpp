// Host entry points of the numeric ODE commands ode_ivp and ode_bvp: an N x 2 double matrix [x, y].
#include <mpfr.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/bigfloat.h"
#include "commands/core_engine.h"
#include "host/argument_readers.h"
#include "host/command_frame.h"
#include "host/entry_frame.h"
#include "host/entry_points.h"
#include "host/host_values.h"
#include "numeric/numeric_eval.h"
#include "ode/numeric_ode.h"

namespace tovalix::host {
namespace {

// Every number and every integration at this precision.
constexpr std::size_t kOdePrecision = 256;

// A numeric argument: the first element of a numeric array (an empty one is
// refused), or the value of an expression (1/3, pi) at the working
// precision; anything else, or a value that is not a finite real, is refused.
BigFloat number_argument(const char* command, int index, const qvArray* a, const char* usage) {
    if (has_doubles(a)) {
        const std::optional<double> v = first_double(a);
        if (!v) throw HostMessage{std::string(command) + ": argument " + std::to_string(index + 1) + " is empty"};
        const BigFloat value(*v, kOdePrecision);
        if (!value.is_finite())
            throw HostMessage{std::string(command) + ": argument " + std::to_string(index + 1) + " must be finite"};
        return value;
    }
    const SymExpr* sym = qvarr_to_sym(a);
    std::string text;
    if (sym != nullptr) {
        text = *sym;
    } else if (qvIsChar(a)) {
        text = qvarr_to_string(a);
    } else {
        refuse_argument(command, index, a, usage);
    }
    const BigFloat value = evaluate_numeric_bigfloat(core::core_parse(text), {}, kOdePrecision);
    if (!value.is_finite())
        throw HostMessage{std::string(command) + ": argument " + std::to_string(index + 1) + " (" + text +
                          ") is not a finite real number"};
    return value;
}

std::string short_text(const BigFloat& v) {
    char buffer[64];
    mpfr_snprintf(buffer, sizeof buffer, "%.6Rg", v.get());
    return buffer;
}

// The N x 2 matrix of the abscissae and the first state component; a value
// beyond the range of doubles is refused, naming its abscissa, rather than
// shown as Inf.
qvArray* points_matrix(const char* command, const NumericOdeResult& r) {
    const std::size_t n = r.abscissae.size();
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(r.values[i][0].to_double()) || !std::isfinite(r.abscissae[i].to_double()))
            throw HostMessage{std::string(command) + ": the value " + short_text(r.values[i][0]) + " at x = " +
                              short_text(r.abscissae[i]) + " is beyond the range of doubles"};
    qvArray* m = qvCreateDoubleMatrix(n, 2);
    if (m == nullptr) throw HostMessage{"the result matrix could not be created"};
    double* data = qvGetDoublesRW(m);
    for (std::size_t i = 0; i < n; ++i) {
        data[i] = r.abscissae[i].to_double();
        data[n + i] = r.values[i][0].to_double();
    }
    return m;
}

std::size_t steps_argument(const char* command, int nrhs, int at, const qvArray** prhs, std::size_t fallback) {
    if (nrhs <= at) return fallback;
    return static_cast<std::size_t>(read_count(prhs[at], command, "the number of steps", 1,
                                               static_cast<long long>(kMaxOdeSteps)));
}

}  // namespace
}  // namespace tovalix::host

using namespace tovalix;
using namespace tovalix::host;

extern "C" {

void fcn_ode_ivp(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    const char* usage = info::fcn_ode_ivp.usage;
    run_entry("ode_ivp", nrhs, prhs, [&] {
        require_args(nrhs, 5, usage);
        require_at_most("ode_ivp", nrhs, 6, prhs, usage);
        const Expr f = core::core_parse(expression_arg(prhs[0]));
        const std::string x = qvarr_to_string(prhs[1]);
        const BigFloat x0 = number_argument("ode_ivp", 2, prhs[2], usage);
        const BigFloat y0 = number_argument("ode_ivp", 3, prhs[3], usage);
        const BigFloat x1 = number_argument("ode_ivp", 4, prhs[4], usage);
        const std::size_t steps = steps_argument("ode_ivp", nrhs, 5, prhs, 100);
        const NumericOdeResult r = solve_ivp_rk4(core::core_context(), f, x, "y", x0, y0, x1, steps, kOdePrecision);
        if (!r.solved) throw HostMessage{"ode_ivp: " + r.message};
        set_result(plhs, points_matrix("ode_ivp", r));
    });
}

void fcn_ode_bvp(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    const char* usage = info::fcn_ode_bvp.usage;
    run_entry("ode_bvp", nrhs, prhs, [&] {
        require_args(nrhs, 8, usage);
        require_at_most("ode_bvp", nrhs, 9, prhs, usage);
        const Expr f = core::core_parse(expression_arg(prhs[0]));
        const std::string x = qvarr_to_string(prhs[1]);
        std::vector<BigFloat> v;
        for (int i = 2; i < 8; ++i) v.push_back(number_argument("ode_bvp", i, prhs[i], usage));
        const std::size_t steps = steps_argument("ode_bvp", nrhs, 8, prhs, 200);
        const NumericOdeResult r = solve_bvp_shooting(core::core_context(), f, x, "y", v[0], v[1], v[2], v[3], v[4],
                                                      v[5], steps, kOdePrecision);
        if (!r.solved) throw HostMessage{"ode_bvp: " + r.message};
        set_result(plhs, points_matrix("ode_bvp", r));
    });
}

}  // extern "C"
