// Helpers for the ideal tests: ideals from text over a variable list, and the
// checks every ideal operation is measured by (containment both ways).
#pragma once

#include <string>
#include <vector>

#include "algebra/ideals/ideal_ring.h"
#include "tests/algebra/groebner_test_util.h"

namespace tovalix::testing_ideals {

inline Ideal ideal_of(const std::vector<std::string>& texts, const std::vector<std::string>& vars) {
    return testing_gb::Ps(texts, vars, DegRevLex);
}

// Whether every generator of J lies in I (both any generators).
inline bool contained(const Ideal& J, const Ideal& I) {
    const std::vector<std::string> vars = ideal_variables({&I, &J});
    return ideal_contains(ideal_basis(ideal_over(I, vars, DegRevLex)), ideal_over(J, vars, DegRevLex));
}

}  // namespace tovalix::testing_ideals
