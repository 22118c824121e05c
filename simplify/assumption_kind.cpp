// The table of direct implications between assumption kinds.
#include "simplify/assumption_kind.h"

namespace tovalix {

const std::map<AssumptionKind, std::vector<AssumptionKind>> assumption_implication_table = {
    {AssumptionKind::positive, {AssumptionKind::nonnegative, AssumptionKind::nonzero, AssumptionKind::real}},
    {AssumptionKind::negative, {AssumptionKind::nonzero, AssumptionKind::real}},
    {AssumptionKind::integer, {AssumptionKind::rational}},
    {AssumptionKind::rational, {AssumptionKind::real}},
};

}  // namespace tovalix
