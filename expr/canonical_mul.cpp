// Canonical products and powers: exact coefficients, combined powers of one base, folded numeric powers.
#include "expr/canonical_mul.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <numeric>

#include "base/error.h"
#include "base/rational.h"
#include "expr/builders.h"
#include "expr/canonical_add.h"
#include "expr/expr_predicates.h"

namespace tovalix {

namespace {

constexpr std::uint32_t kNoPos = 0xFFFFFFFFu;

// Working state of one product: a table from base hash to the position of
// the first factor with that base, and the exponent totals. Kept per thread
// as a stack, so that a product built inside a product keeps its own state.
struct MulState {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> table;
    std::uint64_t mask = 0;
    std::vector<Rational> totals;
    std::vector<std::uint8_t> removed;
    std::vector<std::uint8_t> summed;  // totals[i] holds a sum (set only for such i)
    std::vector<std::uint32_t> firsts;

    void reset(std::size_t factors) {
        std::size_t cap = 16;
        while (cap < 2 * factors) cap *= 2;
        if (table.size() < cap) table.resize(cap);
        mask = cap - 1;
        for (std::size_t i = 0; i < cap; ++i) table[i] = {0, kNoPos};
        if (totals.size() < factors) totals.resize(factors);
        removed.assign(factors, 0);
        summed.assign(factors, 0);
        firsts.clear();
    }
};

thread_local std::vector<std::unique_ptr<MulState>> t_states;
thread_local std::size_t t_state_depth = 0;
thread_local int t_recombine_depth = 0;

class StateHold {
public:
    StateHold() {
        if (t_states.size() <= t_state_depth) t_states.push_back(std::make_unique<MulState>());
        state_ = t_states[t_state_depth].get();
        ++t_state_depth;
    }
    ~StateHold() { --t_state_depth; }
    MulState& operator*() const { return *state_; }
    MulState* operator->() const { return state_; }

private:
    MulState* state_;
};

// Base and exponent of a factor read as a power (exponent 1 for a non-power).
inline const Expr& base_of(const Expr& f) { return f.is_pow() ? f.get()->operands[0] : f; }
inline const Expr* exponent_of(const Expr& f) { return f.is_pow() ? &f.get()->operands[1] : nullptr; }

[[noreturn]] void throw_exponent_too_large(const mpz_class& magnitude) {
    throw Error(ErrorCode::kResourceLimit, "the exponent " + magnitude.get_str() +
                                               " of a power of a number exceeds the limit of " +
                                               std::to_string(kMaxPowerExponent));
}

// base^|e| for an integer exponent of any size.
Rational pow_by_integer(const Rational& base, const mpz_class& e) {
    mpz_class mag = abs(e);
    if (!mpz_fits_ulong_p(mag.get_mpz_t())) throw_exponent_too_large(mag);
    return rational_pow(base, mpz_get_ui(mag.get_mpz_t()));
}

// The numeric coefficient of a product. It stays a pair of machine integers
// (lowest terms, positive denominator) while the factors' values fit, so that
// the common case multiplies without allocating; on any overflow, and for the
// rarer factors, it becomes a Rational and continues exactly as one.
class Coefficient {
public:
    bool is_zero() const noexcept { return big_ ? value_.is_zero() : num_ == 0; }
    bool is_one() const noexcept { return big_ ? value_.is_one() : (num_ == 1 && den_ == 1); }

    Rational& big() {
        sole_ = nullptr;
        factors_ = 2;
        if (!big_) {
            value_ = den_ == 1 ? Rational(num_) : Rational(num_, den_);
            big_ = true;
        }
        return value_;
    }

    // Multiplies by the value of an Integer or Rational node.
    void multiply_by(const Expr& number) {
        sole_ = ++factors_ == 1 ? &number : nullptr;
        if (!big_) {
            long n = 0;
            long d = 1;
            if (small_value(*number.get(), n, d) && multiply_small(n, d)) return;
        }
        big() *= expr_numeric_value(number);
    }

    // The coefficient as a number node (the span as make_number_node gives it).
    Expr node(Context& ctx, SourceSpan span) {
        // One number node alone made the coefficient: interning its value
        // would find that very node.
        if (sole_) return *sole_;
        if (big_) return make_number_node(ctx, value_, span);
        if (den_ == 1) return make_small_integer(ctx, num_, span);
        return make_number_node(ctx, Rational(num_, den_), span);
    }

private:
    // The value of a number node as num/den when both fit (and negating them
    // cannot overflow).
    static bool small_value(const ExprNode& n, long& num, long& den) noexcept {
        auto fits = [](const mpz_class& z, long& out) {
            if (!mpz_fits_slong_p(z.get_mpz_t())) return false;
            out = mpz_get_si(z.get_mpz_t());
            return out != LONG_MIN;
        };
        if (n.kind == ExprKind::Integer) {
            den = 1;
            return fits(n.payload.integer(), num);
        }
        if (n.kind == ExprKind::Rational) return fits(n.payload.numerator(), num) && fits(n.payload.denominator(), den);
        return false;
    }

    // num_/den_ *= n/d, both in lowest terms; false (unchanged) on overflow.
    bool multiply_small(long n, long d) noexcept {
        auto mag = [](long v) { return static_cast<unsigned long>(v < 0 ? -v : v); };
        const long g1 = static_cast<long>(std::gcd(mag(num_), static_cast<unsigned long>(d)));
        const long g2 = static_cast<long>(std::gcd(mag(n), static_cast<unsigned long>(den_)));
        long rn = 0;
        long rd = 0;
        if (__builtin_mul_overflow(num_ / g1, n / g2, &rn) || __builtin_mul_overflow(den_ / g2, d / g1, &rd))
            return false;
        if (rn == LONG_MIN || rd == LONG_MIN) return false;
        num_ = rn;
        den_ = rd;
        return true;
    }

    long num_ = 1;
    long den_ = 1;
    bool big_ = false;
    unsigned factors_ = 0;          // numbers multiplied in
    const Expr* sole_ = nullptr;    // the only one, while there is just one
    Rational value_;
};

// A product whose factors need nothing but ordering: at most one number,
// neither zero nor a power of a number, and factors that are no products
// and whose bases are pairwise different (distinct hashes), none a power
// with the exponent 0 or 1. The general road below would fold nothing, combine
// nothing and keep the number node as it is: the canonical product is the
// factors in canonical order without the number when it is 1. Most
// products the parser and the algorithms build (2*x^3*y) are of this shape.
bool needs_only_ordering(const std::vector<Expr>& operands) {
    constexpr std::size_t kMaxFactors = 8;
    const std::size_t n = operands.size();
    if (n < 2 || n > kMaxFactors) return false;
    std::uint64_t base_hashes[kMaxFactors];
    std::size_t bases = 0;
    bool number_seen = false;
    for (const Expr& op : operands) {
        const ExprNode* node = op.get();
        if (node == nullptr) return false;
        switch (node->kind) {
            case ExprKind::Integer:
                if (number_seen || mpz_sgn(node->payload.integer().get_mpz_t()) == 0) return false;
                number_seen = true;
                continue;
            case ExprKind::Rational:
                if (number_seen) return false;
                number_seen = true;
                continue;
            case ExprKind::Mul: return false;
            case ExprKind::Pow: {
                if (node->operands.size() != 2) return false;
                const Expr& b = node->operands[0];
                const Expr& e = node->operands[1];
                if (b.is_number()) return false;
                // x^1 and x^0 are rewritten on the general road.
                if (e.is_integer() && mpz_cmp_ui(e.get()->payload.integer().get_mpz_t(), 1) <= 0 &&
                    mpz_sgn(e.get()->payload.integer().get_mpz_t()) >= 0)
                    return false;
                base_hashes[bases++] = b.hash();
                break;
            }
            case ExprKind::Symbol:
            case ExprKind::Add:
            case ExprKind::Function: base_hashes[bases++] = node->hash; break;
        }
    }
    if (bases == 0) return false;
    for (std::size_t i = 1; i < bases; ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (base_hashes[i] == base_hashes[j]) return false;
    return true;
}

// The product of factors already in their canonical order, with nothing
// left to fold or combine (a single factor is itself).
Expr product_node(Context& ctx, std::vector<Expr>&& factors, SourceSpan span) {
    if (factors.size() == 1) return std::move(factors[0]);
    ExprNode cand;
    cand.kind = ExprKind::Mul;
    cand.operands = SmallOperands(std::move(factors));
    cand.set_span(span);
    return ctx.intern(std::move(cand));
}

}  // namespace

bool order_plain_product(std::vector<Expr>& factors) {
    if (!needs_only_ordering(factors)) return false;
    for (auto it = factors.begin(); it != factors.end(); ++it) {
        if (it->is_integer() && mpz_cmp_si(it->get()->payload.integer().get_mpz_t(), 1) == 0) {
            factors.erase(it);
            break;
        }
    }
    canonical_order(factors);
    return true;
}

Expr make_mul_canonical(Context& ctx, std::vector<Expr>&& operands, SourceSpan span) {
    if (order_plain_product(operands)) return product_node(ctx, std::move(operands), span);
    Coefficient c;
    std::vector<Expr> f;
    f.reserve(2 * operands.size());
    for (Expr& op : operands) {
        if (!op) throw Error(ErrorCode::kInvalidArgument, "invalid argument in mul", span);
        const ExprNode* n = op.get();
        if (n->kind == ExprKind::Mul) {
            for (const Expr& t : n->operands) {
                if (t.is_number())
                    c.multiply_by(t);
                else
                    f.push_back(t);
            }
        } else if (n->flags & kNodeFlagNumber) {
            c.multiply_by(op);
        } else if (n->kind == ExprKind::Pow && n->operands.size() == 2 && n->operands[0].is_number() &&
                   n->operands[1].is_integer()) {
            const mpz_class& e = n->operands[1].get()->payload.integer();
            Rational p = pow_by_integer(expr_numeric_value(n->operands[0]), e);
            if (sgn(e) >= 0)
                c.big() *= p;
            else
                c.big() /= p;  // Error 201 "division by zero" for a zero base
        } else {
            f.push_back(std::move(op));
        }
    }
    if (c.is_zero()) {
        check_zero_times_infinity(f.data(), f.size());
        return make_small_integer(ctx, 0, span);
    }

    bool refold = false;  // a combined factor became a number or a product
    if (f.size() >= 2) {
        StateHold st;
        st->reset(f.size());
        std::vector<std::uint8_t>& removed = st->removed;
        std::vector<std::uint32_t>& firsts = st->firsts;
        for (std::uint32_t i = 0; i < f.size(); ++i) {
            const Expr* e = exponent_of(f[i]);
            if (e && !e->is_number()) continue;
            const Expr& b = base_of(f[i]);
            const std::uint64_t h = b.hash();
            std::uint64_t slot = h & st->mask;
            for (;;) {
                auto& entry = st->table[slot];
                if (entry.second == kNoPos) {
                    // The exponent total is only built once a second factor
                    // of this base turns up.
                    entry = {h, i};
                    firsts.push_back(i);
                    break;
                }
                // Equal hashes alone do not make equal bases (x^y and y^x
                // share a hash): the bases must be the same expression.
                if (entry.first == h && base_of(f[entry.second]) == b) {
                    const std::uint32_t first = entry.second;
                    if (!st->summed[first]) {
                        const Expr* fe = exponent_of(f[first]);
                        st->totals[first] = fe ? expr_numeric_value(*fe) : Rational(1L);
                        st->summed[first] = 1;
                    }
                    st->totals[first] += e ? expr_numeric_value(*e) : Rational(1L);
                    removed[i] = 1;
                    break;
                }
                slot = (slot + 1) & st->mask;
            }
        }
        if (firsts.size() != f.size()) {
            for (std::uint32_t p : firsts) {
                const Expr* own = exponent_of(f[p]);
                if (!st->summed[p]) {
                    // The only factor of its base: its total is its own
                    // exponent, so it stays, unless that exponent is 0.
                    if (own && own->is_integer() && sgn(own->get()->payload.integer()) == 0) removed[p] = 1;
                    if (!removed[p] && (f[p].is_number() || f[p].is_mul())) refold = true;
                    continue;
                }
                const Rational& total = st->totals[p];
                const bool same = own ? expr_numeric_value(*own) == total : total.is_one();
                if (total.is_zero()) {
                    // inf/inf has no value.
                    if (names_infinity(base_of(f[p])))
                        throw Error(ErrorCode::kIndeterminateForm, "undefined: inf/inf");
                    removed[p] = 1;
                } else if (same) {
                    // unchanged
                } else if (total.is_one()) {
                    f[p] = base_of(f[p]);
                } else {
                    Expr b = base_of(f[p]);
                    Expr e = make_number_node(ctx, total);
                    f[p] = make_pow_canonical(ctx, b, e);
                }
                if (!removed[p] && (f[p].is_number() || f[p].is_mul())) refold = true;
            }
        }
        std::size_t w = 0;
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (removed[i]) continue;
            if (f[i].is_pow()) {
                const Expr& e = f[i].get()->operands[1];
                if (e.is_integer() && mpz_cmp_si(e.get()->payload.integer().get_mpz_t(), 1) == 0) f[i] = base_of(f[i]);
            }
            if (w != i) f[w] = std::move(f[i]);
            ++w;
        }
        f.resize(w);
    }

    if (refold && t_recombine_depth < 16) {
        // Fold the numbers and flatten the products that combining produced,
        // then combine again: one set of factors has one canonical form.
        f.push_back(c.node(ctx, SourceSpan{}));
        ++t_recombine_depth;
        try {
            Expr r = make_mul_canonical(ctx, std::move(f), span);
            --t_recombine_depth;
            return r;
        } catch (...) {
            --t_recombine_depth;
            throw;
        }
    }

    // A product of no factors is its coefficient, which then carries the span.
    if (!c.is_one() || f.empty()) f.push_back(c.node(ctx, f.empty() ? span : SourceSpan{}));
    canonical_order(f);
    return product_node(ctx, std::move(f), span);
}

Expr make_pow_canonical(Context& ctx, Expr& base, Expr& exponent, SourceSpan span) {
    if (!base || !exponent) throw Error(ErrorCode::kInvalidArgument, "invalid expression");
    // The common case, a base that is no number, power or product raised to
    // an integer that fits a long: the general path below reaches the same
    // result, but reads the exponent into a Rational first.
    if (exponent.is_integer() && !base.is_number() && !base.is_pow() && !base.is_mul()) {
        const mpz_class& z = exponent.get()->payload.integer();
        if (mpz_fits_slong_p(z.get_mpz_t())) {
            const long e = mpz_get_si(z.get_mpz_t());
            if (e == 0) return make_small_integer(ctx, 1, span);
            if (e == 1) return base;
            ExprNode cand;
            cand.kind = ExprKind::Pow;
            cand.operands = SmallOperands(std::move(base), std::move(exponent));
            cand.set_span(span);
            return ctx.intern(std::move(cand));
        }
    }
    // (a^p)^q = a^(p*q) holds for every a only when q is an integer or a is
    // a positive number; (x^2)^(1/2) is |x|, not x, and stays nested.
    while (base.is_pow() && exponent.is_number()) {
        const Expr& inner_base = base.get()->operands[0];
        const Expr& inner_exp = base.get()->operands[1];
        if (!inner_exp.is_number()) break;
        bool foldable = exponent.is_integer();
        if (!foldable && inner_base.is_number()) foldable = expr_numeric_value(inner_base).is_positive();
        if (!foldable) break;
        Rational p = expr_numeric_value(inner_exp) * expr_numeric_value(exponent);
        if (p.is_zero()) return make_small_integer(ctx, 1, span);
        if (p.is_one()) return inner_base;
        Expr nb = inner_base;
        base = std::move(nb);
        exponent = make_number_node(ctx, p, span);
    }
    if (exponent.is_number()) {
        Rational E = expr_numeric_value(exponent);
        if (E.is_zero()) return make_small_integer(ctx, 1, span);
        if (E.is_one()) return base;
        if (base.is_number()) {
            Rational B = expr_numeric_value(base);
            if (B.is_one()) return make_small_integer(ctx, 1, span);
            if (B.is_zero() && E.is_positive()) return make_small_integer(ctx, 0, span);
            if (E.is_integer() && E.is_positive()) return make_number_node(ctx, pow_by_integer(B, E.numerator()), span);
            if (E.is_integer() && E.is_negative() && !B.is_zero()) {
                Rational p = pow_by_integer(B, E.numerator());
                return make_number_node(ctx, Rational(1L) / p, span);
            }
        }
        if (E.is_integer() && E.is_positive() && base.is_mul()) {
            const SmallOperands& ops = base.get()->operands;
            std::vector<Expr> parts;
            parts.reserve(ops.size());
            for (const Expr& op : ops) {
                Expr b = op;
                Expr e = exponent;
                parts.push_back(make_pow_canonical(ctx, b, e, span));
            }
            return make_mul(ctx, std::move(parts), span);
        }
    }
    ExprNode cand;
    cand.kind = ExprKind::Pow;
    cand.operands = SmallOperands(std::move(base), std::move(exponent));
    cand.set_span(span);
    return ctx.intern(std::move(cand));
}

}  // namespace tovalix
