// The assignment search behind isomorphisms and automorphisms.
#include "groups/group_isomorphism.h"

#include "base/deadline.h"
#include "base/error.h"
#include "groups/element_table.h"
#include "groups/group_closures.h"
#include "groups/group_limits.h"

namespace tovalix {

namespace {

// This marks an element of the source whose image under phi_ is not yet fixed.
constexpr uint32_t kUnset = static_cast<uint32_t>(-1);

// Backtracking search over images of the source generators in the target. Each full choice of
// images is extended along the Cayley graph into a map on every element, and the map is kept only
// if it is a homomorphism and a bijection.
class AssignmentSearch {
public:
    AssignmentSearch(ElementTable& source, const std::vector<Permutation>& gens, ElementTable& target,
                     bool stop_at_first)
        : source_(source), target_(target), stop_(stop_at_first) {
        for (const Permutation& s : gens) {
            std::size_t i = source_.index_of(s);
            // The constructor needs each generator's index in the source table, and it throws if a
            // generator is not listed there.
            if (i == kNotInOrbit) throw Error(ErrorCode::kInternalError, "generator outside its group");
            gens_.push_back(static_cast<uint32_t>(i));
        }
        // Candidate images by order, and the columns of right multiplication
        // by each generator in the source.
        for (uint32_t s : gens_) {
            std::vector<uint32_t> cands;
            uint64_t ord = source_.element_order(s);
            for (std::size_t t = 0; t < target_.size(); ++t)
                if (target_.element_order(t) == ord) cands.push_back(static_cast<uint32_t>(t));
            candidates_.push_back(std::move(cands));
            source_columns_.push_back(&source_.column(s));
        }
        // Both phi_ and used_ are sized once here, and every call to extend reuses them.
        image_.assign(gens_.size(), 0);
        phi_.assign(source_.size(), kUnset);
        used_.assign(target_.size(), 0);
    }

    void run() { search(0); }
    bool found() const { return !accepted_.empty(); }
    std::vector<std::vector<uint32_t>>& accepted() { return accepted_; }

private:
    // Images are chosen for the generators one at a time, in order. The loops cover every
    // combination of candidates unless stop_ ends the search after the first accepted map.
    void search(std::size_t i) {
        if (stop_ && found()) return;
        if (i == gens_.size()) {
            extend();
            return;
        }
        for (uint32_t t : candidates_[i]) {
            image_[i] = t;
            search(i + 1);
            if (stop_ && found()) return;
        }
    }

    void extend() {
        const std::size_t n = source_.size();
        check_wall_clock_limit(n * (gens_.size() + 1));
        // Index 0 is taken as the identity in both tables, so the identity maps to the identity
        // and the breadth-first walk starts there.
        std::fill(phi_.begin(), phi_.end(), kUnset);
        std::vector<const std::vector<uint32_t>*> tcols;
        for (uint32_t t : image_) tcols.push_back(&target_.column(t));
        phi_[0] = 0;
        queue_.assign(1, 0);
        for (std::size_t q = 0; q < queue_.size(); ++q) {
            uint32_t a = queue_[q];
            for (std::size_t j = 0; j < gens_.size(); ++j) {
                // For b = a·s_j, a homomorphism needs phi(b) = phi(a)·t_j. The first time b is
                // reached, this fixes its image. If b was already reached with a different image,
                // the choice of generator images fails.
                uint32_t b = (*source_columns_[j])[a];
                uint32_t t = (*tcols[j])[phi_[a]];
                if (phi_[b] == kUnset) {
                    phi_[b] = t;
                    queue_.push_back(b);
                } else if (phi_[b] != t) {
                    return;
                }
            }
        }
        // Elements that the generators' walk did not reach from the identity leave the map
        // incomplete, and the map is rejected.
        if (queue_.size() != n) return;
        // Raising the stamp clears used_ for this check without refilling it. If two elements
        // share an image, the map is not injective; because the two tables have the same size, an
        // injective map is also a bijection.
        ++stamp_;
        for (uint32_t v : phi_) {
            if (used_[v] == stamp_) return;
            used_[v] = stamp_;
        }
        accepted_.push_back(phi_);
    }

    ElementTable& source_;
    ElementTable& target_;
    bool stop_;
    std::vector<uint32_t> gens_;
    std::vector<std::vector<uint32_t>> candidates_;
    std::vector<const std::vector<uint32_t>*> source_columns_;
    std::vector<uint32_t> image_;
    std::vector<uint32_t> phi_;
    std::vector<uint32_t> queue_;
    std::vector<uint64_t> used_;
    uint64_t stamp_ = 0;
    std::vector<std::vector<uint32_t>> accepted_;
};

}  // namespace

bool is_isomorphic(const PermutationGroup& g, const PermutationGroup& h) {
    mpz_class order = group_order(g);
    // Groups of different orders can never be isomorphic. The trivial case returns before the
    // tables are built.
    if (order != group_order(h)) return false;
    if (order == 1) return true;
    require_search_order(order, "is_isomorphic");
    ElementTable source(g);
    ElementTable target(h);
    // The search stops as soon as one isomorphism is found.
    AssignmentSearch search(source, g.generators(), target, true);
    search.run();
    return search.found();
}

std::vector<Permutation> automorphism_list(const PermutationGroup& group) {
    require_search_order(group_order(group), "automorphism_group");
    ElementTable table(group);
    // The search maps the table onto itself and collects every automorphism, each one written as a
    // permutation of element indices.
    AssignmentSearch search(table, group.generators(), table, false);
    search.run();
    std::vector<Permutation> out;
    for (const std::vector<uint32_t>& phi : search.accepted())
        out.emplace_back(std::vector<std::size_t>(phi.begin(), phi.end()));
    return out;
}

PermutationGroup automorphism_group(const PermutationGroup& group) {
    std::vector<Permutation> list = automorphism_list(group);
    // The automorphism group acts on the indices of the elements, so its degree equals the length
    // of each accepted map.
    std::size_t degree = list.front().degree();
    return PermutationGroup(degree, std::move(list));
}

PermutationGroup homomorphism_kernel(const PermutationGroup& g, const PermutationGroup& target,
                                     const std::function<Permutation(const Permutation&)>& f) {
    (void)target;
    std::vector<Permutation> selected;
    // The kernel is generated by every element whose image is the identity, which means f is
    // called once per listed element.
    for (const Permutation& x : group_elements(g))
        if (f(x).is_identity()) selected.push_back(x);
    return PermutationGroup(g.degree(), std::move(selected));
}

}  // namespace tovalix
