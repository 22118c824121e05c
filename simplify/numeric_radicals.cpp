// Numeric radicals in one canonical form: rational coefficient times integer bases with exponents in (0, 1).
#include "simplify/numeric_radicals.h"

#include <gmpxx.h>

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/rewrite_walk.h"

namespace tovalix {

namespace {

// The same trial bound as the numeric square-root rule, so that both write a
// root of a number with a large square factor the same way.
constexpr unsigned long kTrialLimit = 16384;
// Beyond this the integer part of an exponent is not multiplied out: the
// power stays as written rather than failing on the size of its value.
constexpr std::size_t kMaxCoefficientBits = 1000000;

// Exponent of every base: primes up to the trial limit, and cofactors free of
// them (a prime, or a product of large primes taken as one base).
using Exponents = std::map<mpz_class, Rational>;

Rational integer_rational(unsigned long k) { return Rational(static_cast<long>(k)); }

// Adds n^q for n >= 1.
void add_integer_power(Exponents& ex, mpz_class n, const Rational& q) {
    for (unsigned long s = 2; s <= kTrialLimit; ++s) {
        if (mpz_cmp_ui(n.get_mpz_t(), s * s) < 0) break;
        if (mpz_divisible_ui_p(n.get_mpz_t(), s) == 0) continue;
        unsigned long e = 0;
        while (mpz_divisible_ui_p(n.get_mpz_t(), s) != 0) {
            mpz_divexact_ui(n.get_mpz_t(), n.get_mpz_t(), s);
            ++e;
        }
        ex[mpz_class(s)] += q * integer_rational(e);
    }
    if (n <= 1) return;
    // A cofactor that is a perfect power counts as its root, as the
    // square-root rule takes the root of a perfect square. Roots are tried by
    // ascending degree, so a square is found at once.
    mpz_class g;
    Rational k(1);
    while (mpz_perfect_power_p(n.get_mpz_t()) != 0) {
        for (unsigned long d = 2;; ++d) {
            if (mpz_root(g.get_mpz_t(), n.get_mpz_t(), d) != 0) {
                n = g;
                k *= integer_rational(d);
                break;
            }
        }
    }
    ex[n] += q * k;
}

void add_power(Exponents& ex, const Rational& b, const Rational& q) {
    add_integer_power(ex, b.numerator(), q);
    add_integer_power(ex, b.denominator(), -q);
}

mpz_class floor_of(const Rational& r) {
    mpz_class f;
    mpz_fdiv_q(f.get_mpz_t(), r.numerator().get_mpz_t(), r.denominator().get_mpz_t());
    return f;
}

struct Canonical {
    Rational coefficient;
    std::vector<Expr> radicals;
};

std::optional<Canonical> emit(Context& ctx, const Exponents& ex) {
    std::size_t bits = 0;
    for (const auto& [p, e] : ex) {
        mpz_class f = floor_of(e);
        if (f == 0) continue;
        const mpz_class a = abs(f);
        if (!a.fits_ulong_p()) return std::nullopt;
        bits += a.get_ui() * mpz_sizeinbase(p.get_mpz_t(), 2);
        if (bits > kMaxCoefficientBits) return std::nullopt;
    }
    Canonical out{Rational(1), {}};
    std::map<Rational, mpz_class> groups;  // fractional exponent -> product of its bases
    for (const auto& [p, e] : ex) {
        mpz_class f = floor_of(e);
        if (f != 0) {
            Rational pk = rational_pow(Rational(p), mpz_class(abs(f)).get_ui());
            if (f > 0) {
                out.coefficient *= pk;
            } else {
                out.coefficient /= pk;
            }
        }
        Rational frac = e - Rational(f);
        if (frac.is_zero()) continue;
        auto [it, fresh] = groups.try_emplace(frac, 1);
        it->second *= p;
    }
    for (const auto& [frac, base] : groups) {
        Expr b = make_integer_node(ctx, base);
        if (frac.is_one_half()) {
            out.radicals.push_back(make_function_call(ctx, fn::sqrt, {std::move(b)}));
        } else {
            out.radicals.push_back(make_pow(ctx, std::move(b), make_number_node(ctx, frac)));
        }
    }
    return out;
}

bool positive_number(const Expr& e) { return e.is_number() && expr_numeric_value(e).is_positive(); }

bool is_sqrt_of_positive_number(const Expr& e) { return is_call(e, fn::sqrt) && positive_number(e.operand(0)); }

// Adds the value of a numeric radical factor (is_numeric_radical) as powers.
void add_radical(Exponents& ex, const Expr& f) {
    if (f.is_function()) {
        add_power(ex, expr_numeric_value(f.operand(0)), Rational(1, 2));
        return;
    }
    const Rational q = expr_numeric_value(f.operand(1));
    const Expr& b = f.operand(0);
    if (b.is_function()) {
        add_power(ex, expr_numeric_value(b.operand(0)), q * Rational(1, 2));
    } else {
        add_power(ex, expr_numeric_value(b), q);
    }
}

bool same_factors(std::vector<Expr> a, std::vector<Expr> b) {
    if (a.size() != b.size()) return false;
    auto by_node = [](const Expr& x, const Expr& y) { return x.get() < y.get(); };
    std::sort(a.begin(), a.end(), by_node);
    std::sort(b.begin(), b.end(), by_node);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i])) return false;
    }
    return true;
}

}  // namespace

bool is_numeric_radical(const Expr& e) {
    if (is_sqrt_of_positive_number(e)) return true;
    if (!e.is_pow() || !e.operand(1).is_number()) return false;
    const Expr& b = e.operand(0);
    if (is_sqrt_of_positive_number(b)) return true;
    return positive_number(b) && !expr_numeric_value(e.operand(1)).is_integer();
}

Expr canonical_numeric_radicals(Context& ctx, const Expr& e) {
    if (!e.is_mul()) {
        if (!is_numeric_radical(e)) return e;
        Exponents ex;
        add_radical(ex, e);
        auto c = emit(ctx, ex);
        if (!c) return e;
        if (c->coefficient.is_one() && c->radicals.size() == 1 && c->radicals[0] == e) return e;
        std::vector<Expr> factors = std::move(c->radicals);
        factors.push_back(make_number_node(ctx, c->coefficient));
        return make_mul(ctx, std::move(factors));
    }
    std::vector<Expr> radicals;
    std::vector<Expr> others;
    for (const Expr& f : e.operands()) {
        if (is_numeric_radical(f)) {
            radicals.push_back(f);
        } else {
            others.push_back(f);
        }
    }
    if (radicals.empty()) return e;
    Exponents ex;
    for (const Expr& f : radicals) add_radical(ex, f);
    auto c = emit(ctx, ex);
    if (!c) return e;
    if (c->coefficient.is_one() && same_factors(radicals, c->radicals)) return e;
    others.insert(others.end(), c->radicals.begin(), c->radicals.end());
    others.push_back(make_number_node(ctx, c->coefficient));
    return make_mul(ctx, std::move(others));
}

std::optional<Expr> numeric_radical_power(Context& ctx, const Expr& e, const Rational& q) {
    Exponents ex;
    Rational c(1);
    bool radical = false;
    auto take = [&](const Expr& f) {
        if (f.is_number()) {
            c *= expr_numeric_value(f);
            return true;
        }
        if (!is_numeric_radical(f)) return false;
        add_radical(ex, f);
        radical = true;
        return true;
    };
    if (e.is_mul()) {
        for (const Expr& f : e.operands()) {
            if (!take(f)) return std::nullopt;
        }
    } else if (!take(e)) {
        return std::nullopt;
    }
    if (!radical || !c.is_positive()) return std::nullopt;
    for (auto& [p, k] : ex) k *= q;
    add_power(ex, c, q);
    auto r = emit(ctx, ex);
    if (!r) return std::nullopt;
    std::vector<Expr> factors = std::move(r->radicals);
    factors.push_back(make_number_node(ctx, r->coefficient));
    return make_mul(ctx, std::move(factors));
}

bool contains_numeric_radical(const Expr& e) {
    // Each shared node once: a graph may hold far more paths than nodes.
    std::unordered_set<const ExprNode*> seen;
    std::vector<const Expr*> stack{&e};
    while (!stack.empty()) {
        const Expr* n = stack.back();
        stack.pop_back();
        if (n->operands().empty() || !seen.insert(n->get()).second) continue;
        if (is_numeric_radical(*n)) return true;
        for (const Expr& op : n->operands()) stack.push_back(&op);
    }
    return false;
}

Expr canonical_numeric_radicals_throughout(Context& ctx, const Expr& e) {
    auto pre = [](const Expr& x) -> std::optional<Expr> {
        if (x.operands().empty()) return x;
        return std::nullopt;
    };
    auto post = [](Context& c, const Expr& x) -> std::optional<Expr> {
        if (!x.is_mul() && !x.is_pow()) return std::nullopt;
        return canonical_numeric_radicals(c, x);
    };
    return BottomUpRewrite<decltype(pre), decltype(post)>(ctx, pre, post)(e);
}

}  // namespace tovalix
