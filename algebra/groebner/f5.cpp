#include "algebra/groebner/f5.h"

#include <algorithm>

#include "algebra/groebner/gb_run.h"
#include "base/resource_limits.h"

namespace tovalix {

namespace {

using Coeffs = gb::IntegerCoefficients;
using Work = gb::WorkPoly<mpz_class>;

// A module signature t * e_index.
struct Signature {
    std::vector<uint32_t> mono;  // stride entries
    uint32_t index = 0;
};

struct Labeled {
    Signature sig;
    Work poly;
};

class SignatureRun {
public:
    explicit SignatureRun(const gb::MonomialLayout& layout) : L(layout), s(layout.stride()) {}

    // Position over term: the later generator is larger, then the monomial order.
    int compare(const Signature& a, const Signature& b) const {
        if (a.index != b.index) return a.index < b.index ? -1 : 1;
        return L.compare(a.mono.data(), b.mono.data());
    }
    bool sig_divides(const Signature& a, const Signature& b) const {
        return a.index == b.index && L.divides(a.mono.data(), b.mono.data());
    }
    Signature times(const Signature& a, const uint32_t* m) const {
        Signature r{std::vector<uint32_t>(s), a.index};
        for (std::size_t i = 0; i < s; ++i) r.mono[i] = a.mono[i] + m[i];
        return r;
    }

    // Regular top reduction of u (signature T) by the basis: only by elements
    // whose multiple has a smaller signature.  Returns false when u becomes
    // singular top reducible (its head is covered by an element of the same
    // signature), true otherwise.
    bool reduce(Work& u, const Signature& T) const {
        std::vector<uint32_t> q(s);
        mpz_class a, b;
        Work tmp;
        while (!u.is_zero()) {
            check_wall_clock_limit();
            const uint32_t* head = u.exps.data();
            bool reduced = false, singular = false;
            for (const Labeled& g : basis) {
                if (!L.divides(g.poly.exps.data(), head)) continue;
                L.quotient(head, g.poly.exps.data(), q.data());
                const int c = compare(times(g.sig, q.data()), T);
                if (c == 0) {
                    singular = true;
                    continue;
                }
                if (c > 0) continue;
                K.multipliers(u.coeffs.front(), g.poly.coeffs.front(), a, b);
                gb::combine_consuming(L, K, a, u, 0, b, q.data(), g.poly, tmp);
                std::swap(u, tmp);
                K.remove_content(u.coeffs, 0);
                // a step costs the length of what it rewrites
                check_wall_clock_limit(u.size());
                reduced = true;
                break;
            }
            if (!reduced) return !singular;
        }
        return true;
    }

    gb::MonomialLayout L;
    std::size_t s;
    Coeffs K;
    std::vector<Labeled> basis;  // in order of insertion (the rewrite order)
    std::vector<Work> generators;
    std::vector<Signature> syzygies;
};

}  // namespace

GroebnerResultTmpl<Rational> groebner_basis_f5(std::vector<Poly<Rational>> generators) {
    GroebnerResultTmpl<Rational> result;
    if (!gb::prepare_generators(generators, result)) return result;
    const std::vector<std::string> vars = generators[0].variables;
    const MonomialOrderKind order = generators[0].order_kind;
    const gb::MonomialLayout L = gb::layout_of(vars, order);
    SignatureRun run(L);
    const std::size_t s = L.stride();
    for (const auto& g : generators) run.generators.push_back(gb::to_work(L, g));

    // the signatures still to handle, a heap with the smallest on top: the
    // signature order is total, so they leave it in the order a sorted list
    // would give them, and a new one costs a logarithm rather than a sort of
    // the whole queue
    std::vector<Signature> queue;
    const auto later = [&](const Signature& a, const Signature& b) { return run.compare(a, b) > 0; };
    const auto push = [&](Signature sig) {
        queue.push_back(std::move(sig));
        std::push_heap(queue.begin(), queue.end(), later);
    };
    const auto pop = [&] {
        std::pop_heap(queue.begin(), queue.end(), later);
        Signature sig = std::move(queue.back());
        queue.pop_back();
        return sig;
    };
    for (uint32_t i = 0; i < run.generators.size(); ++i) push({std::vector<uint32_t>(s, 0), i});
    const std::size_t cap = ResourceLimits::global().max_groebner_pairs;
    bool capped = false;
    std::vector<uint32_t> q(s), l(s), mu(s), mg(s);
    while (!queue.empty()) {
        check_wall_clock_limit();
        Signature T = pop();
        while (!queue.empty() && run.compare(queue.front(), T) == 0) {
            pop();
            check_wall_clock_limit();
        }
        if (++result.pairs_processed > cap) {
            capped = true;
            break;
        }
        // syzygy criterion
        check_wall_clock_limit(run.syzygies.size() + run.basis.size());
        bool covered = false;
        for (const Signature& z : run.syzygies) {
            if (run.sig_divides(z, T)) {
                covered = true;
                break;
            }
        }
        if (covered) {
            ++result.pairs_skipped_chain_criterion;
            continue;
        }
        // rewrite criterion: the latest element whose signature divides T
        // stands for T; the generator itself when none does
        Work u;
        const Labeled* rewriter = nullptr;
        for (auto it = run.basis.rbegin(); it != run.basis.rend(); ++it) {
            if (run.sig_divides(it->sig, T)) {
                rewriter = &*it;
                break;
            }
        }
        const Work& base = rewriter ? rewriter->poly : run.generators[T.index];
        const std::vector<uint32_t> zero(s, 0);
        const uint32_t* from = rewriter ? rewriter->sig.mono.data() : zero.data();
        L.quotient(T.mono.data(), from, q.data());
        for (std::size_t k = 0; k < base.size(); ++k) {
            const uint32_t* e = base.mono(k, s);
            for (std::size_t i = 0; i < s; ++i) u.exps.push_back(e[i] + q[i]);
        }
        u.coeffs = base.coeffs;
        const bool regular = run.reduce(u, T);
        if (u.is_zero()) {
            run.syzygies.push_back(T);
            continue;
        }
        if (!regular) continue;  // singular: another element already has this head and signature
        run.K.normalize(u.coeffs);
        // new pairs with every element; signatures of equal value are singular
        for (const Labeled& g : run.basis) {
            L.lcm(u.exps.data(), g.poly.exps.data(), l.data());
            if (L.coprime(u.exps.data(), g.poly.exps.data())) ++result.pairs_skipped_product_criterion;
            L.quotient(l.data(), u.exps.data(), mu.data());
            L.quotient(l.data(), g.poly.exps.data(), mg.data());
            Signature a = run.times(T, mu.data()), b = run.times(g.sig, mg.data());
            const int c = run.compare(a, b);
            if (c == 0) continue;
            push(c > 0 ? std::move(a) : std::move(b));
            check_wall_clock_limit();
        }
        // Koszul syzygies of the later generators with this element
        for (uint32_t j = T.index + 1; j < run.generators.size(); ++j) {
            run.syzygies.push_back({std::vector<uint32_t>(u.exps.begin(), u.exps.begin() + static_cast<std::ptrdiff_t>(s)), j});
        }
        run.basis.push_back({T, std::move(u)});
    }

    gb::GroebnerState<Coeffs> st(L, Coeffs{});
    std::vector<Work> elements;
    for (const Labeled& g : run.basis) elements.push_back(g.poly);
    gb::seed(st, std::move(elements));
    const uint64_t product = result.pairs_skipped_product_criterion, chain = result.pairs_skipped_chain_criterion;
    gb::finish(result, st, capped, "F5: ", "basis fails Groebner verification", vars, order);
    // the signature run's own counters, not those of the final interreduction
    result.pairs_skipped_product_criterion = product;
    result.pairs_skipped_chain_criterion = chain;
    return result;
}

}  // namespace tovalix
