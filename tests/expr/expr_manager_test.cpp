// Tests of the node arena and expression manager: uniqueness, ring, depth limit, collection, threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/expr_manager.h"

namespace tovalix {
namespace {

// Builds a symbol node that has not been interned; intern_node either finds the existing equal
// node or stores this one.
ExprNode symbol_candidate(const std::string& name) {
    ExprNode c;
    c.kind = ExprKind::Symbol;
    c.payload.set_name(std::string(name));
    return c;
}

TEST(ExprManagerTest, InterningIsUniqueAndRingAnswersRepeats) {
    ExprManager m;
    Expr a = intern_node(m, symbol_candidate("alpha"));
    const int uses = node_header(a.get())->use_count.load();
    // After the first intern, one reference belongs to the table and one to the returned handle.
    EXPECT_EQ(uses, 2);  // table and handle
    InternStats before = m.intern_stats();
    Expr b = intern_node(m, symbol_candidate("alpha"));
    InternStats after = m.intern_stats();
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(node_header(a.get())->use_count.load(), uses + 1);
    // An intern repeated right away is answered by the ring of recent results without searching
    // the table, and it adds one reference to the existing node.
    EXPECT_EQ(after.ring_hits, before.ring_hits + 1);
    EXPECT_EQ(after.entries, 1u);
    // The first node a manager makes is numbered 1.
    EXPECT_EQ(node_header(a.get())->sequence, 1);
}

TEST(ExprManagerTest, TableFindsEntriesOnceRingForgetsThem) {
    ExprManager m;
    std::vector<Expr> held;
    for (int i = 0; i < 5000; ++i) held.push_back(intern_node(m, symbol_candidate("s" + std::to_string(i))));
    for (int i = 0; i < 5000; ++i) {
        Expr again = intern_node(m, symbol_candidate("s" + std::to_string(i)));
        ASSERT_EQ(again.get(), held[static_cast<std::size_t>(i)].get()) << i;
    }
    InternStats s = m.intern_stats();
    EXPECT_EQ(s.entries, 5000u);
    // Only the most recent nodes are still in the ring, so nearly all of the 5000 repeats must be
    // found in the table.
    EXPECT_GE(s.table_hits, 4990u);
    TableStats t = m.table_stats();
    EXPECT_EQ(t.entries, 5000u);
    // Each table block holds 341 slots.
    EXPECT_EQ(t.slot_capacity, t.blocks * 341);
}

TEST(ExprManagerTest, DepthLimitAcceptsExactlyTheLimit) {
    ResourceLimits limits;
    limits.max_depth = 64;
    Context ctx(limits, 1);
    Expr e = make_symbol(ctx, "x");
    // A symbol has depth 1 and each sin adds 1, so 63 wraps give exactly the limit of 64.
    for (int i = 1; i < 64; ++i) e = make_function_call(ctx, "sin", {e});
    EXPECT_EQ(e.node().depth, 64u);
    try {
        (void)make_function_call(ctx, "sin", {e});
        FAIL() << "depth 65 accepted";
    } catch (const Error& err) {
        // Depth 65 is refused with code 300.
        EXPECT_EQ(err.code(), 300);
        EXPECT_STREQ(err.what(), "expression exceeds maximum tree depth");
    }
}

TEST(ExprManagerTest, DefaultDepthChainOf4096) {
    Context ctx;
    Expr e = make_symbol(ctx, "x");
    // With the default limits, a chain of 4096 levels is accepted and the next level is refused.
    for (int i = 1; i < 4096; ++i) e = make_function_call(ctx, "exp", {e});
    EXPECT_EQ(e.node().depth, 4096u);
    EXPECT_THROW((void)make_function_call(ctx, "exp", {e}), Error);
    // Dropping the deep chain releases it without recursion.
    e = Expr();
    std::size_t total = 0;
    while (std::size_t removed = ctx.expr_manager().collect()) total += removed;
    EXPECT_GE(total, 4095u);
}

TEST(ExprManagerTest, CollectRemovesUnheldNodesAndRingDoesNotReturnThem) {
    ExprManager m;
    Expr keep = intern_node(m, symbol_candidate("keep"));
    ExprNode* dropped_ptr = nullptr;
    {
        Expr gone = intern_node(m, symbol_candidate("gone"));
        dropped_ptr = gone.get();
    }
    const std::uint64_t releases = m.arena().releases();
    // Only "gone" has no holder, so exactly one node is removed and one slot is returned to the
    // arena.
    EXPECT_EQ(m.collect(), 1u);
    EXPECT_EQ(m.arena().releases(), releases + 1);
    EXPECT_EQ(m.intern_stats().entries, 1u);
    // The slot may be reused, but the node comes back fresh.
    Expr again = intern_node(m, symbol_candidate("gone"));
    EXPECT_EQ(again.name(), "gone");
    // The reinterned node has a newer sequence number than "keep", so it is a new node and not the
    // removed one returned by the ring.
    EXPECT_GT(node_header(again.get())->sequence, node_header(keep.get())->sequence);
    (void)dropped_ptr;
    EXPECT_EQ(m.intern_stats().entries, 2u);
}

TEST(ExprManagerTest, CollectKeepsOperandsOfHeldNodes) {
    Context ctx;
    Expr s = make_add(ctx, {make_symbol(ctx, "p"), make_symbol(ctx, "q")});
    // The held sum keeps p and q alive through the collection.
    ctx.expr_manager().collect();
    EXPECT_EQ(s.operands()[0].name(), "p");
    Expr again = make_add(ctx, {make_symbol(ctx, "q"), make_symbol(ctx, "p")});
    // make_add orders its operands, so q+p is the same node as p+q.
    EXPECT_EQ(again.get(), s.get());
}

TEST(ExprManagerTest, ManagersAreSeparate) {
    ExprManager m1, m2;
    EXPECT_NE(m1.id(), m2.id());
    Expr a = intern_node(m1, symbol_candidate("shared"));
    Expr b = intern_node(m2, symbol_candidate("shared"));
    EXPECT_NE(a.get(), b.get());
    // Each manager has its own nodes, yet the handles compare equal by structure.
    EXPECT_EQ(a, b);
    EXPECT_EQ(m1.intern_stats().entries, 1u);
    EXPECT_EQ(m2.intern_stats().entries, 1u);
}

TEST(ExprManagerTest, FirstInternsNeverCollect) {
    ExprManager m;
    for (int i = 0; i < 256; ++i) {
        Expr e = intern_node(m, symbol_candidate("t" + std::to_string(i)));
    }
    // 256 interns, each dropped right away, do not start any automatic collection.
    EXPECT_EQ(m.arena().collections(), 0u);
}

TEST(ExprManagerTest, ManyDroppedNodesAreCollectedAutomatically) {
    ExprManager m;
    for (int i = 0; i < 200000; ++i) {
        Expr e = intern_node(m, symbol_candidate("tmp" + std::to_string(i)));
    }
    EXPECT_GT(m.arena().collections(), 0u);
    // Enough dropped nodes start a collection on their own, so fewer than all 200000 entries
    // remain.
    EXPECT_LT(m.intern_stats().entries, 200000u);
}

TEST(ExprManagerTest, ConcurrentInterningAgreesOnNodes) {
    Context ctx;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 3000;
    std::vector<std::vector<Expr>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto& out = results[static_cast<std::size_t>(t)];
            for (int i = 0; i < kPerThread; ++i) {
                // Every thread builds the same expressions, in a different order.
                int k = (t % 2 == 0) ? i : kPerThread - 1 - i;
                Expr v = make_symbol(ctx, "v" + std::to_string(k));
                out.push_back(make_add(ctx, {v, make_small_integer(ctx, k)}));
            }
            if (t % 2 == 1) std::reverse(out.begin(), out.end());
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 1; t < kThreads; ++t)
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(results[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)].get(),
                      results[0][static_cast<std::size_t>(i)].get());
}

// Factor runs of products p_k = k * v_(k mod 7) * v_(k mod 5)^2 * ... for
// k < count, one to seven factors each, in one vector with their starts.
void product_runs(Context& ctx, int count, std::vector<Expr>& factors, std::vector<std::size_t>& starts) {
    // starts begins as {0} and gets the end of each product, so it ends with count + 1 entries.
    // For k = 3 the factors are 5, v3, v6^2 and v9^3, four in all; for k = 0 the product is just
    // 2.
    factors.clear();
    starts.assign(1, 0);
    for (int k = 0; k < count; ++k) {
        std::vector<Expr> f{make_small_integer(ctx, 2 + k)};
        for (int j = 0; j < k % 7; ++j) {
            Expr v = make_symbol(ctx, "v" + std::to_string((k + 3 * j) % 11));
            f.push_back(j == 0 ? v : make_pow(ctx, v, make_small_integer(ctx, j + 1)));
        }
        factors.insert(factors.end(), f.begin(), f.end());
        starts.push_back(factors.size());
    }
}

TEST(ExprManagerTest, BatchGivesTheNodesOfOneByOneInterning) {
    Context ctx;
    std::vector<Expr> factors;
    std::vector<std::size_t> starts;
    product_runs(ctx, 500, factors, starts);
    std::vector<Expr> one_by_one;
    // Every third product is interned one at a time before the batch runs, so the batch finds
    // those nodes already made.
    for (std::size_t i = 0; i + 1 < starts.size(); ++i)
        if (i % 3 == 0)
            one_by_one.push_back(make_mul_node(
                ctx, std::vector<Expr>(factors.begin() + static_cast<std::ptrdiff_t>(starts[i]),
                                       factors.begin() + static_cast<std::ptrdiff_t>(starts[i + 1]))));
    // A repeated product in the batch comes back as one node.
    const std::vector<Expr> fifth(factors.begin() + static_cast<std::ptrdiff_t>(starts[4]),
                                  factors.begin() + static_cast<std::ptrdiff_t>(starts[5]));
    // Product 4 is appended again as product 500, making 501 runs.
    factors.insert(factors.end(), fifth.begin(), fifth.end());
    starts.push_back(factors.size());
    const std::vector<Expr> copy = factors;
    const std::uint64_t releases = ctx.expr_manager().arena().releases();
    std::vector<Expr> batch = make_mul_nodes(ctx, factors, starts);
    ASSERT_EQ(batch.size(), 501u);
    EXPECT_EQ(batch[500].get(), batch[4].get());
    // The node made for the repeat (and found made) went back to the arena.
    EXPECT_EQ(ctx.expr_manager().arena().releases(), releases + 1);
    for (std::size_t i = 0; i < 500; ++i) {
        const Expr& p = batch[i];
        ASSERT_TRUE(p.is_mul());
        ASSERT_EQ(p.operand_count(), starts[i + 1] - starts[i]);
        // The operands are kept in the order they were given, matching the saved copy of the
        // factors.
        for (std::size_t j = 0; j < p.operand_count(); ++j) ASSERT_EQ(p.operand(j).get(), copy[starts[i] + j].get());
        if (i % 3 == 0) {
            ASSERT_EQ(p.get(), one_by_one[i / 3].get()) << i;
        } else if (i % 3 == 1 && i + 1 < 500) {
            // The new nodes are numbered in the order of the list.
            EXPECT_LT(node_header(p.get())->sequence, node_header(batch[i + 1].get())->sequence) << i;
        }
    }
}

TEST(ExprManagerTest, ConcurrentBatchesAndSingleInternsAgree) {
    Context ctx;
    constexpr int kThreads = 4;
    constexpr int kProducts = 2000;
    std::vector<Expr> factors;
    std::vector<std::size_t> starts;
    product_runs(ctx, kProducts, factors, starts);
    std::vector<std::vector<Expr>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread works on its own copy of the factors.
            std::vector<Expr> mine = factors;
            auto& out = results[static_cast<std::size_t>(t)];
            if (t % 2 == 0) {
                out = make_mul_nodes(ctx, mine, starts);
            } else {
                // One node at a time, from the last product to the first.
                out.resize(kProducts);
                // `i-- > 0` counts from kProducts - 1 down to 0.
                for (int i = kProducts; i-- > 0;)
                    out[static_cast<std::size_t>(i)] = make_mul_node(
                        ctx, std::vector<Expr>(mine.begin() + static_cast<std::ptrdiff_t>(starts[static_cast<std::size_t>(i)]),
                                               mine.begin() + static_cast<std::ptrdiff_t>(starts[static_cast<std::size_t>(i) + 1])));
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 1; t < kThreads; ++t)
        for (int i = 0; i < kProducts; ++i)
            ASSERT_EQ(results[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)].get(),
                      results[0][static_cast<std::size_t>(i)].get());
}

TEST(ExprManagerTest, CollectionWhileOtherThreadsInternAndRelease) {
    // Threads build and drop expressions over a shared vocabulary while
    // another thread collects; every result must still be the right
    // structure (a use-after-free shows up under the sanitizers).
    Context ctx;
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 300; ++round) {
                for (int i = 0; i < 40; ++i) {
                    // k moves with the thread and the round, so all three threads keep rebuilding
                    // and dropping the same 40 names.
                    int k = (i * 7 + round + t) % 40;
                    Expr v = make_symbol(ctx, "u" + std::to_string(k));
                    Expr e = make_function_call(ctx, "sin", {make_add(ctx, {v, make_small_integer(ctx, 100 + k)})});
                    const Expr& sum = e.operands()[0];
                    // The integer 100 + k comes first among the sum's operands and the symbol
                    // second. A mismatch is counted in bad instead of failing inside the thread.
                    if (e.name() != "sin" || sum.operands().size() != 2 || sum.operands()[0].integer_value() != 100 + k ||
                        sum.operands()[1].name() != "u" + std::to_string(k))
                        bad.fetch_add(1);
                }
            }
        });
    }
    std::thread collector([&] {
        while (!done.load()) {
            ctx.expr_manager().collect();
            std::this_thread::yield();
        }
    });
    for (auto& th : threads) th.join();
    // done is set only after every builder has joined, so the collector runs for the whole of
    // their work.
    done.store(true);
    collector.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
}  // namespace tovalix
