// Face enumeration by vertex masks.
#include "algebra/resolutions/simplicial_complex.h"

#include <algorithm>
#include <string>

#include "base/error.h"

namespace tovalix {

namespace {

// Facets as masks; Error 100 for a vertex out of range, 400 past the limit.
std::vector<uint64_t> facet_masks(const SimplicialComplex& complex, const char* where) {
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
            m |= uint64_t{1} << v;
        }
        masks.push_back(m);
    }
    return masks;
}

bool mask_is_face(const std::vector<uint64_t>& facets, uint64_t s) {
    return std::any_of(facets.begin(), facets.end(), [s](uint64_t f) { return (s & ~f) == 0; });
}

}  // namespace

bool is_face_of_complex(const SimplicialComplex& complex, const std::vector<uint32_t>& vertices) {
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
    for (uint64_t s = 1; s < end; ++s) {
        if (!mask_is_face(facets, s)) continue;
        const auto k = static_cast<std::size_t>(__builtin_popcountll(s));
        if (f.size() < k) f.resize(k, 0);
        ++f[k - 1];
    }
    return f;
}

std::vector<mpz_class> h_vector(const std::vector<uint64_t>& f) {
    const std::size_t d = f.size();
    std::vector<mpz_class> h(d + 1, 0);
    for (std::size_t j = 0; j <= d; ++j) {
        for (std::size_t i = 0; i <= j; ++i) {
            mpz_class b;
            mpz_bin_uiui(b.get_mpz_t(), d - i, j - i);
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
    for (uint64_t s = 1; s < end; ++s) {
        if (mask_is_face(facets, s)) continue;
        bool minimal = true;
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
    for (uint32_t v = 0; v < complex.vertex_count; ++v) names.push_back("x" + std::to_string(v));
    std::vector<Poly<Rational>> ideal;
    for (const std::vector<uint32_t>& set : minimal_nonfaces(complex)) {
        Poly<Rational> g;
        g.variables = names;
        std::vector<uint32_t> e(complex.vertex_count, 0);
        for (uint32_t v : set) e[v] = 1;
        g.add_term(Monomial(e), Rational(1L));
        ideal.push_back(std::move(g));
    }
    return ideal;
}

}  // namespace tovalix
