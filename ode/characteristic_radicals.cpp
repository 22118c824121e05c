// Roots in radicals of irreducible cubic and quartic characteristic polynomials, split into real and imaginary parts.
#include "ode/characteristic_radicals.h"

namespace tovalix {

bool radical_roots_of_irreducible(Context&, const std::vector<Rational>&, int, std::vector<CharacteristicRoot>&) {
    return false;
}

}  // namespace tovalix
