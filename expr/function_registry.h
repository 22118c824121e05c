// FunctionRegistry: the named functions an expression may call, with arities and LaTeX forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/rw_lock.h"

namespace tovalix {

struct FunctionInfo {
    std::string name;            // as written in expressions
    std::uint64_t min_arity = 0; // least number of arguments
    std::uint64_t max_arity = 0; // greatest number of arguments
    bool flag = false;           // set for gcd, lcm, min and max
    std::string latex;           // LaTeX form of the name; may be empty
};

class FunctionRegistry {
public:
    FunctionRegistry() = default;
    FunctionRegistry(const FunctionRegistry&) = delete;
    FunctionRegistry& operator=(const FunctionRegistry&) = delete;

    // Number of registered names.
    static std::size_t size(const FunctionRegistry& registry);
    std::size_t size() const { return size(*this); }

private:
    friend void register_function(FunctionRegistry&, FunctionInfo);
    friend std::shared_ptr<const FunctionInfo> lookup_function_info(const FunctionRegistry&, std::string_view);
    friend std::vector<std::string> registered_function_names(const FunctionRegistry&);
    friend void register_builtin_functions(FunctionRegistry&);

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    mutable RwLock lock_;
    std::unordered_map<std::string, std::shared_ptr<const FunctionInfo>, NameHash, std::equal_to<>> entries_;
};

// Creates or replaces the entry for info.name. Error 100 "invalid function
// registration" for an empty name or max_arity < min_arity.
void register_function(FunctionRegistry& registry, FunctionInfo info);

// The entry for a name, or null.
std::shared_ptr<const FunctionInfo> lookup_function_info(const FunctionRegistry& registry, std::string_view name);

// True when the name is registered and min_arity <= n <= max_arity.
bool function_accepts_arity(const FunctionRegistry& registry, std::string_view name, std::size_t n);

bool is_registered_function(const FunctionRegistry& registry, std::string_view name);

// Every registered name once, sorted byte-wise ("AiryAi" before "abs").
std::vector<std::string> registered_function_names(const FunctionRegistry& registry);

// Empties the registry and registers the built-in functions (and "not").
void register_builtin_functions(FunctionRegistry& registry);

}  // namespace tovalix
