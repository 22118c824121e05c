// Context: construction with constant nodes, cached symbols, memo, statistics and warm-up.
#include "expr/context.h"

#include <sys/sysinfo.h>

#include "base/deadline.h"
#include "base/error.h"
#include "expr/services.h"

namespace tovalix {

namespace {

constexpr const char* kCachedSymbolNames[Context::kCachedSymbols] = {"x", "y", "z", "t", "n", "a", "b", "c"};

Expr intern_integer(Context& ctx, long v) {
    ExprNode cand;
    cand.kind = ExprKind::Integer;
    cand.payload.set_integer(mpz_class(v));
    return ctx.intern(std::move(cand));
}

}  // namespace

// init_constant_cache runs last because it interns through manager_, which the initialiser list
// has already built. The memo gets room for 256 entries up front.
Context::Context(ResourceLimits limits, int canonicalise)
    : manager_(std::make_shared<ExprManager>(limits.max_depth)),
      limits_(std::move(limits)),
      canonicalise_(canonicalise) {
    register_builtin_functions(functions_);
    manager_->arena().reserve(0);
    memo_.reserve(256);
    init_constant_cache();
}

// Every handle the Context holds is dropped before manager_ is reset. simplify_cache_ is declared
// ahead of manager_, so without the explicit clear it would be destroyed only after the manager
// pointer. The memo is emptied under its write lock, and the cached constants and symbols are
// released in reverse order of creation.
Context::~Context() {
    simplify_cache_.clear();
    {
        WriteGuard g(memo_lock_);
        memo_.clear();
    }
    zero_ = Expr();
    one_ = Expr();
    minus_one_ = Expr();
    for (std::size_t i = kCachedSymbols; i-- > 0;) cached_symbols_[i] = Expr();
    for (std::size_t i = kSmallIntegers; i-- > 0;) small_integers_[i] = Expr();
    manager_.reset();
}

Expr Context::intern(ExprNode&& candidate) { return intern_node(*manager_, std::move(candidate)); }

void Context::intern_all(ExprNode* candidates, std::size_t count, Expr* out) {
    intern_nodes(*manager_, candidates, count, out);
}

void Context::init_constant_cache() {
    // minus_one_ and the 64 small integers are pinned once all are interned; Expr::release_slow
    // skips pinned nodes, so dropping a handle to one of them never frees it.
    zero_ = intern_integer(*this, 0);
    one_ = intern_integer(*this, 1);
    minus_one_ = intern_integer(*this, -1);
    for (std::size_t i = 0; i < kSmallIntegers; ++i) small_integers_[i] = intern_integer(*this, static_cast<long>(i));
    manager_->pin(minus_one_);
    for (const Expr& e : small_integers_) manager_->pin(e);
}

const Expr* Context::cached_integer(long v) const noexcept {
    // Returns a pointer into the cache, or null for an empty slot, as before init_constant_cache
    // or after the destructor. Example: v = 5 gives &small_integers_[5]; v = 64 or v = -2 gives
    // null.
    if (v == -1) return minus_one_ ? &minus_one_ : nullptr;
    if (v >= 0 && v < static_cast<long>(kSmallIntegers)) {
        const Expr& e = small_integers_[static_cast<std::size_t>(v)];
        return e ? &e : nullptr;
    }
    return nullptr;
}

void Context::make_cached_symbols() {
    // Slot i gets the name kCachedSymbolNames[i], which is the index the switch in cached_symbol
    // assigns to that letter.
    for (std::size_t i = 0; i < kCachedSymbols; ++i) {
        ExprNode cand;
        cand.kind = ExprKind::Symbol;
        cand.payload.set_name(std::string(kCachedSymbolNames[i]));
        cached_symbols_[i] = intern(std::move(cand));
        manager_->pin(cached_symbols_[i]);
    }
    // Release pairs with the acquire in cached_symbol: a thread that reads true also sees all
    // eight pinned handles.
    symbols_ready_.store(true, std::memory_order_release);
}

const Expr* Context::cached_symbol(std::string_view name) {
    // Only one-letter names can hit; "xy" returns null at once and never triggers the build.
    if (name.size() != 1) return nullptr;
    std::size_t idx;
    switch (name[0]) {
        case 'x': idx = 0; break;
        case 'y': idx = 1; break;
        case 'z': idx = 2; break;
        case 't': idx = 3; break;
        case 'n': idx = 4; break;
        case 'a': idx = 5; break;
        case 'b': idx = 6; break;
        case 'c': idx = 7; break;
        default: return nullptr;
    }
    // The flag skips call_once on the common path; call_once has one thread build the symbols
    // while concurrent callers wait for it.
    if (!symbols_ready_.load(std::memory_order_acquire)) std::call_once(symbols_once_, [this] { make_cached_symbols(); });
    return &cached_symbols_[idx];
}

std::optional<Expr> Context::memo_lookup(std::uint64_t k1, std::uint64_t k2) const {
    ReadGuard g(memo_lock_);
    auto it = memo_.find({k1, k2});
    if (it == memo_.end()) return std::nullopt;
    return it->second;
}

void Context::memo_insert(std::uint64_t k1, std::uint64_t k2, Expr&& value) {
    // dropped is declared before the guard, so it is destroyed after the lock is released: a
    // losing value gives up its reference outside memo_lock_. try_emplace keeps an existing entry,
    // so the first value stored for a key wins.
    Expr dropped;
    WriteGuard g(memo_lock_);
    auto [it, inserted] = memo_.try_emplace({k1, k2}, Expr());
    if (inserted)
        it->second = std::move(value);
    else
        dropped = std::move(value);
}

// Only the simplification cache is emptied; the memo keeps its entries.
void Context::clear_caches() { simplify_cache_.clear(); }

void Context::arm_wall_clock() { set_wall_clock_limit(limits_.max_wall_clock_seconds); }
void Context::check_wall_clock() { check_wall_clock_limit(); }

ContextMemoryStats Context::memory_stats() {
    ContextMemoryStats st;
    TableStats t = manager_->table_stats();
    InternStats in = manager_->intern_stats();
    SimplifyCacheStats c = SimplifyCache::stats(simplify_cache_);
    // Estimate at 160 bytes per interned table entry. The peak is updated under its own mutex, so
    // concurrent callers can only raise it.
    st.estimated_bytes = static_cast<std::uint64_t>(t.entries) * 160;
    {
        std::lock_guard<std::mutex> g(peak_mutex_);
        if (st.estimated_bytes > peak_estimated_bytes_) peak_estimated_bytes_ = st.estimated_bytes;
        st.peak_estimated_bytes = peak_estimated_bytes_;
    }
    st.interned_entries = t.entries;
    st.lookups = in.lookups;
    st.table_hits = in.table_hits;
    st.ring_hits = in.ring_hits;
    st.cache_hits = c.hits;
    st.cache_misses = c.misses;
    // Example: 3 hits and 1 miss give 0.75; no lookups at all give 0.0 instead of a division by
    // zero.
    st.cache_hit_rate = (c.hits + c.misses) == 0 ? 0.0 : static_cast<double>(c.hits) / static_cast<double>(c.hits + c.misses);
    int procs = get_nprocs();
    // A non-positive result from get_nprocs is reported as 0.
    st.processors = procs > 0 ? static_cast<std::size_t>(procs) : 0;
    {
        ReadGuard g(label_lock_);
        st.label = label_;
    }
    return st;
}

void Context::set_label(std::string label) {
    WriteGuard g(label_lock_);
    label_ = std::move(label);
}

void Context::warm_up() {
    static constexpr const char* kTexts[] = {
        "sin(0)",  "cos(0)",  "tan(0)",  "exp(0)",      "log(1)",      "sin(x)^2+cos(x)^2",
        "x^0",     "x^1",     "1^x",     "0^x",         "x+x",         "x*x",
        "x/x",     "x-x",     "x+0",     "x*1",         "x/1",         "x*y+y*x",
        "a+b+c",   "x^2*x^3", "(x^2)^3", "sqrt(x)^2",   "exp(log(x))", "log(exp(x))",
    };
    ParseExpressionService parse = parse_expression_service();
    CanonicalSimplifyService simplify = canonical_simplify_service();
    if (!parse || !simplify) return;
    for (const char* text : kTexts) {
        // Each text is parsed and simplified only for the effect on the caches; the result is
        // dropped. Only Error is caught, so any other exception leaves warm_up.
        try {
            Expr e = parse(*this, text);
            Expr r = simplify(*this, e);
            (void)r;
        } catch (const Error&) {
            // A text that fails is skipped; the walk goes on.
        }
    }
}

}  // namespace tovalix
