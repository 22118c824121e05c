// Koszul homology by a change of rings to R/(a regular sequence inside I),
// where the complex is finite-dimensional over K.
#include "algebra/resolutions/koszul.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "algebra/ideals/dimension.h"
#include "algebra/resolutions/free_resolution.h"
#include "algebra/groebner/reduction.h"
#include "base/deadline.h"
#include "base/error.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

// The standard monomials of a zero-dimensional basis (exponent vectors).
template <typename T>
std::vector<std::vector<uint32_t>> standard_monomials(const std::vector<Poly<T>>& G, std::size_t n) {
    std::vector<std::vector<uint32_t>> leads;
    for (const Poly<T>& g : G) {
        const Monomial m = leading_monomial(g);
        std::vector<uint32_t> e(n);
        for (std::size_t k = 0; k < n; ++k) e[k] = m.exponent_or_zero(k);
        leads.push_back(std::move(e));
    }
    auto standard = [&](const std::vector<uint32_t>& e) {
        for (const auto& l : leads) {
            bool d = true;
            for (std::size_t k = 0; k < n && d; ++k) d = l[k] <= e[k];
            if (d) return false;
        }
        return true;
    };
    // walk the order ideal: a standard monomial's divisors are standard
    std::vector<std::vector<uint32_t>> out = {std::vector<uint32_t>(n, 0)};
    if (!standard(out[0])) return {};
    for (std::size_t i = 0; i < out.size(); ++i) {
        check_wall_clock_limit();
        for (std::size_t k = 0; k < n; ++k) {
            std::vector<uint32_t> e = out[i];
            ++e[k];
            // generate each monomial once: from its divisor by the last variable it has
            bool last = true;
            for (std::size_t j = k + 1; j < n; ++j) last = last && e[j] == 0;
            if (!last || !standard(e)) continue;
            out.push_back(std::move(e));
        }
    }
    return out;
}

// The rank of sparse rows (ascending columns, no zeros) by echelon
// insertion: each row is reduced by the pivots found so far.
template <typename T>
std::size_t sparse_row_rank(std::vector<std::vector<std::pair<uint32_t, T>>> rows) {
    using Row = std::vector<std::pair<uint32_t, T>>;
    std::map<uint32_t, Row> pivots;  // leading column -> row with leading coefficient 1
    for (Row& row : rows) {
        while (!row.empty()) {
            const auto it = pivots.find(row.front().first);
            if (it == pivots.end()) break;
            check_wall_clock_limit(row.size() + it->second.size());
            const T f = row.front().second;
            Row out;
            out.reserve(row.size() + it->second.size());
            std::size_t i = 0, j = 0;
            const Row& p = it->second;
            while (i < row.size() || j < p.size()) {
                if (j == p.size() || (i < row.size() && row[i].first < p[j].first)) {
                    out.push_back(std::move(row[i++]));
                } else if (i == row.size() || p[j].first < row[i].first) {
                    out.emplace_back(p[j].first, RingTraits<T>::neg(RingTraits<T>::mul(f, p[j].second)));
                    ++j;
                } else {
                    T v = RingTraits<T>::sub(row[i].second, RingTraits<T>::mul(f, p[j].second));
                    if (!RingTraits<T>::is_zero(v)) out.emplace_back(row[i].first, std::move(v));
                    ++i;
                    ++j;
                }
            }
            row = std::move(out);
        }
        if (row.empty()) continue;
        const T inv = RingTraits<T>::inv(row.front().second);
        for (auto& e : row) e.second = RingTraits<T>::mul(e.second, inv);
        const uint32_t lead = row.front().first;
        pivots.emplace(lead, std::move(row));
    }
    return pivots.size();
}

// An exponent vector as "[a, b, c]" for a message.
std::string key_text(const std::vector<uint32_t>& e) {
    std::string out = "[";
    for (std::size_t i = 0; i < e.size(); ++i) out += (i ? ", " : "") + std::to_string(e[i]);
    return out + "]";
}

// Most K-dimensions the middle module of a Koszul complex over R/(g) may have.
constexpr std::size_t kMaxKoszulSpace = 400000;

// dim_K H_i(h; A) for i = 0 .. |h|, A = R/(g) finite-dimensional over K with
// the basis of the standard monomials of the degrevlex basis Gg: the Koszul
// complex of A-modules written out as K-linear maps, multiplication by each
// h_k a matrix on the standard monomials.
template <typename T>
std::vector<uint64_t> koszul_over_artinian(const std::vector<Poly<T>>& h, const std::vector<Poly<T>>& Gg,
                                           const std::vector<std::string>& vars) {
    const std::size_t n = vars.size(), m = h.size();
    const std::vector<std::vector<uint32_t>> standard = standard_monomials(Gg, n);
    const std::size_t D = standard.size();
    std::size_t middle = 1;
    for (std::size_t k = 0; k < m / 2; ++k) middle = middle * (m - k) / (k + 1);
    if (middle * D > kMaxKoszulSpace) {
        throw Error(ErrorCode::kUnsupported, "koszul: the Koszul complex over R/(a regular sequence) would have " +
                                                 std::to_string(middle * D) + " dimensions in its middle, more than " +
                                                 std::to_string(kMaxKoszulSpace));
    }
    std::map<std::vector<uint32_t>, uint32_t> index;
    for (uint32_t b = 0; b < D; ++b) index.emplace(standard[b], b);
    const typename RingTraits<T>::Context ring = Gg.front().ring_context();
    // mult[k][b]: h_k · x^b in A, as (standard monomial, coefficient)
    std::vector<std::vector<std::vector<std::pair<uint32_t, T>>>> mult(m, std::vector<std::vector<std::pair<uint32_t, T>>>(D));
    for (std::size_t k = 0; k < m; ++k) {
        for (uint32_t b = 0; b < D; ++b) {
            Poly<T> mono = zero_over<T>(vars, ring);
            mono.add_term(Monomial(standard[b]), RingTraits<T>::one(ring));
            const Poly<T> r = normal_form(h[k] * mono, Gg);
            for (const PolyTerm<T>& t : r.terms) {
                std::vector<uint32_t> e(n);
                for (std::size_t v = 0; v < n; ++v) e[v] = t.monomial.exponent_or_zero(v);
                mult[k][b].emplace_back(index.at(e), t.coefficient);
            }
        }
    }
    // subsets of h by size, bit masks in ascending order
    std::vector<std::vector<uint32_t>> masks(m + 1);
    for (uint32_t S = 0; S < (1u << m); ++S) masks[static_cast<std::size_t>(__builtin_popcount(S))].push_back(S);
    std::vector<std::map<uint32_t, uint32_t>> position(m + 1);
    for (std::size_t i = 0; i <= m; ++i) {
        for (uint32_t k = 0; k < masks[i].size(); ++k) position[i][masks[i][k]] = k;
    }
    // rank[i]: d_i from K_i to K_(i-1), built row by row of its transpose
    // (one row per basis vector (S, b) of K_i: its image)
    std::vector<std::size_t> rank(m + 2, 0);
    for (std::size_t i = 1; i <= m; ++i) {
        std::vector<std::vector<std::pair<uint32_t, T>>> rows;
        for (uint32_t S : masks[i]) {
            for (uint32_t b = 0; b < D; ++b) {
                std::vector<std::pair<uint32_t, T>> row;
                int sign = 1;
                for (std::size_t k = 0; k < m; ++k) {
                    if (!(S >> k & 1)) continue;
                    const uint32_t block = position[i - 1].at(S & ~(1u << k)) * static_cast<uint32_t>(D);
                    for (const auto& [c, v] : mult[k][b]) row.emplace_back(block + c, sign > 0 ? v : RingTraits<T>::neg(v));
                    sign = -sign;
                }
                std::sort(row.begin(), row.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
                rows.push_back(std::move(row));
            }
        }
        rank[i] = sparse_row_rank(std::move(rows));
    }
    std::vector<uint64_t> out(m + 1, 0);
    for (std::size_t i = 0; i <= m; ++i) out[i] = masks[i].size() * D - rank[i] - rank[i + 1];
    return out;
}

// The degrevlex basis of the ideal when it is zero-dimensional, else nothing.
template <typename T>
std::optional<std::vector<Poly<T>>> zero_dimensional_basis(const std::vector<Poly<T>>& g,
                                                           const std::vector<std::string>& vars) {
    std::vector<Poly<T>> G = degrevlex_basis(g, vars);
    if (G.empty() || !is_zero_dimensional(G)) return std::nullopt;
    return G;
}

}  // namespace

template <typename T>
std::size_t koszul_complex_rank(const std::vector<Monomial>& basis, const std::vector<Poly<T>>& groebner_basis,
                                const std::vector<std::vector<Poly<T>>>& vectors, std::size_t rows) {
    if (vectors.empty() || basis.empty() || rows == 0) return 0;
    // exponents without trailing zeros: monomials of different lengths that
    // are equal are one key
    auto key = [](const Monomial& m) {
        std::size_t len = m.count();
        while (len > 0 && m.exponent_or_zero(len - 1) == 0) --len;
        return std::vector<uint32_t>(m.data(), m.data() + len);
    };
    std::map<std::vector<uint32_t>, uint32_t> index;
    for (std::size_t b = 0; b < basis.size(); ++b) index.emplace(key(basis[b]), static_cast<uint32_t>(b));
    const std::size_t N = basis.size();
    if (rows > (std::size_t{1} << 31) / N)
        throw Error(ErrorCode::kInvalidArgument, "koszul_complex_rank: " + std::to_string(rows) + " components of " +
                                                     std::to_string(N) + " coordinates each are too many");
    // one sparse row per vector (the rank of the transpose is the same)
    std::vector<std::vector<std::pair<uint32_t, T>>> matrix;
    matrix.reserve(vectors.size());
    for (const std::vector<Poly<T>>& v : vectors) {
        std::vector<std::pair<uint32_t, T>> row;
        for (std::size_t j = 0; j < std::min(rows, v.size()); ++j) {
            check_wall_clock_limit();
            if (v[j].is_zero()) continue;
            if (!groebner_basis.empty() && v[j].variables != groebner_basis.front().variables)
                throw Error(ErrorCode::kInvalidArgument,
                            "koszul_complex_rank: a component is not over the Groebner basis' variables");
            const Poly<T> r = groebner_basis.empty() ? v[j] : normal_form(v[j], groebner_basis);
            for (const PolyTerm<T>& t : r.terms) {
                const auto at = index.find(key(t.monomial));
                if (at == index.end())
                    throw Error(ErrorCode::kInvalidArgument,
                                "koszul_complex_rank: a normal form has the monomial " + key_text(key(t.monomial)) +
                                    " outside the basis");
                row.emplace_back(static_cast<uint32_t>(j * N + at->second), t.coefficient);
            }
        }
        std::sort(row.begin(), row.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        matrix.push_back(std::move(row));
    }
    return sparse_row_rank(std::move(matrix));
}

template std::size_t koszul_complex_rank<Rational>(const std::vector<Monomial>&, const std::vector<Poly<Rational>>&,
                                                   const std::vector<std::vector<Poly<Rational>>>&, std::size_t);
template std::size_t koszul_complex_rank<ModularIntRT>(const std::vector<Monomial>&,
                                                       const std::vector<Poly<ModularIntRT>>&,
                                                       const std::vector<std::vector<Poly<ModularIntRT>>>&,
                                                       std::size_t);

template <typename T>
std::vector<uint64_t> koszul_homology(const std::vector<Poly<T>>& generators) {
    const std::size_t r = generators.size();
    if (r > kMaxKoszulGenerators) {
        throw Error(ErrorCode::kUnsupported, std::to_string(r) + " generators, the Koszul complex takes at most " +
                                                 std::to_string(kMaxKoszulGenerators));
    }
    const std::vector<std::string> vars = joined_variables(generators);
    const std::size_t n = vars.size();
    const std::vector<Poly<T>> f = generators_over(generators, vars);
    const std::vector<Poly<T>> G = degrevlex_basis(f, vars);
    std::vector<uint64_t> out(r + 1, 0);
    for (const Poly<T>& g : G) {
        if (g.num_terms() == 1 && g.terms.front().monomial.total_degree() == 0) return out;  // exact complex
    }
    if (G.empty() || !is_zero_dimensional(G)) {
        throw Error(ErrorCode::kInvalidArgument,
                    "the ideal is not zero-dimensional, so its Koszul homology has infinite dimension");
    }
    out[0] = standard_monomials(G, n).size();
    const typename RingTraits<T>::Context ring = G.front().ring_context();
    // r generators of a zero-dimensional ideal in n variables: r >= n, and
    // r = n is a regular sequence, whose Koszul complex resolves R/I.
    if (r <= n) return out;
    // n of the generators that form a regular sequence g (their ideal is
    // zero-dimensional): K(f; R) = K(g; R) ⊗ K(h; R) is quasi-isomorphic to
    // K(h; R/(g)), h the other generators.
    // (a bounded number of tries: each costs a Groebner basis)
    uint32_t tries = 0;
    for (uint32_t S = 0; S < (1u << r) && tries < 64; ++S) {
        if (static_cast<std::size_t>(__builtin_popcount(S)) != n) continue;
        ++tries;
        std::vector<Poly<T>> g;
        for (std::size_t k = 0; k < r; ++k) {
            if (S >> k & 1) g.push_back(f[k]);
        }
        if (const auto Gg = zero_dimensional_basis(g, vars)) {
            std::vector<Poly<T>> h;
            for (std::size_t k = 0; k < r; ++k) {
                if (!(S >> k & 1)) h.push_back(f[k]);
            }
            const std::vector<uint64_t> H = koszul_over_artinian(h, *Gg, vars);
            for (std::size_t i = 0; i < H.size(); ++i) out[i] = H[i];
            return out;
        }
    }
    // Otherwise n combinations g of the generators that form a regular
    // sequence: K(g, f; R) is quasi-isomorphic to K(f; R/(g)), and as g lies
    // in I its homology is H(f; R) ⊗ Λ(K^n): dim H_i(f; R/(g)) =
    // sum_j binom(n, j) dim H_(i-j)(f; R), solved for H(f; R) degree by degree.
    for (uint32_t attempt = 1; attempt <= 8; ++attempt) {
        std::vector<Poly<T>> g;
        for (std::size_t j = 0; j < n; ++j) {
            Poly<T> c = zero_over<T>(vars, ring);
            for (std::size_t k = 0; k < r; ++k) {
                // small coefficients 1 .. 7 that vary with j, k and the attempt
                const uint32_t times = 1 + (attempt * 7 + j * 3 + k * (j + 2) + j * k * k) % 7;
                for (uint32_t t = 0; t < times; ++t) c = c + f[k];
            }
            g.push_back(std::move(c));
        }
        const auto Gg = zero_dimensional_basis(g, vars);
        if (!Gg) continue;
        const std::vector<uint64_t> H = koszul_over_artinian(f, *Gg, vars);
        std::vector<int64_t> solved(r + 1, 0);
        for (std::size_t i = 0; i <= r; ++i) {
            int64_t v = static_cast<int64_t>(H[i]);
            int64_t binom = 1;
            for (std::size_t j = 1; j <= std::min(i, n); ++j) {
                binom = binom * static_cast<int64_t>(n - j + 1) / static_cast<int64_t>(j);
                v -= binom * solved[i - j];
            }
            if (v < 0) throw Error(ErrorCode::kInternalError, "koszul: a negative homology dimension");
            solved[i] = v;
        }
        for (std::size_t i = 0; i <= r; ++i) out[i] = static_cast<uint64_t>(solved[i]);
        return out;
    }
    throw Error(ErrorCode::kUnsupported, "koszul: no regular sequence of combinations of the generators was found");
}

template std::vector<uint64_t> koszul_homology<Rational>(const std::vector<Poly<Rational>>&);
template std::vector<uint64_t> koszul_homology<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&);

}  // namespace tovalix
