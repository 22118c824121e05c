// Tests of the distributed solve in a process that no MPI launcher started.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

#include "base/error.h"
#include "base/thread_pool.h"
#include "matrix/distributed_solve.h"
#include "matrix/linear_solve.h"

namespace tovalix {
namespace {

RationalMatrix random_sparse_system_matrix(std::mt19937_64& gen, std::size_t m, std::size_t n) {
    // Mostly zeros and small integers keep the exact eliminations of the singular cases quick.
    std::uniform_int_distribution<long> e(-2, 2);
    RationalMatrix a(m, n);
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (i == j || gen() % 8 == 0) a.at(i, j) = Rational(e(gen) == 0 ? 3 : e(gen));
    return a;
}

std::vector<Rational> product(const RationalMatrix& a, const std::vector<Rational>& x) {
    std::vector<Rational> y(a.rows());
    for (std::size_t i = 0; i < a.rows(); ++i)
        for (std::size_t j = 0; j < a.cols(); ++j) y[i] += a.at(i, j) * x[j];
    return y;
}

TEST(DistributedSolve, OneProcessWorld) {
    EXPECT_FALSE(mpi_available());
    EXPECT_EQ(mpi_rank(), 0);
    EXPECT_EQ(mpi_size(), 1);
    const DistributedSolverStats s = distributed_solver_stats();
    std::ostringstream avg;
    avg << s.avg_matrix_size;
    EXPECT_EQ(distributed_solver_diagnostics(),
              "MPI solver diagnostics:\n  MPI available: no\n  MPI rank: 0\n  MPI size: 1\n  Distributed solves: " +
                  std::to_string(s.distributed_solves) + "\n  CPU fallback solves: " +
                  std::to_string(s.cpu_fallback_solves) + "\n  Singular count: " + std::to_string(s.singular_count) +
                  "\n  Avg matrix size: " + avg.str() + "\n");
}

// A system with free variables once answered its first null vector, which
// does not solve it; the answer is the particular solution, marked not unique.
TEST(DistributedSolve, FreeVariablesGiveTheParticularSolution) {
    RationalMatrix ones(2, 2, Rational(1));
    const DistributedSolution d = solve_distributed_detailed(ones, {Rational(2), Rational(2)});
    EXPECT_EQ(d.solution, (std::vector<Rational>{Rational(2), Rational(0)}));
    EXPECT_EQ(d.status, 2);
    EXPECT_TRUE(solve_distributed(ones, {Rational(2), Rational(3)}).empty());
}

// Both paths (63 rows sequential, 64 rows on the pool when it has two
// workers or more) give what solve_rational_system gives, for unique,
// singular consistent and inconsistent systems and non-square ones.
TEST(DistributedSolve, EveryPathAgreesWithTheSerialSolve) {
    const uint64_t seed = 14141;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", pool workers " +
                 std::to_string(ThreadPool::instance().worker_count()));
    std::mt19937_64 gen(seed);
    const DistributedSolverStats before = distributed_solver_stats();
    struct Shape {
        std::size_t m, n;
    } shapes[] = {{63, 63}, {64, 64}, {70, 60}};
    for (const Shape& sh : shapes)
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(std::to_string(sh.m) + "x" + std::to_string(sh.n) + " kind " + std::to_string(kind));
            RationalMatrix a = random_sparse_system_matrix(gen, sh.m, sh.n);
            std::vector<Rational> x0(sh.n);
            for (auto& v : x0) v = Rational(long(gen() % 7) - 3);
            if (kind > 0)  // a repeated column makes it singular
                for (std::size_t i = 0; i < sh.m; ++i) a.at(i, sh.n - 1) = a.at(i, 0);
            std::vector<Rational> b = product(a, x0);
            if (kind == 2) {  // and a repeated row with another right-hand side inconsistent
                for (std::size_t j = 0; j < sh.n; ++j) a.at(sh.m - 1, j) = a.at(0, j);
                b[sh.m - 1] = b[0] + Rational(1);
            }
            const LinearSolveResult serial = solve_rational_system(a, b);
            const DistributedSolution d = solve_distributed_detailed(a, b);
            EXPECT_EQ(d.status, serial.status);
            EXPECT_EQ(d.solution, serial.status == 1 ? std::vector<Rational>() : serial.particular);
            if (serial.status != 1) {
                EXPECT_EQ(product(a, d.solution), b);
            }
        }
    const DistributedSolverStats after = distributed_solver_stats();
    EXPECT_EQ(after.distributed_solves + after.cpu_fallback_solves - before.distributed_solves -
                  before.cpu_fallback_solves,
              9u);
    // Rejected shapes: the empty answer, counted all the same.
    EXPECT_TRUE(solve_distributed(RationalMatrix(), {}).empty());
    EXPECT_TRUE(solve_distributed(RationalMatrix(2, 2, Rational(1)), {Rational(1)}).empty());
    EXPECT_EQ(distributed_solver_stats().cpu_fallback_solves, after.cpu_fallback_solves + 2);
}

TEST(DistributedSolve, ChunksOfAPivotStep) {
    using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;
    EXPECT_EQ(elimination_chunks(10, 4, 4), (Ranges{{5, 7}, {7, 9}, {9, 10}}));
    EXPECT_EQ(elimination_chunks(10, 9, 4), Ranges{});
    EXPECT_EQ(elimination_chunks(3, 0, 8), (Ranges{{1, 2}, {2, 3}}));
}

// A failed task is rethrown only after every sibling has finished, so that
// no task still writes the matrix the caller goes on to use.
TEST(DistributedSolve, FailedTaskRethrownAfterAllFinished) {
    ThreadPool pool(2);
    std::atomic<bool> slow_done{false};
    std::vector<std::future<void>> futures;
    futures.push_back(pool.submit([] { throw std::runtime_error("task failed"); }));
    futures.push_back(pool.submit([&slow_done] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        slow_done = true;
    }));
    EXPECT_THROW(wait_all_then_rethrow(futures), std::runtime_error);
    EXPECT_TRUE(slow_done);
    EXPECT_TRUE(futures.empty());
}

}  // namespace
}  // namespace tovalix
