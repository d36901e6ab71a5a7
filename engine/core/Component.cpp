/*
 * Ties a component to the World: changes of the enabled flag are passed on so it can refresh
 * liveness, while calls by name are kept in a map here and scheduled there. DefineCall has to fill
 * the map first, because Invoke and InvokeRepeating schedule only names they find, and CallByName
 * looks the name up again when it runs. Misuse logs an error, and where assert is compiled out the
 * method carries on with a fallback.
 */
#include "engine/core/Component.h"

#include "engine/core/Assert.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace engine {

Transform& Component::transform() const { return _owner->transform(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Without an owner only the flag is stored.
    if (_owner) World::Get().RefreshLiveness(*this);
}

void Component::DefineCall(std::string name, std::function<void()> fn) {
    ENGINE_ASSERT(!_calls.count(name), "{} defines the call \"{}\" twice; define each name once", TypeName(), name);
    // The check above must come first, since the move empties the name. Where assert is compiled
    // out, a second definition replaces the first.
    _calls[std::move(name)] = std::move(fn);
}

bool Component::HasCall(std::string_view name) const { return _calls.find(name) != _calls.end(); }

void Component::CallByName(std::string_view name) {
    auto it = _calls.find(name);
    ENGINE_ASSERT(it != _calls.end(), "{} has no call named \"{}\"; define it with DefineCall before scheduling it",
                  TypeName(), name);
    if (it != _calls.end()) it->second();
}

void Component::Invoke(std::string_view name, float delay) {
    ENGINE_ASSERT(HasCall(name), "Invoke(\"{}\") on {}: no call of that name; define it with DefineCall first", name,
                  TypeName());
    if (HasCall(name)) World::Get().Schedule(*this, name, delay, -1);
}

void Component::InvokeRepeating(std::string_view name, float delay, float period) {
    ENGINE_ASSERT(HasCall(name), "InvokeRepeating(\"{}\") on {}: no call of that name; define it with DefineCall first",
                  name, TypeName());
    ENGINE_ASSERT(period > 0, "InvokeRepeating(\"{}\") on {}: the period must be above 0 (got {})", name, TypeName(),
                  period);
    // A period of 0 or less becomes -1, the value Invoke passes, so it is scheduled just as Invoke
    // would.
    if (HasCall(name)) World::Get().Schedule(*this, name, delay, period > 0 ? period : -1);
}

void Component::CancelInvoke(std::string_view name) { World::Get().Cancel(*this, name); }
void Component::CancelInvoke() { World::Get().CancelAll(*this); }
bool Component::IsInvoking(std::string_view name) const { return World::Get().IsScheduled(*this, name); }
bool Component::IsInvoking() const { return World::Get().IsScheduled(*this); }

std::string Component::TypeName() const {
    // Object has virtual functions, so typeid gives the derived type, not Component.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = (status == 0 && demangled) ? demangled : mangled;
    // The demangler allocates its result with malloc, so it is freed here once copied; null is
    // fine.
    std::free(demangled);
    return out;
}

}  // namespace engine
