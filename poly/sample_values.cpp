// Evaluation of one variable and random sample values.
#include "poly/sample_values.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/error.h"

namespace tovalix {

namespace {
constexpr uint64_t kDefaultSampleSeed = 0x5eed'7a1c'5a3b'1e00ull;
}

std::mt19937_64& sample_engine() {
    // Being thread_local, each thread gets its own engine, seeded alike on first use, so draws
    // need no lock and each thread's sequence repeats.
    thread_local std::mt19937_64 engine(kDefaultSampleSeed);
    return engine;
}

void seed_sample_engine(uint64_t seed) { sample_engine().seed(seed); }

Rational random_signed_integer(unsigned bits) {
    if (bits < 1 || bits > 63) {
        throw Error(ErrorCode::kInvalidArgument,
                    "random_signed_integer: bit count " + std::to_string(bits) + " outside 1..63");
    }
    const uint64_t x = sample_engine()();
    // Keeps the top bits of the 64-bit draw, giving 0..2^bits - 1, and subtracts 2^(bits-1); for
    // bits = 3, x >> 61 is 0..7 and v is -4..3. The 1..63 check keeps both shifts under 64.
    const int64_t v = static_cast<int64_t>(x >> (64 - bits)) - (int64_t(1) << (bits - 1));
    return Rational(static_cast<long>(v));
}

bool exponent_vector_less(const PolyTerm<Rational>& a, const PolyTerm<Rational>& b) noexcept {
    const std::size_t na = a.monomial.count(), nb = b.monomial.count();
    // Only stored exponents are compared, so a vector that is a prefix of a longer one sorts
    // first: (1,2) comes before (1,2,0).
    const std::size_t m = std::min(na, nb);
    const uint32_t* ea = a.monomial.data();
    const uint32_t* eb = b.monomial.data();
    for (std::size_t j = 0; j < m; ++j) {
        if (ea[j] != eb[j]) return ea[j] < eb[j];
    }
    return na < nb;
}

Poly<Rational> evaluate_and_drop_variable(const Poly<Rational>& p, std::size_t i, const Rational& v) {
    if (p.terms.empty()) return p;
    const std::size_t n = p.variables.size();
    if (n <= 1) {
        // With at most one variable the whole result is the constant sum of coefficient times v^e
        // over the terms.
        Rational s;
        for (const PolyTerm<Rational>& t : p.terms) {
            Rational c = t.coefficient;
            for (uint32_t k = t.monomial.exponent_or_zero(i); k > 0; --k) c *= v;
            s += c;
        }
        Poly<Rational> r = p.empty_like();
        // A zero sum leaves no terms; otherwise the constant gets n zero exponents.
        if (!s.is_zero()) r.terms.push_back(PolyTerm<Rational>{Monomial::zeros(n), std::move(s)});
        return r;
    }
    if (i >= n) {
        Poly<Rational> r = p;
        r.block_size = 0;
        return r;
    }
    TermVector<Rational> work;
    work.reserve(p.terms.size());
    for (const PolyTerm<Rational>& t : p.terms) {
        Rational c = t.coefficient;
        // No power of v is formed: the value stays small while the exponent is.
        for (uint32_t k = t.monomial.exponent_or_zero(i); k > 0; --k) c *= v;
        // Terms that vanish (v = 0 with a positive exponent) are dropped here.
        if (c.is_zero()) continue;
        Monomial m;
        // Exponents past i move down one place, matching the erase from the variable list.
        for (std::size_t j = 0; j < t.monomial.count(); ++j) {
            if (j != i) m.push_back(t.monomial.data()[j]);
        }
        work.push_back(PolyTerm<Rational>{std::move(m), std::move(c)});
    }
    // Dropping a variable can make terms equal and break their order; sorting brings equal vectors
    // into adjacent runs. For example, x*y + 2*y with x = 3 gives 3y and 2y, one run that sums to
    // 5y.
    std::sort(work.begin(), work.end(), exponent_vector_less);
    Poly<Rational> r;
    r.variables = p.variables;
    r.variables.erase(r.variables.begin() + static_cast<std::ptrdiff_t>(i));
    r.order_kind = p.order_kind;
    r.reserved = p.reserved;
    for (std::size_t s = 0; s < work.size();) {
        std::size_t u = s + 1;
        Rational sum = work[s].coefficient;
        while (u < work.size() && work[u].monomial == work[s].monomial) sum += work[u++].coefficient;
        // Runs arrive in ascending order, so the terms are appended.
        if (!sum.is_zero()) r.append_term(std::move(work[s].monomial), std::move(sum));
        s = u;
    }
    return r;
}

}  // namespace tovalix
