// Assumptions: facts about symbols under a reader-writer lock.
#include "simplify/assumptions.h"

#include <mutex>
#include <vector>

namespace tovalix {

// Only the source's reader lock is taken, since the new object cannot be reached by another thread
// yet.
Assumptions::Assumptions(const Assumptions& other) {
    std::shared_lock lock(other.lock_);
    facts_ = other.facts_;
    consistent_ = other.consistent_;
    error_message_ = other.error_message_;
}

Assumptions& Assumptions::operator=(const Assumptions& other) {
    // The self check must come first: scoped_lock would otherwise lock the same mutex twice.
    if (this == &other) return *this;
    // scoped_lock acquires both locks with deadlock avoidance, so a = b and b = a running on two
    // threads cannot deadlock.
    std::scoped_lock both(lock_, other.lock_);
    facts_ = other.facts_;
    consistent_ = other.consistent_;
    error_message_ = other.error_message_;
    return *this;
}

void Assumptions::assume(const std::string& name, AssumptionKind kind) {
    std::unique_lock lock(lock_);
    std::set<AssumptionKind>& set = facts_[name];
    // The stack walks the closure of implications, and a kind already in the set is skipped. For
    // example, assume(x, positive) records positive, then real, nonzero and nonnegative.
    std::vector<AssumptionKind> stack{kind};
    while (!stack.empty()) {
        AssumptionKind k = stack.back();
        stack.pop_back();
        if (set.count(k)) continue;
        set.insert(k);
        // Once the store is inconsistent, facts are still recorded but no longer checked, so the
        // first contradiction's message is kept.
        if (!consistent_) continue;
        const bool has_negative = set.count(AssumptionKind::negative) != 0;
        // Each newly inserted kind is compared against what is already present, so the order of
        // assumptions does not matter. Negative then positive is caught when positive arrives;
        // positive then negative is caught when negative arrives.
        const bool contradiction =
            (k == AssumptionKind::positive && has_negative) ||
            (k == AssumptionKind::negative &&
             (set.count(AssumptionKind::positive) || set.count(AssumptionKind::nonnegative))) ||
            (k == AssumptionKind::nonnegative && has_negative);
        if (contradiction) {
            consistent_ = false;
            error_message_ = "contradictory assumptions for " + name;
        }
        auto it = assumption_implication_table.find(k);
        if (it != assumption_implication_table.end()) {
            for (AssumptionKind implied : it->second) stack.push_back(implied);
        }
    }
}

int Assumptions::query(const std::string& name, AssumptionKind kind) const {
    std::shared_lock lock(lock_);
    auto it = facts_.find(name);
    if (it == facts_.end() || it->second.empty()) return 1;
    const std::set<AssumptionKind>& set = it->second;
    if (set.count(kind)) return 2;
    // Only positive and negative can be known false; every other kind that is absent answers
    // undecided.
    if (kind == AssumptionKind::positive) return set.count(AssumptionKind::negative) ? 0 : 1;
    if (kind == AssumptionKind::negative) {
        return (set.count(AssumptionKind::positive) || set.count(AssumptionKind::nonnegative)) ? 0 : 1;
    }
    return 1;
}

bool Assumptions::consistent() const {
    std::shared_lock lock(lock_);
    return consistent_;
}

bool Assumptions::empty() const {
    std::shared_lock lock(lock_);
    return facts_.empty();
}

std::string Assumptions::error_message() const {
    std::shared_lock lock(lock_);
    return error_message_;
}

std::set<AssumptionKind> Assumptions::facts_for(const std::string& name) const {
    std::shared_lock lock(lock_);
    auto it = facts_.find(name);
    return it == facts_.end() ? std::set<AssumptionKind>{} : it->second;
}

}  // namespace tovalix
