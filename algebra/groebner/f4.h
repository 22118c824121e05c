// F4: critical pairs taken in batches of lowest degree, their S-polynomials
// formed on the worker pool, reduced together against one set of reducer rows
// closed under symbolic preprocessing.
#pragma once

#include <vector>

#include "algebra/groebner/groebner_result.h"
#include "poly/poly.h"

namespace tovalix {

// The reduced Groebner basis in the generators' order, like buchberger: same
// result record, same checks; the message begins "F4: ".  Batches of more
// than 8 pairs form their S-polynomials on the worker pool (inline when called
// from a worker); the result does not depend on the number of workers.
GroebnerResultTmpl<Rational> groebner_basis_f4_ex(std::vector<Poly<Rational>> generators);

}  // namespace tovalix
