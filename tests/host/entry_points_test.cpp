// Every entry point of the table answers: wrong counts get a usage message,
// wrong kinds are declined or reported, and nothing is ever a silent no-op.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "host/entry_frame.h"
#include "host/entry_points.h"
#include "host_test_support.h"

namespace tovalix {
namespace {

// Fixture that re-initialises the plug-in per test and offers the set of entry functions the
// sweeps below call one by one.
class EntryPoints : public ::testing::Test {
protected:
    void SetUp() override { test::init_plugin(); }

    // Walks the command table up to the row whose name is empty, collecting function pointers into
    // a set so an entry listed under several names is called once; three functions are then added
    // by hand so they are swept whether or not the table lists them.
    std::set<qvFunction> distinct_entries() const {
        std::set<qvFunction> entries;
        for (const qvFunctionEntry* row = qvPluginFunctions(); row->name[0] != '\0'; ++row)
            entries.insert(row->function);
        entries.insert(fcn_isprime);
        entries.insert(fcn_nchoosek);
        entries.insert(fcn_char);
        return entries;
    }
};

TEST_F(EntryPoints, NoArgumentsIsAnErrorNeverANoOp) {
    for (qvFunction fn : distinct_entries()) {
        const test::CallResult r = test::call(fn, {});
        // fcn_char alone declines a call with no arguments; every other entry must report an
        // error.
        if (fn == fcn_char) {
            EXPECT_EQ(r.status, QV_CALL_DECLINED);
            continue;
        }
        EXPECT_EQ(r.status, QV_CALL_ERROR);
        EXPECT_FALSE(r.has_output);
        // The only accepted message without ": usage: " is sym's own text about needing an
        // argument.
        EXPECT_TRUE(r.message.find(": usage: ") != std::string::npos ||
                    r.message == "sym: expected at least one argument")
            << r.message;
    }
}

// Nine one-element cells fill every argument place any entry reads, so no entry may answer OK or
// leave an output.
TEST_F(EntryPoints, CellsAreNeverTakenAsExpressions) {
    for (qvFunction fn : distinct_entries()) {
        // Made inside the loop, so each entry's cells are destroyed before the next entry runs.
        test::Arrays arrays;
        std::vector<qvArray*> args;
        for (int i = 0; i < 9; ++i) args.push_back(arrays.cell({arrays.num(1)}));
        const test::CallResult r = test::call(fn, args);
        EXPECT_NE(r.status, QV_CALL_OK) << r.text;
        EXPECT_FALSE(r.has_output);
    }
}

TEST_F(EntryPoints, NumbersGiveAnAnswerOrAReportedError) {
    for (qvFunction fn : distinct_entries()) {
        // latex_png would write a file named by its second argument ("3").
        if (fn == fcn_latex_png) continue;
        for (int count = 1; count <= 9; ++count) {
            test::Arrays arrays;
            std::vector<qvArray*> args;
            // Arguments are the numbers 2, 3, … up to count + 1, for counts 1 through 9.
            for (int i = 0; i < count; ++i) args.push_back(arrays.num(i + 2));
            const test::CallResult r = test::call(fn, args);
            // An OK status without an output would be a silent no-op.
            if (r.status == QV_CALL_OK) {
                EXPECT_TRUE(r.has_output) << "silent no-op with " << count << " arguments";
            } else if (r.status == QV_CALL_ERROR) {
                EXPECT_FALSE(r.message.empty());
            } else {
                // Only the host's own functions decline numbers (hilb: the Hilbert matrix).
                EXPECT_TRUE(fn == fcn_char || fn == fcn_hilb) << count;
            }
        }
    }
}

// Exact errors for commands outside the core set. betti on "x, x + 1" meets the unit ideal, since
// (x + 1) - x = 1.
TEST_F(EntryPoints, PendingDomainCommands) {
    test::Arrays arrays;
    const struct {
        qvFunction fn;
        std::vector<qvArray*> args;
        const char* message;
    } cases[] = {
        {fcn_is_prime, {}, "IsPrime: usage: IsPrime(n)"},
        {fcn_euler_phi, {arrays.num(-3)}, "EulerPhi: n must be at least 0, not -3"},
        {fcn_elliptic_conductor, {arrays.num(1)}, "EllipticConductor: usage: EllipticConductor(a, b)"},
        {fcn_number_field_regulator, {arrays.num(1), arrays.num(2), arrays.num(3)}, "NumberFieldRegulator: argument 2 (2) is not understood; usage: NumberFieldRegulator(f)"},
        {fcn_ode_bvp,
         {arrays.chars("y"), arrays.chars("x"), arrays.num(0), arrays.num(0), arrays.num(1),
          arrays.num(1), arrays.num(0)},
         "ode_bvp: usage: ode_bvp(f, x, a, alpha, b, beta, s_lo, s_hi[, steps])"},
        {fcn_tor, {arrays.chars("x"), arrays.chars("y")}, "Tor: usage: Tor('f1, f2', 'g1, g2', i)"},
        {fcn_nchoosek, {arrays.num(5)}, "nchoosek: usage: nchoosek(n, k)"},
        {fcn_weyl_group_order, {}, "WeylGroupOrder: usage: WeylGroupOrder(type)  (e.g. 'E8', 'B4', 'G2')"},
        {fcn_betti, {arrays.chars("x, x + 1")}, "betti: the unit ideal: R/I is the zero module (Betti numbers)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const test::CallResult r = test::call(c.fn, c.args);
        EXPECT_EQ(r.status, QV_CALL_ERROR);
        EXPECT_EQ(r.message, c.message);
    }
    // A cell among the arguments declines, even when a later argument is fine.
    EXPECT_EQ(test::call(fcn_kronecker_symbol, {arrays.cell({arrays.num(1)}), arrays.num(3)}).status,
              QV_CALL_DECLINED);
}

// Entry points built on the frame never let an exception reach the host.
void throws_bad_alloc(int, qvArray**, int, const qvArray**) {
    // run_entry runs the body under the command name "boom" and turns whatever it throws into a
    // host error prefixed with that name; these callers request no outputs.
    host::run_entry("boom", 0, nullptr, [] { throw std::bad_alloc(); });
}
void throws_error(int, qvArray**, int, const qvArray**) {
    // The library's own Error is reported with its text after the name.
    host::run_entry("boom", 0, nullptr, [] { throw Error(ErrorCode::kDivisionByZero, "division by zero"); });
}
void throws_anything(int, qvArray**, int, const qvArray**) {
    // A thrown int has no text, so the report is the fixed "internal error".
    host::run_entry("boom", 0, nullptr, [] { throw 42; });
}
void throws_logic_error(int, qvArray**, int, const qvArray**) {
    // A standard exception's what() text becomes the message.
    host::run_entry("boom", 0, nullptr, [] { throw std::logic_error("broken invariant"); });
}

TEST_F(EntryPoints, FrameReportsEveryException) {
    const struct {
        qvFunction fn;
        const char* message;
    } cases[] = {
        {throws_bad_alloc, "boom: out of memory"},
        {throws_error, "boom: division by zero"},
        {throws_anything, "boom: internal error"},
        {throws_logic_error, "boom: broken invariant"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::CallResult r;
        // EXPECT_NO_THROW checks from outside; call also fails the test if an exception passes
        // through its trampoline.
        EXPECT_NO_THROW(r = test::call(c.fn, {}));
        EXPECT_EQ(r.status, QV_CALL_ERROR);
        EXPECT_EQ(r.message, c.message);
    }
}

// A message reaches a terminal: no control byte in it may act there (an
// escape sequence recolouring the screen, a backspace rubbing out text, the
// one-byte escape 0x9B), nor a byte that is not UTF-8. Newlines and UTF-8
// characters stay.
TEST(PrintableMessage, ControlBytesAreWrittenOutNewlinesStay) {
    // Bytes are written out as \xNN in upper-case hex, tab and carriage return as \t and \r. Valid
    // UTF-8 stays, except C1 controls: \xc2\x9b is valid UTF-8 yet shown as two escaped bytes. In
    // "a\xff" "b\xe2\x82" the literal is split so that \xffb is not read as one escape; 0xFF is
    // never UTF-8, and E2 82 is a three-byte sequence cut short at the end.
    const struct {
        std::string text, shown;
    } cases[] = {
        {"plain text", "plain text"},
        {std::string("x\x1b[31m"), "x\\x1B[31m"},
        {std::string("a\bb\x7f"), "a\\x08b\\x7F"},
        {std::string("t\tr\r"), "t\\tr\\r"},
        {std::string("two\nlines"), "two\nlines"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"x\x9b[31m", "x\\x9B[31m"},
        {"x\xc2\x9b[31m", "x\\xC2\\x9B[31m"},
        {"a\xff" "b\xe2\x82", "a\\xFFb\\xE2\\x82"},
        {"\xc2\xa0\xe2\x89\xa5\xf0\x9d\x94\xb8", "\xc2\xa0\xe2\x89\xa5\xf0\x9d\x94\xb8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(host::printable_message(c.text), c.shown);
    }
}

}  // namespace
}  // namespace tovalix
