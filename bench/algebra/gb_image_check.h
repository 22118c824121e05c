// The answer check of the Groebner benchmarks, made once outside the timed
// loop: the reduced basis modulo a good prime is the image of the rational
// one, so a basis over Q is compared with the basis modulo 32003 computed
// independently from the generators, in the generators' order.
#pragma once

#include <vector>

#include "algebra/groebner/gb_modp.h"
#include "algebra/groebner/gb_multimodular.h"

namespace tovalix {

inline bool basis_image_agrees(const std::vector<Poly<Rational>>& basis, const std::vector<Poly<Rational>>& gens) {
    const ModularRing field = prime_field_of(mpz_class(32003));
    std::vector<Poly<ModularIntRT>> images, reduced;
    for (const auto& g : gens) images.push_back(polynomial_mod_p(g, field));
    for (const auto& g : basis) reduced.push_back(polynomial_mod_p(g, field));
    const auto expected = groebner_basis_modp(images);
    if (expected.size() != reduced.size()) return false;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        if (expected[k].to_string() != reduced[k].to_string()) return false;
    }
    return true;
}

}  // namespace tovalix
