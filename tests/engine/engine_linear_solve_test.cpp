// Tests of the engine's JSON replies for exact dense (distributed) and sparse solves.
#include <gtest/gtest.h>

#include "base/error.h"
#include "engine/engine.h"
#include "tests/support/working_directory.h"

namespace tovalix {
namespace {

// The engine keeps its session log in the working directory: work in a fresh one.
class EngineLinearSolveJson : public test_support::TemporaryWorkingDirectory {
protected:
    // A fresh temporary directory with this prefix holds the session log each Engine writes.
    EngineLinearSolveJson() : TemporaryWorkingDirectory("tovalix_engine_solve") {}
};

TEST_F(EngineLinearSolveJson, DistributedSolve) {
    Engine engine;
    struct Case {
        const char* matrix;
        const char* vector;
        const char* reply;
    } cases[] = {
        {"[[2,0],[0,4]]", "[1,1]",
         R"({"solution":["1/2","1/4"],"mpi_available":false,"mpi_size":1,"consistent":true,"unique":true})"},
        // Free variables: the particular solution, said not to be unique.
        {"[[1,1],[1,1]]", "[2,2]",
         R"({"solution":["2","0"],"mpi_available":false,"mpi_size":1,"consistent":true,"unique":false})"},
        {"[[1,1],[1,1]]", "[1,2]",
         R"({"solution":[],"mpi_available":false,"mpi_size":1,"consistent":false,"unique":false})"},
        {"[]", "[]", R"({"solution":[],"mpi_available":false,"mpi_size":1,"consistent":false,"unique":false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.matrix) + " " + c.vector);
        EXPECT_EQ(engine.solve_distributed_json(c.matrix, c.vector), c.reply);
    }
    try {
        // "[1" never closes its bracket, so parsing the vector fails with error code 101 instead
        // of returning a reply.
        engine.solve_distributed_json("[[1]]", "[1");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 101);
    }
}

TEST_F(EngineLinearSolveJson, SparseSolve) {
    Engine engine;
    // The swap matrix gives y = 5 and x = 7, so particular is ["7","5"]. The nonzero counts
    // include the right-hand side: 2 matrix entries plus 2 vector entries make 4.
    EXPECT_EQ(engine.sparse_solve_json("[[0,1],[1,0]]", "[5,7]", kNaturalOrdering, kFirstNonzero),
              R"({"kind":"unique","consistent":true,"unique":true,"rank":2,"ordering":"Natural",)"
              R"("pivot_columns_original":[0,1],"free_columns_original":[],"particular":["7","5"],"nullspace":[],)"
              R"("stats":{"initial_nonzeros":4,"final_nonzeros":4,"peak_nonzeros":4,"fill_in_created":0},)"
              R"("diagnostic":"ordered sparse solve; ordering=Natural, pivot=FirstNonzero, rank=2, free=0, remapped=true"})");
    // Under this ordering, column 1 is the pivot and column 0 is free. Setting x0 = 0 gives x1 =
    // 2. The nullspace vector (1, -1) keeps x0 + x1 unchanged, and the count 3 is 2 entries plus 1
    // from the vector.
    EXPECT_EQ(engine.sparse_solve_json("[[1,1]]", "[2]", kReverseCuthillMcKee, kMarkowitz),
              R"({"kind":"infinite","consistent":true,"unique":false,"rank":1,"ordering":"ReverseCuthillMcKee",)"
              R"("pivot_columns_original":[1],"free_columns_original":[0],"particular":["0","2"],"nullspace":[["1","-1"]],)"
              R"("stats":{"initial_nonzeros":3,"final_nonzeros":3,"peak_nonzeros":3,"fill_in_created":0},)"
              R"("diagnostic":"ordered sparse solve; ordering=ReverseCuthillMcKee, pivot=Markowitz, rank=1, free=1, remapped=true"})");
}

}  // namespace
}  // namespace tovalix
