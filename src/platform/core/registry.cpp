/*
 * Keeps the program's table of component classes and answers lookups by name or C++ type with a
 * linear search in registration order. A class enters through Add or Alias, and Create then makes
 * components that point back at their entry in the table.
 */
#include "platform/core/registry.h"

#include <stdexcept>

namespace platform {

const FieldInfo* ComponentClass::FindField(std::string_view field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const SharedInfo* ComponentClass::FindShared(std::string_view name) const {
    for (auto& s : shared)
        if (s.name == name) return &s;
    return nullptr;
}

const MethodInfo* ComponentClass::FindMethod(std::string_view method) const {
    for (auto& m : methods)
        if (m.name == method) return &m;
    return nullptr;
}

std::unique_ptr<Component> ComponentClass::Create() const {
    auto c = create();
    // Links the component to the entry it was asked from, so one made through an alias reports the
    // alias name.
    c->class_ = this;
    return c;
}

Registry& Registry::Get() {
    static Registry registry;
    return registry;
}

void Registry::Add(ComponentClass cls) {
    // Names are unique across classes and aliases, since Alias also ends here.
    if (Find(cls.name)) throw std::logic_error("component '" + cls.name + "' registered twice");
    // Each entry has its own allocation, so pointers from Find and in components survive growth of
    // the vector.
    classes_.push_back(std::make_unique<ComponentClass>(std::move(cls)));
}

void Registry::Alias(std::string name, std::string_view primary) {
    const ComponentClass* of = Find(primary);
    if (!of)
        throw std::logic_error("alias '" + name + "' of unregistered component '" +
                               std::string(primary) + "'");
    ComponentClass alias = *of;
    alias.name = std::move(name);
    // With no shared values in the copy, ResetShared resets each one once, through the primary.
    alias.shared.clear();
    Add(std::move(alias));
}

const ComponentClass* Registry::Find(std::string_view name) const {
    for (auto& c : classes_)
        if (c->name == name) return c.get();
    return nullptr;
}

const ComponentClass* Registry::Find(const std::type_info& type) const {
    // An alias is registered after its primary, so the primary is found first.
    for (auto& c : classes_)
        if (c->type && *c->type == type) return c.get();
    return nullptr;
}

void Registry::ResetShared() const {
    for (auto& cls : classes_)
        for (auto& s : cls->shared) s.reset();
}

}  // namespace platform
