// F4 over prime fields with its linear algebra on a matrix: the critical
// pairs of the lowest degree all at once, their rows and the reducer rows of
// symbolic preprocessing as sparse vectors of word residues over one table of
// hashed monomials, and one structured elimination per degree (Faugere, "A new
// efficient algorithm for computing Groebner bases (F4)", J. Pure Appl.
// Algebra 139 (1999)).
#pragma once

#include <vector>

#include "algebra/groebner/groebner_result.h"
#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix {

// The reduced Groebner basis over GF(p) in the generators' own order, in the
// form of f4<ModularIntRT> (same record, same pair cap and final check, the
// message begins "F4: ").  All generators over one variable list (Error 102)
// and one modulus.  The matrix of each degree is weighed against the memory
// budget before it is built (Error 300), the deadline is polled row by row
// (Error 304).  Runs on the calling thread.  Without `final_check` the
// closing check of every critical pair is left out: for images whose lift is
// proven over Q anyway, where it would cost a quarter of each image.
GroebnerResultTmpl<ModularIntRT> f4_modp(std::vector<Poly<ModularIntRT>> generators, bool final_check = true);

// Whether the list (one variable list, one modulus, the order of its first
// element) is a Groebner basis over GF(p): every critical pair left by the
// criteria reduces to zero, by the matrices of one degree at a time that end
// f4_modp.  An empty or all-zero list is one.
bool is_basis_modp(const std::vector<Poly<ModularIntRT>>& basis);

}  // namespace tovalix
