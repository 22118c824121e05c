// Numeric ODEs: fixed-step classical Runge-Kutta in BigFloat, the initial-value driver and shooting for two-point problems.
#include "ode/numeric_ode.h"

#include <exception>
#include <limits>
#include <memory>
#include <optional>

#include "base/deadline.h"
#include "expr/builders.h"
#include "expr/named_constants.h"
#include "numeric/bigfloat_program.h"

namespace tovalix {

namespace {

constexpr char kMismatch[] = "numeric system: mismatched sizes or zero steps";
constexpr char kFailed[] = "numeric integration failed: ";

// The right-hand sides compiled once, evaluated at (x, y).
class SystemRhs {
public:
    SystemRhs(const std::vector<Expr>& f, const std::string& x, const std::vector<std::string>& names,
              std::size_t precision) {
        std::vector<std::string> inputs{x};
        inputs.insert(inputs.end(), names.begin(), names.end());
        for (const Expr& fi : f) programs_.emplace_back(fi, inputs, precision);
        inputs_.assign(inputs.size(), BigFloat(precision));
    }
    void operator()(const BigFloat& x, const std::vector<BigFloat>& y, std::vector<BigFloat>& out) {
        mpfr_set(inputs_[0].get(), x.get(), MPFR_RNDN);
        for (std::size_t i = 0; i < y.size(); ++i) mpfr_set(inputs_[i + 1].get(), y[i].get(), MPFR_RNDN);
        for (std::size_t j = 0; j < programs_.size(); ++j) {
            const BigFloat& v = programs_[j].evaluate(inputs_);
            if (!v.is_finite())
                throw std::runtime_error("the right-hand side is not finite at x = " + x.to_string(17));
            mpfr_set(out[j].get(), v.get(), MPFR_RNDN);
        }
    }

private:
    std::vector<BigFloat> inputs_;
    std::vector<BigFloatProgram> programs_;
};

std::optional<std::string> refused_name(const std::string& x, const std::vector<std::string>& names) {
    if (constant_symbol(x)) return x;
    for (const std::string& n : names)
        if (constant_symbol(n)) return n;
    return std::nullopt;
}

// An abscissa for a message, as a double would print it.
std::string abscissa_text(const BigFloat& x) {
    char buffer[64];
    mpfr_snprintf(buffer, sizeof buffer, "%.15Rg", x.get());
    return buffer;
}

// A step length for a message, to six digits.
std::string step_text(const BigFloat& h) {
    char buffer[64];
    mpfr_snprintf(buffer, sizeof buffer, "%.6Rg", h.get());
    return buffer;
}

// The step-doubling check: a step of size h is taken when it and two steps
// of size h/2 agree to kStepTolerance*(1 + |y|) in every component (the
// difference is about 15/16 of the error of the full step). A step that
// misses it is halved, each half checked in turn, at most kMaxStepHalvings
// times: what still misses then is no smooth solution (a pole of the
// right-hand side, a solution that blows up) and ends the integration.
constexpr double kStepTolerance = 1e-6;
constexpr int kMaxStepHalvings = 30;
// Each halving adds one step; one integration adds at most this many in all
// (some 6 s of work at 256 bits, as much as 100000 asked steps): past it the
// steps asked are far too long for the solution, and the binary tree of
// halvings would otherwise run for hours (y' = sin(x) over [0, 1e10] in 100
// steps).
constexpr std::size_t kMaxAddedSteps = 100000;

// The classical Runge-Kutta steps of one integration, with their work space
// (every number of a step lives here, so that a step allocates nothing).
class Stepper {
public:
    // bound_to_doubles: an accepted value beyond the largest double ends the
    // integration (its points are handed back as doubles).
    Stepper(SystemRhs& rhs, std::size_t n, std::size_t precision, bool bound_to_doubles)
        : bound_to_doubles_(bound_to_doubles), rhs_(rhs), k1_(n, BigFloat(precision)), k2_(k1_), k3_(k1_), k4_(k1_), t_(k1_), full_(k1_), mid_(k1_),
          half_(k1_), xm_(precision), xe_(precision), step_half_(precision), step_sixth_(precision),
          diff_(precision), bound_(precision), tolerance_(kStepTolerance, precision) {
        for (int i = 0; i <= kMaxStepHalvings; ++i) {
            halves_.emplace_back(precision);
            mids_.emplace_back(precision);
        }
    }

    // (x, y) advanced by h, checked as above; the accepted full steps' values.
    void checked_step(const BigFloat& x, std::vector<BigFloat>& y, const BigFloat& h, int halvings) {
        check_wall_clock_limit(y.size() * 12);
        BigFloat& half_h = halves_[static_cast<std::size_t>(halvings)];
        BigFloat& xm = mids_[static_cast<std::size_t>(halvings)];
        mpfr_div_2ui(half_h.get(), h.get(), 1, MPFR_RNDN);
        mpfr_add(xm.get(), x.get(), half_h.get(), MPFR_RNDN);
        step(x, y, h, full_);
        step(x, y, half_h, mid_);
        step(xm, mid_, half_h, half_);
        bool met = true;
        for (std::size_t i = 0; i < y.size() && met; ++i) {
            if (!full_[i].is_finite() || !half_[i].is_finite())
                throw std::runtime_error("the solution is not finite beyond x = " + abscissa_text(x));
            mpfr_sub(diff_.get(), half_[i].get(), full_[i].get(), MPFR_RNDN);
            mpfr_abs(diff_.get(), diff_.get(), MPFR_RNDN);
            mpfr_abs(bound_.get(), half_[i].get(), MPFR_RNDN);
            mpfr_add_ui(bound_.get(), bound_.get(), 1, MPFR_RNDN);
            mpfr_mul(bound_.get(), bound_.get(), tolerance_.get(), MPFR_RNDN);
            met = mpfr_lessequal_p(diff_.get(), bound_.get()) != 0;
        }
        if (met) {
            for (std::size_t i = 0; i < y.size(); ++i) {
                mpfr_set(y[i].get(), full_[i].get(), MPFR_RNDN);
                if (bound_to_doubles_ && mpfr_cmpabs(y[i].get(), largest_double_.get()) > 0)
                    throw std::runtime_error("the solution overflows: it passes the largest double (about "
                                             "1.8e308) beyond x = " +
                                             abscissa_text(x));
            }
            return;
        }
        // The shortest step tried goes into the message, as it points to the
        // cause: 9e-12 next to a pole, 9e288 on [0, 1e300] in 100 steps.
        // Nothing here tells an overflow of the solution from steps too long
        // to follow it: y' = y and y' = -y (which decays) fail alike there.
        if (halvings == kMaxStepHalvings)
            throw std::runtime_error("the step at x = " + abscissa_text(x) +
                                     " cannot meet its error estimate even as short as " + step_text(h) +
                                     " (a singularity of the equation or of its solution near there, or steps too "
                                     "long to follow the solution)");
        if (added_steps_ == kMaxAddedSteps)
            throw std::runtime_error("the steps near x = " + abscissa_text(x) + " would need more than " +
                                     std::to_string(kMaxAddedSteps) +
                                     " halvings in all to meet their error estimate (the steps are far too long "
                                     "for the solution; ask for more steps or a shorter interval)");
        ++added_steps_;
        checked_step(x, y, half_h, halvings + 1);
        checked_step(xm, y, half_h, halvings + 1);
    }

private:
    // One classical step of size h from (x, y) into out.
    void step(const BigFloat& x, const std::vector<BigFloat>& y, const BigFloat& h, std::vector<BigFloat>& out) {
        const std::size_t n = y.size();
        mpfr_div_2ui(step_half_.get(), h.get(), 1, MPFR_RNDN);
        mpfr_div_ui(step_sixth_.get(), h.get(), 6, MPFR_RNDN);
        rhs_(x, y, k1_);
        mpfr_add(xm_.get(), x.get(), step_half_.get(), MPFR_RNDN);
        for (std::size_t i = 0; i < n; ++i)
            mpfr_fma(t_[i].get(), k1_[i].get(), step_half_.get(), y[i].get(), MPFR_RNDN);
        rhs_(xm_, t_, k2_);
        for (std::size_t i = 0; i < n; ++i)
            mpfr_fma(t_[i].get(), k2_[i].get(), step_half_.get(), y[i].get(), MPFR_RNDN);
        rhs_(xm_, t_, k3_);
        mpfr_add(xe_.get(), x.get(), h.get(), MPFR_RNDN);
        for (std::size_t i = 0; i < n; ++i) mpfr_fma(t_[i].get(), k3_[i].get(), h.get(), y[i].get(), MPFR_RNDN);
        rhs_(xe_, t_, k4_);
        // out = y + (k1 + 2 k2 + 2 k3 + k4) h/6
        for (std::size_t i = 0; i < n; ++i) {
            mpfr_add(t_[i].get(), k2_[i].get(), k3_[i].get(), MPFR_RNDN);
            mpfr_mul_2ui(t_[i].get(), t_[i].get(), 1, MPFR_RNDN);
            mpfr_add(t_[i].get(), t_[i].get(), k1_[i].get(), MPFR_RNDN);
            mpfr_add(t_[i].get(), t_[i].get(), k4_[i].get(), MPFR_RNDN);
            mpfr_fma(out[i].get(), t_[i].get(), step_sixth_.get(), y[i].get(), MPFR_RNDN);
        }
    }

    const bool bound_to_doubles_;
    const BigFloat largest_double_{std::numeric_limits<double>::max(), 64};
    std::size_t added_steps_ = 0;
    SystemRhs& rhs_;
    std::vector<BigFloat> k1_, k2_, k3_, k4_, t_, full_, mid_, half_;
    BigFloat xm_, xe_, step_half_, step_sixth_, diff_, bound_;
    BigFloat tolerance_;
    std::vector<BigFloat> halves_, mids_;  // the half step and midpoint at each depth of halving
};

// One integration; with `record` every point is kept, else only the last.
NumericOdeResult integrate(SystemRhs& rhs, const std::vector<std::string>& names, const std::vector<BigFloat>& y0,
                           const BigFloat& x0, const BigFloat& x1, std::size_t steps, std::size_t precision,
                           bool record, bool bound_to_doubles) {
    NumericOdeResult result;
    result.names = names;
    result.integrations = 1;
    const std::size_t n = y0.size();
    const BigFloat h = (x1 - x0) / BigFloat(static_cast<long>(steps), precision);
    BigFloat x(x0);
    x.ensure_precision(precision);
    std::vector<BigFloat> y = y0;
    for (BigFloat& v : y) v.ensure_precision(precision);
    if (record) {
        result.abscissae.reserve(steps + 1);
        result.values.reserve(steps + 1);
    }
    result.abscissae.push_back(x);
    result.values.push_back(y);
    Stepper stepper(rhs, n, precision, bound_to_doubles);
    BigFloat xe(precision);
    try {
        for (std::size_t step = 0; step < steps; ++step) {
            mpfr_add(xe.get(), x.get(), h.get(), MPFR_RNDN);
            stepper.checked_step(x, y, h, 0);
            mpfr_set(x.get(), xe.get(), MPFR_RNDN);
            if (record) {
                result.abscissae.push_back(x);
                result.values.push_back(y);
            }
        }
    } catch (const std::exception& e) {
        result.message = std::string(kFailed) + e.what();
        return result;
    }
    if (!record) {
        result.abscissae = {x};
        result.values = {y};
    }
    result.solved = true;
    result.message = "RK4 integration";
    return result;
}

std::optional<std::string> check_system(std::size_t equations, const std::vector<std::string>& names,
                                        std::size_t initial_values, std::size_t steps, const std::string& x) {
    if (equations == 0 || names.size() != equations || initial_values != equations || steps == 0)
        return std::string(kMismatch);
    if (steps > kMaxOdeSteps)
        return "numeric system: " + std::to_string(steps) + " steps exceed the limit of " +
               std::to_string(kMaxOdeSteps);
    if (const std::optional<std::string> name = refused_name(x, names))
        return "numeric system: the name " + *name + " stands for a constant; rename it";
    return std::nullopt;
}

}  // namespace

NumericOdeResult rk4_integrate_system(Context&, const std::vector<Expr>& f, const std::string& x,
                                      const std::vector<std::string>& names, const std::vector<BigFloat>& y0,
                                      const BigFloat& x0, const BigFloat& x1, std::size_t steps,
                                      std::size_t precision) {
    NumericOdeResult result;
    result.names = names;
    if (const std::optional<std::string> refusal = check_system(f.size(), names, y0.size(), steps, x)) {
        result.message = *refusal;
        return result;
    }
    try {
        SystemRhs rhs(f, x, names, precision);
        return integrate(rhs, names, y0, x0, x1, steps, precision, true, true);
    } catch (const std::exception& e) {
        result.message = std::string(kFailed) + e.what();
        return result;
    }
}

NumericOdeResult solve_ivp_rk4(Context& ctx, const Expr& f, const std::string& x, const std::string& y,
                               const BigFloat& x0, const BigFloat& y0, const BigFloat& x1, std::size_t steps,
                               std::size_t precision) {
    return rk4_integrate_system(ctx, {f}, x, {y}, {y0}, x0, x1, steps, precision);
}

NumericOdeResult solve_bvp_shooting(Context& ctx, const Expr& f, const std::string& x, const std::string& y,
                                    const BigFloat& a, const BigFloat& alpha, const BigFloat& b, const BigFloat& beta,
                                    const BigFloat& s_lo_in, const BigFloat& s_hi_in, std::size_t steps,
                                    std::size_t precision) {
    NumericOdeResult result;
    const std::vector<std::string> names{y, y + "'"};
    result.names = names;
    if (const std::optional<std::string> refusal = check_system(2, names, 2, steps, x)) {
        result.message = *refusal;
        return result;
    }
    if (a == b) {
        result.message = "shooting: the boundary points are equal";
        return result;
    }
    std::size_t integrations = 0;
    std::optional<SystemRhs> compiled;
    try {
        compiled.emplace(std::vector<Expr>{make_symbol(ctx, names[1]), f}, x, names, precision);
    } catch (const std::exception& e) {
        result.message = std::string(kFailed) + e.what();
        return result;
    }
    SystemRhs& rhs = *compiled;
    try {
        // The residual of a slope, or the failed run that ends the solve.
        std::optional<NumericOdeResult> failure;
        auto residual = [&](const BigFloat& s) -> std::optional<BigFloat> {
            ++integrations;
            NumericOdeResult run = integrate(rhs, names, {alpha, s}, a, b, steps, precision, false, false);
            if (!run.solved) {
                failure = std::move(run);
                return std::nullopt;
            }
            return run.values.back()[0] - beta;
        };
        auto fail = [&](std::string message) {
            result.message = std::move(message);
            result.integrations = integrations;
            return result;
        };
        BigFloat s_lo(s_lo_in), s_hi(s_hi_in);
        s_lo.ensure_precision(precision);
        s_hi.ensure_precision(precision);
        std::optional<BigFloat> f_lo = residual(s_lo);
        if (!f_lo) return fail(failure->message);
        std::optional<BigFloat> f_hi = residual(s_hi);
        if (!f_hi) return fail(failure->message);
        std::optional<BigFloat> slope;
        if (f_lo->is_zero()) slope = s_lo;
        else if (f_hi->is_zero()) slope = s_hi;
        if (!slope && f_lo->signbit() == f_hi->signbit()) {
            // The scan of the slopes -1e6 .. 1e6 in steps of 1, under a cap.
            const BigFloat last("1e6", precision), one(1L, precision);
            BigFloat s("-1e6", precision);
            std::optional<BigFloat> f_s = residual(s);
            if (!f_s) return fail(failure->message);
            bool found = false;
            for (BigFloat u = s + one; u <= last; u += one) {
                if (integrations >= kMaxShootingIntegrations)
                    return fail("shooting: no slope sign change found in search range (stopped after " +
                                std::to_string(integrations) + " integrations)");
                check_wall_clock_limit_now();
                std::optional<BigFloat> f_u = residual(u);
                if (!f_u) return fail(failure->message);
                if (f_u->signbit() != f_s->signbit() || f_u->is_zero()) {
                    s_lo = s;
                    f_lo = f_s;
                    s_hi = u;
                    f_hi = f_u;
                    found = true;
                    break;
                }
                s = u;
                f_s = f_u;
            }
            if (!found) return fail("shooting: no slope sign change found in search range");
            if (f_hi->is_zero()) slope = s_hi;
        }
        if (!slope) {
            const BigFloat tol("1e-12", precision), two(2L, precision);
            BigFloat mid(precision);
            for (int round = 0; round < 100; ++round) {
                mid = (s_lo + s_hi) / two;
                if (abs(s_hi - s_lo) <= abs(mid) * tol + tol) break;
                const std::optional<BigFloat> f_mid = residual(mid);
                if (!f_mid) return fail(failure->message);
                if (f_mid->is_zero()) break;
                if (f_mid->signbit() == f_lo->signbit()) {
                    s_lo = mid;
                    f_lo = f_mid;
                } else {
                    s_hi = mid;
                    f_hi = f_mid;
                }
            }
            slope = mid;
        }
        NumericOdeResult final_run = integrate(rhs, names, {alpha, *slope}, a, b, steps, precision, true, false);
        ++integrations;
        if (!final_run.solved) return fail(final_run.message);
        const BigFloat miss = abs(final_run.values.back()[0] - beta);
        const BigFloat tolerance = BigFloat("1e-8", precision) * (BigFloat(1L, precision) + abs(beta));
        if (miss > tolerance)
            return fail("shooting: y(b) misses beta by " + miss.to_string(6) + ", beyond the tolerance " +
                        tolerance.to_string(6));
        final_run.message = "shooting method (BVP)";
        final_run.integrations = integrations;
        return final_run;
    } catch (const std::exception& e) {
        result.message = std::string("BVP shooting failed: ") + e.what();
        result.integrations = integrations;
        return result;
    }
}

}  // namespace tovalix
