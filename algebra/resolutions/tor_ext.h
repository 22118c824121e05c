// Tor_i(R/I, R/J) and Ext^i(R/I, R) as subquotients of free modules, read off
// the minimal free resolution F of R/I.
#pragma once

#include <cstdint>
#include <vector>

#include "algebra/resolutions/free_resolution.h"

namespace tovalix {

// The span of `generators` modulo the span of `relations`, both in R^rank.
// Relations and generators are nonzero, and no generator lies in the span of the relations and the
// generators kept before it.
template <typename T>
struct ModulePresentation {
    uint64_t rank = 0;
    std::vector<SparseColumn<T>> generators;
    std::vector<SparseColumn<T>> relations;
};

// Tor_i(R/I, R/J) = ker(d_i ⊗ R/J) / im(d_(i+1) ⊗ R/J) in F_i ⊗ R/J: the
// kernel is that of [d_i mod J | J·units of F_(i-1)] projected to F_i (zero
// columns kept, so the coordinates stay those of F_i); the relations are the
// columns of d_(i+1) mod J and J·units of F_i.  I and J share their ring
// (variables joined by name).  The unit ideal I gives the zero module.
template <typename T>
ModulePresentation<T> tor_module(const std::vector<Poly<T>>& I, const std::vector<Poly<T>>& J, uint64_t i);

// Ext^i(R/I, R) = ker(d_(i+1)^T) / im(d_i^T) in F_i^*.
template <typename T>
ModulePresentation<T> ext_module(const std::vector<Poly<T>>& I, uint64_t i);

extern template ModulePresentation<Rational> tor_module<Rational>(const std::vector<Poly<Rational>>&,
                                                                  const std::vector<Poly<Rational>>&, uint64_t);
extern template ModulePresentation<ModularIntRT> tor_module<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&,
                                                                          const std::vector<Poly<ModularIntRT>>&,
                                                                          uint64_t);
extern template ModulePresentation<Rational> ext_module<Rational>(const std::vector<Poly<Rational>>&, uint64_t);
extern template ModulePresentation<ModularIntRT> ext_module<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&,
                                                                          uint64_t);

}  // namespace tovalix
