// Local cohomology of monomial quotients by the two combinatorial formulas,
// and monomial saturation by exponent arithmetic.
#include "algebra/resolutions/local_cohomology.h"

#include <algorithm>
#include <string>

#include "algebra/ideals/ideal_ring.h"
#include "algebra/ideals/quotient.h"
#include "algebra/resolutions/simplicial_complex.h"
#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

namespace {

// True when each exponent of a is at most the matching one of b, i.e. the monomial a divides b; b
// needs at least a.size() entries.
bool exponents_divide(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k] > b[k]) return false;
    }
    return true;
}

// Rejects a multidegree whose length is not n, and any generator with another number of exponents,
// before either formula reads a[k] or u[k] for k up to n.
void require_lengths(const ExponentVectors& generators, std::size_t n, std::size_t degree_length,
                     const char* what) {
    if (degree_length != n) {
        throw Error(ErrorCode::kDimensionMismatch, std::string(what) + ": the multidegree has " +
                                                       std::to_string(degree_length) + " entries, not " +
                                                       std::to_string(n));
    }
    for (const std::vector<uint32_t>& g : generators) {
        if (g.size() != n) {
            throw Error(ErrorCode::kDimensionMismatch, std::string(what) + ": a monomial has " +
                                                           std::to_string(g.size()) + " exponents, not " +
                                                           std::to_string(n));
        }
    }
}

}  // namespace

// Each entry is compared with every other. Example {(1,0),(1,0),(2,1)}: the first (1,0) stays, the
// second is dropped as an equal of an earlier entry, and (2,1) is dropped because (1,0) divides
// it, giving {(1,0)}.
ExponentVectors minimal_exponent_vectors(const ExponentVectors& monomials) {
    ExponentVectors out;
    for (std::size_t i = 0; i < monomials.size(); ++i) {
        bool keep = true;
        for (std::size_t j = 0; j < monomials.size() && keep; ++j) {
            if (j == i || !exponents_divide(monomials[j], monomials[i])) continue;
            // A divisor that differs, or an equal entry earlier in the list, drops entry i; an
            // equal entry later keeps it, so exactly the first of duplicates survives.
            keep = monomials[j] == monomials[i] && j > i;
        }
        if (keep) out.push_back(monomials[i]);
    }
    return out;
}

ExponentVectors monomial_colon_power(const ExponentVectors& generators, std::size_t k) {
    ExponentVectors out = generators;
    for (std::vector<uint32_t>& g : out) {
        // Vectors shorter than k + 1 are left alone. Example k = 0 on {(2,1),(0,3)}:
        // {(0,1),(0,3)}, minimized to {(0,1)}.
        if (k < g.size()) g[k] = 0;
    }
    return minimal_exponent_vectors(out);
}

ExponentVectors monomial_saturation_excess(const ExponentVectors& generators, uint64_t n) {
    if (generators.empty()) return {};
    if (n == 0) throw Error(ErrorCode::kInvalidArgument, "monomial saturation: no variables");
    for (const std::vector<uint32_t>& g : generators) {
        if (g.size() != n) {
            throw Error(ErrorCode::kDimensionMismatch, "monomial saturation: a monomial has " +
                                                           std::to_string(g.size()) + " exponents, not " +
                                                           std::to_string(n));
        }
    }
    // J holds the minimal generators of the intersection of the colon ideals seen so far; each
    // round intersects it with one more.
    ExponentVectors J = monomial_colon_power(generators, 0);
    for (std::size_t k = 1; k < n; ++k) {
        // the intersection of monomial ideals: the lcms of pairs
        const ExponentVectors Jk = monomial_colon_power(generators, k);
        ExponentVectors lcms;
        for (const std::vector<uint32_t>& a : J) {
            // The deadline is checked once per row of the pair grid, charged by the row's length.
            check_wall_clock_limit(Jk.size());
            for (const std::vector<uint32_t>& b : Jk) {
                std::vector<uint32_t> l(n);
                for (std::size_t v = 0; v < n; ++v) l[v] = std::max(a[v], b[v]);
                lcms.push_back(std::move(l));
            }
        }
        J = minimal_exponent_vectors(lcms);
    }
    // Example I = (x^2, xy), n = 2: I : x^∞ gives {(0,0),(0,1)} → {(0,0)}, I : y^∞ gives
    // {(2,0),(1,0)} → {(1,0)}; their lcm (1,0) is J, and since neither x^2 nor xy divides x, the
    // result is {(1,0)}.
    ExponentVectors outside;
    for (const std::vector<uint32_t>& r : J) {
        const bool in_I = std::any_of(generators.begin(), generators.end(),
                                      [&](const std::vector<uint32_t>& g) { return exponents_divide(g, r); });
        if (!in_I) outside.push_back(r);
    }
    return minimal_exponent_vectors(outside);
}

std::vector<uint64_t> local_cohomology_hochster(const ExponentVectors& generators, uint32_t n,
                                                const std::vector<int64_t>& a) {
    require_lengths(generators, n, a.size(), "local cohomology");
    std::vector<uint64_t> out(n + 1, 0);
    std::vector<uint32_t> F;
    for (uint32_t k = 0; k < n; ++k) {
        // One positive entry makes every degree zero, whatever the later entries are.
        if (a[k] > 0) return out;
        if (a[k] < 0) F.push_back(k);
    }
    const SimplicialComplex delta = stanley_reisner_complex(generators, n);
    // When F is not a face, every entry stays zero.
    if (!is_face_of_complex(delta, F)) return out;
    const std::vector<uint64_t> h = reduced_homology_dimensions(link_of_face(delta, F));
    // Entry j of the homology list goes to degree j + |F|; entries that would land past n are
    // dropped, so out keeps n + 1 entries.
    for (std::size_t j = 0; j < h.size() && j + F.size() <= n; ++j) out[j + F.size()] = h[j];
    return out;
}

std::vector<uint64_t> local_cohomology_takayama(const ExponentVectors& generators, uint32_t n,
                                                const std::vector<int64_t>& a) {
    require_lengths(generators, n, a.size(), "local cohomology");
    // Sets of variables are 64-bit masks, bit k for x_k.
    if (n > 64) throw Error(ErrorCode::kUnsupported, "local cohomology: more than 64 variables");
    uint64_t G = 0;
    std::vector<uint32_t> free;
    for (uint32_t k = 0; k < n; ++k) {
        if (a[k] < 0) {
            G |= uint64_t{1} << k;
        } else {
            free.push_back(k);
        }
    }
    // The loop below visits 2^|free| subsets.
    if (free.size() > kMaxEnumeratedVertices) {
        throw Error(ErrorCode::kUnsupported, "local cohomology: more than " +
                                                 std::to_string(kMaxEnumeratedVertices) +
                                                 " variables of nonnegative degree");
    }
    // A generator u keeps x^(a+) in I once the variables of S are inverted
    // when u_k <= a_k outside S: record the set of k where that fails.
    std::vector<uint64_t> blocking;
    for (const std::vector<uint32_t>& u : generators) {
        uint64_t over = 0;
        for (uint32_t k = 0; k < n; ++k) {
            // For k in G, a+ has exponent 0, so any positive u_k blocks; otherwise u_k must exceed
            // a_k. Example: u = x^2 with a = (1): 2 > 1 sets bit 0, so S = ∅ is selected and S =
            // {0} is not.
            if (a[k] < 0 ? u[k] > 0 : static_cast<int64_t>(u[k]) > a[k]) over |= uint64_t{1} << k;
        }
        blocking.push_back(over);
    }
    // S = G ∪ F is selected when every generator has such a k outside S.
    auto selected = [&](uint64_t S) {
        return std::all_of(blocking.begin(), blocking.end(), [S](uint64_t over) { return (over & ~S) != 0; });
    };
    std::vector<std::vector<uint64_t>> by_size(n + 1);
    const uint64_t end = uint64_t{1} << free.size();
    // Bit b of f chooses free[b]; every S contains G, so each selected set has at least |G|
    // elements.
    for (uint64_t f = 0; f < end; ++f) {
        // The deadline is polled once every 65536 subsets.
        if ((f & 0xFFFF) == 0) check_wall_clock_limit(1);
        uint64_t S = G;
        for (std::size_t b = 0; b < free.size(); ++b) {
            if (f >> b & 1) S |= uint64_t{1} << free[b];
        }
        // popcount(S) is at most n, so the index stays within the n + 1 buckets.
        if (selected(S)) by_size[static_cast<std::size_t>(__builtin_popcountll(S))].push_back(S);
    }
    std::vector<std::size_t> rank(n + 2, 0);  // rank[k]: the coboundary from size k - 1 to size k
    // rank[0] and rank[n + 1] stay zero: no coboundary enters size 0 or leaves size n.
    for (std::size_t k = 1; k <= n; ++k) rank[k] = signed_incidence_rank(by_size[k - 1], by_size[k]);
    std::vector<uint64_t> out(n + 1, 0);
    // dim ker − dim im at size i: |C_i| − rank[i + 1] is the kernel of the outgoing coboundary,
    // rank[i] the image of the incoming one.
    for (std::size_t i = 0; i <= n; ++i) out[i] = by_size[i].size() - rank[i] - rank[i + 1];
    return out;
}

std::vector<uint64_t> monomial_local_cohomology(const ExponentVectors& generators, uint32_t n,
                                                const std::vector<int64_t>& a) {
    // An empty list counts as squarefree and goes to Hochster's formula.
    const bool squarefree = std::all_of(generators.begin(), generators.end(), [](const std::vector<uint32_t>& g) {
        return std::all_of(g.begin(), g.end(), [](uint32_t e) { return e <= 1; });
    });
    return squarefree ? local_cohomology_hochster(generators, n, a) : local_cohomology_takayama(generators, n, a);
}

ZerothLocalCohomology zeroth_local_cohomology(const std::vector<Poly<Rational>>& generators,
                                              const std::vector<std::string>& variables) {
    Ideal I;
    for (const Poly<Rational>& g : generators) {
        if (g.is_zero()) continue;
        // A generator may list variables outside the ring as long as none of its terms uses them;
        // change_variables then drops them.
        for (std::size_t i = 0; i < g.variables.size(); ++i) {
            if (std::find(variables.begin(), variables.end(), g.variables[i]) != variables.end()) continue;
            for (const auto& t : g.terms) {
                if (t.monomial.exponent_or_zero(i) != 0) {
                    throw Error(ErrorCode::kInvalidArgument, "zeroth local cohomology: the generator " +
                                                                 g.to_string() + " uses " + g.variables[i] +
                                                                 ", not a variable of the ring");
                }
            }
        }
        Poly<Rational> h = change_variables(g, variables);
        // Set before ideal_basis so the basis and the saturation come out in degrevlex, as the
        // result's field says.
        h.order_kind = DegRevLex;
        I.push_back(std::move(h));
    }
    ZerothLocalCohomology out;
    // Only zero generators, or none: the zero ideal, with vanishes true and an empty saturation.
    if (I.empty()) return out;
    const Ideal B = ideal_basis(I);
    if (variables.empty() || contains_unit(B)) {
        out.saturation = B;
        return out;
    }
    Ideal m;
    // m gets one generator per ring variable, built from its index in the list.
    for (std::size_t i = 0; i < variables.size(); ++i) m.emplace_back(i, variables);
    for (Poly<Rational>& x : m) x.order_kind = DegRevLex;
    out.saturation = ideal_saturation_by_ideal(B, m);
    out.vanishes = ideals_equal(out.saturation, B);
    return out;
}

}  // namespace tovalix
