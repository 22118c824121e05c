// Tests of the workspace: undo, redo, checkpoints, listing, statements, scripts and the workspace JSON.
#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "base/resource_limits.h"
#include "engine/workspace.h"
#include "matrix/matrix_expression.h"

namespace tovalix {
namespace {

// Uses at(), so a name that is not defined throws std::out_of_range and fails the test rather than
// yielding empty text. The value is rendered with matrix_value_to_string, the same text the
// assertions compare against.
std::string value_text(const Workspace& ws, const std::string& name) {
    return matrix_value_to_string(ws.variables().at(name));
}

// Folds the outcome of load_json into one string: the error code, a space and the message when it
// throws Error, or "loaded" when it returns. Other exception types pass through. A table of cases
// can then check code and message in one EXPECT_EQ.
std::string load_error(Workspace& ws, const std::string& json) {
    try {
        ws.load_json(json);
    } catch (const Error& e) {
        return std::to_string(e.code()) + " " + e.what();
    }
    return "loaded";
}

TEST(Workspace, UndoRedoAndDepthLimit) {
    Workspace ws;
    EXPECT_FALSE(ws.undo());
    EXPECT_FALSE(ws.redo());
    // Runs limit + 1 statements, so one snapshot more than the cap is pushed. For example, with a
    // cap of 3, the statements a = 0 to a = 3 push four snapshots. The depth still reads 3, so the
    // oldest snapshot (the empty workspace) was dropped, not the newest refused.
    const std::size_t limit = ResourceLimits::global().max_undo_depth;
    for (std::size_t i = 0; i <= limit; ++i) ASSERT_TRUE(ws.execute_statement("let a = " + std::to_string(i)).ok);
    EXPECT_EQ(ws.undo_depth(), limit);
    // Undoing the full depth lands on the state after the first statement, because the snapshot of
    // the empty workspace is the one that fell off. A further undo then fails.
    for (std::size_t i = 0; i < limit; ++i) ASSERT_TRUE(ws.undo());
    EXPECT_FALSE(ws.undo());
    EXPECT_EQ(value_text(ws, "a"), "0");  // the state after the first statement
    // The undo and redo stacks together never hold more than the cap.
    EXPECT_LE(ws.undo_depth() + ws.redo_depth(), limit);
    ASSERT_TRUE(ws.redo());
    EXPECT_EQ(value_text(ws, "a"), "1");
    ASSERT_TRUE(ws.undo());
    ws.execute_statement("let b = 2");  // any change empties the redo stack
    EXPECT_FALSE(ws.redo());
}

TEST(Workspace, CheckpointsAndListing) {
    Workspace ws;
    // Checkpoints the empty workspace, before any variable exists.
    ws.checkpoint("empty");
    ws.execute_statement("let a = 1/2");
    ws.execute_statement("let b = 3");
    EXPECT_EQ(ws.list_variables(), "a = 1/2\nb = 3");
    ASSERT_TRUE(ws.restore_checkpoint("empty"));
    EXPECT_TRUE(ws.variables().empty());
    // Restoring a checkpoint is itself an undoable change, so one undo brings back a and b.
    ASSERT_TRUE(ws.undo());
    EXPECT_EQ(ws.variable_names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(ws.restore_checkpoint("missing"));
    EXPECT_FALSE(ws.drop_checkpoint("missing"));
    // An empty name throws code 100 with that message. FAIL() is reached only if nothing was
    // thrown.
    try {
        ws.checkpoint("");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 100);
        EXPECT_STREQ(e.what(), "empty checkpoint name");
    }
    ws.checkpoint("c");
    ws.execute_statement("let z = 9");
    ws.checkpoint("c");  // the second copy replaces the first
    // Clears z after the overwriting checkpoint was taken. Restoring "c" brings z back only if the
    // second copy replaced the first.
    ws.execute_statement("clear z");
    ASSERT_TRUE(ws.restore_checkpoint("c"));
    EXPECT_TRUE(ws.has_variable("z"));
    // Checkpoint names come back sorted, so "c" precedes "empty".
    EXPECT_EQ(ws.checkpoint_names(), (std::vector<std::string>{"c", "empty"}));
    EXPECT_TRUE(ws.drop_checkpoint("c"));

    Workspace m;
    m.execute_statement("let A = [[1,2],[3,4]]");
    // A matrix lists on its own lines after "A = ", one bracketed row per line.
    EXPECT_EQ(m.list_variables(), "A = \n[ 1  2 ]\n[ 3  4 ]");
    m.execute_statement("let Z = 1");
    m.execute_statement("let x10 = 1");
    m.execute_statement("let x2 = 1");
    m.execute_statement("let x1 = 1");
    // Names sort by character, not by number: uppercase before lowercase, and x10 before x2.
    EXPECT_EQ(m.variable_names(), (std::vector<std::string>{"A", "Z", "x1", "x10", "x2"}));
}

TEST(Statements, Replies) {
    Workspace ws;
    ws.execute_statement("let x = 3");
    struct Case {
        const char* statement;
        bool ok;
        const char* text;
    } cases[] = {
        {"   let y = 1/2  ", true, "y = 1/2"},
        {"let m = [[1,2],[3,4]]", true, "m = [[1,2],[3,4]]"},
        {"let x2 = x*2", true, "x2 = 6"},
        {"let x", false, "let requires '='"},
        {"let = 3", false, "empty variable name"},
        {"let     = 3", false, "empty variable name"},
        {"let w =", false, "empty matrix expression"},
        {"let w = 1 = 2", false, "trailing matrix-expression input"},
        {"let \"q\" = 1", false, "invalid variable name: \"q\" (a letter or '_' followed by letters, digits and '_')"},
        {"let a b = 1", false, "invalid variable name: a b (a letter or '_' followed by letters, digits and '_')"},
        {"let 1a = 1", false, "invalid variable name: 1a (a letter or '_' followed by letters, digits and '_')"},
        {"LET x = 1", false, "unknown matrix variable: LET"},
        {"x*2", true, "6"},
        {"clear nope", true, "not found: nope"},
        {"clear", false, "unknown matrix variable: clear"},
        {"let _ok_1 = -x", true, "_ok_1 = -3"},
        {"", true, ""},
    };
    // Every case runs against the same workspace in table order, so later statements see the
    // variables that earlier ones made ("let x2 = x*2" reads x = 3). SCOPED_TRACE names the
    // failing statement.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        StatementResult r = ws.execute_statement(c.statement);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.text, c.text);
    }
    // Entry 1 is the second statement after "let x = 3". It was entered as "   let y = 1/2  " and
    // is kept without its surrounding spaces.
    EXPECT_EQ(ws.history()[1], "let y = 1/2");
    // A failing let changes nothing and pushes no snapshot.
    const std::size_t depth = ws.undo_depth();
    // q is undefined, so this let fails.
    EXPECT_FALSE(ws.execute_statement("let x = q").ok);
    EXPECT_EQ(ws.undo_depth(), depth);
    EXPECT_EQ(value_text(ws, "x"), "3");
    // let a = a*2 reads the old value.
    ws.execute_statement("let x = x*2");
    EXPECT_EQ(value_text(ws, "x"), "6");
    // clear of a missing variable still pushes a snapshot.
    const std::size_t before = ws.undo_depth();
    ws.execute_statement("clear missing");
    EXPECT_EQ(ws.undo_depth(), before + 1);
}

TEST(Statements, Scripts) {
    Workspace ws;
    // Blank lines and lines whose first non-space character is '#' are skipped. No statement runs,
    // and the script still reports success.
    ScriptResult r = ws.run_script("\n# comment\n   \n", false);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "script completed");
    EXPECT_TRUE(r.statements.empty());

    // \r\n line endings are accepted. In transaction mode the failure on the second line stops the
    // script, so only two statement results exist. The rollback also removes a, which the first
    // line had set.
    r = ws.run_script("let a = 1\r\nlet b = q\nlet c = 3", true);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.statements.size(), 2u);
    EXPECT_EQ(r.text, "script failed; transaction rolled back: unknown matrix variable: q");
    EXPECT_FALSE(ws.has_variable("a"));
    EXPECT_FALSE(ws.has_variable("c"));

    // The rollback pushes no snapshot: undo returns to the state before the
    // last statement that succeeded.
    Workspace tx;
    tx.execute_statement("let x = 5");
    r = tx.run_script("let y = 1\nlet x = 7\nlet b = q", true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(tx.variable_names(), (std::vector<std::string>{"x"}));
    EXPECT_EQ(value_text(tx, "x"), "5");
    // The one snapshot left is the one pushed by "let x = 7". Undoing it gives the state just
    // before it: x = 5 and y = 1.
    ASSERT_TRUE(tx.undo());
    EXPECT_EQ(tx.variable_names(), (std::vector<std::string>{"x", "y"}));

    Workspace plain;
    // Without a transaction, statements before the failure keep their effect and those after it
    // never run.
    r = plain.run_script("let a = 1\nlet b = q\nlet c = 3", false);
    EXPECT_EQ(r.text, "script failed: unknown matrix variable: q");
    EXPECT_TRUE(plain.has_variable("a"));
    EXPECT_FALSE(plain.has_variable("c"));

    Workspace hash;
    // A '#' after a statement is not a comment. It is read as expression input, so the first line
    // already fails as trailing input.
    r = hash.run_script("let a = 2 # not a comment\n  # skipped\nlet b = a*a", false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "script failed: trailing matrix-expression input");
}

TEST(WorkspaceJson, WriteAndReadBack) {
    Workspace ws;
    EXPECT_EQ(ws.to_json(), "{\"version\":1,\"variables\":{}}");
    ws.execute_statement("let a = 1/2");
    ws.execute_statement("let M = [[1,0],[0,1]]");
    ws.execute_statement("let s = [[5]]");
    ws.execute_statement("let e = [[],[]]");
    ws.execute_statement("let big = -123456789012345678901234567891/7");
    const std::string json = ws.to_json();
    // Keys appear in sorted order and each value is its expression text. The 30-digit numerator is
    // written exactly.
    EXPECT_EQ(json,
              "{\"version\":1,\"variables\":{\"M\":\"[[1,0],[0,1]]\",\"a\":\"1/2\",\"big\":\"-123456789012345678901234567891/"
              "7\",\"e\":\"[[],[]]\",\"s\":\"[[5]]\"}}");
    Workspace back;
    back.load_json(json);
    EXPECT_EQ(back.variables(), ws.variables());
    EXPECT_EQ(back.variables().at("s").index(), 1u);  // a 1 x 1 matrix stays a matrix
    // Loading counts as one change and pushes one snapshot, so a single undo returns to the empty
    // workspace.
    EXPECT_EQ(back.undo_depth(), 1u);
    ASSERT_TRUE(back.undo());
    EXPECT_TRUE(back.variables().empty());

    // Loading the empty workspace empties it and pushes one snapshot.
    Workspace w2;
    w2.load_json(json);
    w2.load_json(Workspace().to_json());
    EXPECT_TRUE(w2.variables().empty());
    EXPECT_EQ(w2.undo_depth(), 2u);
}

TEST(WorkspaceJson, RoundTripOverRandomWorkspaces) {
    // The fixed seed makes every trial reproducible.
    std::mt19937 rng(2024);
    std::uniform_int_distribution<long> num(-100000, 100000), den(1, 97);
    std::uniform_int_distribution<int> dim(1, 5), count(0, 12), kind(0, 2);
    const std::string letters = "abcXYZ_";
    for (int trial = 0; trial < 50; ++trial) {
        Workspace ws;
        std::string script;
        const int vars = count(rng);
        for (int v = 0; v < vars; ++v) {
            // Names come from 7 letters times 20 numbers, so repeats are likely. A repeated let
            // overwrites, and only the final state is compared.
            std::string name(1, letters[rng() % letters.size()]);
            name += std::to_string(rng() % 20);
            std::string value;
            // A scalar is chosen one time in three. Otherwise a matrix with 1 to 5 rows and
            // columns is filled with random rationals.
            if (kind(rng) == 0) {
                value = Rational(num(rng), den(rng)).to_string();
            } else {
                RationalMatrix m(static_cast<std::size_t>(dim(rng)), static_cast<std::size_t>(dim(rng)));
                for (auto& e : m.data()) e = Rational(num(rng), den(rng));
                value = matrix_to_string(m);
            }
            script += "let " + name + " = " + value + "\n";
        }
        // Runs as a transaction; every generated statement must succeed.
        ASSERT_TRUE(ws.run_script(script, true).ok);
        Workspace back;
        back.load_json(ws.to_json());
        EXPECT_EQ(back.variables(), ws.variables());
        // Comparing the written JSON after reloading shows the writer gives the same text for
        // equal contents, not just equal values.
        EXPECT_EQ(back.to_json(), ws.to_json());
        EXPECT_EQ(back.list_variables(), ws.list_variables());
    }
}

TEST(WorkspaceJson, LenientLayout) {
    Workspace ws;
    // The loader finds the "variables" key after leading junk, passes over doubled commas and a
    // missing closing brace, and evaluates entries in text order. So b can read the a loaded just
    // before it.
    ws.load_json("junk \"variables\":{ \"a\" : \"2\" ,, \n \"b\":\"a*3\"");
    EXPECT_EQ(value_text(ws, "b"), "6");
    // With a duplicate key the later value wins, and text after the object is ignored. The load
    // replaces the whole workspace, so b from the previous load is gone.
    ws.load_json("{\"variables\":{\"a\":\"1\",\"a\":\"2\"}} trailing");
    EXPECT_EQ(value_text(ws, "a"), "2");
    EXPECT_EQ(ws.variables().size(), 1u);
}

// A text that stops before the brace closing its entries was cut: the
// entries before the cut load, and the load says it was cut (it once took
// such a text for the whole table without a word).
TEST(WorkspaceJson, CutTextsLoadTheirEntriesAndSaySo) {
    const std::string whole = "{\"version\":1,\"variables\":{\"A\":\"[[1,2],[3,4]]\",\"a\":\"1/2\",\"b\":\"3\"}}";
    struct Case {
        std::string json;
        std::vector<std::string> names;
        bool complete;
    } cases[] = {
        {whole, {"A", "a", "b"}, true},
        {whole.substr(0, whole.size() - 1), {"A", "a", "b"}, true},  // the closing brace of the object
        {whole.substr(0, whole.size() - 2), {"A", "a", "b"}, false},
        {whole.substr(0, whole.find(",\"b\"") + 1), {"A", "a"}, false},
        {whole.substr(0, whole.find(",\"a\"")), {"A"}, false},
        {"{\"version\":1,\"variables\":{", {}, false},
        {"{\"version\":1,\"variables\":{}}", {}, true},
    };
    // Each case loads into a fresh workspace. For example, cutting two characters ends the text
    // after "3\"" with no closing brace for variables: all three entries load, and complete is
    // false. Cutting just past the comma before "b" loads A and a only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Workspace ws;
        const WorkspaceJsonLoad load = ws.load_json(c.json);
        EXPECT_EQ(load.names, c.names);
        EXPECT_EQ(load.complete, c.complete);
        EXPECT_EQ(ws.variable_names().size(), c.names.size());
        for (const std::string& name : c.names) EXPECT_TRUE(ws.has_variable(name)) << name;
    }
}

TEST(WorkspaceJson, MalformedTextsChangeNothing) {
    Workspace ws;
    ws.execute_statement("let keep = 1");
    ws.execute_statement("let keep = 2");
    ASSERT_TRUE(ws.undo());  // leaves one entry on the redo stack
    const MatrixVariables before = ws.variables();
    const std::size_t undo_before = ws.undo_depth(), redo_before = ws.redo_depth();
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"", "101 invalid workspace JSON"},
        {"{\"version\":1}", "101 invalid workspace JSON"},
        {"{\"variables\":{x:\"1\"}}", "101 invalid workspace key"},
        {"{\"variables\":{\"x", "101 unterminated workspace key"},
        {"{\"variables\":{\"x\":", "101 missing workspace value"},
        {"{\"variables\":{\"x\":\"1", "101 unterminated workspace value"},
        {"{\"variables\":{\"x\":\"\"}}", "101 empty matrix expression"},
        {"{\"variables\":{\"x\":1,\"y\":\"2\"}}", "100 unknown matrix variable: y"},
        {"{\"variables\":{\"b\":\"a*3\",\"a\":\"2\"}}", "100 unknown matrix variable: a"},
        {"{\"variables\":{\"a b\":\"1\"}}", "101 invalid workspace variable name: a b"},
        {"{\"variables\":{\"a\\\":\"1\"}}", "101 invalid workspace variable name: a\\\\"},
        {"{\"variables\":{\"\":\"1\"}}", "101 invalid workspace variable name: "},
        {"{\"variables\":{\"x\":\"[[1],[2,3]]\"}}", "101 matrix rows have different lengths"},
    };
    // A failing load leaves the variables and both stack depths exactly as they were, even when
    // earlier entries were fine. Layout faults carry code 101, while undefined names keep 100.
    // Entries evaluate in order, so "b":"a*3" before "a" finds a undefined.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(load_error(ws, c.json), c.error);
        EXPECT_EQ(ws.variables(), before);
        EXPECT_EQ(ws.undo_depth(), undo_before);
        EXPECT_EQ(ws.redo_depth(), redo_before);
    }
}

}  // namespace
}  // namespace tovalix
