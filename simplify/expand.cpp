// Expansion of products and natural powers of sums, under a term limit.
//
// In a canonicalising Context the expansion is computed as a polynomial over
// "atoms" (symbols, calls with expanded arguments, powers that are not natural
// powers of sums, and binomial powers built term by term), so like terms are
// merged while the product grows, and converted back at the end. The canonical
// builders merge like terms of the final sum anyway, so the result is the sum
// the term-by-term construction gives; only the term counts checked against
// the limit are those after merging. A plain (non-canonicalising) Context gets
// the term-by-term construction itself.
#include "simplify/expand.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "base/hash_mix.h"
#include "base/rational_detail.h"
#include "expr/builders.h"
#include "expr/canonical_add.h"
#include "poly/poly.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "expr/depth_guard.h"
#include "simplify/expand_detail.h"
#include "simplify/poly_to_expr.h"

namespace tovalix {

namespace {

[[noreturn]] void term_limit_exceeded() { throw Error(ErrorCode::kResourceLimit, "expansion term limit exceeded"); }

// A natural number exponent n of a power of a sum: true and n when it applies.
bool natural_exponent(const Expr& e, mpz_class& n) {
    const Expr& x = e.operand(1);
    if (x.is_integer()) {
        // The usual case, read without making a Rational.
        const mpz_class& v = x.get()->payload.integer();
        if (sgn(v) < 0) return false;
        n = v;
        return true;
    }
    if (!x.is_number()) return false;
    Rational q = expr_numeric_value(x);
    if (!q.is_integer() || q.is_negative()) return false;
    n = q.numerator();
    return true;
}

bool binomial_case(const Expr& base, const mpz_class& n) {
    return base.operand_count() == 2 && n >= 6 && n <= 100;
}

// (a+b)^n for 6 <= n <= 100 as one sum of n+1 terms, a and b as they stand.
Expr binomial_sum(Context& ctx, const Expr& a, const Expr& b, unsigned long n) {
    std::vector<Expr> pa(n + 1), pb(n + 1);
    pa[0] = make_small_integer(ctx, 1);
    pb[0] = make_small_integer(ctx, 1);
    for (unsigned long i = 1; i <= n; ++i) {
        pa[i] = make_mul(ctx, {pa[i - 1], a});
        pb[i] = make_mul(ctx, {pb[i - 1], b});
    }
    std::vector<Expr> terms;
    terms.reserve(n + 1);
    mpz_class c = 1;
    for (unsigned long k = 0; k <= n; ++k) {
        if (c == 1 && (k == 0 || k == n)) {
            terms.push_back(k == 0 ? pa[n] : pb[n]);
        } else {
            terms.push_back(make_mul(ctx, {make_integer_node(ctx, c), pa[n - k], pb[k]}));
        }
        if (k < n) {
            c *= (n - k);
            mpz_divexact_ui(c.get_mpz_t(), c.get_mpz_t(), k + 1);
        }
    }
    return make_add(ctx, std::move(terms));
}

// ---------------------------------------------------------------------------
// Term-by-term construction (plain Contexts).

void check_count(std::size_t size, std::size_t limit) {
    if (size > limit) term_limit_exceeded();
}

std::vector<Expr> literal_terms(Context& ctx, const Expr& e, std::size_t limit);

std::vector<Expr> literal_multiply(Context& ctx, const std::vector<Expr>& current, const std::vector<Expr>& factor,
                                   std::size_t limit) {
    std::vector<Expr> next;
    for (const Expr& t : current) {
        for (const Expr& u : factor) {
            next.push_back(make_mul(ctx, {t, u}));
            check_count(next.size(), limit);
        }
    }
    return next;
}

std::vector<Expr> literal_terms(Context& ctx, const Expr& e, std::size_t limit) {
    WalkDepthGuard guard(ctx.limits().max_depth);
    switch (e.kind()) {
        case ExprKind::Add: {
            std::vector<Expr> out;
            for (const Expr& op : e.operands()) {
                std::vector<Expr> t = literal_terms(ctx, op, limit);
                out.insert(out.end(), t.begin(), t.end());
                check_count(out.size(), limit);
            }
            return out;
        }
        case ExprKind::Mul: {
            std::vector<Expr> current{make_small_integer(ctx, 1)};
            for (const Expr& f : e.operands()) current = literal_multiply(ctx, current, literal_terms(ctx, f, limit), limit);
            return current;
        }
        case ExprKind::Pow: {
            mpz_class n;
            const Expr& base = e.operand(0);
            if (natural_exponent(e, n) && base.is_add()) {
                if (binomial_case(base, n)) return {binomial_sum(ctx, base.operand(0), base.operand(1), n.get_ui())};
                std::vector<Expr> current{make_small_integer(ctx, 1)};
                if (n == 0) return current;
                std::vector<Expr> bt = literal_terms(ctx, base, limit);
                if (n > 1 && bt.size() >= 2 && n > mpz_class(static_cast<unsigned long>(limit))) term_limit_exceeded();
                for (mpz_class i = 0; i < n; ++i) current = literal_multiply(ctx, current, bt, limit);
                return current;
            }
            break;
        }
        default:
            break;
    }
    if (e.operand_count() == 0) return {e};
    std::vector<Expr> ops;
    ops.reserve(e.operand_count());
    for (const Expr& op : e.operands()) ops.push_back(expand(ctx, op, limit));
    return {rebuild_with_operands(ctx, e, std::move(ops))};
}

// ---------------------------------------------------------------------------
// Polynomial construction (canonicalising Contexts).

// What a factor of a product stands for in the polynomial: atom `atom` to
// the power `power`, or (not is_atom) something the general product handles.
struct FactorAtom {
    std::uint32_t atom = 0;
    std::uint32_t power = 0;
    bool is_atom = false;
};

// Node -> FactorAtom, open addressing on the node address. Every term of an
// expanded input asks about each of its factors, and the factors repeat
// (x^3 in many terms), so this is looked up far more often than filled.
class FactorTable {
public:
    FactorTable() : slots_(64) {}

    const FactorAtom* find(const ExprNode* n) const noexcept {
        for (std::size_t i = slot(n);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].node == n) return &slots_[i].value;
            if (!slots_[i].node) return nullptr;
        }
    }

    void insert(const ExprNode* n, FactorAtom v) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        std::size_t i = slot(n);
        while (slots_[i].node) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = Slot{n, v};
        ++used_;
    }

private:
    struct Slot {
        const ExprNode* node = nullptr;
        FactorAtom value;
    };
    std::size_t slot(const ExprNode* n) const noexcept {
        return static_cast<std::size_t>(hash_mix64(reinterpret_cast<std::uintptr_t>(n))) & (slots_.size() - 1);
    }
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        used_ = 0;
        for (const Slot& x : old)
            if (x.node) insert(x.node, x.value);
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// Puts terms over nvars variables in ascending Lex order when their exponent
// vectors pack into one 64-bit key (Lex order is then the order of the keys),
// equal monomials kept in their given order; otherwise leaves them alone.
// normalize_terms finds the result sorted and keeps it as it stands, while
// its own sort compares the monomials one exponent at a time.
template <class Terms>
void lex_presort(Terms& terms, std::size_t nvars) {
    const std::size_t n = terms.size();
    if (n < 2 || nvars == 0 || nvars > 16) return;
    uint32_t top = 0;
    for (const PolyTerm<Rational>& t : terms) {
        if (t.monomial.count() != nvars) return;
        for (std::size_t v = 0; v < nvars; ++v) top |= t.monomial.data()[v];
    }
    const unsigned bits = static_cast<unsigned>(64 / nvars);
    if (bits < 32 && (top >> bits) != 0) return;
    std::vector<std::pair<uint64_t, uint32_t>> keys(n);
    bool ascending = true;
    for (std::size_t i = 0; i < n; ++i) {
        uint64_t k = 0;
        const uint32_t* ex = terms[i].monomial.data();
        for (std::size_t v = 0; v < nvars; ++v) k = (bits < 64 ? k << bits : 0) | ex[v];
        keys[i] = {k, static_cast<uint32_t>(i)};
        if (i > 0 && keys[i - 1].first >= k) ascending = false;
    }
    if (ascending) return;
    std::sort(keys.begin(), keys.end());
    // Permuted in place, one cycle at a time: a second vector of terms this
    // long would cost fresh memory, and each term is moved at most twice.
    std::vector<uint32_t> from(n);
    for (std::size_t i = 0; i < n; ++i) from[i] = keys[i].second;
    for (std::size_t i = 0; i < n; ++i) {
        if (from[i] == i) continue;
        auto held = std::move(terms[i]);
        std::size_t j = i;
        for (;;) {
            const std::size_t k = from[j];
            from[j] = static_cast<uint32_t>(j);
            if (k == i) {
                terms[j] = std::move(held);
                break;
            }
            terms[j] = std::move(terms[k]);
            j = k;
        }
    }
}

class AtomExpansion {
public:
    AtomExpansion(Context& ctx, std::size_t limit)
        : ctx_(ctx), limit_(limit), budget_(std::max<std::size_t>(limit, 1024) * 256) {}

    std::vector<Expr> run(const Expr& e) {
        collect(e);
        if (e.is_add() && dense_terms_bytes(e.operand_count()) > kWideSumBytes) return run_by_operands(e);
        for (std::size_t i = 0; i < atoms_.size(); ++i) names_.push_back("#" + std::to_string(i));
        symbol_atoms_ = std::all_of(atoms_.begin(), atoms_.end(), [](const Expr& a) { return a.is_symbol(); });
        std::shared_ptr<const Poly<Rational>> p = convert(e);
        builder_.emplace(ctx_, atoms_);
        return builder_->terms(*p);
    }

    // The sum of the terms of run(). Over symbol atoms the terms are distinct
    // monomials in canonical form, so the canonical sum is the plain node of
    // the terms in canonical order (what make_add would build, without its
    // search for like terms); otherwise make_add.
    bool symbol_atoms() const noexcept { return symbol_atoms_; }

    Expr sum(std::vector<Expr>&& terms) {
        if (terms.size() == 1) return std::move(terms[0]);
        if (!symbol_atoms_ || !builder_) return make_add(ctx_, std::move(terms));
        return builder_->sum(std::move(terms));
    }

private:
    using PolyPtr = std::shared_ptr<const Poly<Rational>>;

    // A term of the polynomial carries one exponent per atom: a long sum of
    // many different atoms (a sum of 10^5 symbols) would take terms x atoms
    // words, although its operands share nothing to multiply out.
    static constexpr std::size_t kWideSumBytes = std::size_t{64} << 20;

    std::size_t dense_terms_bytes(std::size_t terms) const {
        return poly_memory_estimate<Rational>(terms, atoms_.size());
    }

    // Such a sum is expanded operand by operand (each over its own atoms) and
    // the terms are collected by the canonical sum: time and memory linear
    // in its size.
    std::vector<Expr> run_by_operands(const Expr& e) {
        symbol_atoms_ = false;
        std::vector<Expr> terms;
        terms.reserve(e.operand_count());
        for (const Expr& op : e.operands()) {
            check_wall_clock_limit();
            if (op.operand_count() == 0) {
                terms.push_back(op);
                continue;
            }
            std::vector<Expr> t = expand_terms(ctx_, op, limit_);
            terms.insert(terms.end(), std::make_move_iterator(t.begin()), std::make_move_iterator(t.end()));
            if (terms.size() > limit_) term_limit_exceeded();
        }
        return terms;
    }

    std::size_t atom_index(Expr&& a) {
        auto it = atom_index_.find(a.get());
        if (it != atom_index_.end()) return it->second;
        std::size_t i = atoms_.size();
        atom_index_.emplace(a.get(), i);
        atoms_.push_back(std::move(a));
        return i;
    }

    // The atom a node stands for, with its expanded operands (memoised per node).
    std::size_t atom_of(const Expr& e) {
        auto it = node_atom_.find(e.get());
        if (it != node_atom_.end()) return it->second;
        Expr a;
        if (e.is_symbol() || e.is_number()) {
            a = e;
        } else if (mpz_class n; e.is_pow() && e.operand(0).is_add() && natural_exponent(e, n) &&
                                binomial_case(e.operand(0), n)) {
            a = binomial_sum(ctx_, e.operand(0).operand(0), e.operand(0).operand(1), n.get_ui());
        } else {
            // Each operand is expanded by a run of its own, so a nesting of
            // calls (sin(sin(...))) recurses here once per level.
            WalkDepthGuard guard(ctx_.limits().max_depth);
            std::vector<Expr> ops;
            ops.reserve(e.operand_count());
            for (const Expr& op : e.operands()) ops.push_back(expand(ctx_, op, limit_));
            a = rebuild_with_operands(ctx_, e, std::move(ops));
        }
        std::size_t i = atom_index(std::move(a));
        node_atom_.emplace(e.get(), i);
        return i;
    }

    // What a Pow node is: a power of a sum to multiply out, a natural power
    // of a symbol or call (the atom's power), or an atom of its own.
    enum class PowShape { SumPower, AtomPower, Atom };
    PowShape pow_shape(const Expr& e, mpz_class& n) {
        if (!natural_exponent(e, n)) return PowShape::Atom;
        const Expr& base = e.operand(0);
        if (base.is_add()) return binomial_case(base, n) ? PowShape::Atom : PowShape::SumPower;
        if ((base.is_symbol() || base.is_function()) && n.fits_ulong_p() && n <= 0xFFFFFFFFul) return PowShape::AtomPower;
        return PowShape::Atom;
    }

    // The atom and power a factor of a product stands for (none for a
    // number, a sum, a product or a power of a sum), remembered per node.
    FactorAtom factor_atom(const Expr& f) {
        if (const FactorAtom* known = factors_.find(f.get())) return *known;
        FactorAtom r;
        switch (f.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational:
            case ExprKind::Add:
            case ExprKind::Mul:
                return r;
            case ExprKind::Pow: {
                mpz_class n;
                switch (pow_shape(f, n)) {
                    case PowShape::SumPower:
                        return r;
                    case PowShape::AtomPower:
                        r.atom = static_cast<std::uint32_t>(atom_of(f.operand(0)));
                        r.power = static_cast<std::uint32_t>(n.get_ui());
                        break;
                    case PowShape::Atom:
                        r.atom = static_cast<std::uint32_t>(atom_of(f));
                        r.power = 1;
                        break;
                }
                break;
            }
            default:
                r.atom = static_cast<std::uint32_t>(atom_of(f));
                r.power = 1;
                break;
        }
        r.is_atom = true;
        factors_.insert(f.get(), r);
        return r;
    }

    void collect(const Expr& e) {
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational:
                return;
            case ExprKind::Mul:
                // A product of numbers and atom powers (each term of an
                // expanded sum) is walked again rather than remembered: its
                // factors are remembered already, and the set costs more.
                if (std::all_of(e.operands().begin(), e.operands().end(), [&](const Expr& f) {
                        return f.is_number() || (!f.is_add() && !f.is_mul() && factor_atom(f).is_atom);
                    }))
                    return;
                [[fallthrough]];
            case ExprKind::Add: {
                if (!visited_.insert(e.get()).second) return;
                WalkDepthGuard guard(ctx_.limits().max_depth);
                for (const Expr& op : e.operands()) collect(op);
                return;
            }
            case ExprKind::Pow: {
                // An atom power finds its atom; a power of a sum its base's.
                if (factor_atom(e).is_atom || !visited_.insert(e.get()).second) return;
                WalkDepthGuard guard(ctx_.limits().max_depth);
                collect(e.operand(0));
                return;
            }
            default:
                factor_atom(e);
                return;
        }
    }

    Poly<Rational> constant(const Rational& c) const { return Poly<Rational>(c, names_); }

    Poly<Rational> atom_power(std::size_t i, std::uint32_t k) const {
        Poly<Rational> p;
        p.variables = names_;
        Monomial m = Monomial::zeros(names_.size());
        m.set_exponent(i, k);
        p.append_term(std::move(m), Rational(1));
        return p;
    }

    void spend(std::size_t a, std::size_t b) {
        if (a != 0 && b > budget_ / a) term_limit_exceeded();
        const std::size_t w = a * b;
        if (w > budget_ - spent_) term_limit_exceeded();
        spent_ += w;
    }

    Poly<Rational> multiply(const Poly<Rational>& a, const Poly<Rational>& b) {
        spend(a.num_terms(), b.num_terms());
        return a * b;
    }

    Poly<Rational> one_term(PolyTerm<Rational>&& t) const {
        Poly<Rational> p;
        p.variables = names_;
        p.terms.push_back(std::move(t));
        return p;
    }

    // A Mul of numbers and natural powers of atoms as the one term c*m it
    // stands for, with the work the general product would record; false
    // (nothing recorded) when a factor is a sum, a power of one, a zero or
    // an exponent would overflow: the general product handles those.
    bool single_term(const Expr& e, PolyTerm<Rational>& out) {
        if (limit_ == 0) return false;
        Monomial m = Monomial::zeros(names_.size());
        Rational c(1L);
        bool one = true;  // c is still the 1 it started as
        uint32_t* ex = m.data();
        for (const Expr& f : e.operands()) {
            if (f.is_number()) {
                if (one) {
                    c = expr_numeric_value(f);
                    one = false;
                } else {
                    c = c * expr_numeric_value(f);
                }
                if (c.is_zero()) return false;
                continue;
            }
            const FactorAtom a = factor_atom(f);
            if (!a.is_atom) return false;
            const uint64_t sum = static_cast<uint64_t>(ex[a.atom]) + a.power;
            if (sum > 0xFFFFFFFFull) return false;
            ex[a.atom] = static_cast<uint32_t>(sum);
        }
        if (e.operand_count() > 1) spend_each(e.operand_count() - 1);
        out.monomial = std::move(m);
        out.coefficient = std::move(c);
        return true;
    }

    // `count` products of single terms.
    void spend_each(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) spend(1, 1);
    }

    PolyPtr convert(const Expr& e) {
        auto it = memo_.find(e.get());
        if (it != memo_.end()) return it->second;
        WalkDepthGuard guard(ctx_.limits().max_depth);
        PolyPtr result;
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational:
                result = std::make_shared<Poly<Rational>>(constant(expr_numeric_value(e)));
                break;
            case ExprKind::Add: {
                // All terms appended, then one sort and merge.
                require_memory(dense_terms_bytes(e.operand_count()), "the expansion of a sum");
                Poly<Rational> sum = constant(Rational(0));
                sum.terms.reserve(e.operand_count());
                for (const Expr& op : e.operands()) {
                    // A product of numbers and atom powers is one term: no
                    // polynomial of its own (nor memo entry) is needed.
                    if (PolyTerm<Rational> t; op.is_mul() && memo_.find(op.get()) == memo_.end() && single_term(op, t)) {
                        spend(1, 1);
                        sum.terms.push_back(std::move(t));
                        continue;
                    }
                    PolyPtr t = convert(op);
                    spend(1, t->num_terms());
                    sum.terms.insert(sum.terms.end(), t->terms.begin(), t->terms.end());
                }
                lex_presort(sum.terms, names_.size());
                sum.normalize_terms();
                if (sum.num_terms() > limit_) term_limit_exceeded();
                result = std::make_shared<Poly<Rational>>(std::move(sum));
                break;
            }
            case ExprKind::Mul: {
                if (PolyTerm<Rational> t; single_term(e, t)) {
                    result = std::make_shared<Poly<Rational>>(one_term(std::move(t)));
                    break;
                }
                PolyPtr prod;
                for (const Expr& f : e.operands()) {
                    PolyPtr t = convert(f);
                    if (!prod) {
                        prod = t;
                    } else {
                        prod = std::make_shared<Poly<Rational>>(multiply(*prod, *t));
                    }
                    if (prod->num_terms() > limit_) term_limit_exceeded();
                }
                if (!prod) prod = std::make_shared<Poly<Rational>>(constant(Rational(1)));
                result = prod;
                break;
            }
            case ExprKind::Pow: {
                mpz_class n;
                switch (pow_shape(e, n)) {
                    case PowShape::SumPower: {
                        PolyPtr base = convert(e.operand(0));
                        result = std::make_shared<Poly<Rational>>(sum_power(*base, n));
                        break;
                    }
                    case PowShape::AtomPower:
                        result = std::make_shared<Poly<Rational>>(
                            atom_power(atom_of(e.operand(0)), static_cast<std::uint32_t>(n.get_ui())));
                        break;
                    case PowShape::Atom:
                        result = std::make_shared<Poly<Rational>>(atom_power(atom_of(e), 1));
                        break;
                }
                break;
            }
            default:
                result = std::make_shared<Poly<Rational>>(atom_power(atom_of(e), 1));
                break;
        }
        if (e.operand_count() > 0) memo_.emplace(e.get(), result);
        return result;
    }

    // base^n by repeated multiplication, each step checked against the limit.
    // A base of two or more terms has at least n + 1 terms in its n-th power,
    // so an exponent beyond the limit fails before any work.
    Poly<Rational> sum_power(const Poly<Rational>& base, const mpz_class& n) {
        if (n == 0) return constant(Rational(1));
        if (base.num_terms() >= 2 && n >= mpz_class(static_cast<unsigned long>(limit_))) term_limit_exceeded();
        if (base.num_terms() <= 1) {
            if (base.is_zero()) return base;
            if (!n.fits_ulong_p()) term_limit_exceeded();
            return poly_pow(base, n.get_ui());
        }
        const unsigned long k = n.get_ui();
        if (auto direct = multinomial_power(base, k)) return std::move(*direct);
        // The j-th power has at least j + 1 terms, so the whole run costs at
        // least t * k^2 / 2 term products: fail at once when that is beyond the budget.
        {
            const long double least = static_cast<long double>(base.num_terms()) * k * (k - 1) / 2;
            if (least > static_cast<long double>(budget_ - spent_)) term_limit_exceeded();
        }
        Poly<Rational> r = base;
        for (unsigned long i = 1; i < k; ++i) {
            r = multiply(r, base);
            if (r.num_terms() > limit_) term_limit_exceeded();
        }
        return r;
    }

    // About the memory multinomial_power(base, k) takes for `count` terms:
    // the terms with their coefficients, at most t^k * max|c_i|^k over
    // max den(c_i)^k, and the table of the coefficients' powers.
    std::size_t multinomial_bytes(const Poly<Rational>& base, unsigned long k, std::size_t count) const {
        const std::size_t t = base.num_terms();
        long double grow = std::ceil(std::log2(static_cast<long double>(t)));  // bits per unit of k
        long double table = 0;
        for (const PolyTerm<Rational>& term : base.terms) {
            const mpz_class& num = term.coefficient.numerator();
            const mpz_class& den = term.coefficient.denominator();
            long double bits = 0;
            if (mpz_cmpabs_ui(num.get_mpz_t(), 1) != 0) bits += mpz_sizeinbase(num.get_mpz_t(), 2);
            if (den != 1) bits += mpz_sizeinbase(den.get_mpz_t(), 2);
            grow += bits;
            table += static_cast<long double>(k) * k / 2 * bits / 8 + static_cast<long double>(k + 1) * sizeof(Rational);
        }
        const long double coefficients = static_cast<long double>(count) * (static_cast<long double>(k) * grow / 8 + 16);
        const long double total = coefficients + table +
                                  static_cast<long double>(poly_memory_estimate<Rational>(count, names_.size()));
        return total >= static_cast<long double>(~std::size_t{0}) ? ~std::size_t{0} : static_cast<std::size_t>(total);
    }

    // base^k by the multinomial theorem: one term per composition of k into
    // t parts, with coefficient k!/(k_1!...k_t!) * prod c_i^k_i, merged at the
    // end. Used when the number of compositions fits the limit and the budget;
    // nothing otherwise (the caller multiplies step by step, merging as it goes).
    std::optional<Poly<Rational>> multinomial_power(const Poly<Rational>& base, unsigned long k) {
        const std::size_t t = base.num_terms();
        mpz_class count;
        mpz_bin_uiui(count.get_mpz_t(), k + t - 1, t - 1);
        if (count > mpz_class(static_cast<unsigned long>(std::min(limit_, budget_ - spent_)))) return std::nullopt;
        spend(1, count.get_ui() * t);
        const std::size_t nv = names_.size();
        require_memory(multinomial_bytes(base, k, count.get_ui()), "the expansion of a power");
        // powers[i][j] = c_i^j, exps of term i.
        std::vector<std::vector<Rational>> powers(t);
        for (std::size_t i = 0; i < t; ++i) {
            powers[i].reserve(k + 1);
            powers[i].push_back(Rational(1));
            for (unsigned long j = 1; j <= k; ++j) {
                check_wall_clock_limit();
                powers[i].push_back(powers[i].back() * base.terms[i].coefficient);
            }
        }
        Poly<Rational> r;
        r.variables = names_;
        r.terms.reserve(count.get_ui());
        // Compositions enumerated by an odometer over the term index (parts[t-1]
        // takes what is left); the integers are reused from term to term. The
        // multinomial coefficient is the product over j < t-1 of
        // binomial(k - parts[0] - ... - parts[j-1], parts[j]); prefix[j+1]
        // holds the product up to j, and when the odometer raises parts[j] by
        // one, binomial(n, p+1) = binomial(n, p) * (n-p) / (p+1) updates it
        // exactly (the parts after j restart at 0, whose binomials are 1).
        // No table of factorials: those would take memory quadratic in k.
        std::vector<unsigned long> parts(t, 0);
        parts[t - 1] = k;
        std::vector<mpz_class> prefix(t, mpz_class(1));
        std::vector<uint32_t> ex(nv);
        for (;;) {
            const mpz_class& q = prefix[t - 1];
            check_wall_clock_limit(mpz_size(q.get_mpz_t()));
            Rational c(q);
            std::fill(ex.begin(), ex.end(), 0u);
            for (std::size_t j = 0; j < t; ++j) {
                if (parts[j] == 0) continue;
                if (!powers[j][parts[j]].is_one()) c *= powers[j][parts[j]];
                const Monomial& m = base.terms[j].monomial;
                for (std::size_t v = 0; v < m.count(); ++v) {
                    const uint64_t e = ex[v] + static_cast<uint64_t>(m.data()[v]) * parts[j];
                    if (e > 0xFFFFFFFFull) term_limit_exceeded();
                    ex[v] = static_cast<uint32_t>(e);
                }
            }
            r.terms.push_back(PolyTerm<Rational>{Monomial(ex.data(), nv), std::move(c)});
            // Next composition: the rightmost part before the last that can
            // grow takes one more, the parts after it restart at 0 and the
            // last takes what is left.
            if (t == 1) break;
            std::size_t j = t - 1;
            bool advanced = false;
            while (j-- > 0) {
                unsigned long used = 0;
                for (std::size_t x = 0; x <= j; ++x) used += parts[x];
                if (used < k) {
                    const unsigned long n = k - (used - parts[j]);  // what parts[j..] share
                    mpz_mul_ui(prefix[j + 1].get_mpz_t(), prefix[j + 1].get_mpz_t(), n - parts[j]);
                    mpz_divexact_ui(prefix[j + 1].get_mpz_t(), prefix[j + 1].get_mpz_t(), parts[j] + 1);
                    ++parts[j];
                    for (std::size_t x = j + 1; x + 1 < t; ++x) {
                        parts[x] = 0;
                        prefix[x + 1] = prefix[j + 1];
                    }
                    parts[t - 1] = k - used - 1;
                    advanced = true;
                    break;
                }
            }
            if (!advanced) break;
        }
        lex_presort(r.terms, nv);
        r.normalize_terms();
        check_wall_clock_limit(r.terms.size());
        return r;
    }

    Context& ctx_;
    std::size_t limit_;
    std::size_t budget_;
    std::size_t spent_ = 0;
    std::vector<Expr> atoms_;
    std::vector<std::string> names_;
    std::unordered_map<const ExprNode*, std::size_t> atom_index_;
    std::unordered_map<const ExprNode*, std::size_t> node_atom_;
    std::unordered_map<const ExprNode*, PolyPtr> memo_;
    std::unordered_set<const ExprNode*> visited_;
    FactorTable factors_;
    std::optional<PolynomialTermBuilder> builder_;
    bool symbol_atoms_ = false;
};

}  // namespace

std::vector<Expr> expand_terms(Context& ctx, const Expr& e, std::size_t term_limit) {
    if (!ctx.canonicalise()) return literal_terms(ctx, e, term_limit);
    (void)e.kind();  // an empty handle fails with Error 100
    if (e.operand_count() == 0) return {e};
    AtomExpansion run(ctx, term_limit);
    return run.run(e);
}

Expr expand_reporting_collected(Context& ctx, const Expr& e, std::size_t term_limit, bool& collected) {
    collected = false;
    if (!ctx.canonicalise()) return make_add(ctx, literal_terms(ctx, e, term_limit));
    (void)e.kind();  // an empty handle fails with Error 100
    if (e.operand_count() == 0) return e;
    AtomExpansion run(ctx, term_limit);
    Expr r = run.sum(run.run(e));
    collected = run.symbol_atoms();
    return r;
}

Expr expand(Context& ctx, const Expr& e, std::size_t term_limit) {
    bool collected = false;
    return expand_reporting_collected(ctx, e, term_limit, collected);
}

}  // namespace tovalix
