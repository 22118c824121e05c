// Finite simplicial complexes given by their facets, their face counts, and
// the Stanley-Reisner ideal of their minimal non-faces (Bruns and Herzog,
// Cohen-Macaulay Rings, ch. 5).
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// Vertices 0 .. vertex_count - 1; a vertex set is a face when some facet holds
// all of it.  No facet at all is the void complex (not even the empty set is
// a face); one empty facet is the complex {∅}.
struct SimplicialComplex {
    uint32_t vertex_count = 0;
    std::vector<std::vector<uint32_t>> facets;
};

// The enumerations visit every vertex subset: this many vertices at most.
inline constexpr uint32_t kMaxEnumeratedVertices = 20;

// Whether `vertices` (any order, repeats allowed) is a face.
bool is_face_of_complex(const SimplicialComplex& complex, const std::vector<uint32_t>& vertices);

// f_k = the number of faces with k + 1 vertices, k = 0 .. dim; empty for the
// void complex and for {∅}.  Error 100 for a facet vertex not below
// vertex_count, Error 400 past kMaxEnumeratedVertices vertices.
std::vector<uint64_t> f_vector(const SimplicialComplex& complex);

// h_j = sum_{i=0..j} (-1)^(j-i) binom(d-i, j-i) f_{i-1} (f_{-1} = 1, d the
// length of f), j = 0 .. d, exact.
std::vector<mpz_class> h_vector(const std::vector<uint64_t>& f);

// The minimal vertex sets that are no faces, ascending vertices, in order of
// their bit masks; the errors of f_vector.  The void complex has the one
// minimal non-face ∅ (its ideal is the unit ideal).
std::vector<std::vector<uint32_t>> minimal_nonfaces(const SimplicialComplex& complex);

// The squarefree monomials x_{i1}...x_{ik} of the minimal non-faces over the
// variables "x0", "x1", ...; the zero ideal (empty list) for the full simplex.
std::vector<Poly<Rational>> stanley_reisner_ideal(const SimplicialComplex& complex);

// The complex of the vertex sets (of 0 .. n - 1) that hold the support of no
// monomial of the list (exponent vectors of n entries): the Stanley-Reisner
// complex of the radical of their ideal.  A constant monomial (empty support)
// makes it the void complex.  Error 102 for a vector that has not n entries,
// Error 400 past kMaxEnumeratedVertices vertices.
SimplicialComplex stanley_reisner_complex(const std::vector<std::vector<uint32_t>>& monomials, uint32_t n);

// lk F = {G : G ∩ F = ∅, G ∪ F a face}, on the same vertex count; the void
// complex when F is no face, {∅} when F is a facet.
SimplicialComplex link_of_face(const SimplicialComplex& complex, const std::vector<uint32_t>& face);

// Entry j the dimension over Q of the reduced homology H~_(j-1), j = 0 ..
// max(top, 1), top the most vertices of a face; all zeros for the void
// complex, [1, 0] for {∅}.  The errors of f_vector.
std::vector<uint64_t> reduced_homology_dimensions(const SimplicialComplex& complex);

// The rank over Q of the simplicial boundary from the sets `upper` (bit masks
// of k + 1 vertices) to the sets `lower` (of k vertices): the column of τ has
// (-1)^(number of vertices of τ below v) in the row of τ \ {v}, when that is
// listed.  Its transpose is the coboundary, of the same rank.  Polls the
// deadline.
std::size_t signed_incidence_rank(const std::vector<uint64_t>& lower, const std::vector<uint64_t>& upper);

}  // namespace tovalix
