/*
 * Moves polynomials between Poly<T> and the engines' working form, a flat row of exponents per
 * term with the total degree in slot 0 and the variables in slots 1 to n, terms sorted greatest
 * first. layout_of builds the MonomialLayout that every conversion and comparison here takes. Each
 * to_work fills terms, sorts them and sets sugar to the highest total degree. Each from_work but
 * the number-field one scales the result monic by its head coefficient.
 * integer_pairs_reduce_to_zero spreads the closing pair check over the thread pool.
 */
#include "algebra/groebner/gb_convert.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <numeric>
#include <utility>

#include "base/thread_pool.h"

namespace tovalix::gb {

// Lex over slots 1..n is computed first, since most cases end with it or its negation. Slot 0, the
// total degree, breaks ties only in the degree orders.
int MonomialLayout::compare_general(const uint32_t* a, const uint32_t* b) const noexcept {
    int lex = 0;
    for (std::size_t i = 1; i <= n && lex == 0; ++i) {
        if (a[i] != b[i]) lex = a[i] < b[i] ? -1 : 1;
    }
    switch (order) {
        case NegLex:
            return -lex;
        // Example: x (degree 1) against x^2 (degree 2): a[0] < b[0] returns 1, so x is greater.
        case NegDegLex:  // the local order of standard bases: lower degree is greater
            if (a[0] != b[0]) return a[0] < b[0] ? 1 : -1;
            return -lex;
        case ProductDegRevLex: {  // degrevlex on the first `block` variables, ties by degrevlex on the rest
            const std::size_t m = std::min<std::size_t>(block, n);
            uint64_t sa = 0, sb = 0;
            for (std::size_t i = 1; i <= m; ++i) {
                sa += a[i];
                sb += b[i];
            }
            // Example with block 2 over x, y, z: x^2*z^5 against x*y both have first-block degree
            // 2.
            if (sa != sb) return sa < sb ? -1 : 1;
            // The scan runs from the last block variable down, and a larger exponent there makes
            // the monomial smaller. In the example a[2] = 0 < b[2] = 1 returns 1, so x^2*z^5 is
            // greater. With m = 0 the loop does not run.
            for (std::size_t i = m; i >= 1; --i) {
                if (a[i] != b[i]) return a[i] > b[i] ? -1 : 1;
            }
            // equal first blocks: the rest's degree is the total's difference
            if (a[0] != b[0]) return a[0] < b[0] ? -1 : 1;
            // Same degrevlex rule on the variables after the block, again from the last one down.
            for (std::size_t i = n; i > m; --i) {
                if (a[i] != b[i]) return a[i] > b[i] ? -1 : 1;
            }
            return 0;
        }
        default:
            return lex;
    }
}

// Only ProductDegRevLex keeps `block`; every other order stores 0 whatever is passed.
MonomialLayout layout_of(const std::vector<std::string>& variables, MonomialOrderKind order, uint32_t block) {
    if (order != Lex && order != DegLex && order != DegRevLex && order != ProductDegRevLex) {
        throw Error(ErrorCode::kInvalidArgument,
                    "Groebner bases need a global monomial order (lex, deglex, degrevlex or an elimination "
                    "order); local orders take standard bases");
    }
    // a block of 0 would be plain degrevlex: an engine that lost the block must not answer in it
    if (order == ProductDegRevLex && (block == 0 || block > variables.size())) {
        throw Error(ErrorCode::kInvalidArgument, "an elimination order needs a block of 1 to " +
                                                     std::to_string(variables.size()) + " variables");
    }
    return MonomialLayout{variables.size(), order, order == ProductDegRevLex ? block : 0};
}

namespace {

// `fill` writes term k into a scratch row. Indices are then sorted by L.compare descending and the
// rows copied in that order, so the head is term 0. With no terms the result is zero with sugar 0.
template <typename C, typename Fill>
WorkPoly<C> sorted_work(const MonomialLayout& L, std::size_t terms, Fill fill) {
    const std::size_t s = L.stride();
    std::vector<uint32_t> exps(terms * s);
    std::vector<C> coeffs(terms);
    for (std::size_t k = 0; k < terms; ++k) fill(k, exps.data() + k * s, coeffs[k]);
    std::vector<std::size_t> idx(terms);
    std::iota(idx.begin(), idx.end(), std::size_t{0});
    std::sort(idx.begin(), idx.end(),
              [&](std::size_t a, std::size_t b) { return L.compare(exps.data() + a * s, exps.data() + b * s) > 0; });
    WorkPoly<C> w;
    w.exps.reserve(exps.size());
    w.coeffs.reserve(terms);
    for (std::size_t k : idx) {
        w.exps.insert(w.exps.end(), exps.begin() + static_cast<std::ptrdiff_t>(k * s),
                      exps.begin() + static_cast<std::ptrdiff_t>((k + 1) * s));
        w.coeffs.push_back(std::move(coeffs[k]));
    }
    uint32_t deg = 0;
    for (std::size_t k = 0; k < terms; ++k) deg = std::max(deg, exps[k * s]);
    w.sugar = deg;
    return w;
}

void fill_exponents(const MonomialLayout& L, const Monomial& m, uint32_t* out) {
    // The degree is summed in 64 bits, so the bound check below cannot itself wrap. Slot 0
    // receives the sum only after it passes.
    uint64_t d = 0;
    for (std::size_t i = 0; i < L.n; ++i) {
        out[i + 1] = m.exponent_or_zero(i);
        d += out[i + 1];
    }
    if (d > UINT32_MAX / 4) throw Error(ErrorCode::kResourceLimit, "Groebner basis: total degree too large");
    out[0] = static_cast<uint32_t>(d);
}

// Skips slot 0 and hands the n exponents to Monomial.
Monomial monomial_of(const MonomialLayout& L, const uint32_t* e) { return Monomial(e + 1, L.n); }

// An empty polynomial over the computation's variables, order and block,
// which every conversion out of the working form fills.
template <typename T>
Poly<T> converted_shell(const MonomialLayout& L, const std::vector<std::string>& vars, MonomialOrderKind order) {
    Poly<T> p;
    p.variables = vars;
    p.order_kind = order;
    p.block_size = L.block;
    return p;
}

}  // namespace

// Clears denominators with their lcm. Example: x/2 + 2/3 gives den = 6 and integer coefficients 3
// and 4; with no terms den stays 1.
WorkPoly<mpz_class> to_work(const MonomialLayout& L, const Poly<Rational>& p) {
    mpz_class den = 1;
    for (const auto& t : p.terms) mpz_lcm(den.get_mpz_t(), den.get_mpz_t(), t.coefficient.denominator().get_mpz_t());
    WorkPoly<mpz_class> w = sorted_work<mpz_class>(L, p.terms.size(), [&](std::size_t k, uint32_t* e, mpz_class& c) {
        fill_exponents(L, p.terms[k].monomial, e);
        // den / denominator is exact because den is a multiple of every denominator.
        c = p.terms[k].coefficient.numerator() * (den / p.terms[k].coefficient.denominator());
    });
    IntegerCoefficients().normalize(w.coeffs);
    return w;
}

WorkPoly<mpq_class> to_work_rational(const MonomialLayout& L, const Poly<Rational>& p) {
    WorkPoly<mpq_class> w = sorted_work<mpq_class>(L, p.terms.size(), [&](std::size_t k, uint32_t* e, mpq_class& c) {
        fill_exponents(L, p.terms[k].monomial, e);
        c = mpq_class(p.terms[k].coefficient.numerator(), p.terms[k].coefficient.denominator());
    });
    RationalCoefficients().normalize(w.coeffs);
    return w;
}

// Dividing every coefficient by the head's makes the result monic. Zero returns the empty shell.
Poly<Rational> from_work(const MonomialLayout& L, const WorkPoly<mpq_class>& w, const std::vector<std::string>& vars,
                         MonomialOrderKind order) {
    Poly<Rational> p = converted_shell<Rational>(L, vars, order);
    if (w.is_zero()) return p;
    // w is nonzero here, so the head coefficient is not zero.
    const mpq_class inv = 1 / w.coeffs.front();
    for (std::size_t k = 0; k < w.size(); ++k) {
        const mpq_class c = w.coeffs[k] * inv;
        p.append_term(monomial_of(L, w.mono(k, L.stride())), Rational(c.get_num(), c.get_den()));
    }
    p.normalize_terms();
    return p;
}

WorkPoly<uint64_t> to_work(const MonomialLayout& L, const ModularRing& field, const Poly<ModularIntRT>& p) {
    WorkPoly<uint64_t> w = sorted_work<uint64_t>(L, p.terms.size(), [&](std::size_t k, uint32_t* e, uint64_t& c) {
        fill_exponents(L, p.terms[k].monomial, e);
        // The signed stored value is mapped into the field's residue range.
        c = field.from_signed(p.terms[k].coefficient.value);
    });
    ModularCoefficients{field}.normalize(w.coeffs);
    return w;
}

// Rational(c, lc) makes each coefficient c/lc, so the result is monic without scaling the integers
// first.
Poly<Rational> from_work(const MonomialLayout& L, const WorkPoly<mpz_class>& w, const std::vector<std::string>& vars,
                         MonomialOrderKind order) {
    Poly<Rational> p = converted_shell<Rational>(L, vars, order);
    if (w.is_zero()) return p;
    const mpz_class& lc = w.coeffs.front();
    for (std::size_t k = 0; k < w.size(); ++k) {
        p.append_term(monomial_of(L, w.mono(k, L.stride())), Rational(w.coeffs[k], lc));
    }
    p.normalize_terms();
    return p;
}

Poly<ModularIntRT> from_work(const MonomialLayout& L, const ModularRing& field, const WorkPoly<uint64_t>& w,
                             const std::vector<std::string>& vars, MonomialOrderKind order) {
    Poly<ModularIntRT> p = converted_shell<ModularIntRT>(L, vars, order);
    p.ring = field;
    if (w.is_zero()) return p;
    // The head residue is nonzero for a nonzero w, so its inverse exists. Every residue is
    // multiplied by it to make the result monic.
    const uint64_t inv = field.inv(w.coeffs.front());
    for (std::size_t k = 0; k < w.size(); ++k) {
        ModularIntRT c;
        c.value = static_cast<int64_t>(field.mul(w.coeffs[k], inv));
        c.modulus = static_cast<int64_t>(field.modulus());
        p.append_term(monomial_of(L, w.mono(k, L.stride())), std::move(c));
    }
    p.normalize_terms();
    return p;
}

// Unlike sorted_work, zero coefficients are dropped before the sort, and the exponent rows are
// built inline.
WorkPoly<NumberFieldElement> to_work(const MonomialLayout& L, const NumberFieldCoefficients& K,
                                     const Poly<NumberFieldElement>& p) {
    const std::size_t s = L.stride();
    std::vector<std::pair<std::vector<uint32_t>, NumberFieldElement>> terms;
    terms.reserve(p.terms.size());
    for (const auto& t : p.terms) {
        if (t.coefficient.is_zero()) continue;
        std::vector<uint32_t> e(s, 0);
        for (std::size_t i = 0; i < L.n; ++i) {
            e[i + 1] = t.monomial.exponent_or_zero(i);
            e[0] += e[i + 1];
        }
        // adding K's zero checks the field (Error 102 for another one)
        terms.emplace_back(std::move(e), t.coefficient + NumberFieldElement(K.field));
    }
    std::sort(terms.begin(), terms.end(),
              [&](const auto& a, const auto& b) { return L.compare(a.first.data(), b.first.data()) > 0; });
    WorkPoly<NumberFieldElement> w;
    for (auto& [e, c] : terms) {
        w.sugar = std::max(w.sugar, e[0]);
        w.exps.insert(w.exps.end(), e.begin(), e.end());
        w.coeffs.push_back(std::move(c));
    }
    return w;
}

Poly<NumberFieldElement> from_work(const MonomialLayout& L, const NumberFieldCoefficients& K,
                                   const WorkPoly<NumberFieldElement>& w, const std::vector<std::string>& vars,
                                   MonomialOrderKind order) {
    // The coefficients are copied as they are, with no scaling by the head.
    Poly<NumberFieldElement> p;
    p.variables = vars;
    p.order_kind = order;
    p.ring = K.field;
    for (std::size_t k = 0; k < w.size(); ++k) p.append_term(monomial_of(L, w.mono(k, L.stride())), w.coeffs[k]);
    p.normalize_terms();
    return p;
}

// Each pair's S-polynomial is head-reduced by the state's active elements. Any nonzero remainder
// sets `failed`.
bool integer_pairs_reduce_to_zero(const GroebnerState<IntegerCoefficients>& st) {
    const std::vector<CriticalPair>& pairs = st.pairs;
    std::vector<std::size_t> order(pairs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The stable sort by lcm degree (slot 0) sends the low-degree pairs to the first jobs and
    // keeps the pair order within a degree.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pairs[a].lcm[0] < pairs[b].lcm[0]; });
    std::atomic<bool> failed{false};
    auto check = [&](std::size_t from, std::size_t to) {
        try {
            // `failed` is read before every pair, so a failure in one job ends the others after
            // their current reduction. Relaxed order suffices, since only the flag is shared.
            for (std::size_t k = from; k < to && !failed.load(std::memory_order_relaxed); ++k) {
                if (!st.normal_form(st.s_polynomial(pairs[order[k]]), false).is_zero()) failed.store(true);
            }
        } catch (...) {
            // Marking failure before rethrowing stops the other jobs. The exception itself reaches
            // the caller through the job's future.
            failed.store(true);  // the deadline or the memory budget: the others stop too
            throw;
        }
    };
    // a few pairs per job: small enough to share out, large enough for the pool's overhead not to show
    constexpr std::size_t kPairsPerJob = 4;
    // With at most one job's worth of pairs, the check runs on the calling thread.
    if (pairs.size() <= kPairsPerJob) {
        check(0, pairs.size());
        return !failed.load();
    }
    ThreadPool& pool = ThreadPool::instance();
    std::vector<std::future<void>> jobs;
    jobs.reserve(pairs.size() / kPairsPerJob + 1);
    for (std::size_t from = 0; from < pairs.size(); from += kPairsPerJob) {
        const std::size_t to = std::min(from + kPairsPerJob, pairs.size());
        // `check` lives in this frame, captured by reference, which is why every job is waited for
        // below.
        jobs.push_back(pool.submit([&check, from, to] { check(from, to); }));
    }
    // every job is waited for before an exception leaves: they refer to this frame
    std::exception_ptr failure;
    for (auto& job : jobs) {
        try {
            pool.wait(job);
        } catch (...) {
            // Only the first exception is kept; later ones are dropped once their jobs have
            // finished.
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
    // Reached only when every job ended without throwing; true when no remainder was nonzero.
    return !failed.load();
}

}  // namespace tovalix::gb
