// Tests of the Engine: caches, assumptions, integration fallback, engines per group and the session log.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/error.h"
#include "engine/engine.h"
#include "expr/builders.h"
#include "expr/services.h"
#include "tests/support/cpu_time.h"
#include "tests/support/json_reader.h"
#include "tests/support/text_files.h"
#include "expr/cancel.h"
#include "expr/simplify_cache.h"
#include "expr/text/parser.h"
#include "expr/text/infix_printer.h"
#include "matrix/matrix_expression.h"
#include "simplify/canonical_simplify.h"

namespace tovalix {
namespace {

using test_support::expr_from_json;
using test_support::Json;
using test_support::read_json;

using test_support::read_file;

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Every test runs in a fresh temporary directory, so the session log of one
// test neither reaches another nor lands in the source tree.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        if (const char* inherited = std::getenv(kChildDirVariable)) {
            // A death-test child re-run of this test works in its parent's directory.
            dir_ = inherited;
            child_ = true;
        } else {
            std::string tmpl = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                               "/tovalix_engine_XXXXXX";
            ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
            dir_ = tmpl;
        }
        ASSERT_EQ(::chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(::chdir(old_cwd_.c_str()), 0);
        if (child_) return;
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    static constexpr const char* kChildDirVariable = "TOVALIX_ENGINE_TEST_DIR";
    std::string dir_, old_cwd_;
    bool child_ = false;
};

TEST(LruCache, EvictionAndRecency) {
    LruCache<int> cache;
    for (int i = 0; i < 1024; ++i) cache.put("k" + std::to_string(i), i);
    EXPECT_EQ(cache.size(), 1024u);
    cache.put("k5", 55);  // replacing drops nothing, even when full
    EXPECT_EQ(cache.size(), 1024u);
    EXPECT_EQ(cache.get("k0"), 0);  // read: k0 is now the most recent
    cache.put("new", 1);
    EXPECT_EQ(cache.size(), 1024u);
    EXPECT_TRUE(cache.contains("k0"));
    EXPECT_FALSE(cache.contains("k1"));  // the least recently used went
    EXPECT_EQ(cache.get("k5"), 55);
    EXPECT_FALSE(cache.get("missing").has_value());
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(EngineTest, SimplifyCachesByExactText) {
    Engine engine;
    Expr a = engine.simplify("x+x");
    Expr b = engine.simplify("x+x");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(expr_to_string(a), "2*x");
    EXPECT_EQ(engine.simplify_cache_size(), 1u);
    engine.simplify(" x+x");
    EXPECT_EQ(engine.simplify_cache_size(), 2u);
    EXPECT_THROW(engine.simplify("x+*"), Error);
    EXPECT_EQ(engine.simplify_cache_size(), 2u);
}

TEST_F(EngineTest, AssumptionsBypassSimplifyCacheButNotDerivatives) {
    Engine engine;
    engine.assume("x", AssumptionKind::positive);
    EXPECT_TRUE(engine.has_assumptions());
    EXPECT_EQ(expr_to_string(engine.simplify("sqrt(x^2)")), "x");
    EXPECT_EQ(engine.simplify_cache_size(), 0u);
    EXPECT_EQ(expr_to_string(engine.differentiate("x^3", "x")), "3*x^2");
    EXPECT_EQ(engine.derivative_cache_size(), 1u);
    engine.assume("x", AssumptionKind::negative);  // contradiction
    EXPECT_FALSE(engine.assumptions().consistent());
    engine.clear_assumptions();
    EXPECT_TRUE(engine.assumptions().consistent());
    EXPECT_TRUE(engine.assumptions().error_message().empty());
    EXPECT_FALSE(engine.has_assumptions());
    engine.simplify("sqrt(x^2)");
    EXPECT_EQ(engine.simplify_cache_size(), 1u);
}

TEST_F(EngineTest, SimplifyRunsTheSpecialFunctionPasses) {
    Engine engine;
    EXPECT_EQ(expr_to_string(engine.simplify("Gamma(5) + ChebyshevT(2) + Heaviside(3)")),
              expr_to_string(engine.simplify("2*x^2 + 24")));
    // The pass writes P2 out; expanded once more it is (3x^2 - 1)/2.
    const std::string p2 = expr_to_string(engine.simplify("LegendreP(2, x)"));
    EXPECT_EQ(p2.find("LegendreP"), std::string::npos);
    EXPECT_EQ(expr_to_string(engine.simplify(p2)), expr_to_string(engine.simplify("3/2*x^2 - 1/2")));
}

TEST_F(EngineTest, DifferentiateIsCachedAndChecked) {
    Engine engine;
    Expr d = engine.differentiate("sin(x)*x", "x");
    EXPECT_EQ(engine.differentiate("sin(x)*x", "x").get(), d.get());
    // Check against the product rule: d = sin(x) + x*cos(x).
    EXPECT_TRUE(d == engine.simplify("sin(x) + x*cos(x)"));
    EXPECT_THROW(engine.differentiate("floor(x)", "x"), Error);
}

TEST_F(EngineTest, IntegrateNeverCachesFailureAndStaysUnevaluated) {
    Engine engine;
    Expr unevaluated = engine.integrate("sin(sin(x))", "x");
    ASSERT_TRUE(unevaluated.is_function());
    EXPECT_EQ(unevaluated.name(), "Int");
    EXPECT_EQ(expr_to_string(unevaluated), expr_to_string(engine.parse("Int(sin(sin(x)), x)")));
    EXPECT_EQ(engine.integrate_cache_size(), 0u);
    Expr f = engine.integrate("x", "x");
    EXPECT_EQ(expr_to_string(f), expr_to_string(engine.parse("x^2/2")));
    EXPECT_EQ(engine.integrate_cache_size(), 1u);
    EXPECT_EQ(engine.integrate("x", "x").get(), f.get());
    // The parsed road answers as the text road, without the cache.
    EXPECT_TRUE(engine.integrate(engine.parse("x"), "x") == f);
    EXPECT_EQ(engine.integrate_cache_size(), 1u);
    // While a fact is recorded the cache is neither read nor filled.
    engine.assume("y", AssumptionKind::positive);
    engine.integrate("y", "y");
    EXPECT_EQ(engine.integrate_cache_size(), 1u);
}

TEST_F(EngineTest, ContradictionStopsSimplifyRewritingButNotIntegrate) {
    Engine engine;
    engine.assume("x", AssumptionKind::positive);
    engine.assume("x", AssumptionKind::negative);
    ASSERT_FALSE(engine.assumptions().consistent());
    // simplify no longer rewrites under the facts ...
    EXPECT_NE(expr_to_string(engine.simplify("abs(x)")), "x");
    // ... while integrate still integrates the rewritten integrand, which
    // holds no abs any more.
    const std::string r = expr_to_string(engine.integrate("abs(x)", "x"));
    EXPECT_EQ(r.find("abs"), std::string::npos) << r;
    EXPECT_EQ(r.find("Int"), std::string::npos) << r;
}

// Nothing registers itself at load: the registry is filled by the explicit
// call the plug-in makes, after which the warm-up of a Context really parses
// and simplifies its texts into the cache.
TEST(LibraryServices, RegisteredByTheExplicitCall) {
    EXPECT_EQ(parse_expression_service(), nullptr);
    EXPECT_EQ(canonical_simplify_service(), nullptr);
    EXPECT_EQ(fraction_cancel_service(), nullptr);
    register_library_services();
    EXPECT_EQ(parse_expression_service(), &parse_expression);
    EXPECT_EQ(canonical_simplify_service(), &canonical_simplify);
    ASSERT_NE(fraction_cancel_service(), nullptr);
    Context ctx;
    ctx.warm_up();
    const Expr xx = parse_expression(ctx, "x+x");
    const std::uint64_t hits = SimplifyCache::stats(ctx.simplify_cache()).hits;
    (void)canonical_simplify(ctx, xx);
    EXPECT_EQ(SimplifyCache::stats(ctx.simplify_cache()).hits, hits + 1);
    auto [n, d] = cancel_fraction_in_x(ctx, parse_expression(ctx, "x^2 - 1"), parse_expression(ctx, "x - 1"));
    EXPECT_EQ(expr_to_string(n), "1 + x");
    EXPECT_EQ(expr_to_string(d), "1");
}

TEST_F(EngineTest, CalculusWithoutRegisteredServicesAndBatch) {
    Engine engine;
    // Taylor expansion and limits need no registration: the engine calls them.
    EXPECT_EQ(expr_to_string(engine.taylor("exp(x)", "x", 3)), "1 + x + 1/2*x^2 + 1/6*x^3 + O(x^4)");
    EXPECT_TRUE(engine.limit("sin(x)/x", "x", "0") == engine.parse("1"));
    // The batch gives, in input order, what one canonical simplification each gives.
    const std::vector<std::string> texts{"x+x", "y*y", "3-1", "sin(x)^2*sin(x)"};
    std::vector<std::string> one_by_one;
    for (const auto& t : texts) one_by_one.push_back(expr_to_string(canonical_simplify(engine.context(), engine.parse(t))));
    EXPECT_EQ(engine.simplify_batch(texts), one_by_one);
    EXPECT_EQ(one_by_one[1], "y^2");
    EXPECT_EQ(one_by_one[2], "2");
    EXPECT_THROW(engine.simplify_batch({"x", "(("}), Error);
}

TEST_F(EngineTest, ClearCachesKeepsWorkspaceAndAssumptions) {
    Engine engine;
    engine.simplify("x+1");
    engine.differentiate("x^2", "x");
    engine.workspace().execute_statement("let a = 1");
    engine.assume("z", AssumptionKind::integer);
    engine.clear_caches();
    EXPECT_EQ(engine.simplify_cache_size(), 0u);
    EXPECT_EQ(engine.derivative_cache_size(), 0u);
    EXPECT_TRUE(engine.workspace().has_variable("a"));
    EXPECT_TRUE(engine.has_assumptions());
}

TEST_F(EngineTest, EnginesShareNothing) {
    Engine a, b;
    a.workspace().execute_statement("let v = 2");
    a.simplify("q+q");
    EXPECT_FALSE(b.workspace().has_variable("v"));
    EXPECT_EQ(b.simplify_cache_size(), 0u);
    a.load_workspace_json("{\"variables\":{\"w\":\"3\"}}");
    EXPECT_EQ(a.save_workspace_json(), "{\"version\":1,\"variables\":{\"w\":\"3\"}}");
}

TEST_F(EngineTest, SessionLogReplayAndClearing) {
    {
        Engine engine;  // no file
        EXPECT_TRUE(engine.workspace().variables().empty());
        EXPECT_EQ(engine.workspace().undo_depth(), 0u);
    }
    struct stat st;
    ASSERT_EQ(::stat(kSessionLogName, &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    write_file(kSessionLogName,
               "{\"variables\":{\"a\":\"1\"}}\n{\"variables\":{\"b\":\"[[1,2]]\"}}\n\n\n");
    {
        Engine engine;
        EXPECT_EQ(engine.workspace().variable_names(), (std::vector<std::string>{"b"}));
        EXPECT_EQ(engine.workspace().undo_depth(), 1u);
        Engine second;  // every engine built meanwhile loads the same record
        EXPECT_TRUE(second.workspace().has_variable("b"));
    }
    EXPECT_EQ(read_file(kSessionLogName), "");

    // An invalid last record is not replaced by an earlier valid one.
    write_file(kSessionLogName, "{\"variables\":{\"a\":\"1\"}}\n{\"version\":1}\n");
    {
        Engine engine;
        EXPECT_TRUE(engine.workspace().variables().empty());
        EXPECT_FALSE(engine.replay_session_log(kSessionLogName));
    }
}

// A write cut short by a full disk leaves a partial record with no newline:
// the complete records before it still load.
TEST_F(EngineTest, SessionLogReplayIgnoresACutLastRecord) {
    const std::string cut = "{\"version\":1,\"variables\":{\"c\":\"[[1,2,3],[4,5";
    write_file(kSessionLogName, "{\"variables\":{\"a\":\"1\"}}\n{\"variables\":{\"b\":\"7\"}}\n" + cut);
    Engine engine;
    EXPECT_EQ(engine.workspace().variable_names(), (std::vector<std::string>{"b"}));
    write_file(kSessionLogName, cut);  // nothing complete: nothing loads
    Engine alone;
    EXPECT_TRUE(alone.workspace().variables().empty());
}

// A complete line holding a record cut between two entries loads the
// entries before the cut, and the engine says that the record was cut and
// what it loaded (it once loaded them as if they were the whole record).
TEST_F(EngineTest, SessionLogReplayReportsARecordCutBetweenEntries) {
    write_file(kSessionLogName, "{\"version\":1,\"variables\":{\"a\":\"1\",\"b\":\"[[1,2]]\",\n");
    Engine engine;
    EXPECT_EQ(engine.workspace().variable_names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(engine.replay_failure(), "the record is cut short; loaded before the cut: a, b");
    Engine second;  // loads the same part; the warning was given once
    EXPECT_EQ(second.workspace().variable_names(), (std::vector<std::string>{"a", "b"}));
}

// The warning quotes the record (a variable name it refuses): a byte that
// would steer the terminal is written out as every message writes it.
TEST_F(EngineTest, SessionLogWarningEscapesWhatItQuotes) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"a\xc2\x9b" "31m", "a\\xC2\\x9B31m"},
        {"b\xff", "b\\xFF"},
        {"c\x1b[31m", "c\\u001b[31m"},
        {"d\xce\xb1 e", "d\xce\xb1 e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        write_file(kSessionLogName, std::string("{\"version\":1,\"variables\":{\"") + c.name + "\":\"3\"}}\n");
        ::testing::internal::CaptureStderr();
        Engine engine;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(engine.workspace().variables().empty());
        EXPECT_EQ(err, std::string("Tovalix WARNING: the session log ") + kSessionLogName +
                           " was not loaded: invalid workspace variable name: " + c.shown + "\n");
    }
}

// Only the last record of the log is read, found from the end of the file:
// gigabytes of earlier records (a hole of zeros here) cost nothing, and a
// last record too long for the memory budget is refused once the scan has
// passed the budget's worth of it, before anything is read into memory.
TEST_F(EngineTest, SessionLogReplayWeighsTheLastRecordBeforeReadingIt) {
    const std::string record = "{\"version\":1,\"variables\":{\"a\":\"7\"}}\n";
    {
        const int fd = ::open(kSessionLogName, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const off_t hole = off_t(4) << 30;
        ASSERT_EQ(::pwrite(fd, "\n", 1, hole - 1), 1);
        ASSERT_EQ(::pwrite(fd, record.data(), record.size(), hole), static_cast<ssize_t>(record.size()));
        ::close(fd);
    }
    {
        const test_support::CpuStopwatch cpu(test_support::CpuStopwatch::Clock::kProcess);
        Engine engine;
        EXPECT_EQ(engine.workspace().variable_names(), (std::vector<std::string>{"a"}));
        EXPECT_LT(cpu.seconds(), 2.0 * test_support::kSanitizerSlowdown);
    }
    {
        // A last line of zeros four times as long as a budget of 256 MB allows.
        const int fd = ::open(kSessionLogName, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const off_t line = off_t(128) << 20;
        ASSERT_EQ(::pwrite(fd, record.data(), record.size(), 0), static_cast<ssize_t>(record.size()));
        ASSERT_EQ(::pwrite(fd, "\n", 1, static_cast<off_t>(record.size()) + line), 1);
        ::close(fd);
    }
    // The replay under that budget, in a process of its own (the budget is
    // read once per process): the refusal comes after a scan of 32 MB, not of
    // the quarter of the machine's memory the default budget allows, so the
    // replay's own wall-clock limit (raised there besides) is never what
    // ends it, however busy the machine.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(::setenv(kChildDirVariable, dir_.c_str(), 1), 0);
    ASSERT_EQ(::setenv("TOVALIX_MAX_VIRTUAL_MEMORY_MB", "256", 1), 0);
    ASSERT_EQ(::setenv("TOVALIX_MAX_WALL_CLOCK_SECONDS", "600", 1), 0);
    EXPECT_EXIT(
        {
            const test_support::CpuStopwatch cpu(test_support::CpuStopwatch::Clock::kProcess);
            Engine engine;
            const bool refused = engine.workspace().variables().empty() &&
                                 engine.replay_failure().rfind("the session log's last record is longer than 32 MB", 0) == 0;
            std::exit(refused && cpu.seconds() < 2.0 * test_support::kSanitizerSlowdown ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "the session log's last record is longer than 32 MB: loading it needs more than "
                                      "the memory budget of 256 MB");
    ::unsetenv("TOVALIX_MAX_WALL_CLOCK_SECONDS");
    ::unsetenv("TOVALIX_MAX_VIRTUAL_MEMORY_MB");
    ::unsetenv(kChildDirVariable);
}

// A short log whose variables square a matrix forty times would take longer
// and more memory than any machine has: the replay gives up within its limit
// (ten seconds on the wall clock), the engine starts empty and says why, and
// an engine built afterwards does not try the same record again. The replay's
// work is bounded on the CPU clock: on a machine whose other jobs take every
// core the wall clock stretches past the limit while the replay waits for a
// core between two polls of its deadline.
TEST_F(EngineTest, SessionLogReplayIsBoundedInTimeAndMemory) {
    std::string record = "{\"version\":1,\"variables\":{\"a0\":\"[[2,3],[4,5]]\"";
    for (int k = 1; k <= 40; ++k)
        record += ",\"a" + std::to_string(k) + "\":\"a" + std::to_string(k - 1) + "*a" + std::to_string(k - 1) + "\"";
    record += "}}";
    write_file(kSessionLogName, record + "\n");
    const test_support::CpuStopwatch cpu(test_support::CpuStopwatch::Clock::kProcess);
    Engine engine;
    EXPECT_TRUE(engine.workspace().variables().empty());
    EXPECT_NE(engine.replay_failure(), "");
    // the ten seconds, and the longest stretch between two polls
    EXPECT_LT(cpu.seconds(), 10.0 + 20.0 * test_support::kSanitizerSlowdown);
    const test_support::CpuStopwatch again(test_support::CpuStopwatch::Clock::kProcess);
    Engine second;
    EXPECT_LT(again.seconds(), 1.0 * test_support::kSanitizerSlowdown);
    EXPECT_EQ(second.replay_failure(), engine.replay_failure());
    // The engine works on without the log.
    EXPECT_EQ(expr_to_string(second.simplify("x + x")), "2*x");
}

TEST_F(EngineTest, LoggedLoadsAppendOneEscapedLine) {
    Engine engine;
    EXPECT_THROW(engine.load_workspace_logged("{\"variables\":{\"x\":\"q\"}}"), Error);
    EXPECT_EQ(read_file(kSessionLogName), "");
    engine.load_workspace_logged("{\"variables\":{\n\"x\":\"2\"}}");
    EXPECT_EQ(read_file(kSessionLogName), "{\"variables\":{\\n\"x\":\"2\"}}\n");
    engine.load_workspace_logged(engine.save_workspace_json());
    const std::string log = read_file(kSessionLogName);
    EXPECT_EQ(log, "{\"variables\":{\\n\"x\":\"2\"}}\n{\"version\":1,\"variables\":{\"x\":\"2\"}}\n");
    Engine other;
    EXPECT_EQ(matrix_value_to_string(other.workspace().variables().at("x")), "2");
}

TEST_F(EngineTest, SessionLogNeverFollowsLinks) {
    const std::string victim = dir_ + "/victim.txt";
    write_file(victim, "{\"variables\":{\"stolen\":\"1\"}}\n");
    ASSERT_EQ(::symlink(victim.c_str(), kSessionLogName), 0);
    {
        Engine engine;  // the link is not read ...
        EXPECT_TRUE(engine.workspace().variables().empty());
        Engine::append_session_log(kSessionLogName, "{\"variables\":{}}");  // ... nor written
    }
    // ... nor emptied at exit.
    EXPECT_EQ(read_file(victim), "{\"variables\":{\"stolen\":\"1\"}}\n");
    struct stat st;
    ASSERT_EQ(::lstat(kSessionLogName, &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // A dangling link is not created through either.
    ASSERT_EQ(::unlink(kSessionLogName), 0);
    const std::string target = dir_ + "/created_through_link";
    ASSERT_EQ(::symlink(target.c_str(), kSessionLogName), 0);
    Engine::truncate_session_log();
    Engine::append_session_log(kSessionLogName, "x");
    EXPECT_NE(::access(target.c_str(), F_OK), 0);
    ASSERT_EQ(::unlink(kSessionLogName), 0);

    // A second hard link to a file is not emptied either.
    const std::string other = dir_ + "/other.txt";
    write_file(other, "keep\n");
    ASSERT_EQ(::link(other.c_str(), kSessionLogName), 0);
    Engine::truncate_session_log();
    EXPECT_EQ(read_file(other), "keep\n");
    ASSERT_EQ(::unlink(kSessionLogName), 0);

    // A FIFO or directory of that name neither blocks nor breaks the engine.
    ASSERT_EQ(::mkfifo(kSessionLogName, 0600), 0);
    {
        Engine engine;
        EXPECT_FALSE(engine.replay_session_log(kSessionLogName));
    }
    ASSERT_EQ(::unlink(kSessionLogName), 0);
    ASSERT_EQ(::mkdir(kSessionLogName, 0700), 0);
    { Engine engine; }
    ASSERT_EQ(::rmdir(kSessionLogName), 0);
}

// The group engines live until process exit and then empty the log of the
// working directory of that moment, so they are built in a child process that
// exits inside the temporary directory.
TEST_F(EngineTest, GroupEnginesAreDistinctAndStable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(::setenv(kChildDirVariable, dir_.c_str(), 1), 0);
    EXPECT_EXIT(
        {
            Engine& core = default_engine();
            const bool ok = &core == &engine_for(EngineGroup::core) && &core != &engine_for(EngineGroup::ode) &&
                            &engine_for(EngineGroup::lie) == &engine_for(EngineGroup::lie);
            core.workspace().execute_statement("let a = 1");
            std::exit(ok && !engine_for(EngineGroup::ode).workspace().has_variable("a") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ::unsetenv(kChildDirVariable);
    // At exit the engines emptied (and so created) the log here.
    EXPECT_EQ(::access(kSessionLogName, F_OK), 0);
}

// The factors of a polynomial in x as polynomial texts; anything else the fixed reply.
TEST_F(EngineTest, FactorJson) {
    Engine engine;
    EXPECT_EQ(engine.factor_json("x^2 - 1"), R"j({"ok":true,"factors":["(-1) + (1)*x","(1) + (1)*x"]})j");
    EXPECT_EQ(engine.factor_json("2*x + 2"), R"j({"ok":true,"factors":["(1) + (1)*x","(2)"]})j");
    EXPECT_EQ(engine.factor_json("7"), R"j({"ok":true,"factors":["(7)"]})j");
    EXPECT_EQ(engine.factor_json("sin(x)"), R"j({"ok":false,"error":"not a univariate polynomial in x"})j");
    EXPECT_EQ(engine.factor_json("x*y"), R"j({"ok":false,"error":"not a univariate polynomial in x"})j");
}

// Groebner bases over the generators' symbols; failures as ok:false with the message.
TEST_F(EngineTest, GroebnerJson) {
    Engine engine;
    EXPECT_EQ(engine.groebner_json("x^2 - 1, y - 1"), R"j({"ok":true,"basis":["(-1) + (1)*x^2","(-1) + (1)*y"],"size":2})j");
    EXPECT_EQ(engine.groebner_json("x, 1"), R"j({"ok":true,"basis":["(1)"],"size":1})j");
    EXPECT_EQ(engine.groebner_json(""), R"j({"ok":false,"error":"no valid polynomials"})j");
    EXPECT_EQ(engine.groebner_json("x, sin(y)"), R"j({"ok":false,"error":"' sin(y)' is not a polynomial"})j");
    EXPECT_EQ(engine.groebner_json("pi*x"), R"j({"ok":false,"error":"a coefficient is not rational (Pi)"})j");
}

// The polynomial-matrix commands: replies, literal errors and entries read
// over the matrix's own symbols (never as 0).
TEST_F(EngineTest, PolyMatrixJson) {
    Engine engine;
    struct Case {
        const char* command;
        const char* reply;
    };
    const std::vector<Case> cases = {
        {"det [[x, 1], [1, x]]", R"j({"ok":true,"result":"(-1) + (1)*x^2"})j"},
        {"det [[1, 2], [3, 4]]", R"j({"ok":true,"result":"(-2)"})j"},
        {"det [[x, y], [1, 2]]", R"j({"ok":true,"result":"(-1)*y + (2)*x"})j"},
        {"rref [[x, 1], [1, x]]", R"j({"ok":true,"result":[["(1)*x","(1)"],["0","(-1) + (1)*x^2"]]})j"},
        {"lu [[x^2, 1], [1, x]]",
         R"j({"ok":true,"rank":2,"L":[["(1)","0"],["(1)*x^2","(1) + (-1)*x^3"]],"U":[["(1)","(1)*x"],["0","(1) + (-1)*x^3"]],"row_perm":[1,0]})j"},
        {"lu [[0, 1], [0, 0]]", R"j({"ok":true,"rank":1,"L":[["(1)","0"],["0","(1)"]],"U":[["0","(1)"],["0","0"]],"row_perm":[0,1]})j"},
        {"det [", R"j({"ok":true,"result":"(1)"})j"},
        {"det [[1,2],[3]]", R"j({"ok":false,"error":"poly matrix: inconsistent row lengths"})j"},
        {"det [1,2]", R"j({"ok":false,"error":"poly matrix: expected [ for row"})j"},
        {"det x", R"j({"ok":false,"error":"poly matrix: expected '[' in command"})j"},
        {"det [[1, 2, 3], [4, 5, 6]]", R"j({"ok":false,"error":"poly_determinant requires square matrix"})j"},
        {"det [[sin(x), 1], [1, x]]",
         R"j({"ok":false,"error":"entry sin(x) (row 1, column 1) is not a polynomial in x"})j"},
        {"trace [[1]]", R"j({"ok":false,"error":"unknown poly matrix command: trace"})j"},
        {" det [[1]]", R"j({"ok":false,"error":"unknown poly matrix command:  det"})j"},
        {"trace [[1], [2, 3]]", R"j({"ok":false,"error":"poly matrix: inconsistent row lengths"})j"},
        {"det [[f(x,1), 1] [1, 1]] and more", R"j({"ok":false,"error":"unknown function or invalid arity: f"})j"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.command);
        EXPECT_EQ(engine.poly_matrix_json(k.command), k.reply);
    }
}

// The expression replies read back give the expression of the operation
// they answer for: the same tree, printed the same.
TEST_F(EngineTest, ExpressionJsonRepliesReadBackToTheAnswer) {
    Engine engine;
    struct Case {
        const char* text;
        const char* var;
    };
    const std::vector<Case> cases = {
        {"x^3 - 2*x/3 + 1", "x"}, {"sin(x)*exp(-x^2)", "x"}, {"log(x*y)/(1 + y^2)", "y"}, {"atan(x)^(1/3)", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Expr parsed = engine.parse(c.text);
        const std::pair<std::string, Expr> replies[] = {
            {engine.parse_json(c.text), parsed},
            {engine.differentiate_json(c.text, c.var), engine.differentiate(c.text, c.var)},
            {engine.simplify_json(c.text), engine.simplify(c.text)},
        };
        for (const auto& [json, answer] : replies) {
            const Expr back = expr_from_json(engine.context(), read_json(json));
            EXPECT_TRUE(back == answer) << json;
            EXPECT_EQ(expr_to_string(back), expr_to_string(answer));
        }
    }
    // The derivative reply is the derivative: against the product rule.
    const Expr d = expr_from_json(engine.context(), read_json(engine.differentiate_json("x*sin(x)", "x")));
    EXPECT_TRUE(d == engine.simplify("sin(x) + x*cos(x)")) << expr_to_string(d);
    // Errors pass as the operations' own.
    EXPECT_THROW(engine.parse_json("(("), Error);
    EXPECT_THROW(engine.differentiate_json("floor(x)", "x"), Error);
    EXPECT_THROW(engine.simplify_json("1 +"), Error);
}

TEST_F(EngineTest, StatementAndScriptReplies) {
    Engine engine;
    EXPECT_EQ(engine.execute_statement_text("let a = 1/2"), "a = 1/2");
    EXPECT_EQ(engine.execute_statement_text("let m = [[1, 2], [3, 40]]"), "[ 1   2 ]\n[ 3  40 ]");
    EXPECT_EQ(engine.execute_statement_text("nothing + 1"), "error: unknown matrix variable: nothing");

    const Json scalar = read_json(engine.execute_statement_json("a*4"));
    EXPECT_TRUE(scalar.at("ok").flag);
    EXPECT_EQ(scalar.at("text").text, "2");
    EXPECT_EQ(scalar.at("value").type, Json::Type::string);
    EXPECT_EQ(parse_rational_literal(scalar.at("value").text), Rational(2));
    // The matrix value holds det(m) = 34 and the inverse's entries as exact rationals.
    const Json inverse = read_json(engine.execute_statement_json("inverse(m)"));
    ASSERT_EQ(inverse.at("value").type, Json::Type::object);
    EXPECT_EQ(inverse.at("value").at("rows").text, "2");
    const std::vector<Json>& rows = inverse.at("value").at("data").items;
    ASSERT_EQ(rows.size(), 2u);
    const Rational inv[2][2] = {{Rational(40, 34), Rational(-2, 34)}, {Rational(-3, 34), Rational(1, 34)}};
    for (std::size_t i = 0; i < 2; ++i)
        for (std::size_t j = 0; j < 2; ++j) EXPECT_EQ(parse_rational_literal(rows[i].items[j].text), inv[i][j]);
    const Json cleared = read_json(engine.execute_statement_json("clear a"));
    EXPECT_TRUE(cleared.at("ok").flag);
    EXPECT_FALSE(cleared.has("value"));
    const Json failed = read_json(engine.execute_statement_json("let 1a = 2"));
    EXPECT_FALSE(failed.at("ok").flag);
    EXPECT_EQ(failed.at("error").text, engine.execute_statement_text("let 1a = 2").substr(7));

    const Json empty = read_json(engine.run_script_json("", false));
    EXPECT_TRUE(empty.at("ok").flag);
    EXPECT_EQ(empty.at("text").text, "script completed");
    EXPECT_TRUE(empty.at("statements").items.empty());
    // A failing line ends the list with its own result; the transaction keeps b away.
    const Json script = read_json(engine.run_script_json("let b = 3\n# a note\nlet c = b*\"q\"\nlet d = 1", true));
    EXPECT_FALSE(script.at("ok").flag);
    ASSERT_EQ(script.at("statements").items.size(), 2u);
    EXPECT_TRUE(script.at("statements").items[0].at("ok").flag);
    EXPECT_EQ(script.at("statements").items[0].at("text").text, "b = 3");
    EXPECT_FALSE(script.at("statements").items[1].at("ok").flag);
    EXPECT_EQ(engine.execute_statement_text("b"), "error: unknown matrix variable: b");

    // The workspace the statements built goes through the engine's JSON
    // reader and answers the same in a second engine.
    Engine other;
    other.load_workspace_json(engine.save_workspace_json());
    EXPECT_EQ(other.execute_statement_json("m"), engine.execute_statement_json("m"));
    EXPECT_EQ(other.execute_statement_text("m*inverse(m)"), "[ 1  0 ]\n[ 0  1 ]");
}

// The Z transform reply is in z whatever the index; the coefficient list is
// read between the brackets, a trailing comma giving no piece.
TEST_F(EngineTest, ZTransformAndDifferenceEquationTexts) {
    Engine engine;
    for (const char* index : {"n", "k"}) {
        const Expr back = expr_from_json(engine.context(), read_json(engine.z_transform_json(std::string("2^") + index, index)));
        EXPECT_EQ(expr_to_string(back), expr_to_string(engine.parse("z/(z - 2)")));
    }
    const DifferenceEquationResult a = engine.solve_difference_equation("[1, -1]", "0", "n");
    const DifferenceEquationResult b = engine.solve_difference_equation("[1,-1,]", "0", "n");
    ASSERT_TRUE(a.solution && b.solution);
    EXPECT_TRUE(a.solution == b.solution);
    EXPECT_EQ(engine.solve_difference_equation("[]", "0", "n").description, "No coefficients provided");
    EXPECT_EQ(engine.solve_difference_equation("1, -1", "0", "n").description, "No coefficients provided");
    EXPECT_THROW(engine.solve_difference_equation("[1,,2]", "0", "n"), Error);
    EXPECT_THROW(engine.solve_difference_equation("[ ]", "0", "n"), Error);
}

}  // namespace
}  // namespace tovalix
