// qvPluginInit and the command table: the type, operators, overloads and rows the host sees.
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "host/entry_points.h"
#include "host/sym_expr.h"
#include "host_test_support.h"

namespace tovalix {
namespace {

// The table ends at the row whose name is the empty string; a name that no row carries gives null.
const qvFunctionEntry* find_row(const char* name) {
    for (const qvFunctionEntry* row = qvPluginFunctions(); row->name[0] != '\0'; ++row)
        if (std::strcmp(row->name, name) == 0) return row;
    return nullptr;
}

// Initialisation must give the sym type a non-negative id, with the name "sym" in package
// "tovalix", before any operator lookup by that id means anything.
TEST(PluginRegistration, TypeOperatorsAndOverloads) {
    test::init_plugin();
    ASSERT_GE(SymExpr::ID, 0);
    EXPECT_STREQ(qvHostTypeName(SymExpr::ID), "sym");
    EXPECT_STREQ(qvHostTypePackage(SymExpr::ID), "tovalix");

    const struct {
        const char* symbol;
        qvFunction entry;
    } operators[] = {{"+", op_add},    {"-", op_sub},   {"*", op_mul},   {"/", op_div},
                     {"^", op_pow},    {".*", op_times}, {"./", op_rdiv}, {".^", op_epow},
                     {"==", op_eq},    {"~=", op_ne}};
    // Each of the ten textual operator symbols is turned into the host's operator id and must find
    // the entry of the same name.
    for (const auto& op : operators) {
        SCOPED_TRACE(op.symbol);
        EXPECT_EQ(qvHostFindOperator(SymExpr::ID, qvHostOperatorId(op.symbol)), op.entry);
    }
    EXPECT_EQ(qvHostFindOperator(SymExpr::ID, QV_OP_HORZCAT), op_hcat);
    EXPECT_EQ(qvHostFindOperator(SymExpr::ID, QV_OP_VERTCAT), op_vcat);
    EXPECT_EQ(qvHostFindOperator(SymExpr::ID, QV_OP_UMINUS), op_uminus);
    EXPECT_EQ(qvHostFindOperator(SymExpr::ID, QV_OP_UPLUS), op_uplus);
    // An operator the plug-in never registers, here <, finds no entry.
    EXPECT_EQ(qvHostFindOperator(SymExpr::ID, QV_OP_LT), nullptr);

    // Several names share an entry: gb and groebner both reach fcn_groebner. Other names reach an
    // entry of a different name, such as dim, which maps to fcn_ideal_dimension.
    const struct {
        const char* name;
        qvFunction entry;
    } overloads[] = {
        {"char", fcn_char},         {"simplify", fcn_simplify},    {"diff", fcn_diff},
        {"int", fcn_int},           {"isprime", fcn_isprime},      {"nchoosek", fcn_nchoosek},
        {"groebner", fcn_groebner}, {"gb", fcn_groebner},          {"dim", fcn_ideal_dimension},
        {"hilbertSeries", fcn_hilbert_rational},                   {"gbz", fcn_zz_groebner},
        {"gbp", fcn_gbp},           {"singular2m", fcn_singular2m}, {"macaulay22m", fcn_macaulay22m},
        {"sin", fcn_sin},           {"log2", fcn_log2},            {"sign", fcn_sign},
    };
    for (const auto& o : overloads) {
        SCOPED_TRACE(o.name);
        EXPECT_EQ(qvHostFindPackageOverload("tovalix", o.name), o.entry);
    }
    // magma2m is reached only through the table; std only as a table row.
    EXPECT_EQ(qvHostFindPackageOverload("tovalix", "magma2m"), nullptr);
    EXPECT_EQ(qvHostFindPackageOverload("tovalix", "std"), nullptr);
}

// This only checks that each name finds an entry. The static_assert pins the list at 96, so adding
// or dropping a name also means changing the count.
TEST(PluginRegistration, AllNinetySixOverloads) {
    test::init_plugin();
    const char* names[] = {
        "char", "simplify", "diff", "int", "gradient", "jacobian", "hessian", "limit", "taylor",
        "factor", "expand", "gcd", "lcm", "isprime", "nchoosek", "resultant", "solve", "subs",
        "det", "inv", "rref", "eig", "rank", "trace", "laplace", "ilaplace", "fourier",
        "ifourier", "dsolve", "ode_ivp", "ode_bvp", "groebner", "poly_det", "latex",
        "GaloisGroup", "pAdicField", "padic", "Log", "Exp", "Sqrt", "Valuation", "dim", "degree",
        "depth", "codim", "regularity", "pdim", "betti", "radical", "associatedPrimes",
        "minimalPrimes", "primaryDecomposition", "equidimensionalDecomposition", "singularLocus",
        "tangentCone", "hilbertSeries", "koszul", "Ext", "Tor", "res", "gb", "gbz", "gbp",
        "singular2m", "macaulay22m", "sin", "cos", "tan", "cot", "sec", "csc", "asin", "acos",
        "atan", "acot", "asec", "acsc", "sinh", "cosh", "tanh", "coth", "sech", "csch", "asinh",
        "acosh", "atanh", "acoth", "asech", "acsch", "exp", "log", "log2", "log10", "sqrt",
        "abs", "sign"};
    static_assert(sizeof names / sizeof names[0] == 96);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(qvHostFindPackageOverload("tovalix", name), nullptr);
    }
}

// Refusing any of the three type-registration calls makes initialisation return -1 and leaves no
// overloads or operators behind. SymExpr::ID is consulted only when it is non-negative, because a
// refusal at qvRegisterCStruct can leave the type without an id.
TEST(PluginRegistration, RefusedTypeStopsRegistration) {
    for (const char* refused : {"qvRegisterCStruct", "qvSetCStructName", "qvSetCStructToString"}) {
        SCOPED_TRACE(refused);
        qvHostReset();
        qvHostFailNext(refused);
        EXPECT_EQ(qvPluginInit(), -1);
        EXPECT_EQ(qvHostFindPackageOverload("tovalix", "sin"), nullptr);
        if (SymExpr::ID >= 0) {
            EXPECT_EQ(qvHostFindOperator(SymExpr::ID, QV_OP_PLUS), nullptr);
        }
    }
    // A refused operator leaves the rest in place.
    qvHostReset();
    // Only the first qvRegisterOperator call is refused, and that call is the one for +.
    // Initialisation still returns 0, + has no entry and - is registered.
    qvHostFailNext("qvRegisterOperator");
    EXPECT_EQ(qvPluginInit(), 0);
    EXPECT_EQ(qvHostFindOperator(SymExpr::ID, QV_OP_PLUS), nullptr);
    EXPECT_EQ(qvHostFindOperator(SymExpr::ID, QV_OP_MINUS), op_sub);
    EXPECT_EQ(qvPluginInitLib(), 0);
    EXPECT_EQ(qvPluginFini(), 0);
}

// Each row is named "tovalix::" followed by the command and has a function and a help text. The
// help must start with the name minus those 9 characters, so "tovalix::diff" needs help that
// begins with "diff", and must contain the dash separator between blanks.
TEST(CommandTable, RowsAndTerminator) {
    const qvFunctionEntry* table = qvPluginFunctions();
    EXPECT_EQ(table, qvPluginFunctions());
    std::set<std::string> names;
    std::set<qvFunction> entries;
    std::size_t rows = 0;
    // The loop also stops at a null name so that it never reads through one. The checks after the
    // loop then require the terminator's name to be an empty string, not null.
    for (; table[rows].name != nullptr && table[rows].name[0] != '\0'; ++rows) {
        const qvFunctionEntry& row = table[rows];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::string(row.name).rfind("tovalix::", 0), 0u);
        ASSERT_NE(row.function, nullptr);
        ASSERT_NE(row.help, nullptr);
        // The usage, " — " and a description.
        const std::string help = row.help;
        EXPECT_NE(help.find(" \xE2\x80\x94 "), std::string::npos);
        EXPECT_EQ(help.rfind(std::string(row.name).substr(9), 0), 0u);
        names.insert(row.name);
        entries.insert(row.function);
    }
    // 215 rows carry 215 distinct names but only 192 distinct functions, so some names share an
    // entry, as groebner, gb and std do.
    EXPECT_EQ(rows, 215u);
    ASSERT_NE(table[rows].name, nullptr);
    EXPECT_STREQ(table[rows].name, "");
    EXPECT_EQ(table[rows].function, nullptr);
    EXPECT_EQ(table[rows].help, nullptr);
    EXPECT_EQ(names.size(), 215u);
    EXPECT_EQ(entries.size(), 192u);
}

// Help texts are compared byte for byte, their non-ASCII parts included, so any change to a
// description must change this list too.
TEST(CommandTable, RowsByName) {
    const struct {
        const char* name;
        qvFunction entry;
        const char* help;
    } rows[] = {
        {"tovalix::sym", fcn_sym, "sym('name') — 创建符号变量"},
        {"tovalix::diff", fcn_diff, "diff(f, x) or diff(f, x, n) — 求导"},
        {"tovalix::factor_over", fcn_factor_over, "factor_over(poly, var, d) — 在 Q(√d) 上分解"},
        {"tovalix::dsolve", fcn_dsolve, "dsolve(ode, var[, conds...]) — 求解微分方程（可带初值/边值条件）"},
        {"tovalix::symdisc", fcn_discriminant, "symdisc(f, var) — 多项式判别式"},
        {"tovalix::magma2m", fcn_magma2m, "magma2m(script) — Magma 脚本转Nuvalo脚本"},
        {"tovalix::groebner", fcn_groebner, "groebner(polys) — Gröbner 基"},
        {"tovalix::gb", fcn_groebner, "gb('g1,g2') — Gröbner 基（Macaulay2 风格）"},
        {"tovalix::std", fcn_groebner, "std('g1,g2') — 标准基（Singular 风格）"},
        {"tovalix::IsPrime", fcn_is_prime, "IsPrime(n) — 素数判定"},
        {"tovalix::DiscreteLog", fcn_discrete_log, "DiscreteLog(b, t, p) — 离散对数"},
        {"tovalix::HilbertSeries", fcn_ideal_hilbert_series, "HilbertSeries('g1,g2') — Hilbert 级数"},
        {"tovalix::hilbertSeries", fcn_hilbert_rational,
         "hilbertSeries('g1,g2') — Hilbert 级数（有理形式，Macaulay2）"},
        {"tovalix::dim", fcn_ideal_dimension, "dim('g1,g2') — Krull 维数（Singular/M2）"},
        {"tovalix::EllipticAp", fcn_elliptic_ap, "EllipticAp(a, b, p) — Frobenius 迹 a_p = p+1−#E(F_p)"},
        {"tovalix::EisensteinNormRepresentations", fcn_reisen,
         "EisensteinNormRepresentations(n) — Q(ω) 范数表示数 r_E(n)（χ₃ θ 级数）"},
        {"tovalix::macaulay22m", fcn_macaulay22m, "macaulay22m(script) — Macaulay2 脚本转Nuvalo脚本"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const qvFunctionEntry* row = find_row(r.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->function, r.entry);
        EXPECT_STREQ(row->help, r.help);
    }
    // Table order: row 0 is sym, row 46 magma2m, rows 213 and 214 the two other converters.
    const qvFunctionEntry* table = qvPluginFunctions();
    EXPECT_STREQ(table[0].name, "tovalix::sym");
    EXPECT_STREQ(table[46].name, "tovalix::magma2m");
    EXPECT_STREQ(table[152].name, "tovalix::gb");
    EXPECT_STREQ(table[212].name, "tovalix::EisensteinNormRepresentations");
    EXPECT_STREQ(table[214].name, "tovalix::macaulay22m");
    // Overload-only names are not rows.
    EXPECT_EQ(find_row("tovalix::isprime"), nullptr);
    EXPECT_EQ(find_row("tovalix::char"), nullptr);
    EXPECT_EQ(find_row("tovalix::sin"), nullptr);
}

}  // namespace
}  // namespace tovalix
