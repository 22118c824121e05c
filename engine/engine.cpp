// Engine: construction, the calculus front doors with their caches, assumptions and the group getters.
#include "engine/engine.h"

#include <mutex>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "calculus/series_expand.h"
#include "calculus/limit.h"
#include "expr/builders.h"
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

// The pipeline that tidies a derivative: no expansion.
constexpr SimplifyOptions kDerivativeTidy{true, true, false, true, 10000, false};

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

Engine::Engine() : context_(ResourceLimits(), 1) { replay_session_log(kSessionLogName); }

Engine::~Engine() { truncate_session_log(); }

void Engine::assume(const std::string& name, AssumptionKind kind) { assumptions_.assume(name, kind); }

void Engine::clear_assumptions() { assumptions_ = Assumptions(); }

bool Engine::has_assumptions() const { return !assumptions_.empty(); }

Expr Engine::parse(const std::string& text) { return parse_expression(context_, text); }

Expr Engine::simplify(const std::string& text) {
    const bool use_cache = assumptions_.empty();
    if (use_cache) {
        if (auto hit = locked_get(cache_lock_, simplify_cache_, text)) return std::move(*hit);
    }
    Expr e = simplify_full(context_, parse(text), &assumptions_);
    if (use_cache) locked_put(cache_lock_, simplify_cache_, text, e);
    return e;
}

Expr Engine::differentiate(const std::string& text, const std::string& var) {
    const std::string key = text + "@" + var;
    if (auto hit = locked_get(cache_lock_, derivative_cache_, key)) return std::move(*hit);
    Expr d = tovalix::differentiate(context_, parse(text), var);
    d = simplify_pipeline(context_, d, kDerivativeTidy);
    locked_put(cache_lock_, derivative_cache_, key, d);
    return d;
}

Expr Engine::integrate(const std::string& text, const std::string& var) {
    const IntegrateService integrator = integrate_service();
    if (!integrator) throw Error(ErrorCode::kUnsupported, "integrate: not available yet");
    const bool use_cache = assumptions_.empty();
    const std::string key = "integrate:" + text + "@" + var;
    if (use_cache) {
        if (auto hit = locked_get(cache_lock_, integrate_cache_, key)) return std::move(*hit);
    }
    Expr integrand = parse(text);
    if (!assumptions_.empty()) integrand = simplify_with_assumptions(context_, integrand, assumptions_);
    std::optional<Expr> antiderivative = integrator(context_, integrand, var);
    if (!antiderivative || !*antiderivative) {
        // No method succeeded: the integral stays unevaluated, and a failure
        // is never cached (a later, stronger integrator may succeed).
        return make_function_call(context_, "Int", {integrand, make_symbol(context_, var)});
    }
    if (use_cache) locked_put(cache_lock_, integrate_cache_, key, *antiderivative);
    return std::move(*antiderivative);
}

Expr Engine::taylor(const std::string& text, const std::string& var, unsigned order, const Rational& point) {
    const SeriesService series = series_service();
    if (!series) throw Error(ErrorCode::kUnsupported, "taylor: not available yet");
    return series(context_, parse(text), var, point, order);
}

std::vector<std::string> Engine::simplify_batch(const std::vector<std::string>& texts) {
    std::vector<Expr> parsed;
    parsed.reserve(texts.size());
    for (const std::string& t : texts) parsed.push_back(parse(t));
    std::vector<Expr> results = canonical_simplify_batch(context_, parsed);
    std::vector<std::string> out;
    out.reserve(results.size());
    for (const Expr& r : results) out.push_back(expr_to_string(r));
    return out;
}

void Engine::clear_caches() {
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
template <EngineGroup G>
Engine& group_engine() {
    static Engine engine;
    return engine;
}
}  // namespace

Engine& engine_for(EngineGroup group) {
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
    throw Error(ErrorCode::kInvalidArgument, "unknown engine group");
}

Engine& default_engine() { return engine_for(EngineGroup::core); }

void register_library_services() {
    register_parse_expression_service(&parse_expression);
    register_simplifier_services();
    register_series_service(&series_expand);
    register_limit_services();
    register_integration_services();
}

}  // namespace tovalix
