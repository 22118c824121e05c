// The plug-in's face pinned against a golden file: every command table row
// (name, which entry point, help line), every overloaded host name, and what
// each entry point answers when called with no argument, with one sym x
// and with x^2*y and 'x, y' (the usage messages among them).  Set TOVALIX_UPDATE_GOLDEN=1 to rewrite
// the file after an intended change, and review the difference.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/entry_points.h"
#include "host_test_support.h"

namespace tovalix {
namespace {

const char* const kGolden = TOVALIX_HOST_TEST_DIR "/command_table.golden";

std::vector<std::string> golden_lines() {
    std::ifstream in(kGolden);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Names an entry point by the first table row, or else the first overloaded
// name, that reaches it: sharing between rows and overloads shows as equal ids.
class EntryIds {
public:
    std::string id(qvFunction fn, const std::string& fallback) {
        auto it = ids_.find(fn);
        if (it != ids_.end()) return it->second;
        ids_.emplace(fn, fallback);
        order_.push_back(fn);
        return fallback;
    }
    const std::vector<qvFunction>& order() const { return order_; }
    const std::string& name(qvFunction fn) const { return ids_.at(fn); }

private:
    std::map<qvFunction, std::string> ids_;
    std::vector<qvFunction> order_;
};

std::string describe(const test::CallResult& r) {
    std::ostringstream out;
    out << "status " << r.status;
    if (!r.message.empty()) out << " | " << r.message;
    if (r.has_output) out << " | " << r.klass << " " << (r.klass == "double" ? std::to_string(r.number) : r.text);
    return out.str();
}

TEST(CommandTableGolden, RowsOverloadsAndUsageMessagesAreUnchanged) {
    test::init_plugin();
    std::vector<std::string> dump;
    EntryIds ids;
    std::size_t rows = 0;
    for (const qvFunctionEntry* row = qvPluginFunctions(); row->name[0] != '\0'; ++row, ++rows) {
        const std::string id = ids.id(row->function, row->name);
        dump.push_back("row " + std::to_string(rows) + " | " + row->name + " | " + id + " | " +
                       row->help);
    }
    EXPECT_EQ(rows, 215u);

    // The overloaded names are read from the golden file: the host offers no
    // way to list them, and the count is pinned by the registration test.
    std::vector<std::string> overloads;
    for (const std::string& line : golden_lines())
        if (line.rfind("overload ", 0) == 0)
            overloads.push_back(line.substr(9, line.find(" | ") - 9));
    EXPECT_EQ(overloads.size(), 96u);
    for (const std::string& name : overloads) {
        const qvFunction fn = qvHostFindPackageOverload("tovalix", name.c_str());
        dump.push_back("overload " + name + " | " +
                       (fn == nullptr ? std::string("none") : ids.id(fn, "overload:" + name)));
    }

    std::size_t distinct_rows = 0;
    for (qvFunction fn : ids.order())
        if (ids.name(fn).rfind("overload:", 0) != 0) ++distinct_rows;
    EXPECT_EQ(distinct_rows, 192u);

    for (qvFunction fn : ids.order()) {
        test::Arrays arrays;
        dump.push_back("call " + ids.name(fn) + " () | " + describe(test::call(fn, {})));
        dump.push_back("call " + ids.name(fn) + " (x) | " +
                       describe(test::call(fn, {arrays.sym("x")})));
        // latex_png would write a file named by its second argument.
        if (ids.name(fn) == "tovalix::latex_png") continue;
        dump.push_back("call " + ids.name(fn) + " (x^2*y, 'x, y') | " +
                       describe(test::call(fn, {arrays.sym("x^2*y"), arrays.chars("x, y")})));
    }

    // A message of several lines (a parse error) stays one line of the file.
    for (std::string& line : dump) {
        for (std::size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at + 2))
            line.replace(at, 1, "\\n");
    }
    if (const char* update = std::getenv("TOVALIX_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream out(kGolden);
        for (const std::string& line : dump) out << line << '\n';
        GTEST_SKIP() << "golden file rewritten";
    }
    const std::vector<std::string> expected = golden_lines();
    ASSERT_EQ(dump.size(), expected.size());
    for (std::size_t i = 0; i < dump.size(); ++i) EXPECT_EQ(dump[i], expected[i]) << "line " << i + 1;
}

}  // namespace
}  // namespace tovalix
