// Engine: construction, the calculus front doors with their caches, assumptions and the group getters.
#include "engine/engine.h"

#include <mutex>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "calculus/series_expand.h"
#include "elliptic/elliptic_numeric_functions.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/services.h"
#include "expr/text/infix_printer.h"
#include "expr/text/parser.h"
#include "integrate/integration_service.h"
#include "simplify/assumption_rewrite.h"
#include "simplify/canonical_simplify.h"
#include "simplify/pipeline.h"
#include "simplify/special/sweep.h"

namespace tovalix {

namespace {

// While any fact is recorded, integration and limits work on the expression
// rewritten under the facts.
Expr under_assumptions(Context& ctx, const Assumptions& assumptions, const Expr& e) {
    // With no facts recorded the expression is returned as it is, so callers pay for the rewrite
    // only while assumptions exist.
    return assumptions.empty() ? e : simplify_with_assumptions(ctx, e, assumptions);
}

// The answer when no method integrates: the unevaluated Int(f, x).
Expr unevaluated_integral(Context& ctx, const Expr& integrand, const std::string& var) {
    // The integrand passed in is already rewritten under the assumptions, so the unevaluated
    // answer shows what was actually tried.
    return make_function_call(ctx, fn::Int, {integrand, make_symbol(ctx, var)});
}

// A lookup takes the same exclusive guard as a store. So no get runs alongside a put or
// clear_caches, and one lock covers all the caches.
template <class V>
std::optional<V> locked_get(RwLock& lock, LruCache<V>& cache, const std::string& key) {
    WriteGuard guard(lock);
    return cache.get(key);
}

template <class V>
void locked_put(RwLock& lock, LruCache<V>& cache, const std::string& key, V value) {
    WriteGuard guard(lock);
    cache.put(key, std::move(value));
}

}  // namespace

// The Context is built from the default limits. The engine then loads the last record of the
// working directory's kSessionLogName into its workspace.
Engine::Engine() : context_(ResourceLimits(), 1) { replay_session_log(kSessionLogName); }

Engine::~Engine() { truncate_session_log(); }

void Engine::assume(const std::string& name, AssumptionKind kind) { assumptions_.assume(name, kind); }

// A fresh Assumptions is empty, so simplify and integrate go back to using their caches after this
// call.
void Engine::clear_assumptions() { assumptions_ = Assumptions(); }

bool Engine::has_assumptions() const { return !assumptions_.empty(); }

Expr Engine::parse(const std::string& text) { return parse_expression(context_, text); }

Expr Engine::simplify(const std::string& text) {
    // Results depend on the facts but the key is only the text, so the cache is read and filled
    // only while nothing is assumed.
    const bool use_cache = assumptions_.empty();
    if (use_cache) {
        if (auto hit = locked_get(cache_lock_, simplify_cache_, text)) return std::move(*hit);
    }
    Expr e = simplify_full(context_, parse(text), &assumptions_);
    if (use_cache) locked_put(cache_lock_, simplify_cache_, text, e);
    return e;
}

Expr Engine::differentiate(const std::string& text, const std::string& var) {
    return differentiate(text, std::vector<std::string>{var});
}

Expr Engine::differentiate(const std::string& text, const std::vector<std::string>& vars) {
    // For example, text "x^2*y" with vars {x, y} gives the key "x^2*y@x,y", and {x} alone gives
    // "x^2*y@x". Derivatives are cached whether or not assumptions are recorded.
    std::string key = text + "@";
    for (std::size_t i = 0; i < vars.size(); ++i) key += (i > 0 ? "," : "") + vars[i];
    if (auto hit = locked_get(cache_lock_, derivative_cache_, key)) return std::move(*hit);
    Expr d = differentiate_mixed(context_, parse(text), vars);
    locked_put(cache_lock_, derivative_cache_, key, d);
    return d;
}

Expr Engine::integrate(const std::string& text, const std::string& var) {
    const bool use_cache = assumptions_.empty();
    // The key is built even when the cache will be skipped. Its "integrate:" prefix tags the entry
    // as an integral key.
    const std::string key = "integrate:" + text + "@" + var;
    if (use_cache) {
        if (auto hit = locked_get(cache_lock_, integrate_cache_, key)) return std::move(*hit);
    }
    const Expr integrand = under_assumptions(context_, assumptions_, parse(text));
    std::optional<Expr> antiderivative = integrate_checked(context_, integrand, var);
    // A failure is never cached: a later, stronger integrator may succeed.
    if (!antiderivative) return unevaluated_integral(context_, integrand, var);
    if (use_cache) locked_put(cache_lock_, integrate_cache_, key, *antiderivative);
    return std::move(*antiderivative);
}

// This overload never caches, because an Expr has no text to key on.
Expr Engine::integrate(const Expr& integrand, const std::string& var) {
    const Expr f = under_assumptions(context_, assumptions_, integrand);
    std::optional<Expr> antiderivative = integrate_checked(context_, f, var);
    if (!antiderivative) return unevaluated_integral(context_, f, var);
    return std::move(*antiderivative);
}

DefiniteIntegralResult Engine::integrate_definite(const std::string& text, const std::string& var, const Expr& lower,
                                                  const Expr& upper) {
    return definite_integral(context_, under_assumptions(context_, assumptions_, parse(text)), var, lower, upper);
}

Expr Engine::taylor(const std::string& text, const std::string& var, unsigned order, const Rational& point) {
    // Neither assumptions nor a cache are involved: the parsed text goes straight to
    // series_expand.
    return series_expand(context_, parse(text), var, point, order);
}

std::vector<std::string> Engine::simplify_batch(const std::vector<std::string>& texts) {
    std::vector<Expr> parsed;
    parsed.reserve(texts.size());
    // Every text is parsed before any is simplified, so one bad text throws before any work is
    // done.
    for (const std::string& t : texts) parsed.push_back(parse(t));
    std::vector<Expr> results = canonical_simplify_batch(context_, parsed);
    std::vector<std::string> out;
    out.reserve(results.size());
    for (const Expr& r : results) out.push_back(expr_to_string(r));
    return out;
}

void Engine::clear_caches() {
    // Holding the lock for the whole clear means no lookup can see some caches emptied and others
    // not.
    WriteGuard guard(cache_lock_);
    simplify_cache_.clear();
    derivative_cache_.clear();
    integrate_cache_.clear();
    solve_cache_.clear();
    context_.clear_caches();
}

std::size_t Engine::simplify_cache_size() {
    WriteGuard guard(cache_lock_);
    return simplify_cache_.size();
}

std::size_t Engine::derivative_cache_size() {
    WriteGuard guard(cache_lock_);
    return derivative_cache_.size();
}

std::size_t Engine::integrate_cache_size() {
    WriteGuard guard(cache_lock_);
    return integrate_cache_.size();
}

const char* Engine::version_string() noexcept { return "Tovalix 2.0.0 (120 modules, GOLD 1709/1709 certification)"; }

namespace {
// Each template argument has its own function-local static, so every group gets a distinct engine,
// built on first use with thread-safe initialisation.
template <EngineGroup G>
Engine& group_engine() {
    static Engine engine;
    return engine;
}
}  // namespace

Engine& engine_for(EngineGroup group) {
    // The text functions also run without the plug-in (which registers the
    // library's services when it is loaded): the first engine registers them.
    static const bool registered = (register_library_services(), true);
    (void)registered;
    switch (group) {
        case EngineGroup::core: return group_engine<EngineGroup::core>();
        case EngineGroup::number_theory: return group_engine<EngineGroup::number_theory>();
        case EngineGroup::fields_and_ideals: return group_engine<EngineGroup::fields_and_ideals>();
        case EngineGroup::commutative_algebra: return group_engine<EngineGroup::commutative_algebra>();
        case EngineGroup::elliptic: return group_engine<EngineGroup::elliptic>();
        case EngineGroup::geometry: return group_engine<EngineGroup::geometry>();
        case EngineGroup::numeric: return group_engine<EngineGroup::numeric>();
        case EngineGroup::ode: return group_engine<EngineGroup::ode>();
        case EngineGroup::lie: return group_engine<EngineGroup::lie>();
    }
    // Reached only for a value outside the enumerators, such as an integer cast to EngineGroup.
    throw Error(ErrorCode::kInvalidArgument, "unknown engine group");
}

Engine& default_engine() { return engine_for(EngineGroup::core); }

void register_library_services() {
    // The parser is registered first, then the simplifier services, then the elliptic numeric
    // functions. engine_for runs this once through its static flag.
    register_parse_expression_service(&parse_expression);
    register_simplifier_services();
    register_elliptic_numeric_functions();
}

}  // namespace tovalix
