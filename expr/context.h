// Context: what every algorithm computes in: the expression manager, function registry, limits and caches.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/resource_limits.h"
#include "base/rw_lock.h"
#include "expr/expr.h"
#include "expr/expr_manager.h"
#include "expr/function_registry.h"
#include "expr/simplify_cache.h"

namespace tovalix {

struct ContextMemoryStats {
    std::uint64_t estimated_bytes = 0;       // interned entries x 160
    std::uint64_t peak_estimated_bytes = 0;
    std::size_t interned_entries = 0;
    std::uint64_t lookups = 0;
    std::uint64_t table_hits = 0;
    std::uint64_t ring_hits = 0;
    std::uint64_t cache_hits = 0;
    std::uint64_t cache_misses = 0;
    double cache_hit_rate = 0.0;
    std::size_t processors = 0;
    std::string label;
};

class Context {
public:
    static constexpr std::size_t kSmallIntegers = 64;
    static constexpr std::size_t kCachedSymbols = 8;  // x, y, z, t, n, a, b, c

    explicit Context(ResourceLimits limits = ResourceLimits(), int canonicalise = 1);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    ExprManager& expr_manager() noexcept { return *manager_; }
    const std::shared_ptr<ExprManager>& expr_manager_shared() const noexcept { return manager_; }
    FunctionRegistry& function_registry() noexcept { return functions_; }
    const FunctionRegistry& function_registry() const noexcept { return functions_; }
    const ResourceLimits& limits() const noexcept { return limits_; }
    SimplifyCache& simplify_cache() noexcept { return simplify_cache_; }

    int canonicalise() const noexcept { return canonicalise_; }
    void set_canonicalise(int on) noexcept { canonicalise_ = on; }

    // Interns a candidate node in this Context's manager.
    Expr intern(ExprNode&& candidate);
    // out[i] = intern(std::move(candidates[i])) for i < count, locking the
    // table once per stripe rather than per node (see intern_nodes).
    void intern_all(ExprNode* candidates, std::size_t count, Expr* out);
    // Fills zero, one, minus_one and the small integers 0..63 (run by the constructor).
    void init_constant_cache();

    // Cached nodes: the Integers 0, 1, -1, the Integers 0..63 and the Symbols
    // x, y, z, t, n, a, b, c.
    const Expr& zero() const noexcept { return zero_; }
    const Expr& one() const noexcept { return one_; }
    const Expr& minus_one() const noexcept { return minus_one_; }
    // The cached Integer node of v, or null when v is outside -1..63.
    const Expr* cached_integer(long v) const noexcept;
    // The cached Symbol node of a one-letter name among x y z t n a b c, or
    // null; the eight nodes are made on the first request.
    const Expr* cached_symbol(std::string_view name);

    // Memo keyed by two numbers (used by differentiation); the first value wins.
    std::optional<Expr> memo_lookup(std::uint64_t k1, std::uint64_t k2) const;
    void memo_insert(std::uint64_t k1, std::uint64_t k2, Expr&& value);

    // Empties the simplification cache (its counters stay).
    void clear_caches();

    // The calling thread's wall-clock deadline, from limits().max_wall_clock_seconds.
    void arm_wall_clock();
    void check_wall_clock();

    ContextMemoryStats memory_stats();
    void set_label(std::string label);

    // Fills the simplification cache with the canonical forms of a fixed set
    // of small expressions. Needs the parser and the canonical simplifier to
    // have registered themselves (expr/services.h); without them it does nothing.
    void warm_up();

private:
    struct MemoKeyHash {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& k) const noexcept {
            return static_cast<std::size_t>(k.second + k.first * 0x100000001B3ull);
        }
    };
    void make_cached_symbols();

    SimplifyCache simplify_cache_;
    std::shared_ptr<ExprManager> manager_;
    FunctionRegistry functions_;
    ResourceLimits limits_;
    int canonicalise_;
    mutable RwLock memo_lock_;
    std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, Expr, MemoKeyHash> memo_;
    Expr zero_, one_, minus_one_;
    std::array<Expr, kSmallIntegers> small_integers_;
    std::array<Expr, kCachedSymbols> cached_symbols_;
    std::once_flag symbols_once_;
    std::atomic<bool> symbols_ready_{false};
    std::uint64_t peak_estimated_bytes_ = 0;
    std::mutex peak_mutex_;
    std::string label_;
    mutable RwLock label_lock_;
};

}  // namespace tovalix
