// Face enumeration by vertex masks.
#include "algebra/resolutions/simplicial_complex.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "base/error.h"
#include "matrix/sparse_elimination.h"

namespace tovalix {

namespace {

// Facets as masks; Error 100 for a vertex out of range, 400 past the limit.
std::vector<uint64_t> facet_masks(const SimplicialComplex& complex, const char* where) {
    // The masks could hold 64 vertices, but every caller then walks all 2^vertex_count subsets, so
    // this limit bounds that loop; at 20 vertices it is 1,048,576 masks.
    if (complex.vertex_count > kMaxEnumeratedVertices) {
        throw Error(ErrorCode::kUnsupported, std::string(where) + ": vertex count > " +
                                                 std::to_string(kMaxEnumeratedVertices) + " requires enumeration");
    }
    std::vector<uint64_t> masks;
    for (const std::vector<uint32_t>& facet : complex.facets) {
        uint64_t m = 0;
        for (uint32_t v : facet) {
            if (v >= complex.vertex_count) {
                throw Error(ErrorCode::kInvalidArgument, std::string(where) + ": facet vertex " + std::to_string(v) +
                                                             " is not below the vertex count " +
                                                             std::to_string(complex.vertex_count));
            }
            // A repeated vertex sets the same bit again, so a facet listed as {2, 2, 5} gives the
            // mask 0b100100, the same as {2, 5}.
            m |= uint64_t{1} << v;
        }
        masks.push_back(m);
    }
    return masks;
}

bool mask_is_face(const std::vector<uint64_t>& facets, uint64_t s) {
    // s is a face when it has no vertex outside some facet f; e.g. s = 0b011 lies in f = 0b111
    // because 0b011 & ~0b111 = 0. The empty mask is a face as soon as there is one facet.
    return std::any_of(facets.begin(), facets.end(), [s](uint64_t f) { return (s & ~f) == 0; });
}

}  // namespace

bool is_face_of_complex(const SimplicialComplex& complex, const std::vector<uint32_t>& vertices) {
    // This works on the vertex lists directly, with no mask, no vertex limit and no range check;
    // an empty `vertices` is a face exactly when there is at least one facet.
    return std::any_of(complex.facets.begin(), complex.facets.end(), [&](const std::vector<uint32_t>& facet) {
        return std::all_of(vertices.begin(), vertices.end(), [&](uint32_t v) {
            return std::find(facet.begin(), facet.end(), v) != facet.end();
        });
    });
}

std::vector<uint64_t> f_vector(const SimplicialComplex& complex) {
    const std::vector<uint64_t> facets = facet_masks(complex, "f_vector");
    std::vector<uint64_t> f;
    const uint64_t end = uint64_t{1} << complex.vertex_count;
    // s starts at 1, so the empty face is never counted; that is why both {∅} and the void complex
    // give an empty vector.
    for (uint64_t s = 1; s < end; ++s) {
        if (!mask_is_face(facets, s)) continue;
        const auto k = static_cast<std::size_t>(__builtin_popcountll(s));
        // f grows to the size of the largest face seen, with f[k - 1] counting the faces of k
        // vertices; e.g. the edge {0, 1} gives masks 1, 2 and 3, so f = [2, 1].
        if (f.size() < k) f.resize(k, 0);
        ++f[k - 1];
    }
    return f;
}

std::vector<mpz_class> h_vector(const std::vector<uint64_t>& f) {
    const std::size_t d = f.size();
    // h has d + 1 entries. E.g. the edge f = [2, 1], d = 2: h_1 = -binom(2,1)·1 + binom(1,0)·2 = 0
    // and h_2 = 1 - 2 + 1 = 0, so h = [1, 0, 0].
    std::vector<mpz_class> h(d + 1, 0);
    for (std::size_t j = 0; j <= d; ++j) {
        for (std::size_t i = 0; i <= j; ++i) {
            mpz_class b;
            mpz_bin_uiui(b.get_mpz_t(), d - i, j - i);
            // f_{-1} = 1 stands for the empty face; mpz arithmetic keeps the alternating sum exact
            // even when the binomials pass 64 bits.
            const mpz_class fi = i == 0 ? mpz_class(1) : mpz_class(static_cast<unsigned long>(f[i - 1]));
            if ((j - i) % 2 == 0) {
                h[j] += b * fi;
            } else {
                h[j] -= b * fi;
            }
        }
    }
    return h;
}

std::vector<std::vector<uint32_t>> minimal_nonfaces(const SimplicialComplex& complex) {
    const std::vector<uint64_t> facets = facet_masks(complex, "minimal_nonfaces");
    // The void complex: the empty set is its one minimal non-face, and its
    // ideal is the unit ideal (the zero ideal belongs to the full simplex).
    if (facets.empty()) return {std::vector<uint32_t>{}};
    std::vector<std::vector<uint32_t>> out;
    const uint64_t end = uint64_t{1} << complex.vertex_count;
    // The masks are visited in increasing numeric order, which fixes the output order; s starts at
    // 1 because the empty set is a face whenever a facet exists.
    for (uint64_t s = 1; s < end; ++s) {
        if (mask_is_face(facets, s)) continue;
        bool minimal = true;
        // rest & (~rest + 1) isolates the lowest set bit, and rest &= rest - 1 clears it, so each
        // vertex of s is dropped once; s is minimal when every such subset is a face. E.g. s =
        // 0b110 tests 0b100, then 0b010.
        for (uint64_t rest = s; rest && minimal; rest &= rest - 1) {
            minimal = mask_is_face(facets, s & ~(rest & (~rest + 1)));
        }
        if (!minimal) continue;
        std::vector<uint32_t> set;
        for (uint32_t v = 0; v < complex.vertex_count; ++v) {
            if (s >> v & 1) set.push_back(v);
        }
        out.push_back(std::move(set));
    }
    return out;
}

std::vector<Poly<Rational>> stanley_reisner_ideal(const SimplicialComplex& complex) {
    std::vector<std::string> names;
    // Variable xv has index v, so the exponent vector of each generator is indexed by vertex
    // number.
    for (uint32_t v = 0; v < complex.vertex_count; ++v) names.push_back("x" + std::to_string(v));
    std::vector<Poly<Rational>> ideal;
    for (const std::vector<uint32_t>& set : minimal_nonfaces(complex)) {
        // Each generator is one term with coefficient 1 and exponent 1 at each vertex of the
        // non-face; the void complex's empty non-face gives the constant 1.
        Poly<Rational> g;
        g.variables = names;
        std::vector<uint32_t> e(complex.vertex_count, 0);
        for (uint32_t v : set) e[v] = 1;
        g.add_term(Monomial(e), Rational(1L));
        ideal.push_back(std::move(g));
    }
    return ideal;
}

SimplicialComplex stanley_reisner_complex(const std::vector<std::vector<uint32_t>>& monomials, uint32_t n) {
    if (n > kMaxEnumeratedVertices) {
        throw Error(ErrorCode::kUnsupported, "Stanley-Reisner complex: more than " +
                                                 std::to_string(kMaxEnumeratedVertices) + " variables");
    }
    std::vector<uint64_t> supports;
    for (const std::vector<uint32_t>& m : monomials) {
        if (m.size() != n) {
            throw Error(ErrorCode::kDimensionMismatch, "Stanley-Reisner complex: a monomial has " +
                                                           std::to_string(m.size()) + " exponents, not " +
                                                           std::to_string(n));
        }
        uint64_t s = 0;
        for (uint32_t k = 0; k < n; ++k) {
            // Only the support counts: x0^3·x2 and x0·x2 both give 0b101. That is why the result
            // belongs to the radical of the ideal.
            if (m[k] != 0) s |= uint64_t{1} << k;
        }
        supports.push_back(s);
    }
    SimplicialComplex out;
    out.vertex_count = n;
    auto is_face = [&](uint64_t s) {
        // A support of 0 lies inside every s, so no mask is a face and no facet is produced. With
        // no monomials at all, every mask is a face and the one facet holds all n vertices.
        return std::none_of(supports.begin(), supports.end(), [s](uint64_t u) { return (u & ~s) == 0; });
    };
    const uint64_t end = uint64_t{1} << n;
    // Unlike the other loops, s starts at 0. When only the empty set is a face, as when every
    // variable is itself a monomial, the result is {∅} with one empty facet.
    for (uint64_t s = 0; s < end; ++s) {
        if (!is_face(s)) continue;
        bool maximal = true;
        // Trying one added vertex at a time is enough, because these faces are closed under
        // subsets: if s plus some set were a face, s plus any one vertex of that set would be a
        // face too.
        for (uint32_t v = 0; v < n && maximal; ++v) {
            if (!(s >> v & 1)) maximal = !is_face(s | uint64_t{1} << v);
        }
        if (!maximal) continue;
        std::vector<uint32_t> facet;
        for (uint32_t v = 0; v < n; ++v) {
            if (s >> v & 1) facet.push_back(v);
        }
        out.facets.push_back(std::move(facet));
    }
    return out;
}

SimplicialComplex link_of_face(const SimplicialComplex& complex, const std::vector<uint32_t>& face) {
    SimplicialComplex out;
    out.vertex_count = complex.vertex_count;
    std::vector<std::vector<uint32_t>> records;
    for (const std::vector<uint32_t>& facet : complex.facets) {
        const bool holds = std::all_of(face.begin(), face.end(), [&](uint32_t v) {
            return std::find(facet.begin(), facet.end(), v) != facet.end();
        });
        // When no facet holds every vertex of `face`, records stays empty and the void complex
        // results.
        if (!holds) continue;
        std::vector<uint32_t> rest;
        for (uint32_t v : facet) {
            if (std::find(face.begin(), face.end(), v) == face.end()) rest.push_back(v);
        }
        // Each record is sorted and freed of repeats so that the std::includes test below, which
        // needs sorted ranges, is valid.
        std::sort(rest.begin(), rest.end());
        rest.erase(std::unique(rest.begin(), rest.end()), rest.end());
        records.push_back(std::move(rest));
    }
    // Equal records are merged first; otherwise each copy would lie inside the other and both
    // would be dropped.
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const bool inside_other = std::any_of(records.begin(), records.end(), [&](const std::vector<uint32_t>& r) {
            // The address test skips the record itself. After deduplication, any other record that
            // includes it contains it strictly, so only maximal records become facets.
            return &r != &records[i] && std::includes(r.begin(), r.end(), records[i].begin(), records[i].end());
        });
        if (!inside_other) out.facets.push_back(records[i]);
    }
    return out;
}

std::size_t signed_incidence_rank(const std::vector<uint64_t>& lower, const std::vector<uint64_t>& upper) {
    if (lower.empty() || upper.empty()) return 0;
    // row_of gives the row of each lower mask; a face of τ missing from `lower` gets no entry.
    std::unordered_map<uint64_t, std::size_t> row_of;
    for (std::size_t r = 0; r < lower.size(); ++r) row_of.emplace(lower[r], r);
    SparseMatrix m(lower.size(), upper.size());
    for (std::size_t c = 0; c < upper.size(); ++c) {
        int below = 0;
        // The bits of τ are visited in increasing order, so below counts the vertices of τ under
        // the one removed. E.g. τ = 0b111 puts +1 at {1,2}, -1 at {0,2} and +1 at {0,1}.
        for (uint64_t rest = upper[c]; rest != 0; rest &= rest - 1) {
            const uint64_t bit = rest & (~rest + 1);
            const auto it = row_of.find(upper[c] & ~bit);
            if (it != row_of.end()) m.set(it->second, c, Rational(below % 2 ? -1L : 1L));
            ++below;
        }
    }
    return sparse_rref(m, SparseEliminationOptions{kMarkowitz, false}).rank;
}

std::vector<uint64_t> reduced_homology_dimensions(const SimplicialComplex& complex) {
    const std::vector<uint64_t> facets = facet_masks(complex, "reduced homology");
    // The void complex returns here because it has no empty face to put in faces[0].
    if (facets.empty()) return {0, 0};
    // faces[k]: the faces of k vertices, the empty face included
    std::vector<std::vector<uint64_t>> faces(1);
    const uint64_t end = uint64_t{1} << complex.vertex_count;
    // s starts at 0, so the empty face lands in faces[0]; rank[1] is then the map from vertices to
    // ∅, which makes the homology reduced.
    for (uint64_t s = 0; s < end; ++s) {
        if (!mask_is_face(facets, s)) continue;
        const auto k = static_cast<std::size_t>(__builtin_popcountll(s));
        if (faces.size() <= k) faces.resize(k + 1);
        faces[k].push_back(s);
    }
    // top is at least 1, so there are at least two entries; for {∅} only faces[0] = {0} exists,
    // and the result is [1, 0].
    const std::size_t top = std::max<std::size_t>(faces.size() - 1, 1);
    // rank[k]: the boundary from faces of k vertices to faces of k - 1
    std::vector<std::size_t> rank(top + 2, 0);
    for (std::size_t k = 1; k < faces.size(); ++k) rank[k] = signed_incidence_rank(faces[k - 1], faces[k]);
    std::vector<uint64_t> out(top + 1, 0);
    // Rank-nullity: the faces of k vertices, minus the rank of the boundary out of them, minus the
    // rank of the boundary into them. E.g. two isolated vertices: 1 - 0 - 1 = 0 and 2 - 1 - 0 = 1,
    // so H~_0 has dimension 1.
    for (std::size_t k = 0; k < faces.size(); ++k) out[k] = faces[k].size() - rank[k] - rank[k + 1];
    return out;
}

}  // namespace tovalix
