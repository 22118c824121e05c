// F5: a signature-based Groebner basis algorithm (signatures in position-over-
// term order, regular top reductions, the syzygy and rewrite criteria).
#pragma once

#include <vector>

#include "algebra/groebner/groebner_result.h"
#include "poly/poly.h"

namespace tovalix {

// The reduced Groebner basis in the generators' order, with the result record
// of the other engines (the message begins "F5: ").  Every signature is
// handled once; reductions that would not lower a signature are not made.
GroebnerResultTmpl<Rational> groebner_basis_f5(std::vector<Poly<Rational>> generators);

}  // namespace tovalix
