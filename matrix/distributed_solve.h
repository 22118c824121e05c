// Exact solve of A x = b spread over the worker pool, or over the processes of an MPI world.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <future>
#include <string>
#include <vector>

#include "base/rational.h"
#include "matrix/rational_matrix.h"

namespace tovalix {

// The message-passing world. A process that no MPI launcher started (the
// plug-in inside its host included) never initialises MPI and is rank 0 of a
// world of size 1, MPI unavailable. Under a launcher (mpirun sets its
// variables) and in a build with MPI, the first call initialises MPI once, it
// is finalised at exit, and these report the real world.
bool mpi_available();
int mpi_rank();
int mpi_size();

// Process-wide counters (each MPI rank has its own):
//   distributed_solves   calls answered with the work split (over the pool's
//                        workers or over the ranks of the MPI world);
//   cpu_fallback_solves  every other call: the sequential solve_rational_system,
//                        the rejected shapes included;
//   singular_count       calls whose system had no unique solution (singular
//                        or not square, consistent or not);
//   avg_matrix_size      the rows of all calls over the number of calls.
struct DistributedSolverStats {
    uint64_t distributed_solves = 0;
    uint64_t cpu_fallback_solves = 0;
    uint64_t singular_count = 0;
    double avg_matrix_size = 0;
};
DistributedSolverStats distributed_solver_stats();
// "MPI solver diagnostics:\n" and seven lines "  <label>: <value>\n".
std::string distributed_solver_diagnostics();

// The answer of a solve: a solution of A x = b when there is one (the unique
// one, or the particular solution with every free variable 0, as
// solve_rational_system gives it), and whether it is the only one.
struct DistributedSolution {
    std::vector<Rational> solution;  // empty: no solution, or a rejected shape
    int status = 1;                  // 0 unique, 1 none (or rejected), 2 free variables
};

// Under MPI every rank must call this with its arguments; rank 0's A and b
// are broadcast and every rank returns the same answer. Square non-singular
// systems are then solved by p-adic lifting with the rows of each step split
// over the ranks; every other system by solve_rational_system on each rank.
// Without MPI, square systems from 64 rows go to solve_parallel_cpu when the
// pool has more than one worker, everything else to solve_rational_system.
DistributedSolution solve_distributed_detailed(const RationalMatrix& a, const std::vector<Rational>& b);
// The solution vector of solve_distributed_detailed.
std::vector<Rational> solve_distributed(const RationalMatrix& a, const std::vector<Rational>& b);

// Gaussian elimination with partial pivoting (largest absolute value, the
// first among equals), the row updates of each step split into at most W
// contiguous ranges run on the pool. A singular matrix is handed whole to
// solve_rational_system. Not square or b of the wrong length: status 1, empty.
DistributedSolution solve_parallel_cpu(const RationalMatrix& a, const std::vector<Rational>& b);

// One parallel elimination task: rows [row_begin, row_end) of M and c lose
// their multiple of pivot row k.
struct RowEliminationTask {
    RationalMatrix* M = nullptr;
    std::vector<Rational>* c = nullptr;
    std::size_t k = 0;
    Rational pivot;
    std::size_t row_begin = 0;
    std::size_t row_end = 0;
    std::size_t n = 0;
};
void eliminate_row_range(const RowEliminationTask& task);

// Waits for every future, then rethrows the first failure: a task that failed
// must not leave its siblings running on data the caller goes on to use.
void wait_all_then_rethrow(std::vector<std::future<void>>& futures);

// The row ranges of one pivot step: chunk = ceil((n - s) / W) rows from s =
// k + 1, at most W non-empty ranges.
std::vector<std::pair<std::size_t, std::size_t>> elimination_chunks(std::size_t n, std::size_t k, std::size_t workers);

}  // namespace tovalix
