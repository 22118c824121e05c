// F4: critical pairs taken in batches of lowest degree, their S-polynomials
// formed on the worker pool, reduced together against one set of reducer rows
// closed under symbolic preprocessing.
#pragma once

#include <vector>

#include "algebra/groebner/groebner_result.h"
#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix {

// The reduced Groebner basis in the generators' order over Q or GF(p), like buchberger: same
// result record, same checks; the message begins "F4: ".  Batches of more
// than 8 pairs form their S-polynomials on the worker pool (inline when called
// from a worker); the result does not depend on the number of workers.
template <typename T>
GroebnerResultTmpl<T> f4(std::vector<Poly<T>> generators);

// f4 over the rationals.
GroebnerResultTmpl<Rational> groebner_basis_f4_ex(std::vector<Poly<Rational>> generators);

extern template GroebnerResultTmpl<Rational> f4<Rational>(std::vector<Poly<Rational>>);
extern template GroebnerResultTmpl<ModularIntRT> f4<ModularIntRT>(std::vector<Poly<ModularIntRT>>);

}  // namespace tovalix
