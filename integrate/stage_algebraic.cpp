// The algebraic stage: integrands with square roots.
#include "integrate/stage_algebraic.h"

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/rational.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/substitute.h"
#include "integrate/integrate_risch.h"
#include "integrate/normalize_integral.h"
#include "integrate/rule_matchers.h"
#include "integrate/stage_binomial.h"
#include "integrate/stage_euler.h"
#include "integrate/working_symbols.h"
#include "simplify/expand.h"

namespace tovalix {

namespace {

// Term bound passed to expand when the substituted integrand 2u·g(u) is multiplied out.
constexpr std::size_t kSubstitutionTermLimit = 10000;

// Set only while the substitution u = √x of this thread runs, by
// SqrtSubstitutionScope; read by integrate_algebraic.
thread_local bool t_sqrt_substitution_active = false;

// Sets the thread's flag on construction and clears it on destruction, so every return or
// exception from sqrt_substitution resets it. run builds one only while the flag is clear, so
// setting false on exit restores the earlier state. Copies are deleted so that no second
// destructor clears the flag early.
class SqrtSubstitutionScope {
public:
    SqrtSubstitutionScope() noexcept { t_sqrt_substitution_active = true; }
    ~SqrtSubstitutionScope() { t_sqrt_substitution_active = false; }
    SqrtSubstitutionScope(const SqrtSubstitutionScope&) = delete;
    SqrtSubstitutionScope& operator=(const SqrtSubstitutionScope&) = delete;
};

// A radical factor: R^e with e = ±1/2, sqrt(R) (e = 1/2) or sqrt(R)^-1
// (e = −1/2), R a sum.
struct Radical {
    Expr R;
    Rational e;
};

// Example: sqrt(x²+1)^-1 gives R = x²+1, e = −1/2. A root of a non-sum such as sqrt(x) is not
// read.
std::optional<Radical> read_radical(const Expr& F) {
    if (is_call(F, fn::sqrt) && F.operand(0).is_add()) return Radical{F.operand(0), Rational(1, 2)};
    if (F.is_pow() && F.operand_count() == 2 && F.operand(1).is_number()) {
        const Rational k = expr_numeric_value(F.operand(1));
        if (F.operand(0).is_add() && (k == Rational(1, 2) || k == Rational(-1, 2))) return Radical{F.operand(0), k};
        if (is_call(F.operand(0), fn::sqrt) && F.operand(0).operand(0).is_add() && k == Rational(-1))
            return Radical{F.operand(0).operand(0), Rational(-1, 2)};
    }
    return std::nullopt;
}

// found is only ever set, never cleared, so it gathers over all calls of a scan. Products and
// powers of a sqrt call are walked, but sums are not, so √x inside (1 + √x) is not seen.
void find_sqrt_of_variable(const Expr& e, const std::string& var, bool& found) {
    if (is_power_of_var(e, var, Rational(1, 2)) || is_power_of_var(e, var, Rational(-1, 2))) found = true;
    if (is_call(e, fn::sqrt) && is_the_variable(e.operand(0), var)) found = true;
    if (e.is_pow() && e.operand_count() == 2 && is_call(e.operand(0), fn::sqrt))
        find_sqrt_of_variable(e.operand(0), var, found);
    if (e.is_mul())
        for (const Expr& g : e.operands()) find_sqrt_of_variable(g, var, found);
}

// The quadratic scan: a number sets c, v·x sets b, v·x² sets a, another term
// free of x marks a symbolic constant part; anything else fails.
struct Quadratic {
    // Optional, so that a missing term differs from a zero coefficient; a repeated kind of term
    // overwrites the earlier one.
    std::optional<Rational> a, b, c;
    bool symbolic_constant = false;
};

// Reads v from x^n or from a two-factor product of a number v and x^n. Example: 3·x² with n = 2
// gives 3, while 3·y·x² gives nullopt.
std::optional<Rational> coefficient_of_power(const Expr& t, const std::string& var, long n) {
    if (n == 1 && is_the_variable(t, var)) return Rational(1);
    if (is_power_of_var(t, var, Rational(n))) return Rational(1);
    if (t.is_mul() && t.operand_count() == 2) {
        for (std::size_t i = 0; i < 2; ++i) {
            if (!t.operand(i).is_number()) continue;
            const Expr& w = t.operand(1 - i);
            if ((n == 1 && is_the_variable(w, var)) || is_power_of_var(w, var, Rational(n))) return expr_numeric_value(t.operand(i));
        }
    }
    return std::nullopt;
}

// Example: x² + 2x + 5 gives a = 1, b = 2, c = 5; x³ + 1 fails on x³.
std::optional<Quadratic> scan_quadratic(const Expr& R, const std::string& var) {
    if (!R.is_add()) return std::nullopt;
    Quadratic q;
    for (const Expr& t : R.operands()) {
        if (t.is_number()) {
            q.c = expr_numeric_value(t);
        } else if (auto v = coefficient_of_power(t, var, 1)) {
            q.b = *v;
        } else if (auto w = coefficient_of_power(t, var, 2)) {
            q.a = *w;
        } else if (is_free_of_variable(t, var)) {
            q.symbolic_constant = true;
        } else {
            return std::nullopt;
        }
    }
    return q;
}

// The radicand reading a·x² + c of the products and reciprocals (no linear
// or symbolic term, a ≠ 0).
std::optional<std::pair<Rational, Rational>> read_ax2_plus_c(const Expr& R, const std::string& var) {
    // A missing constant leaves c = 0, and a linear term declines.
    if (!R.is_add()) return std::nullopt;
    Rational a(0), c(0);
    for (const Expr& t : R.operands()) {
        if (t.is_number())
            c = expr_numeric_value(t);
        else if (auto w = coefficient_of_power(t, var, 2))
            a = *w;
        else
            return std::nullopt;
    }
    if (a.is_zero()) return std::nullopt;
    return std::make_pair(a, c);
}

// Works through the steps in a fixed order on one integrand. Each step reads f_ and scales its
// value by k_ through done.
class AlgebraicStage {
public:
    AlgebraicStage(Context& ctx, const Expr& integrand, const std::string& var)
        : ctx_(ctx), integrand_(integrand), var_(var), x_(make_symbol(ctx, var)) {}

    IntegrationResult run() {
        // Nested calls on this thread, made while a substitution runs, skip the substitution, so
        // it is not applied again inside itself.
        if (!t_sqrt_substitution_active) {
            if (std::optional<IntegrationResult> r = sqrt_substitution()) return std::move(*r);
        }
        // Must come before every later step, since they all read f_ and k_. The substitution above
        // sees the whole integrand, numeric factors included.
        split_numeric_factor();
        if (std::optional<IntegrationResult> r = integrate_binomial_chebyshev(ctx_, f_, var_)) {
            // A failed result keeps its own value and is not scaled.
            if (r->ok) r->value = scaled(r->value);
            return std::move(*r);
        }
        // √(ax+b) is tried before the quadratic root, so a linear radicand never reaches
        // scan_quadratic.
        if (auto v = linear_radicand(true)) return done(*v, "∫√(ax+b) dx");
        if (auto r = sqrt_quadratic()) return std::move(*r);
        if (auto v = linear_radicand(false)) return done(*v, "∫1/√(ax+b) dx");
        if (auto r = binomial_reduction()) return std::move(*r);
        if (auto r = reciprocal_sqrt_quadratic()) return std::move(*r);
        if (auto r = x_times_radical()) return std::move(*r);
        if (auto r = x_squared_times_radical()) return std::move(*r);
        if (auto r = reciprocal_x_times_radical()) return std::move(*r);
        if (std::optional<IntegrationResult> r = rule_euler_substitution(ctx_, f_, var_)) {
            if (r->ok) {
                r->value = scaled(r->value);
            } else {
                // On failure the original integrand is reported, not f_ with k_ taken out.
                r->value = integrand_;
            }
            return std::move(*r);
        }
        return IntegrationResult{false, integrand_, "algebraic integration: no matching pattern", false};
    }

private:
    Expr num(const Rational& r) { return make_number_node(ctx_, r); }
    Expr pw(const Expr& b, const Rational& e) { return make_pow(ctx_, b, num(e)); }
    Expr call(const char* name, Expr u) { return make_function_call(ctx_, name, {std::move(u)}); }
    Expr mul(std::vector<Expr> v) { return make_mul(ctx_, std::move(v)); }
    Expr add(std::vector<Expr> v) { return make_add(ctx_, std::move(v)); }
    // k_ = 1 leaves the value untouched, so no factor 1 is added.
    Expr scaled(const Expr& v) { return k_.is_one() ? v : mul({num(k_), v}); }
    IntegrationResult done(const Expr& v, const char* method) { return IntegrationResult{true, scaled(v), method, false}; }

    // Example: √x·(x+1) becomes u·(u²+1)·2u = 2u⁴ + 2u², and its integral 2u⁵/5 + 2u³/3 is
    // returned with u = √x.
    std::optional<IntegrationResult> sqrt_substitution() {
        const SqrtSubstitutionScope scope;
        bool found = false, several = false;
        if (integrand_.is_mul()) {
            for (const Expr& g : integrand_.operands()) find_sqrt_of_variable(g, var_, found);
            several = integrand_.operand_count() > 1;
        } else if (integrand_.is_pow() && integrand_.operand_count() == 2 &&
                   is_number_equal(integrand_.operand(1), Rational(-1)) && integrand_.operand(0).is_mul()) {
            for (const Expr& g : integrand_.operand(0).operands()) find_sqrt_of_variable(g, var_, found);
            several = true;
        }
        // Needs a root of x among at least two factors; a bare √x falls to the later steps.
        if (!found || !several) return std::nullopt;
        try {
            // The new name avoids every symbol of the integrand and the variable, so u cannot
            // capture an existing symbol.
            std::set<std::string> taken = free_symbol_names(integrand_);
            taken.insert(var_);
            const std::string u_name = fresh_working_name("_sqrt_u", taken);
            const Expr u = make_symbol(ctx_, u_name);
            const Expr root = call(fn::sqrt, x_);
            // √x is replaced before x, otherwise it would become √(u²) and no longer match.
            Expr g = substitute_occurrences(ctx_, integrand_, root, u);
            g = substitute_occurrences(ctx_, g, x_, make_pow(ctx_, u, make_small_integer(ctx_, 2)));
            // The factor 2u is dx = 2u·du.
            g = expand(ctx_, mul({g, make_small_integer(ctx_, 2), u}), kSubstitutionTermLimit);
            IntegrationResult r = integrate_risch(ctx_, g, u_name);
            // A failed inner integration declines, and the pattern steps run instead.
            if (!r.ok) return std::nullopt;
            const Expr value = normalize_integral(ctx_, substitute_occurrences(ctx_, r.value, u, call(fn::sqrt, x_)));
            return IntegrationResult{true, value, "∫R(√x) via u=√x substitution", false};
        } catch (const Error&) {
            return std::nullopt;
        }
    }

    // Example: 3·(1/2)·√(x+1) gives k_ = 3/2 and f_ = √(x+1).
    void split_numeric_factor() {
        k_ = Rational(1);
        f_ = integrand_;
        if (!integrand_.is_mul()) return;
        std::vector<Expr> rest;
        for (const Expr& g : integrand_.operands()) {
            if (g.is_number())
                k_ = k_ * expr_numeric_value(g);
            else
                rest.push_back(g);
        }
        if (rest.empty()) return;
        f_ = rest.size() == 1 ? rest.front() : mul(std::move(rest));
    }

    // Steps 4 and 6: √(a·x + b) (mode true) and 1/√(a·x + b).
    std::optional<Expr> linear_radicand(bool root) {
        // Example: √(2x+3) has a = 2 and gives (2/6)·(2x+3)^(3/2). Symbolic constants in the sum
        // are allowed, and an x² term declines.
        const std::optional<Radical> r = read_radical(f_);
        if (!r || r->e != (root ? Rational(1, 2) : Rational(-1, 2))) return std::nullopt;
        Rational a(0);
        for (const Expr& t : r->R.operands()) {
            if (auto v = coefficient_of_power(t, var_, 1))
                a = *v;
            else if (!is_free_of_variable(t, var_))
                return std::nullopt;
        }
        if (a.is_zero()) return std::nullopt;
        if (root) return mul({num(Rational(2) / (Rational(3) * a)), pw(r->R, Rational(3, 2))});
        return mul({num(Rational(2) / a), pw(r->R, Rational(1, 2))});
    }

    // Step 5.
    std::optional<IntegrationResult> sqrt_quadratic() {
        // Uses ∫√R = (2ax+b)/(4a)·√R + (4ac−b²)/(8a)·∫1/√R; T is the first term.
        const std::optional<Radical> r = read_radical(f_);
        if (!r || r->e != Rational(1, 2)) return std::nullopt;
        const std::optional<Quadratic> q = scan_quadratic(r->R, var_);
        if (!q || !q->a || q->a->is_zero() || q->symbolic_constant) return std::nullopt;
        const Rational a = *q->a, b = q->b.value_or(Rational(0)), c = q->c.value_or(Rational(0));
        const Rational delta = Rational(4) * a * c - b * b;
        const Expr T = mul({num(Rational(1) / (Rational(4) * a)), add({mul({num(Rational(2) * a), x_}), num(b)}), f_});
        // Example: √(4−x²) has a = −1, c = 4 and r2 = 4, giving x/2·√(4−x²) + 2·asin(x/2).
        if (a.is_negative() && b.is_zero() && delta.is_negative()) {
            const Rational r2 = c / -a;
            const Expr value = add({mul({num(Rational(1, 2)), x_, f_}),
                                    mul({num(c / Rational(2)), make_pow(ctx_, call(fn::sqrt, num(-a)), make_small_integer(ctx_, -1)),
                                         call(fn::asin, mul({make_pow(ctx_, call(fn::sqrt, num(r2)), make_small_integer(ctx_, -1)), x_}))})});
            return done(value, "∫√(ax²+bx+c) dx (a<0, b=0, arcsin form)");
        }
        // With a < 0 and 4ac − b² ≥ 0 the radicand is nowhere positive, so the step declines.
        if (a.is_negative() && !delta.is_negative()) return std::nullopt;
        // The nested call reaches reciprocal_sqrt_quadratic on R^(-1/2).
        IntegrationResult I = integrate_algebraic(ctx_, pw(r->R, Rational(-1, 2)), var_);
        if (!I.ok) return std::nullopt;
        const Expr value = add({T, mul({num(delta / (Rational(8) * a)), I.value})});
        return done(value, a.is_positive() ? "∫√(ax²+bx+c) dx (a>0, arcsinh form)" : "∫√(ax²+bx+c) dx (a<0, via 1/√)");
    }

    // Step 7.
    std::optional<IntegrationResult> binomial_reduction() {
        // For B = A + b·x² it uses ∫B^p = x·B^p/(2p+1) + 2pA/(2p+1)·∫B^(p−1). Example: p = 3/2
        // gives d = 4 and recurses on B^(1/2).
        if (!f_.is_pow() || f_.operand_count() != 2 || !f_.operand(1).is_number() || !f_.operand(0).is_add())
            return std::nullopt;
        const Rational p = expr_numeric_value(f_.operand(1));
        // p = 1/2 is left to the earlier quadratic step, and a negative p declines.
        if (p.is_integer() || p.is_negative() || p == Rational(1, 2)) return std::nullopt;
        const Expr& B = f_.operand(0);
        std::optional<Rational> A, b;
        for (const Expr& t : B.operands()) {
            if (t.is_number())
                A = expr_numeric_value(t);
            else if (auto w = coefficient_of_power(t, var_, 2))
                b = *w;
            else
                return std::nullopt;
        }
        // Both a constant and an x² term are needed; any other term declines in the loop.
        if (!A || !b) return std::nullopt;
        IntegrationResult I = integrate_algebraic(ctx_, pw(B, p - Rational(1)), var_);
        if (!I.ok) return std::nullopt;
        const Rational d = Rational(2) * p + Rational(1);
        const Expr value = add({mul({num(Rational(1) / d), x_, f_}), mul({num(Rational(2) * p * *A / d), I.value})});
        return done(value, "∫(a+bx²)^p via reduction");
    }

    // Step 8.
    std::optional<IntegrationResult> reciprocal_sqrt_quadratic() {
        // When a > 0, symbolic constant terms are kept inside √R and the log form is used.
        const std::optional<Radical> r = read_radical(f_);
        if (!r || r->e != Rational(-1, 2)) return std::nullopt;
        const std::optional<Quadratic> q = scan_quadratic(r->R, var_);
        if (!q || !q->a || q->a->is_zero()) return std::nullopt;
        const Rational a = *q->a, b = q->b.value_or(Rational(0)), c = q->c.value_or(Rational(0));
        if (a.is_positive()) {
            const Expr sqrt_a = call(fn::sqrt, num(a));
            const Expr inner = add({mul({num(Rational(2) * a), x_}), num(b),
                                    mul({make_small_integer(ctx_, 2), sqrt_a, call(fn::sqrt, r->R)})});
            const Expr value = mul({make_pow(ctx_, sqrt_a, make_small_integer(ctx_, -1)), call(fn::log, call(fn::abs, inner))});
            return done(value, "algebraic: 1/sqrt(ax²+bx+c)");
        }
        // For a < 0 it completes the square, R = −a·(s − (x + b/(2a))²) with s = D/(4a²). Example:
        // 1/√(1−x²) has D = 4 and s = 1, giving asin(x).
        const Rational D = b * b - Rational(4) * a * c;
        if (q->symbolic_constant || !D.is_positive()) return std::nullopt;
        const Rational s = D / (Rational(4) * a * a);
        const Expr value = mul({make_pow(ctx_, call(fn::sqrt, num(-a)), make_small_integer(ctx_, -1)),
                                call(fn::asin, mul({add({x_, num(b / (Rational(2) * a))}),
                                                  make_pow(ctx_, call(fn::sqrt, num(s)), make_small_integer(ctx_, -1))}))});
        return done(value, "algebraic: 1/sqrt(ax²+bx+c) arcsin (complete square)");
    }

    // Step 9.
    std::optional<IntegrationResult> x_times_radical() {
        // Example: x/√(x²+1) gives √(x²+1). A linear term in the radicand declines instead of
        // trying the other order.
        if (!f_.is_mul() || f_.operand_count() != 2) return std::nullopt;
        for (std::size_t i = 0; i < 2; ++i) {
            if (!is_the_variable(f_.operand(i), var_)) continue;
            const std::optional<Radical> r = read_radical(f_.operand(1 - i));
            if (!r) continue;
            Rational a(0);
            for (const Expr& t : r->R.operands()) {
                if (auto w = coefficient_of_power(t, var_, 2))
                    a = *w;
                else if (!is_free_of_variable(t, var_))
                    return std::nullopt;
            }
            if (a.is_zero()) return std::nullopt;
            if (r->e == Rational(-1, 2))
                return done(mul({num(Rational(1) / a), pw(r->R, Rational(1, 2))}), "∫x/√(ax²+c) dx = (1/a)·√(ax²+c)");
            return done(mul({num(Rational(1) / (Rational(3) * a)), pw(r->R, Rational(3, 2))}),
                        "∫x·√(ax²+c) dx = (1/(3a))·(ax²+c)^(3/2)");
        }
        return std::nullopt;
    }

    // Step 10.
    std::optional<IntegrationResult> x_squared_times_radical() {
        // Uses ∫x²/√R = (x√R − c∫1/√R)/(2a) and ∫x²√R = (x·R^(3/2) − c∫√R)/(4a), for R = ax²+c.
        if (!f_.is_mul() || f_.operand_count() != 2) return std::nullopt;
        bool square = false;
        std::optional<Radical> r;
        for (const Expr& g : f_.operands()) {
            if (is_power_of_var(g, var_, Rational(2)))
                square = true;
            else if (auto rr = read_radical(g))
                r = rr;
        }
        if (!square || !r) return std::nullopt;
        const auto ac = read_ax2_plus_c(r->R, var_);
        if (!ac) return std::nullopt;
        const auto [a, c] = *ac;
        const bool reciprocal = r->e == Rational(-1, 2);
        IntegrationResult I = integrate_algebraic(ctx_, pw(r->R, reciprocal ? Rational(-1, 2) : Rational(1, 2)), var_);
        if (!I.ok) return std::nullopt;
        const Rational d = (reciprocal ? Rational(2) : Rational(4)) * a;
        const Expr value = add({mul({num(Rational(1) / d), x_, pw(r->R, reciprocal ? Rational(1, 2) : Rational(3, 2))}),
                                mul({num(-c / d), I.value})});
        return done(value, reciprocal ? "∫x²/√(ax²+c) dx" : "∫x²·√(ax²+c) dx");
    }

    // Step 11.
    std::optional<IntegrationResult> reciprocal_x_times_radical() {
        // Takes either (x·√R)^-1 or x^-1·R^(-1/2), the factors in either order.
        std::optional<Expr> R;
        if (f_.is_pow() && f_.operand_count() == 2 && is_number_equal(f_.operand(1), Rational(-1)) &&
            f_.operand(0).is_mul() && f_.operand(0).operand_count() == 2) {
            const Expr& B = f_.operand(0);
            for (std::size_t i = 0; i < 2; ++i)
                if (is_the_variable(B.operand(i), var_) && is_call(B.operand(1 - i), fn::sqrt) &&
                    B.operand(1 - i).operand(0).is_add())
                    R = B.operand(1 - i).operand(0);
        }
        if (!R && f_.is_mul() && f_.operand_count() == 2) {
            bool inverse_x = false;
            std::optional<Expr> found;
            for (const Expr& g : f_.operands()) {
                if (is_power_of_var(g, var_, Rational(-1)))
                    inverse_x = true;
                else if (auto r = read_radical(g); r && r->e == Rational(-1, 2))
                    found = r->R;
            }
            if (inverse_x && found) R = found;
        }
        if (!R) return std::nullopt;
        const auto ac = read_ax2_plus_c(*R, var_);
        // c = 0 declines.
        if (!ac || ac->second.is_zero()) return std::nullopt;
        const auto [a, c] = *ac;
        // With a and c both negative the radicand is never positive.
        if (a.is_negative() && c.is_negative()) return std::nullopt;
        const Expr S = call(fn::sqrt, *R);
        const Expr inv_x = make_pow(ctx_, x_, make_small_integer(ctx_, -1));
        // For c > 0: −(1/√c)·log((√c + √R)/x).
        if (c.is_positive()) {
            const Expr k0 = call(fn::sqrt, num(c));
            const Expr value = mul({make_small_integer(ctx_, -1), make_pow(ctx_, k0, make_small_integer(ctx_, -1)),
                                    call(fn::log, mul({add({k0, S}), inv_x}))});
            return done(value, a.is_negative() ? "∫1/(x·√(a²-x²)) dx" : "∫1/(x·√(x²+a²)) dx");
        }
        // Here c < 0 and a > 0. Example: 1/(x·√(x²−4)) gives (1/2)·atan(√(x²−4)/2).
        const Expr k0 = call(fn::sqrt, num(-c));
        const Expr k0_inv = make_pow(ctx_, k0, make_small_integer(ctx_, -1));
        return done(mul({k0_inv, call(fn::atan, mul({k0_inv, S}))}), "∫1/(x·√(x²-a²)) dx");
    }

    Context& ctx_;
    // These are references, so the stage must not outlive the call that builds it;
    // integrate_algebraic builds and runs it in one expression.
    const Expr& integrand_;
    const std::string& var_;
    Expr x_;
    Rational k_{1};
    Expr f_;
};

}  // namespace

bool sqrt_substitution_active() noexcept { return t_sqrt_substitution_active; }

// Each call builds a fresh stage, so k_ and f_ are never shared between calls.
IntegrationResult integrate_algebraic(Context& ctx, const Expr& integrand, const std::string& var) {
    return AlgebraicStage(ctx, integrand, var).run();
}

}  // namespace tovalix
