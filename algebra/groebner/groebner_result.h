// The result record every Groebner engine returns, over every coefficient ring.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "poly/poly.h"

namespace tovalix {

template <typename T>
struct GroebnerResultTmpl {
    std::vector<Poly<T>> basis;  // reduced, greatest leading monomial (under lex) first
    bool complete = true;        // false when the basis may be incomplete
    uint64_t pairs_processed = 0;
    uint64_t pairs_skipped_product_criterion = 0;
    uint64_t pairs_skipped_chain_criterion = 0;
    std::string message;  // warnings, appended
};

using GroebnerResult = GroebnerResultTmpl<Rational>;

}  // namespace tovalix
