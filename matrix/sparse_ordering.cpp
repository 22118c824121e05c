// Column orderings: degree sorts, greedy minimum degree, reverse Cuthill-McKee, fill counts.
#include "matrix/sparse_ordering.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <queue>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

const char* column_ordering_name(ColumnOrdering ordering) {
    switch (ordering) {
        case kNaturalOrdering: return "Natural";
        case kIncreasingDegree: return "IncreasingDegree";
        case kDecreasingDegree: return "DecreasingDegree";
        case kFillGraphGreedy: return "FillGraphGreedy";
        case kReverseCuthillMcKee: return "ReverseCuthillMcKee";
        default: return "Unknown";
    }
}

namespace {

// Neighbour entries (twice the edges) a graph may hold: a dense row of 10^5
// entries would otherwise ask for 10^10 of them.
std::size_t graph_entry_bound() { return 16 * sparse_dimension_bound(); }

bool adjacent(const ColumnGraph& g, std::size_t x, std::size_t y) {
    const auto& s = g[x].size() <= g[y].size() ? g[x] : g[y];
    const std::size_t other = g[x].size() <= g[y].size() ? y : x;
    return std::binary_search(s.begin(), s.end(), other);
}

void insert_sorted(std::vector<std::size_t>& s, std::size_t v) { s.insert(std::lower_bound(s.begin(), s.end(), v), v); }

// Joins x and y both ways when they are not yet adjacent; true when an edge was added.
bool join(ColumnGraph& g, std::size_t x, std::size_t y, std::size_t& entries) {
    if (adjacent(g, x, y)) return false;
    insert_sorted(g[x], y);
    insert_sorted(g[y], x);
    entries += 2;
    require_sparse_size(entries, graph_entry_bound(), "filled column graph");
    return true;
}

std::size_t entry_total(const ColumnGraph& g) {
    std::size_t t = 0;
    for (const auto& s : g) t += s.size();
    return t;
}

// The greedy minimum-degree order on the quotient graph. The degree it
// minimises is that of the explicitly filled graph H: every neighbour a column
// ever had, eliminated ones included, so it never decreases. For a live column
// v that is (the eliminated columns whose live neighbourhood held v) plus (the
// live columns v reaches directly or through one eliminated column). The
// eliminated columns are kept as elements, each holding the live neighbourhood
// it had when eliminated; an element adjacent to the column being eliminated
// is absorbed into the new one, so memory stays that of the column graph.
//
// A change of degree is not computed when it happens: the column is marked and
// keeps its old degree in the queue, a lower bound because degrees only grow.
// When a marked column reaches the top its degree is recomputed and, if it
// grew, pushed again. The column taken is therefore always the live column of
// smallest (degree, index), exactly as when every change is pushed at once.
std::vector<std::size_t> greedy_minimum_degree(const ColumnGraph& g) {
    const std::size_t n = g.size();
    ColumnGraph variables = g;                            // live neighbours not covered by an element
    std::vector<std::vector<std::size_t>> elements(n);    // elements adjacent to a live column
    std::vector<std::vector<std::size_t>> members(n);     // live neighbourhood of an element
    std::vector<char> dead(n, 0), absorbed(n, 0), stale_degree(n, 0);
    std::vector<std::size_t> eliminated_neighbours(n, 0), d(n);
    constexpr std::size_t kUnmarked = static_cast<std::size_t>(-1);
    std::vector<std::size_t> mark(n, kUnmarked);
    std::size_t stamp = 0;
    using Item = std::pair<std::size_t, std::size_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    for (std::size_t v = 0; v < n; ++v) {
        d[v] = g[v].size();
        queue.emplace(d[v], v);
    }
    // The live columns v reaches, into `out` (each once), under a fresh stamp.
    auto reach = [&](std::size_t v, std::vector<std::size_t>* out) {
        const std::size_t s = stamp++;
        mark[v] = s;
        std::size_t count = 0;
        auto visit = [&](std::size_t x) {
            if (dead[x] || mark[x] == s) return;
            mark[x] = s;
            ++count;
            if (out) out->push_back(x);
        };
        for (std::size_t x : variables[v]) visit(x);
        for (std::size_t e : elements[v])
            if (!absorbed[e])
                for (std::size_t x : members[e]) visit(x);
        return std::make_pair(count, s);
    };
    std::vector<std::size_t> order;
    order.reserve(n);
    while (!queue.empty()) {
        const auto [e, v] = queue.top();
        queue.pop();
        if (dead[v] || e != d[v]) continue;
        if (stale_degree[v]) {
            stale_degree[v] = 0;
            d[v] = eliminated_neighbours[v] + reach(v, nullptr).first;
            if (d[v] != e) {
                queue.emplace(d[v], v);
                continue;
            }
        }
        check_wall_clock_limit();
        std::vector<std::size_t> live;
        const std::size_t in_live = reach(v, &live).second;
        for (std::size_t x : elements[v]) {
            absorbed[x] = 1;
            std::vector<std::size_t>().swap(members[x]);
        }
        std::vector<std::size_t>().swap(elements[v]);
        std::vector<std::size_t>().swap(variables[v]);
        dead[v] = 1;
        order.push_back(v);
        for (std::size_t x : live) {
            ++eliminated_neighbours[x];
            stale_degree[x] = 1;
            auto& ex = elements[x];
            ex.erase(std::remove_if(ex.begin(), ex.end(), [&](std::size_t y) { return absorbed[y] != 0; }), ex.end());
            ex.push_back(v);
            // A neighbour in the new element is reached through it from now on.
            auto& vx = variables[x];
            vx.erase(std::remove_if(vx.begin(), vx.end(), [&](std::size_t y) { return dead[y] || mark[y] == in_live; }),
                     vx.end());
        }
        members[v] = std::move(live);
    }
    return order;
}

// Breadth-first levels from a least-degree column, each level sorted by
// degree before it is expanded; every further component starts again at its
// least-degree column; the whole order is reversed at the end.
std::vector<std::size_t> reverse_cuthill_mckee(const ColumnGraph& g, const std::vector<std::size_t>& deg) {
    const std::size_t n = g.size();
    auto by_degree = [&deg](std::size_t a, std::size_t b) { return deg[a] != deg[b] ? deg[a] < deg[b] : a < b; };
    std::vector<std::size_t> starts(n);
    std::iota(starts.begin(), starts.end(), std::size_t{0});
    std::sort(starts.begin(), starts.end(), by_degree);
    std::vector<char> visited(n, 0);
    std::vector<std::size_t> order, frontier, next, fresh;
    order.reserve(n);
    for (std::size_t start : starts) {
        if (visited[start]) continue;
        visited[start] = 1;
        frontier.assign(1, start);
        while (!frontier.empty()) {
            check_wall_clock_limit();
            std::sort(frontier.begin(), frontier.end(), by_degree);
            next.clear();
            for (std::size_t v : frontier) {
                order.push_back(v);
                fresh.clear();
                for (std::size_t u : g[v])
                    if (!visited[u]) fresh.push_back(u);
                std::sort(fresh.begin(), fresh.end(), by_degree);
                for (std::size_t u : fresh) {
                    visited[u] = 1;
                    next.push_back(u);
                }
            }
            frontier.swap(next);
        }
    }
    std::reverse(order.begin(), order.end());
    return order;
}

}  // namespace

ColumnGraph column_graph(const SparseMatrix& a) {
    const std::size_t n = a.cols();
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < a.rows(); ++i) {
        const std::size_t k = a.row(i).size();
        if (k > 1) {
            pairs += k * (k - 1);
            require_sparse_size(pairs, graph_entry_bound(), "column graph");
        }
    }
    ColumnGraph g(n);
    std::vector<std::size_t> cols;
    for (std::size_t i = 0; i < a.rows(); ++i) {
        const SparseRow& r = a.row(i);
        if (r.size() < 2) continue;
        check_wall_clock_limit();
        cols.clear();
        for (const auto& e : r) cols.push_back(e.first);
        for (std::size_t x : cols)
            for (std::size_t y : cols)
                if (x != y) g[x].push_back(y);
    }
    for (auto& s : g) {
        std::sort(s.begin(), s.end());
        s.erase(std::unique(s.begin(), s.end()), s.end());
        s.shrink_to_fit();
    }
    return g;
}

std::vector<std::size_t> graph_degrees(const ColumnGraph& g) {
    std::vector<std::size_t> d(g.size());
    for (std::size_t v = 0; v < g.size(); ++v) d[v] = g[v].size();
    return d;
}

std::size_t graph_edge_count(const ColumnGraph& g) { return entry_total(g) / 2; }

std::size_t simulate_fill(ColumnGraph& g, const std::vector<std::size_t>& order, std::vector<std::size_t>* degrees_out) {
    std::vector<char> dead(g.size(), 0);
    if (degrees_out) degrees_out->clear();
    std::size_t entries = entry_total(g);
    std::vector<std::size_t> live;
    for (std::size_t a : order) {
        check_wall_clock_limit();
        live.clear();
        for (std::size_t u : g[a])
            if (!dead[u]) live.push_back(u);
        if (degrees_out) degrees_out->push_back(live.size());
        for (std::size_t i = 0; i < live.size(); ++i)
            for (std::size_t j = i + 1; j < live.size(); ++j) join(g, live[i], live[j], entries);
        dead[a] = 1;
    }
    return entries / 2;
}

std::size_t count_filled_edges(const ColumnGraph& g, const std::vector<std::size_t>& order,
                               std::vector<std::size_t>* degrees_out) {
    const std::size_t n = order.size();
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> pos(g.size(), kNone);
    for (std::size_t j = 0; j < n; ++j) pos[order[j]] = j;
    std::vector<std::size_t> mark(n, kNone);
    // Structures (positions) of finished columns, kept until their parent merges them.
    std::vector<std::vector<std::size_t>> structure(n);
    std::vector<std::vector<std::size_t>> children(n);
    if (degrees_out) degrees_out->assign(n, 0);
    std::size_t total = 0;
    std::vector<std::size_t> s;
    for (std::size_t j = 0; j < n; ++j) {
        check_wall_clock_limit();
        s.clear();
        mark[j] = j;
        auto add = [&](std::size_t p) {
            if (p != kNone && p > j && mark[p] != j) {
                mark[p] = j;
                s.push_back(p);
            }
        };
        for (std::size_t u : g[order[j]]) add(pos[u]);
        for (std::size_t c : children[j]) {
            for (std::size_t p : structure[c]) add(p);
            std::vector<std::size_t>().swap(structure[c]);
        }
        std::vector<std::size_t>().swap(children[j]);
        total += s.size();
        if (degrees_out) (*degrees_out)[j] = s.size();
        if (!s.empty()) {
            const std::size_t parent = *std::min_element(s.begin(), s.end());
            children[parent].push_back(j);
            structure[j] = s;
        }
    }
    return total;
}

ColumnPlan plan_column_ordering(const SparseMatrix& a, ColumnOrdering ordering) {
    const std::size_t n = a.cols();
    ColumnPlan plan;
    plan.ordering = ordering;
    plan.permutation.resize(n);
    std::iota(plan.permutation.begin(), plan.permutation.end(), std::size_t{0});
    const ColumnGraph g = column_graph(a);
    const std::vector<std::size_t> deg = graph_degrees(g);
    plan.graph_edges = graph_edge_count(g);
    switch (ordering) {
        case kIncreasingDegree:
            std::stable_sort(plan.permutation.begin(), plan.permutation.end(),
                             [&deg](std::size_t x, std::size_t y) { return deg[x] < deg[y]; });
            break;
        case kDecreasingDegree:
            std::stable_sort(plan.permutation.begin(), plan.permutation.end(),
                             [&deg](std::size_t x, std::size_t y) { return deg[x] > deg[y]; });
            break;
        case kFillGraphGreedy: plan.permutation = greedy_minimum_degree(g); break;
        case kReverseCuthillMcKee: plan.permutation = reverse_cuthill_mckee(g, deg); break;
        default: break;
    }
    plan.inverse_permutation.assign(n, 0);
    for (std::size_t j = 0; j < n; ++j) {
        plan.inverse_permutation[plan.permutation[j]] = j;
        if (plan.permutation[j] != j) plan.is_identity = false;
    }
    plan.filled_edges = count_filled_edges(g, plan.permutation);
    return plan;
}

SparseMatrix apply_column_plan(const SparseMatrix& a, const ColumnPlan& plan) {
    if (plan.inverse_permutation.size() != a.cols() || plan.permutation.size() != a.cols())
        throw Error(ErrorCode::kInvalidArgument, "invalid column plan");
    SparseMatrix b(a.rows(), a.cols());
    for (std::size_t i = 0; i < a.rows(); ++i)
        for (const auto& [c, v] : a.row(i)) b.set(i, plan.inverse_permutation[c], v);
    return b;
}

std::vector<Rational> unpermute_vector(const std::vector<Rational>& x, const ColumnPlan& plan) {
    if (plan.permutation.size() != x.size()) throw Error(ErrorCode::kInvalidArgument, "ordered vector mismatch");
    std::vector<Rational> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) y[plan.permutation[i]] = x[i];
    return y;
}

ColumnOrderingReport analyze_column_ordering(const SparseMatrix& a, ColumnOrdering ordering) {
    ColumnPlan plan = plan_column_ordering(a, ordering);
    ColumnOrderingReport r;
    r.ordering = plan.ordering;
    r.permutation = std::move(plan.permutation);
    r.inverse_permutation = std::move(plan.inverse_permutation);
    r.is_identity = plan.is_identity;
    r.graph_edges = plan.graph_edges;
    r.filled_edges = plan.filled_edges;
    ColumnGraph g = column_graph(a);
    r.column_degrees = graph_degrees(g);
    r.recounted_filled_edges = simulate_fill(g, r.permutation, &r.elimination_degrees);
    return r;
}

}  // namespace tovalix
