// Benchmarks: binary and JSON serialisation of expressions, workspace JSON round trips, determinants and inverses.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/binary_format.h"
#include "engine/json_serialize.h"
#include "engine/workspace.h"
#include "expr/text/parser.h"
#include "matrix/determinant.h"
#include "matrix/inverse.h"

namespace tovalix {
namespace {

// Term i is (i+1)*x^(i%7)*sin(y(i%13)); for example i = 8 gives 9*x^1*sin(y8), and the
// coefficients i+1 are all distinct.
std::string wide_sum(int terms) {
    std::string text;
    for (int i = 0; i < terms; ++i) {
        if (i) text += " + ";
        text += std::to_string(i + 1) + "*x^" + std::to_string(i % 7) + "*sin(y" + std::to_string(i % 13) + ")";
    }
    return text;
}

// A fixed seed gives the same matrix on every run; each entry is num/den with num in [-50, 50] and
// den in [1, 9].
RationalMatrix random_matrix(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> num(-50, 50), den(1, 9);
    RationalMatrix m(n, n);
    for (auto& e : m.data()) e = Rational(num(rng), den(rng));
    return m;
}

void BM_BinaryWrite(benchmark::State& state) {
    Context ctx;
    // Parsing happens outside the loop, so only serialisation is timed.
    Expr e = parse_expression(ctx, wide_sum(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(serialize_expr_binary(e));
}
BENCHMARK(BM_BinaryWrite)->Arg(100)->Arg(1000);

void BM_BinaryRead(benchmark::State& state) {
    // Separate writer and reader Contexts mean the bytes are read into a context other than the
    // one that wrote them.
    Context writer, reader;
    const std::string bytes = serialize_expr_binary(parse_expression(writer, wide_sum(static_cast<int>(state.range(0)))));
    for (auto _ : state) benchmark::DoNotOptimize(deserialize_expr_binary(reader, bytes));
    // Throughput is the iteration count times the length of the encoded bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_BinaryRead)->Arg(100)->Arg(1000);

void BM_ExprJson(benchmark::State& state) {
    Context ctx;
    Expr e = parse_expression(ctx, wide_sum(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(serialize_expr_json(e));
}
BENCHMARK(BM_ExprJson)->Arg(100)->Arg(1000);

void BM_WorkspaceJsonRoundTrip(benchmark::State& state) {
    // Builds a workspace JSON of eight variables M0 to M7, each an n by n random matrix seeded by
    // its index.
    std::string json = "{\"variables\":{";
    for (int i = 0; i < 8; ++i) {
        if (i) json += ',';
        json += "\"M" + std::to_string(i) + "\":\"" +
                matrix_to_string(random_matrix(static_cast<std::size_t>(state.range(0)), static_cast<unsigned>(i))) + "\"";
    }
    json += "}}";
    for (auto _ : state) {
        // A fresh Workspace in each iteration means both load_json and to_json are timed.
        Workspace w;
        w.load_json(json);
        benchmark::DoNotOptimize(w.to_json());
    }
}
BENCHMARK(BM_WorkspaceJsonRoundTrip)->Arg(10)->Arg(40);

void BM_Determinant(benchmark::State& state) {
    // Fixed seeds (7 here, 11 for the inverse) keep the inputs identical between runs.
    const RationalMatrix m = random_matrix(static_cast<std::size_t>(state.range(0)), 7);
    for (auto _ : state) benchmark::DoNotOptimize(determinant(m));
}
BENCHMARK(BM_Determinant)->Arg(10)->Arg(30)->Arg(60);

void BM_Inverse(benchmark::State& state) {
    const RationalMatrix m = random_matrix(static_cast<std::size_t>(state.range(0)), 11);
    for (auto _ : state) benchmark::DoNotOptimize(inverse(m));
}
BENCHMARK(BM_Inverse)->Arg(10)->Arg(30);

}  // namespace
}  // namespace tovalix

BENCHMARK_MAIN();
