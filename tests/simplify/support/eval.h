// Test support: MPFR evaluation of expressions at rational points, and random sample points.
#pragma once

#include <mpfr.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "base/bigfloat.h"
#include "base/rational.h"
#include "expr/expr.h"

namespace tovalix::simplify_test {

inline constexpr std::size_t kBits = 200;

// The value of e with the symbols bound to exact rationals; no value where e
// is undefined over the reals (log of a non-positive number, division by
// zero, even root of a negative number) or uses an unknown function.
inline std::optional<BigFloat> evaluate(const Expr& e, const std::map<std::string, Rational>& at) {
    auto unary = [&](int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), const BigFloat& a) -> std::optional<BigFloat> {
        BigFloat r(kBits);
        fn(r.get(), a.get(), MPFR_RNDN);
        if (!r.is_finite()) return std::nullopt;
        return r;
    };
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational:
            return BigFloat(expr_numeric_value(e), kBits);
        case ExprKind::Symbol: {
            if (e.name() == "Pi" || e.name() == "pi") return BigFloat::pi(kBits);
            if (e.name() == "e" || e.name() == "E") return exp(BigFloat(1L, kBits));
            auto it = at.find(e.name());
            if (it == at.end()) return std::nullopt;
            return BigFloat(it->second, kBits);
        }
        case ExprKind::Add:
        case ExprKind::Mul: {
            BigFloat acc(e.is_add() ? 0L : 1L, kBits);
            for (const Expr& op : e.operands()) {
                auto v = evaluate(op, at);
                if (!v) return std::nullopt;
                if (e.is_add()) {
                    acc += *v;
                } else {
                    acc *= *v;
                }
            }
            return acc;
        }
        case ExprKind::Pow: {
            auto b = evaluate(e.operand(0), at);
            if (!b) return std::nullopt;
            const Expr& x = e.operand(1);
            BigFloat r(kBits);
            if (x.is_number()) {
                Rational q = expr_numeric_value(x);
                if (q.is_integer()) {
                    if (b->is_zero() && q.is_negative()) return std::nullopt;
                    mpfr_pow_si(r.get(), b->get(), q.numerator().get_si(), MPFR_RNDN);
                    return r;
                }
            }
            auto xv = evaluate(x, at);
            if (!xv || b->sign() < 0 || (b->is_zero() && xv->sign() <= 0)) return std::nullopt;
            mpfr_pow(r.get(), b->get(), xv->get(), MPFR_RNDN);
            return r;
        }
        case ExprKind::Function: {
            const std::string& f = e.name();
            if (e.operand_count() == 0 && (f == "Pi" || f == "pi")) return BigFloat::pi(kBits);
            if (e.operand_count() != 1) return std::nullopt;
            auto a = evaluate(e.operand(0), at);
            if (!a) return std::nullopt;
            if ((f == "log" && a->sign() <= 0) || (f == "sqrt" && a->sign() < 0)) return std::nullopt;
            if (f == "sin") return unary(mpfr_sin, *a);
            if (f == "cos") return unary(mpfr_cos, *a);
            if (f == "tan") return unary(mpfr_tan, *a);
            if (f == "sec") return unary(mpfr_sec, *a);
            if (f == "csc") return unary(mpfr_csc, *a);
            if (f == "cot") return unary(mpfr_cot, *a);
            if (f == "sinh") return unary(mpfr_sinh, *a);
            if (f == "cosh") return unary(mpfr_cosh, *a);
            if (f == "tanh") return unary(mpfr_tanh, *a);
            if (f == "exp") return unary(mpfr_exp, *a);
            if (f == "log") return unary(mpfr_log, *a);
            if (f == "sqrt") return unary(mpfr_sqrt, *a);
            if (f == "abs") return unary(mpfr_abs, *a);
            if (f == "atan") return unary(mpfr_atan, *a);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Relative agreement to about 150 bits (absolute near zero).
inline bool agree(const BigFloat& a, const BigFloat& b) {
    BigFloat d = abs(a - b);
    BigFloat scale = abs(a) + abs(b) + BigFloat(1L, kBits);
    mpfr_mul_2si(scale.get(), scale.get(), -150, MPFR_RNDN);
    return d <= scale;
}

// Names of the free symbols of e (Pi, pi, e, E excluded).
inline std::set<std::string> free_symbols(const Expr& e) {
    std::set<std::string> out;
    if (e.is_symbol()) {
        const std::string& n = e.name();
        if (n != "Pi" && n != "pi" && n != "e" && n != "E") out.insert(n);
    }
    for (const Expr& op : e.operands()) {
        auto s = free_symbols(op);
        out.insert(s.begin(), s.end());
    }
    return out;
}

// Random rational points: numerators in [-40, 40], denominators in [1, 9].
class RandomPoints {
public:
    explicit RandomPoints(unsigned seed) : gen_(seed) {}
    std::map<std::string, Rational> next(const std::set<std::string>& names) {
        std::uniform_int_distribution<long> num(-40, 40), den(1, 9);
        std::map<std::string, Rational> at;
        for (const std::string& n : names) at.emplace(n, Rational(num(gen_), den(gen_)));
        return at;
    }

private:
    std::mt19937 gen_;
};

// Number of points (of `tries`) where both are defined and agree, and where both are defined at all.
struct Agreement {
    int defined = 0;
    int agreed = 0;
};

inline Agreement compare_at_random_points(const Expr& a, const Expr& b, int tries, unsigned seed = 7) {
    std::set<std::string> names = free_symbols(a);
    auto more = free_symbols(b);
    names.insert(more.begin(), more.end());
    RandomPoints points(seed);
    Agreement r;
    for (int i = 0; i < tries; ++i) {
        auto at = points.next(names);
        auto va = evaluate(a, at);
        auto vb = evaluate(b, at);
        if (!va || !vb) continue;
        ++r.defined;
        if (agree(*va, *vb)) ++r.agreed;
    }
    return r;
}

}  // namespace tovalix::simplify_test
