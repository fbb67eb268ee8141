#pragma once
// Component classes that only tests declare: registered the first time a test makes one, so
// that the registry knows them as it knows the game's (dump, calls by name).
#include <memory>
#include <string>

#include "platform/core/registry.h"

namespace testing_support {

template <class T>
std::unique_ptr<platform::Component> MakeTestComponent(
    const std::string& name, void (*describe)(platform::ClassBuilder<T>&)) {
    platform::Registry& registry = platform::Registry::Get();
    if (!registry.Find(name)) registry.Add<T>(name, describe);
    return registry.Find(name)->Create();
}

}  // namespace testing_support
