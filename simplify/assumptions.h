// Assumptions: the thread-safe store of facts about symbols, with implications and contradiction tracking.
#pragma once

#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "simplify/assumption_kind.h"

namespace tovalix {

// Facts per symbol name. Recording a kind records its implications too; a
// contradicting kind (positive or nonnegative with negative) clears the
// consistent flag for good and keeps the message of the first contradiction.
// Guarded by a reader-writer lock: assume takes the writer side, every query
// the reader side, so queries may run while another thread records a fact.
class Assumptions {
public:
    Assumptions() = default;
    Assumptions(const Assumptions& other);
    Assumptions& operator=(const Assumptions& other);

    void assume(const std::string& name, AssumptionKind kind);
    // 2 known true, 0 known false, 1 undecided.
    int query(const std::string& name, AssumptionKind kind) const;
    bool consistent() const;
    bool empty() const;
    // Empty, or "contradictory assumptions for <name>"; returned by value
    // because a writer may change it after the call.
    std::string error_message() const;
    // The recorded kinds of a symbol (empty set when none).
    std::set<AssumptionKind> facts_for(const std::string& name) const;

private:
    mutable std::shared_mutex lock_;
    std::unordered_map<std::string, std::set<AssumptionKind>> facts_;
    bool consistent_ = true;
    std::string error_message_;
};

}  // namespace tovalix
