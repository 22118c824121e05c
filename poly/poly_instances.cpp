// Poly<T> for each coefficient ring, instantiated here once for the whole program.
#include "poly/poly.h"

namespace tovalix {

template class Poly<Rational>;
template class Poly<ModularIntRT>;
template class Poly<mpz_class>;
template std::vector<std::string> merge_variable_lists(const Poly<Rational>&, const Poly<Rational>&);
template Poly<Rational> change_variables(const Poly<Rational>&, const std::vector<std::string>&);
template bool operator==(const Poly<Rational>&, const Poly<Rational>&);

}  // namespace tovalix
