// PermutationGroup, orbits with transversals, and the sifting Schreier–Sims chain.
#include "groups/permutation_group.h"

#include <algorithm>
#include <cstdint>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "groups/group_limits.h"

namespace tovalix {

PermutationGroup::PermutationGroup(std::size_t degree, std::vector<Permutation> generators)
    : degree_(degree), generators_(std::move(generators)) {
    for (const Permutation& g : generators_)
        if (g.degree() != degree_)
            throw Error(ErrorCode::kDimensionMismatch, "PermutationGroup: generator degree mismatch");
}

OrbitTransversal orbit_transversal(std::size_t n, const std::vector<Permutation>& generators,
                                   std::size_t beta) {
    OrbitTransversal t;
    t.orbit.push_back(beta);
    t.position.assign(n, kNotInOrbit);
    t.position[beta] = 0;
    t.transversal.push_back(Permutation::identity(n));
    std::vector<Permutation> inverses;
    inverses.reserve(generators.size());
    for (const Permutation& g : generators) inverses.push_back(g.inverse());
    for (std::size_t k = 0; k < t.orbit.size(); ++k) {
        std::size_t x = t.orbit[k];
        for (std::size_t j = 0; j < generators.size(); ++j) {
            std::size_t y = generators[j].apply(x);
            if (t.position[y] != kNotInOrbit) continue;
            t.position[y] = t.orbit.size();
            t.orbit.push_back(y);
            t.transversal.push_back(t.transversal[k].compose(inverses[j]));
        }
    }
    return t;
}

PermutationGroup point_stabiliser(const PermutationGroup& group, std::size_t beta) {
    const std::vector<Permutation>& gens = group.generators();
    OrbitTransversal t = orbit_transversal(group.degree(), gens, beta);
    std::vector<Permutation> out;
    for (std::size_t k = 0; k < t.orbit.size(); ++k) {
        Permutation back = t.transversal[k].inverse();
        for (const Permutation& g : gens) {
            std::size_t y = g.apply(t.orbit[k]);
            Permutation s = t.transversal[t.position[y]].compose(g).compose(back);
            if (!s.is_identity()) out.push_back(std::move(s));
        }
    }
    return PermutationGroup(group.degree(), std::move(out));
}

// ---------------------------------------------------------------------------
// The chain keeps permutations as flat 32-bit image arrays: sifting is the
// inner loop of every group algorithm, and half-width images halve the
// memory traffic of the transversals.

namespace {

using Images = std::vector<uint32_t>;

// r = a·b (b first).
void images_compose(const Images& a, const Images& b, Images& r) {
    const std::size_t n = a.size();
    r.resize(n);
    for (std::size_t i = 0; i < n; ++i) r[i] = a[b[i]];
}

void images_invert(const Images& a, Images& r) {
    r.resize(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) r[a[i]] = static_cast<uint32_t>(i);
}

Images images_of(const Permutation& p) {
    Images v(p.degree());
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint32_t>(p.apply(i));
    return v;
}

Permutation permutation_of(const Images& v) {
    return Permutation(std::vector<std::size_t>(v.begin(), v.end()));
}

}  // namespace

struct SchreierSimsChain::Impl {
    struct Level {
        std::size_t point = 0;
        std::vector<std::size_t> gens;       // indices into strong
        std::vector<std::size_t> orbit;
        std::vector<std::size_t> position;   // n entries
        std::vector<Images> transversal;     // maps orbit[k] to point
        std::size_t done_orbit = 0;          // Schreier generators of the orbit points
        std::size_t done_gens = 0;           //   [0, done_orbit) x gens [0, done_gens) sift
    };

    std::size_t n = 0;
    std::vector<Images> strong;
    std::vector<Images> strong_inverse;
    std::vector<Level> levels;  // by increasing point
    MemoryGrowth growth{"the stabiliser chain's transversals"};

    // Where a sift stopped: the index of an existing level whose orbit lacks
    // the image, or the point of a new level to be made (the residue's least
    // moved point), or nothing (the residue is the identity).
    struct Drop {
        bool identity = true;
        std::size_t level = 0;  // valid when !identity and !fresh
        bool fresh = false;
        std::size_t point = 0;  // valid when fresh
    };

    // Sifts h (which fixes every point below `from_point`) through the levels
    // from index `from_level` on.
    Drop sift(Images& h, std::size_t from_level, std::size_t from_point) const {
        Images tmp;
        std::size_t p = from_point;
        for (std::size_t li = from_level; li < levels.size(); ++li) {
            const Level& L = levels[li];
            for (; p < L.point; ++p)
                if (h[p] != p) return Drop{false, 0, true, p};
            std::size_t y = h[L.point];
            p = L.point + 1;
            if (y == L.point) continue;
            std::size_t k = L.position[y];
            if (k == kNotInOrbit) return Drop{false, li, false, 0};
            check_wall_clock_limit(n);
            images_compose(L.transversal[k], h, tmp);
            h.swap(tmp);
        }
        for (; p < n; ++p)
            if (h[p] != p) return Drop{false, 0, true, p};
        return Drop{};
    }

    // Every table of the chain is weighed before it grows: a level costs its
    // n-entry position vector and identity (8n + 4n bytes) before its orbit
    // has a second point, each orbit point 4n bytes, each strong generator
    // and its inverse 8n. A chain of large degree outgrows the budget through
    // its levels alone (the S_n chain holds n levels, 12n² bytes).
    void note_growth(std::size_t bytes) { growth.add(bytes); }

    // Extends the level's orbit by breadth-first search over its generators,
    // starting with the points already there.
    void extend_orbit(Level& L, std::size_t new_gen) {
        Images tmp;
        // Old points under the new generator first, then every new point
        // under all generators.
        const std::size_t old_size = L.orbit.size();
        for (std::size_t k = 0; k < old_size; ++k) add_image(L, k, new_gen, tmp);
        for (std::size_t k = old_size; k < L.orbit.size(); ++k)
            for (std::size_t g : L.gens) add_image(L, k, g, tmp);
    }

    void add_image(Level& L, std::size_t k, std::size_t g, Images& tmp) {
        std::size_t y = strong[g][L.orbit[k]];
        if (L.position[y] != kNotInOrbit) return;
        check_wall_clock_limit(n);
        note_growth(n * sizeof(uint32_t) + 2 * sizeof(std::size_t));
        L.position[y] = L.orbit.size();
        L.orbit.push_back(y);
        images_compose(L.transversal[k], strong_inverse[g], tmp);
        L.transversal.push_back(tmp);
    }

    Level make_level(std::size_t point) {
        check_wall_clock_limit(n);
        note_growth(n * (sizeof(std::size_t) + sizeof(uint32_t)) + sizeof(Level));
        Level L;
        L.point = point;
        L.orbit.push_back(point);
        L.position.assign(n, kNotInOrbit);
        L.position[point] = 0;
        Images id(n);
        for (std::size_t i = 0; i < n; ++i) id[i] = static_cast<uint32_t>(i);
        L.transversal.push_back(std::move(id));
        return L;
    }

    // Adds the residue r as a strong generator of the levels from index
    // `from_level` down to where it dropped out; returns the index of that
    // deepest level.
    std::size_t add_strong(Images r, std::size_t from_level, const Drop& d) {
        std::size_t last;
        if (d.fresh) {
            auto it = std::lower_bound(levels.begin(), levels.end(), d.point,
                                       [](const Level& L, std::size_t pt) { return L.point < pt; });
            last = static_cast<std::size_t>(it - levels.begin());
            levels.insert(it, make_level(d.point));
            // The new level's group is the stabiliser of every earlier point:
            // it holds each strong generator that fixes them.
            Level& L = levels[last];
            Images tmp;
            for (std::size_t g = 0; g < strong.size(); ++g) {
                check_wall_clock_limit(d.point);
                bool fixes = true;
                for (std::size_t q = 0; q < d.point && fixes; ++q) fixes = strong[g][q] == q;
                if (fixes) L.gens.push_back(g);
            }
            for (std::size_t k = 0; k < L.orbit.size(); ++k)
                for (std::size_t g : L.gens) add_image(L, k, g, tmp);
        } else {
            last = d.level;
        }
        note_growth(2 * n * sizeof(uint32_t) + 64);
        Images inv;
        images_invert(r, inv);
        strong.push_back(std::move(r));
        strong_inverse.push_back(std::move(inv));
        std::size_t g = strong.size() - 1;
        for (std::size_t li = from_level; li <= last; ++li) {
            levels[li].gens.push_back(g);
            extend_orbit(levels[li], g);
        }
        return last;
    }

    // Runs Schreier–Sims from level `start` upward until every Schreier
    // generator of every level sifts to the identity.
    void complete(std::size_t start) {
        std::size_t i = start;
        Images h, tmp, back;
        while (true) {
            bool added = false;
            // add_strong may insert a level and move the others: once it has
            // run, L is stale and must not be read again.
            Level* L = &levels[i];
            for (std::size_t k = 0; !added && k < L->orbit.size(); ++k) {
                if (k < L->done_orbit && L->done_gens == L->gens.size()) continue;
                images_invert(L->transversal[k], back);
                for (std::size_t gi = 0; gi < L->gens.size(); ++gi) {
                    if (k < L->done_orbit && gi < L->done_gens) continue;
                    check_wall_clock_limit(n);
                    std::size_t g = L->gens[gi];
                    std::size_t y = strong[g][L->orbit[k]];
                    images_compose(strong[g], back, tmp);
                    images_compose(L->transversal[L->position[y]], tmp, h);
                    Drop d = sift(h, i + 1, L->point + 1);
                    if (d.identity) continue;
                    i = add_strong(std::move(h), i + 1, d);
                    added = true;
                    break;
                }
            }
            if (added) continue;
            L->done_orbit = L->orbit.size();
            L->done_gens = L->gens.size();
            if (i == 0) break;
            --i;
        }
    }

    bool add(const Images& g) {
        Images h = g;
        Drop d = sift(h, 0, 0);
        if (d.identity) return false;
        std::size_t last = add_strong(std::move(h), 0, d);
        complete(last);
        return true;
    }
};

SchreierSimsChain::SchreierSimsChain(std::size_t degree) : impl_(std::make_unique<Impl>()) {
    require_permutation_degree(degree);
    impl_->n = degree;
}

SchreierSimsChain::SchreierSimsChain(std::size_t degree, const std::vector<Permutation>& generators)
    : SchreierSimsChain(degree) {
    for (const Permutation& g : generators) {
        if (g.degree() != degree)
            throw Error(ErrorCode::kDimensionMismatch, "PermutationGroup: generator degree mismatch");
        add_generator(g);
    }
}

SchreierSimsChain::~SchreierSimsChain() = default;
SchreierSimsChain::SchreierSimsChain(SchreierSimsChain&&) noexcept = default;
SchreierSimsChain& SchreierSimsChain::operator=(SchreierSimsChain&&) noexcept = default;

std::size_t SchreierSimsChain::degree() const noexcept { return impl_->n; }

bool SchreierSimsChain::add_generator(const Permutation& g) {
    if (g.degree() != impl_->n)
        throw Error(ErrorCode::kDimensionMismatch, "PermutationGroup: generator degree mismatch");
    return impl_->add(images_of(g));
}

bool SchreierSimsChain::contains(const Permutation& x) const {
    if (x.degree() != impl_->n) return false;
    Images h = images_of(x);
    return impl_->sift(h, 0, 0).identity;
}

mpz_class SchreierSimsChain::order() const {
    mpz_class r = 1;
    for (const auto& L : impl_->levels) r *= static_cast<unsigned long>(L.orbit.size());
    return r;
}

std::vector<std::size_t> SchreierSimsChain::base() const {
    std::vector<std::size_t> b;
    for (const auto& L : impl_->levels) b.push_back(L.point);
    return b;
}

std::vector<Permutation> SchreierSimsChain::strong_generators() const {
    std::vector<Permutation> out;
    out.reserve(impl_->strong.size());
    for (const Images& s : impl_->strong) out.push_back(permutation_of(s));
    return out;
}

StabiliserChain SchreierSimsChain::to_chain() const {
    StabiliserChain c;
    for (const auto& L : impl_->levels) {
        c.base.push_back(L.point);
        OrbitTransversal t;
        t.orbit = L.orbit;
        t.position = L.position;
        for (const Images& u : L.transversal) t.transversal.push_back(permutation_of(u));
        c.levels.push_back(std::move(t));
    }
    c.order = order();
    return c;
}

StabiliserChain schreier_sims(std::size_t n, const std::vector<Permutation>& generators) {
    return SchreierSimsChain(n, generators).to_chain();
}

mpz_class group_order(const PermutationGroup& group) {
    return SchreierSimsChain(group.degree(), group.generators()).order();
}

bool group_contains(const PermutationGroup& group, const Permutation& x) {
    if (x.degree() != group.degree()) return false;
    return SchreierSimsChain(group.degree(), group.generators()).contains(x);
}

bool groups_equal(const PermutationGroup& a, const PermutationGroup& b) {
    if (a.degree() != b.degree()) return false;
    SchreierSimsChain ca(a.degree(), a.generators());
    if (SchreierSimsChain(b.degree(), b.generators()).order() != ca.order()) return false;
    for (const Permutation& g : b.generators())
        if (!ca.contains(g)) return false;
    return true;
}

}  // namespace tovalix
