#pragma once
// The component registry: every component class registers once with its registry name, a
// factory, its field table (name, type, default, range), the shared (class-wide) values it
// declares and the operations a script may call by name. The scene loader, the simulator's dump
// and set, repeated calls by name and the tests all read the same table. A field's default lives
// only in its member initializer: the table reads it from a default-made instance.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/field_codec.h"
#include "platform/core/object.h"

namespace platform {

// One field of a component class: its scene name, a readable type name ("float", "list of
// string"), the value a default-made instance holds, the numbers it accepts (if limited) and how
// it is read and written.
struct FieldInfo {
    std::string name;
    std::string type;
    nlohmann::json defaultValue;
    std::optional<FieldRange> range;
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> read;
    std::function<nlohmann::json(const Component&)> write;
};

struct SharedInfo {
    std::string name;
    std::string type;
    nlohmann::json defaultValue;  // as it was when the class registered
    std::function<void(const nlohmann::json&, FieldContext&)> read;
    std::function<nlohmann::json()> write;
    std::function<void()> reset;  // back to the registered value
};

struct MethodInfo {
    std::string name;
    std::size_t arity = 0;
    // Arguments as a JSON array; throws FieldError when they do not fit.
    std::function<void(Component&, const nlohmann::json&)> call;
};

struct ComponentClass {
    std::string name;
    const std::type_info* type = nullptr;  // the C++ class that the factory makes
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<SharedInfo> shared;
    std::vector<MethodInfo> methods;
    // State beyond the fields that the simulator's dump shows (a drawn rectangle, say).
    std::function<void(const Component&, nlohmann::json&)> dumpExtra;
    // Components whose cost grows with their number (colliders, bodies) count together under
    // one name, and a scene file may hold at most `mostPerScene` of them.
    std::string countedAs;
    int mostPerScene = 0;
    // The per-frame callbacks that the class overrides; the others are never called on it.
    CallbackSet callbacks = kAllCallbacks;

    const FieldInfo* FindField(std::string_view field) const;
    const SharedInfo* FindShared(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view method) const;
    std::unique_ptr<Component> Create() const;
};

template <class T>
class ClassBuilder;

// The component classes a program knows. Each folder of components lists its classes in one
// function (`level::RegisterComponents`), which the program calls before it loads a scene; each
// class describes its own fields in a static `Describe(ClassBuilder<T>&)`.
class Registry {
  public:
    static Registry& Get();

    // Registers T under `name`, with the fields T::Describe lists.
    template <class T>
    void Add(std::string name) {
        Add<T>(std::move(name), &T::Describe);
    }
    template <class T>
    void Add(std::string name, void (*describe)(ClassBuilder<T>&));
    // A second scene name for the class registered as `primary`: a scene may name either, and a
    // component keeps the name its scene used (the simulator's dump and lookups show it). The
    // class's shared values stay under the primary name only.
    void Alias(std::string name, std::string_view primary);

    const ComponentClass* Find(std::string_view name) const;
    // The class registered for a component made without the registry (added while the game
    // runs), or null; for an aliased class, its primary name.
    const ComponentClass* Find(const std::type_info& type) const;
    const std::vector<std::unique_ptr<ComponentClass>>& classes() const { return classes_; }
    // Every shared value back to the value it had when its class registered.
    void ResetShared() const;

  private:
    void Add(ComponentClass cls);
    std::vector<std::unique_ptr<ComponentClass>> classes_;
};

template <class T>
class ClassBuilder {
  public:
    // `probe` is a default-made instance, whose members give the fields' defaults.
    ClassBuilder(ComponentClass& cls, const T& probe) : cls_(cls), probe_(probe) {}

    template <class V>
    ClassBuilder& field(std::string name, V T::*member) {
        return add(std::move(name), member, std::nullopt);
    }
    // A number or vector field whose values must lie in `range`.
    template <class V>
    ClassBuilder& field(std::string name, V T::*member, FieldRange range) {
        static_assert(
            requires(V v, FieldRange r) { CheckRange(v, r); },
            "a range fits numbers and vectors only");
        return add(std::move(name), member, range);
    }
    // A field declared in a base class of T.
    template <class V, class Base>
    requires(std::is_base_of_v<Base, T> &&
             !std::is_same_v<Base, T>) ClassBuilder& field(std::string name, V Base::*member) {
        return field(std::move(name), static_cast<V T::*>(member));
    }
    template <class V, class Base>
    requires(std::is_base_of_v<Base, T> &&
             !std::is_same_v<Base, T>) ClassBuilder& field(std::string name, V Base::*member,
                                                           FieldRange range) {
        return field(std::move(name), static_cast<V T::*>(member), range);
    }

    // One element of an array member, listed as a field of its own ("star1" for star[0]).
    template <class V, std::size_t N>
    ClassBuilder& element(std::string name, std::array<V, N> T::*member, std::size_t index) {
        cls_.fields.push_back(
            {std::move(name), FieldCodec<V>::TypeName(),
             FieldCodec<V>::Write((probe_.*member)[index]), std::nullopt,
             [member, index](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                 FieldCodec<V>::Read(j, (static_cast<T&>(c).*member)[index], ctx);
             },
             [member, index](const Component& c) {
                 return FieldCodec<V>::Write((static_cast<const T&>(c).*member)[index]);
             }});
        return *this;
    }

    // A member of a struct member, listed as a field of its own ("tachoMeterNeedle" for
    // tachoMeter.needle).
    template <class S, class V>
    ClassBuilder& field(std::string name, S T::*outer, V S::*inner) {
        cls_.fields.push_back(
            {std::move(name), FieldCodec<V>::TypeName(), FieldCodec<V>::Write(probe_.*outer.*inner),
             std::nullopt,
             [outer, inner](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                 FieldCodec<V>::Read(j, static_cast<T&>(c).*outer.*inner, ctx);
             },
             [outer, inner](const Component& c) {
                 return FieldCodec<V>::Write(static_cast<const T&>(c).*outer.*inner);
             }});
        return *this;
    }

    // A value shared by every instance of the class for the life of the application.
    template <class V>
    ClassBuilder& shared(std::string name, V* value) {
        cls_.shared.push_back({std::move(name), FieldCodec<V>::TypeName(),
                               FieldCodec<V>::Write(*value),
                               [value](const nlohmann::json& j, FieldContext& ctx) {
                                   FieldCodec<V>::Read(j, *value, ctx);
                               },
                               [value] { return FieldCodec<V>::Write(*value); },
                               [value, initial = *value] { *value = initial; }});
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

    ClassBuilder& atMostPerScene(std::string countedAs, int most) {
        cls_.countedAs = std::move(countedAs);
        cls_.mostPerScene = most;
        return *this;
    }
    ClassBuilder& dump(void (*extra)(const T&, nlohmann::json&)) {
        cls_.dumpExtra = [extra](const Component& c, nlohmann::json& out) {
            extra(static_cast<const T&>(c), out);
        };
        return *this;
    }

  private:
    template <class V>
    ClassBuilder& add(std::string name, V T::*member, std::optional<FieldRange> range) {
        std::function<void(Component&, const nlohmann::json&, FieldContext&)> read =
            [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                FieldCodec<V>::Read(j, static_cast<T&>(c).*member, ctx);
            };
        if constexpr (requires(V v, FieldRange r) { CheckRange(v, r); }) {
            if (range)
                read = [member, limits = *range](Component& c, const nlohmann::json& j,
                                                 FieldContext& ctx) {
                    // Checked before it is stored: a refused value leaves the field as it was.
                    V value{};
                    FieldCodec<V>::Read(j, value, ctx);
                    CheckRange(value, limits);
                    static_cast<T&>(c).*member = value;
                };
        }
        cls_.fields.push_back({std::move(name), FieldCodec<V>::TypeName(),
                               FieldCodec<V>::Write(probe_.*member), range, std::move(read),
                               [member](const Component& c) {
                                   return FieldCodec<V>::Write(static_cast<const T&>(c).*member);
                               }});
        return *this;
    }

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
    const T& probe_;
};

// Whether T (or a base between it and Component) declares `member` itself: the type of
// `&T::member` names the class that declared it. Anything unclear counts as overridden.
#define ROADHAULER_OVERRIDES(T, member)                                                 \
    [] {                                                                                \
        if constexpr (requires { &T::member; })                                         \
            return !std::is_same_v<decltype(&T::member), decltype(&Component::member)>; \
        else                                                                            \
            return true;                                                                \
    }()

template <class T>
constexpr CallbackSet OverriddenCallbacks() {
    CallbackSet set = 0;
    if (ROADHAULER_OVERRIDES(T, FixedUpdate)) set |= Bit(Callback::FixedUpdate);
    if (ROADHAULER_OVERRIDES(T, Update)) set |= Bit(Callback::Update);
    if (ROADHAULER_OVERRIDES(T, LateUpdate)) set |= Bit(Callback::LateUpdate);
    if (ROADHAULER_OVERRIDES(T, OnGUI)) set |= Bit(Callback::OnGUI);
    return set;
}
#undef ROADHAULER_OVERRIDES

template <class T>
void Registry::Add(std::string name, void (*describe)(ClassBuilder<T>&)) {
    ComponentClass cls;
    cls.name = std::move(name);
    cls.type = &typeid(T);
    cls.callbacks = OverriddenCallbacks<T>();
    cls.create = [] { return std::make_unique<T>(); };
    const T probe{};
    ClassBuilder<T> builder(cls, probe);
    describe(builder);
    Add(std::move(cls));
}

}  // namespace platform
