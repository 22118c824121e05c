// Every entry point of the command table reads all of its arguments: called
// with one argument more than a call it answers, it either reads that
// argument (the answer changes) or refuses the call with an error that names
// it. It never answers as if the argument were not there.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/entry_points.h"
#include "host_test_support.h"

namespace tovalix {
namespace {

using Args = std::function<std::vector<qvArray*>(test::Arrays&)>;

// Calls that one command or another answers; each entry is tried with all of
// them, and every call it answers is extended by one argument.
std::vector<Args> base_calls() {
    return {
        [](test::Arrays& a) { return std::vector<qvArray*>{a.sym("x^2 - 1")}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.sym("x^2 - 1"), a.sym("x^2 + 2*x + 1")}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.sym("x^2 - 1"), a.sym("x")}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.sym("x^2 - 1"), a.sym("x^2 + 2*x + 1"), a.sym("x^3 + 1")}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.sym("x^2*y"), a.chars("x, y")}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.sym("1/x"), a.sym("x"), a.num(0)}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.sym("x^4 - 4"), a.sym("x"), a.num(2)}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.sym("[1, 2; 3, 5]")}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.num(7), a.sym("x^2 + y")}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.num(7), a.sym("x^2 + y"), a.sym("x*y - 1")}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.sym("x^2 - 2"), a.num(0), a.num(2)}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.chars("x^2 - 2"), a.chars("x"), a.chars("1")}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.sym("x^2 + 1"), a.sym("x"), a.sym("y")}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.sym("exp(x)"), a.num(10)}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.num(5), a.num(3)}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.num(5), a.num(3), a.num(1)}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.chars("x := 1;")}; },
        [](test::Arrays& a) { return std::vector<qvArray*>{a.chars("x")}; },
    };
}

// Two extra arguments of different kinds: an answer that ignores both is one
// that ignores whatever comes.
const std::vector<std::string> kExtraTexts = {"x - 1", "zz"};

std::vector<qvArray*> with_extra(test::Arrays& a, std::vector<qvArray*> args, std::size_t which) {
    args.push_back(which == 0 ? a.sym(kExtraTexts[0]) : a.chars(kExtraTexts[1]));
    return args;
}

TEST(ExtraArgument, NoEntryAnswersAsIfItWereNotThere) {
    test::init_plugin();
    std::set<qvFunction> seen;
    std::set<std::string> answered;
    for (const qvFunctionEntry* row = qvPluginFunctions(); row->name[0] != '\0'; ++row) {
        if (!seen.insert(row->function).second) continue;
        const std::string name = row->name;
        // latex_png writes the file its second argument names.
        if (name == "tovalix::latex_png") continue;
        // Per number of arguments answered: whether every such call answered
        // the same with the extra argument as without it. One call may not
        // show the reading (gcd 1 stays 1 whatever comes), all of them must.
        std::map<std::size_t, bool> ignored;
        for (const Args& make : base_calls()) {
            test::Arrays arrays;
            const std::vector<qvArray*> args = make(arrays);
            const test::CallResult base = test::call(row->function, args);
            if (base.status != QV_CALL_OK || !base.has_output) continue;
            answered.insert(name);
            const std::string position = "argument " + std::to_string(args.size() + 1);
            bool read = false;
            for (std::size_t which = 0; which < kExtraTexts.size(); ++which) {
                const test::CallResult more = test::call(row->function, with_extra(arrays, args, which));
                SCOPED_TRACE(name + " with " + std::to_string(args.size()) + " arguments and '" +
                             kExtraTexts[which] + "' after them: " + more.message + more.text);
                if (more.status == QV_CALL_OK && more.has_output) {
                    read = read || more.text != base.text || more.klass != base.klass;
                    continue;
                }
                // An error of the argument's own reading reads it; a usage
                // error names it, by its place or by its text.
                read = true;
                if (more.message.find("usage") != std::string::npos) {
                    EXPECT_TRUE(more.message.find(position) != std::string::npos ||
                                more.message.find(kExtraTexts[which]) != std::string::npos)
                        << more.message;
                }
            }
            const auto [at, fresh] = ignored.emplace(args.size(), !read);
            if (!fresh) at->second = at->second && !read;
        }
        for (const auto& [count, all_ignored] : ignored)
            EXPECT_FALSE(all_ignored) << name << " answers the same with and without an argument after " << count;
    }
    // The calls above reach every computing command of the table.
    for (const char* name : {"sym", "simplify", "diff", "int", "gradient", "jacobian", "hessian", "roots",
                             "factor_over", "limit", "taylor", "factor", "expand", "gcd", "lcm", "Gcd", "Lcm",
                             "resultant", "coeffs", "solve", "subs", "symdisc", "det", "inv", "rref", "eig",
                             "rank", "trace", "groebner", "poly_det", "latex", "magma2m", "matlabFunction",
                             "ccode", "Solve", "vpa", "fzero", "fsolve", "gbz", "gbp", "singular2m",
                             "macaulay22m"})
        EXPECT_TRUE(answered.count(std::string("tovalix::") + name)) << name << " answered none of the calls";
}

}  // namespace
}  // namespace tovalix
