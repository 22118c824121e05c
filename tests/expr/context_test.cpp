// Tests of the Context: constant and symbol caches, memo, simplification cache, statistics, warm-up hooks.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/function_registry.h"
#include "expr/services.h"
#include "expr/simplify_cache.h"

namespace tovalix {
namespace {

// A fresh Context already holds 65 interned integers, -1 and 0 through 63. The byte estimate is 65
// * 160 = 10400, which is 160 bytes per entry. The hit rate is exactly 0.0 because no cache has
// been asked anything yet.
TEST(ContextTest, FreshContextHoldsConstants) {
    Context ctx;
    ContextMemoryStats st = ctx.memory_stats();
    EXPECT_EQ(st.interned_entries, 65u);  // -1 and 0..63
    EXPECT_EQ(st.cache_hit_rate, 0.0);
    EXPECT_EQ(st.estimated_bytes, 65u * 160u);
    EXPECT_EQ(ctx.zero().integer_value(), 0);
    EXPECT_EQ(ctx.minus_one().integer_value(), -1);
    Expr five = make_small_integer(ctx, 5);
    // 5 lies in the cached range 0..63, so make_small_integer returns the very node that
    // cached_integer(5) holds rather than a new one.
    EXPECT_EQ(five.get(), ctx.cached_integer(5)->get());
    // A source span does not take part in node identity: an integer built with a span is the same
    // node as the one built without it.
    Expr five_span = make_integer_node(ctx, mpz_class(5), SourceSpan{3, 4, 1, 4});
    EXPECT_EQ(five_span.get(), five.get());
    // Rational(6, 3) is reduced to the integer 2 before it is interned, so it shares the cached
    // node for 2.
    EXPECT_EQ(make_number_node(ctx, Rational(6, 3)).get(), make_small_integer(ctx, 2).get());
    // 64 is just past the pre-cached range, yet interning still gives one node for repeated calls.
    Expr big = make_small_integer(ctx, 64);
    EXPECT_EQ(big.get(), make_small_integer(ctx, 64).get());
    // -2 is also outside the pre-made constants; both builders still reach one node through
    // interning.
    EXPECT_EQ(make_small_integer(ctx, -2).get(), make_integer_node(ctx, mpz_class(-2)).get());
}

// Four threads create "x" at the same moment, and every one of them must get the same node
// pointer.
TEST(ContextTest, SymbolCacheMadeOnceForAllThreads) {
    Context ctx;
    const std::size_t before = ctx.memory_stats().interned_entries;
    std::vector<std::thread> threads;
    std::vector<ExprNode*> seen(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { seen[static_cast<std::size_t>(t)] = make_symbol(ctx, "x").get(); });
    for (auto& th : threads) th.join();
    for (ExprNode* p : seen) EXPECT_EQ(p, seen[0]);
    // The first make_symbol call adds eight entries at once, not one. The whole symbol cache is
    // built on that call, and later calls, from any thread, add none.
    EXPECT_EQ(ctx.memory_stats().interned_entries, before + 8);  // x y z t n a b c
    EXPECT_EQ(make_symbol(ctx, "x", SourceSpan{0, 1, 1, 1}).get(), seen[0]);
}

// Handles to the pre-made constants do not change their use count, and a collection does not
// remove them.
TEST(ContextTest, ConstantsArePinnedAndSurviveCollection) {
    Context ctx;
    Expr one = make_small_integer(ctx, 1);
    const int uses = node_header(one.get())->use_count.load();
    {
        std::vector<Expr> copies(100, one);
        Expr sum = make_add(ctx, {make_symbol(ctx, "p"), one});
        // 100 copies plus one use as an operand of a sum leave the count exactly where it was.
        EXPECT_EQ(node_header(one.get())->use_count.load(), uses);
    }
    one = Expr();
    Expr x = make_symbol(ctx, "x");
    x = Expr();
    // All handles to 1 and to "x" are gone before this collect, but both are still found
    // afterwards because they are pinned or cached.
    ctx.expr_manager().collect();
    EXPECT_EQ(make_small_integer(ctx, 1).get(), ctx.one().get());
    EXPECT_EQ(make_symbol(ctx, "x").name(), "x");
    // At least the 65 integers and the 8 cached symbols must survive the collection.
    EXPECT_GE(ctx.memory_stats().interned_entries, 65u + 8u);
}

// Memo entries are keyed by an ordered pair. A second insert under the same pair is ignored, and
// (2, 1) is a different key from (1, 2).
TEST(ContextTest, MemoFirstValueWins) {
    Context ctx;
    EXPECT_FALSE(ctx.memo_lookup(1, 2));
    ctx.memo_insert(1, 2, make_symbol(ctx, "x"));
    ctx.memo_insert(1, 2, make_symbol(ctx, "y"));
    ASSERT_TRUE(ctx.memo_lookup(1, 2));
    EXPECT_EQ(ctx.memo_lookup(1, 2)->name(), "x");
    EXPECT_FALSE(ctx.memo_lookup(2, 1));
}

class SimplifyCacheTest : public ::testing::Test {
protected:
    Context ctx;
    // Distinct keys that all fall into one shard.
    // (Every key made is kept alive, so that no slot is reused.)
    std::vector<Expr> made;
    // Makes symbols "k0", "k1", ... in turn and keeps those whose SimplifyCache::shard_of equals
    // the shard asked for, stopping once n have been found. For n keys in one of several shards,
    // many more symbols than n are made along the way.
    std::vector<Expr> keys_in_shard(std::size_t shard, std::size_t n) {
        std::vector<Expr> out;
        for (long i = 0; out.size() < n; ++i) {
            Expr k = make_symbol(ctx, "k" + std::to_string(i));
            made.push_back(k);
            if (SimplifyCache::shard_of(k.get()) == shard) out.push_back(k);
        }
        return out;
    }
};

// Covers lookup, replacing a value, clear_caches, and the hit, miss, size and capacity counters of
// the simplify cache.
TEST_F(SimplifyCacheTest, LookupInsertReplaceAndClear) {
    Expr k = make_symbol(ctx, "key");
    EXPECT_FALSE(SimplifyCache::lookup(ctx, k));
    SimplifyCache::insert(ctx, k, make_symbol(ctx, "v1"));
    ASSERT_TRUE(SimplifyCache::lookup(ctx, k));
    EXPECT_EQ(SimplifyCache::lookup(ctx, k)->name(), "v1");
    SimplifyCacheStats s1 = SimplifyCache::stats(ctx.simplify_cache());
    SimplifyCache::insert(ctx, k, make_symbol(ctx, "v2"));
    SimplifyCacheStats s2 = SimplifyCache::stats(ctx.simplify_cache());
    // Inserting again under a key that is already present replaces the value but is not counted as
    // a new insertion.
    EXPECT_EQ(s2.insertions, s1.insertions);
    EXPECT_EQ(SimplifyCache::lookup(ctx, k)->name(), "v2");
    // A lookup with an empty Expr simply finds nothing.
    EXPECT_FALSE(SimplifyCache::lookup(ctx, Expr()));
    ctx.clear_caches();
    SimplifyCacheStats s3 = SimplifyCache::stats(ctx.simplify_cache());
    EXPECT_EQ(s3.size, 0u);
    // The three lookups that found "key" each count as a hit, and clear_caches leaves the hit
    // counter intact.
    EXPECT_GE(s3.hits, 3u);
    EXPECT_FALSE(SimplifyCache::lookup(ctx, k));
    // The lookup made after clearing is counted as exactly one miss.
    EXPECT_EQ(SimplifyCache::stats(ctx.simplify_cache()).misses, s3.misses + 1);
    // The whole cache holds 16384 entries; the next test shows a single shard capped at 4096.
    EXPECT_EQ(s3.capacity, 16384u);
}

TEST_F(SimplifyCacheTest, AdmissionAndEviction) {
    // 4200 keys all go to shard 0, which is more than the 4096 that one shard can hold.
    std::vector<Expr> keys = keys_in_shard(0, 4200);
    Expr v = make_symbol(ctx, "value");
    // While the shard has room, the first 1024 inserts are admitted with no frequency check.
    for (std::size_t i = 0; i < 1024; ++i) SimplifyCache::insert(ctx, keys[i], Expr(v));
    SimplifyCacheStats s = SimplifyCache::stats(ctx.simplify_cache());
    EXPECT_EQ(s.insertions, 1024u);  // the first 1024 are all admitted
    EXPECT_EQ(s.rejections, 0u);
    // Beyond that, admission needs a frequency estimate (shared counters);
    // offering keys repeatedly makes them frequent, and the shard never
    // holds more than 4096 entries.
    for (int round = 0; round < 6; ++round)
        for (std::size_t i = 1024; i < keys.size(); ++i) SimplifyCache::insert(ctx, keys[i], Expr(v));
    s = SimplifyCache::stats(ctx.simplify_cache());
    // After six rounds over the remaining 3176 keys, the shard is at its cap of 4096 at most.
    EXPECT_LE(s.size, 4096u);
    EXPECT_GT(s.evictions, 0u);
    // Each admitted insertion is either still present or has been evicted. Replacing a key already
    // present is not counted, so size + evictions equals insertions exactly.
    EXPECT_EQ(s.size + s.evictions, s.insertions);
}

TEST_F(SimplifyCacheTest, LookupRefreshesEntry) {
    // 4097 keys in shard 1 is one more than the shard can hold, so at least one of them is evicted
    // while the shard is filled.
    std::vector<Expr> keys = keys_in_shard(1, 4097);
    Expr v = make_symbol(ctx, "value");
    // Fill with admitted keys: insert each many times so every estimate is high.
    for (int round = 0; round < 12; ++round)
        for (const Expr& k : keys) SimplifyCache::insert(ctx, k, Expr(v));
    SimplifyCacheStats s = SimplifyCache::stats(ctx.simplify_cache());
    // After 12 rounds over 4097 keys, the shard is exactly full.
    ASSERT_EQ(s.size, 4096u);
    // The oldest key still present is refreshed; then one more insert
    // evicts the least recently used one, not the refreshed one.
    std::size_t present = 0;
    // Finds the first key in list order that is still cached. The successful lookup in this loop
    // is also what refreshes that entry.
    for (; present < keys.size(); ++present) {
        if (SimplifyCache::lookup(ctx, keys[present])) break;
    }
    ASSERT_LT(present, keys.size());
    Expr extra = make_symbol(ctx, "extra-key");
    // Appends a prime mark to the name until the key lands in shard 1. Each rejected candidate is
    // kept in made so that its slot is not reused.
    while (SimplifyCache::shard_of(extra.get()) != 1) {
        made.push_back(extra);
        extra = make_symbol(ctx, extra.name() + "'");
    }
    // Twelve offers raise the estimate for the new key high enough for it to be admitted.
    // Admitting it into a full shard evicts one entry, and that entry must not be the one just
    // refreshed.
    for (int i = 0; i < 12; ++i) SimplifyCache::insert(ctx, extra, Expr(v));
    EXPECT_TRUE(SimplifyCache::lookup(ctx, keys[present]));
}

// Stand-ins for the parser and simplifier, to check the warm-up protocol.
Expr test_parse(Context& ctx, std::string_view text) {
    // Only the text "x+x" parses; any other text throws kParseError.
    if (text == "x+x") return make_add(ctx, {make_symbol(ctx, "x"), make_symbol(ctx, "x")});
    throw Error(ErrorCode::kParseError, "parse error");
}
// Answers from the simplify cache when it can. Otherwise it returns 2*x for any input and stores
// that result under the input node.
Expr test_simplify(Context& ctx, const Expr& e) {
    if (auto hit = SimplifyCache::lookup(ctx, e)) return *hit;
    Expr r = make_mul(ctx, {make_small_integer(ctx, 2), make_symbol(ctx, "x")});
    SimplifyCache::insert(ctx, e, Expr(r));
    return r;
}

TEST(ContextWarmUpTest, FillsCacheThroughRegisteredServices) {
    Context ctx;
    // With no services registered, warm_up makes no insertions.
    ctx.warm_up();  // nothing registered: does nothing
    EXPECT_EQ(SimplifyCache::stats(ctx.simplify_cache()).insertions, 0u);
    register_parse_expression_service(&test_parse);
    register_canonical_simplify_service(&test_simplify);
    // With both services registered, warm_up parses and simplifies through them, and that fills
    // the simplify cache.
    ctx.warm_up();
    Expr xx = test_parse(ctx, "x+x");
    const std::uint64_t hits = SimplifyCache::stats(ctx.simplify_cache()).hits;
    (void)test_simplify(ctx, xx);
    // Simplifying x+x afterwards is a cache hit. This shows that warm_up stored its result under
    // the same interned node that test_parse returns.
    EXPECT_EQ(SimplifyCache::stats(ctx.simplify_cache()).hits, hits + 1);
    // The services are cleared with nullptr so that later tests in the same process do not call
    // these test functions.
    register_parse_expression_service(nullptr);
    register_canonical_simplify_service(nullptr);
}

TEST(FunctionRegistryTest, BuiltinTable) {
    Context ctx;
    const FunctionRegistry& r = ctx.function_registry();
    // 110 names of the table, acot, asec, acsc, "not", AiryAiPrime and AiryBiPrime
    EXPECT_EQ(r.size(), 116u);
    struct Case {
        const char* name;
        std::size_t n;
        bool ok;
    };
    // Arity checks cover ranges (diff takes 2 or 3, min takes up to 64), zero-argument names (Pi,
    // Vector), case sensitivity (SIN is rejected), and names that are not aliases (arctan).
    const Case cases[] = {{"atan2", 2, true},  {"atan2", 1, false}, {"diff", 2, true},   {"diff", 3, true},
                          {"diff", 4, false},  {"Pi", 0, true},     {"Pi", 1, false},    {"ChebyshevT", 2, false},
                          {"arctan", 1, false}, {"SIN", 1, false},  {"not", 1, true},    {"not", 2, false},
                          {"log2", 1, true},   {"log10", 1, true},  {"min", 64, true},   {"min", 65, false},
                          {"Vector", 0, true}, {"Hypergeometric2F1", 4, true}, {"LaguerreL", 2, true},
                          {"acot", 1, true},   {"asec", 1, true},   {"acsc", 2, false},
                          {"ZTransform", 3, true}, {"InverseZTransform", 2, false}, {"KroneckerDelta", 1, true}};
    for (const Case& c : cases) {
        // Labels each failure with its name and arity, so that a failing case can be told apart
        // within the loop.
        SCOPED_TRACE(std::string(c.name) + "/" + std::to_string(c.n));
        EXPECT_EQ(function_accepts_arity(r, c.name, c.n), c.ok);
    }
    std::vector<std::string> names = registered_function_names(r);
    ASSERT_GE(names.size(), 5u);
    // The names come back in byte order, with AiryAi before AiryAiPrime before AiryBi, and each
    // name appears once.
    EXPECT_EQ(names[0], "AiryAi");
    EXPECT_EQ(names[1], "AiryAiPrime");
    EXPECT_EQ(names[2], "AiryBi");
    EXPECT_EQ(names[4], "BernoulliB");
    EXPECT_EQ(std::count(names.begin(), names.end(), "AiryAi"), 1);
    EXPECT_EQ(lookup_function_info(r, "coth")->latex, "\\coth");
    EXPECT_EQ(lookup_function_info(r, "factorial")->latex, "!");
    EXPECT_EQ(lookup_function_info(r, "Vector")->latex, "\\mathbf");
    EXPECT_TRUE(lookup_function_info(r, "gcd")->flag);
    EXPECT_FALSE(lookup_function_info(r, "sin")->flag);
    // An unknown name gives nullptr rather than throwing.
    EXPECT_EQ(lookup_function_info(r, "nosuch"), nullptr);
}

TEST(FunctionRegistryTest, Registration) {
    FunctionRegistry r;
    // The minimum arity 3 is greater than the maximum 2, so registration is refused with code 100.
    FunctionInfo bad{"f", 3, 2, false, ""};
    try {
        register_function(r, bad);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 100);
        EXPECT_STREQ(e.what(), "invalid function registration");
    }
    EXPECT_THROW(register_function(r, FunctionInfo{"", 0, 1, false, ""}), Error);
    // Neither failed registration left an entry behind.
    EXPECT_EQ(r.size(), 0u);
    register_builtin_functions(r);
    // Registering a name that already exists replaces its entry: sin now accepts 2 arguments and
    // has the LaTeX text "S".
    register_function(r, FunctionInfo{"sin", 1, 2, false, "S"});
    EXPECT_TRUE(function_accepts_arity(r, "sin", 2));
    EXPECT_EQ(lookup_function_info(r, "sin")->latex, "S");
    EXPECT_TRUE(is_registered_function(r, "sin"));
}

}  // namespace
}  // namespace tovalix
