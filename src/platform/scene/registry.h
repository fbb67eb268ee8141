#pragma once
// The component registry: every component class registers once with its registry name, a
// factory, its field table, the shared (class-wide) values it declares and the operations a
// script may call by name. The scene loader, the simulator's dump, repeated calls by name and
// the tests all read the same table. A field's default lives only in its member initializer.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/object.h"
#include "platform/scene/field_codec.h"

namespace platform {

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> read;
    std::function<nlohmann::json(const Component&)> write;
};

struct SharedInfo {
    std::string name;
    std::function<void(const nlohmann::json&, FieldContext&)> read;
    std::function<nlohmann::json()> write;
};

struct MethodInfo {
    std::string name;
    std::size_t arity = 0;
    // Arguments as a JSON array; throws FieldError when they do not fit.
    std::function<void(Component&, const nlohmann::json&)> call;
};

struct ComponentClass {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<SharedInfo> shared;
    std::vector<MethodInfo> methods;
    // State beyond the fields that the simulator's dump shows (a drawn rectangle, say).
    std::function<void(const Component&, nlohmann::json&)> dumpExtra;

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
    std::unique_ptr<Component> Create() const;
};

class Registry {
  public:
    static Registry& Get();
    void Add(ComponentClass cls);
    const ComponentClass* Find(std::string_view name) const;
    const std::vector<std::unique_ptr<ComponentClass>>& classes() const { return classes_; }

  private:
    std::vector<std::unique_ptr<ComponentClass>> classes_;
};

template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(ComponentClass& cls) : cls_(cls) {}

    template <class V>
    ClassBuilder& field(std::string name, V T::*member) {
        cls_.fields.push_back({std::move(name),
                               [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                                   FieldCodec<V>::Read(j, static_cast<T&>(c).*member, ctx);
                               },
                               [member](const Component& c) {
                                   return FieldCodec<V>::Write(static_cast<const T&>(c).*member);
                               }});
        return *this;
    }

    // A field declared in a base class of T.
    template <class V, class Base>
    requires(std::is_base_of_v<Base, T> &&
             !std::is_same_v<Base, T>) ClassBuilder& field(std::string name, V Base::*member) {
        return field(std::move(name), static_cast<V T::*>(member));
    }

    // One element of an array member, listed as a field of its own ("star1" for star[0]).
    template <class V, std::size_t N>
    ClassBuilder& element(std::string name, std::array<V, N> T::*member, std::size_t index) {
        cls_.fields.push_back(
            {std::move(name),
             [member, index](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                 FieldCodec<V>::Read(j, (static_cast<T&>(c).*member)[index], ctx);
             },
             [member, index](const Component& c) {
                 return FieldCodec<V>::Write((static_cast<const T&>(c).*member)[index]);
             }});
        return *this;
    }

    // A value shared by every instance of the class for the life of the application.
    template <class V>
    ClassBuilder& shared(std::string name, V* value) {
        cls_.shared.push_back({std::move(name),
                               [value](const nlohmann::json& j, FieldContext& ctx) {
                                   FieldCodec<V>::Read(j, *value, ctx);
                               },
                               [value] { return FieldCodec<V>::Write(*value); }});
        return *this;
    }

    template <class R, class... Args>
    ClassBuilder& method(std::string name, R (T::*fn)(Args...)) {
        cls_.methods.push_back(
            {std::move(name), sizeof...(Args), [fn](Component& c, const nlohmann::json& args) {
                 CallWith(static_cast<T&>(c), fn, args, std::index_sequence_for<Args...>{});
             }});
        return *this;
    }

    ClassBuilder& dump(void (*extra)(const T&, nlohmann::json&)) {
        cls_.dumpExtra = [extra](const Component& c, nlohmann::json& out) {
            extra(static_cast<const T&>(c), out);
        };
        return *this;
    }

  private:
    template <class R, class... Args, std::size_t... I>
    static void CallWith(T& target, R (T::*fn)(Args...), const nlohmann::json& args,
                         std::index_sequence<I...>) {
        if (!args.is_array() || args.size() != sizeof...(Args))
            throw FieldError("expects " + std::to_string(sizeof...(Args)) + " argument(s)");
        FieldContext none;
        std::tuple<std::decay_t<Args>...> values;
        (FieldCodec<std::decay_t<Args>>::Read(args[I], std::get<I>(values), none), ...);
        (target.*fn)(std::get<I>(values)...);
    }
    ComponentClass& cls_;
};

// Registers a component class from a static initialiser in its own .cpp file:
//   const platform::Registration<LevelManager> kRegistration("LevelManager", [](auto& c) {
//       c.field("time", &LevelManager::time).method("Win", &LevelManager::Win);
//   });
template <class T>
struct Registration {
    Registration(std::string name, void (*describe)(ClassBuilder<T>&)) {
        ComponentClass cls;
        cls.name = std::move(name);
        cls.create = [] { return std::make_unique<T>(); };
        ClassBuilder<T> builder(cls);
        describe(builder);
        Registry::Get().Add(std::move(cls));
    }
};

}  // namespace platform
