// The start of a one-line session: qvhost loading main.so and running
// `a = 1`, against PARI/GP's start on the same line (`gp -q`, run by hand
// beside it: the peer is not part of the project). The plug-in's start is
// dominated by the dynamic loading of the libraries it needs; the output is
// checked once, outside the timed loop.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Runs qvhost -e statements with main.so and returns its standard output.
std::string run_session(const char* statements) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        execl(TOVALIX_QVHOST, TOVALIX_QVHOST, "--plugin", TOVALIX_PLUGIN, "-e", statements, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return text;
}

void BM_OneLineSession(benchmark::State& state) {
    if (run_session("a = 1") != "a = 1\n") {
        state.SkipWithError("the session did not answer a = 1");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(run_session("a = 1"));
}
BENCHMARK(BM_OneLineSession)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
