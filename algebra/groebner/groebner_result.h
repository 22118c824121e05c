// The result record every Groebner engine returns, over every coefficient ring.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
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

// No basis, and why: a route that does not apply to the input declines with
// this, so the caller can take another.
template <typename T>
GroebnerResultTmpl<T> declined_groebner_result(std::string why) {
    GroebnerResultTmpl<T> r;
    r.complete = false;
    r.message = std::move(why);
    return r;
}

}  // namespace tovalix
