// The prime ideals of the factor base and their powers.
#include "numberfield/class_group_relations.h"

#include "numberfield/order_ideals.h"

namespace tovalix::class_group_detail {

bool in_ideal_power(const NumberField& K, BaseIdeal& P, std::size_t k, const FieldCoordinates& x,
                    const BasisList& order) {
    // Builds P^k only once and caches it in P for later calls; each step multiplies the last power
    // by the first list, P itself.
    while (P.powers.size() < k) {
        P.power_lists.push_back(ideal_product(K, P.power_lists.back(), P.power_lists.front(), order));
        P.powers.emplace_back(P.power_lists.back());
    }
    // x lies in P^k exactly when every coordinate on that power's basis is an integer.
    for (const auto& c : P.powers[k - 1].coordinates(x)) {
        if (!c.is_integer()) return false;
    }
    return true;
}

}  // namespace tovalix::class_group_detail
