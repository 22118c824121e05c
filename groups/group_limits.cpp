// The bounds of the permutation-group algorithms.
#include "groups/group_limits.h"

#include <string>

#include "base/error.h"
#include "base/resource_limits.h"

namespace tovalix {

void require_permutation_degree(std::size_t degree) {
    // The degree is passed on as decimal text, so the same message serves degrees that do not fit
    // in 64 bits.
    if (degree > ResourceLimits::global().max_permutation_degree) refuse_permutation_degree(std::to_string(degree));
}

void refuse_permutation_degree(const std::string& digits) {
    // A degree longer than 40 digits is written by its length, for example "of 50 digits", instead
    // of in full.
    const std::string degree = digits.size() <= 40 ? digits : "of " + std::to_string(digits.size()) + " digits";
    throw Error(ErrorCode::kResourceLimit,
                "permutation degree " + degree + " exceeds the limit " +
                    std::to_string(ResourceLimits::global().max_permutation_degree) +
                    " (TOVALIX_MAX_PERMUTATION_DEGREE)");
}

namespace {

void require_order_within(const mpz_class& order, std::size_t limit, const char* what,
                          const char* variable) {
    // An order equal to the limit passes.
    if (cmp(order, static_cast<unsigned long>(limit)) <= 0) return;
    // An order of a huge named group is written by its size alone.
    const std::size_t digits = mpz_sizeinbase(order.get_mpz_t(), 10);
    // Orders up to 40 digits are written exactly. Beyond that, using digits - 2 keeps the stated
    // bound below the true order even when mpz_sizeinbase reports one digit too many.
    const std::string count = digits <= 40 ? order.get_str() : "more than 10^" + std::to_string(digits - 2);
    throw Error(ErrorCode::kResourceLimit,
                std::string(what) + ": the group has " + count +
                    " elements, more than the limit " + std::to_string(limit) + " (" + variable +
                    ")");
}

}  // namespace

void require_element_listing(const mpz_class& order, const char* what) {
    // This check and require_search_order differ only in which limit they read and which variable
    // they name in the message.
    require_order_within(order, ResourceLimits::global().max_group_elements, what,
                         "TOVALIX_MAX_GROUP_ELEMENTS");
}

void require_search_order(const mpz_class& order, const char* what) {
    require_order_within(order, ResourceLimits::global().max_group_search_order, what,
                         "TOVALIX_MAX_GROUP_SEARCH_ORDER");
}

}  // namespace tovalix
