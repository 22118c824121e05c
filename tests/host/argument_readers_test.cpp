// Readers of counts and of dsolve's condition arguments.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/argument_readers.h"
#include "host/entry_frame.h"
#include "host_test_support.h"

namespace tovalix {
namespace {

class ArgumentReaders : public ::testing::Test {
protected:
    void SetUp() override { test::init_plugin(); }
    test::Arrays arrays;
};

// The cases show that condition_texts drops spaces, writes '==' as '=' and '===' as '==', gives
// numbers as text, flattens nested cells in order, skips empty cells and empty strings, and
// returns nothing for nullptr.
TEST_F(ArgumentReaders, Conditions) {
    const struct {
        qvArray* value;
        std::vector<std::string> texts;
    } cases[] = {
        {arrays.chars("y(0) == 1"), {"y(0)=1"}},
        {arrays.sym("y'(0) == 0"), {"y'(0)=0"}},
        {arrays.chars("a === b"), {"a==b"}},
        {arrays.num(3), {"3"}},
        {arrays.cell({arrays.chars("y(0)==1"), arrays.cell({arrays.chars("y'(0) == 2")}),
                      arrays.cell({}), arrays.chars("")}),
         {"y(0)=1", "y'(0)=2"}},
        // A comma inside one condition stays in it.
        {arrays.chars("y(0) = g(1, 2)"), {"y(0)=g(1,2)"}},
        {arrays.cell({arrays.cell({arrays.cell({arrays.num(1)})}), arrays.num(2)}), {"1", "2"}},
        {nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.empty() ? "" : c.texts[0]);
        EXPECT_EQ(host::condition_texts(c.value), c.texts);
    }
}

TEST_F(ArgumentReaders, DeeplyNestedConditionsAreRefused) {
    qvArray* nested = arrays.num(1);
    // 300 levels of nested cells must be refused with HostMessage.
    for (int i = 0; i < 300; ++i) nested = arrays.cell({nested});
    EXPECT_THROW(host::condition_texts(nested), host::HostMessage);
}

TEST_F(ArgumentReaders, Counts) {
    // The number is truncated toward zero (3.9 gives 3 and -2.5 gives -2), and for a matrix only
    // its first element, 7, is read.
    EXPECT_EQ(host::read_count(arrays.num(3.9), "c", "n", 0, 10), 3);
    EXPECT_EQ(host::read_count(arrays.num(-2.5), "c", "n", -5, 10), -2);
    EXPECT_EQ(host::read_count(arrays.matrix(1, 2, {7, 8}), "c", "n", 0, 10), 7);
    try {
        host::read_count(arrays.chars("3"), "c", "the count", 0, 10);
        FAIL();
    } catch (const host::HostMessage& m) {
        // The message joins the command name and the description of the count.
        EXPECT_EQ(m.text, "c: the count must be a number");
    }
}

}  // namespace
}  // namespace tovalix
