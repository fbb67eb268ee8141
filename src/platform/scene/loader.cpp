/*
 * Turns scene files into objects and writes the state of objects back out as JSON.
 * SceneLibrary::Build parses a file and hands it to BuildScene, which notes the template names,
 * creates the objects, applies their fields and then tries out each template; Instantiate later
 * runs the same ObjectBuilder over a stored template in the open scene. A builder needs Create
 * before ApplyFields, because the first queues the components that the second fills in. Faults in
 * the data are thrown as SceneError, and what was created before the throw is not taken back here.
 */
#include "platform/scene/loader.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/registry.h"
#include "platform/resources/resources.h"

namespace platform {

namespace {

using nlohmann::json;

// A root object has depth 1, so 100 levels pass and the 101st is refused.
constexpr int kMaxNesting = 100;
// Far more than any level holds; past them a scene costs whole seconds a frame.
constexpr int kMaxObjects = 10000;
constexpr int kMaxComponentsPerObject = 64;
// Mirrored (negative) scales are allowed; each side within a factor of ten thousand.
constexpr FieldRange kScaleRange{-1e4, 1e4};
// Closes the gap that kScaleRange leaves around zero: 0.00005 lies within that range but is
// refused, while -2 passes both tests.
constexpr float kSmallestScale = 1e-4f;

// Builds objects in two passes: first every object and component, then the fields, so that a
// reference may name an object that comes later in the file.
class ObjectBuilder {
  public:
    // The file name and the scene are held by reference, so both must outlive the builder.
    ObjectBuilder(const std::string& file, Scene& scene) : file_(file), scene_(scene) {}

    // Makes one object and, by recursion, its children. `where` names the definition in errors
    // until the object exists; from then on its own path does. Components are only created and
    // queued here, and their fields wait for ApplyFields.
    GameObject& Create(const json& def, GameObject* parent, const std::string& where,
                       int depth = 1) {
        if (!def.is_object()) Fail(where, "", "", "an object must be a JSON object");
        // Objects walk their parents recursively (paths, activation, destruction), so a file
        // nested without end would crash the game instead of being refused.
        if (depth > kMaxNesting)
            Fail(where, "", "",
                 "objects nest deeper than " + std::to_string(kMaxNesting) + " levels");
        auto nameIt = def.find("name");
        if (nameIt == def.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
            Fail(where, "", "name", "every object needs a non-empty \"name\" string");
        std::string name = nameIt->get<std::string>();
        if (name.find('/') != std::string::npos) Fail(where, "", "name", "a name may not hold '/'");
        // Counted before the object is made: the 10000th passes, the 10001st is refused and never
        // created.
        if (++objects_ > kMaxObjects)
            Fail(where, "", "",
                 "a scene holds at most " + std::to_string(kMaxObjects) + " objects");
        // This reference is used across the recursive calls below, so the scene must not move its
        // objects when it adds more.
        GameObject& o = scene_.CreateObject(name, parent);
        std::string path = o.Path();
        // nlohmann::json keeps keys sorted, not in file order, so "children" comes before
        // "components" and "position". A child's components are therefore queued, and later filled
        // in, before its parent's.
        for (auto& [key, value] : def.items()) {
            if (key == "name") continue;
            if (key == "active") {
                if (!value.is_boolean())
                    Fail(path, "", key, "expected a boolean, got " + JsonTypeName(value));
                o.SetActive(value.get<bool>());
            } else if (key == "position") {
                o.transform().localPosition = ReadVector(value, path, key, kCoordinateRange);
            } else if (key == "rotation") {
                // The file gives three Euler angles; the transform stores a quaternion.
                o.transform().localRotation = Euler(ReadVector(value, path, key, kCoordinateRange));
            } else if (key == "scale") {
                o.transform().localScale = ReadVector(value, path, key, kScaleRange);
                // A zero scale cannot be undone by any child's transform (it has no inverse), and
                // one near zero makes the physics divide its way to NaN.
                for (int i = 0; i < 3; ++i)
                    if (std::abs(o.transform().localScale[i]) < kSmallestScale)
                        Fail(path, "", key,
                             "a scale is at least 0.0001 on each side, mirrored or not");
            } else if (key == "components") {
                if (!value.is_array()) Fail(path, "", key, "expected an array of components");
                // Tested before the first component is made, so an overlong list adds none.
                if (value.size() > kMaxComponentsPerObject)
                    Fail(path, "", key,
                         "an object holds at most " + std::to_string(kMaxComponentsPerObject) +
                             " components");
                for (const json& c : value) AddComponent(o, c, path);
            } else if (key == "children") {
                // A child has no path until it is made, so errors before then give its place,
                // counted from zero: the third child under the path "Truck" is
                // "Truck/children[2]".
                if (!value.is_array()) Fail(path, "", key, "expected an array of objects");
                for (std::size_t i = 0; i < value.size(); ++i)
                    Create(value[i], &o, path + "/children[" + std::to_string(i) + "]", depth + 1);
            } else {
                // A misspelt key is refused rather than skipped, so a new key needs a branch above
                // and a place in this message.
                Fail(path, "", key,
                     "unknown key (an object has name, active, position, rotation, "
                     "scale, components and children)");
            }
        }
        return o;
    }

    // The second pass: field values, with references resolved in `context`.
    void ApplyFields(FieldContext context) {
        for (auto& p : pending_) {
            // The context is a copy, so `self` can be set anew for each component without touching
            // the caller's.
            context.self = &p.component->gameObject();
            // Safe to dereference only because each queued component was created from a registered
            // class in AddComponent.
            const ComponentClass& cls = *p.component->componentClass();
            for (auto& [key, value] : p.def->items()) {
                if (key == "type") continue;
                // Taken before the class's own fields, so a field named "enabled" or "type" in a
                // class would never be reached from a scene.
                if (key == "enabled") {
                    if (!value.is_boolean())
                        Fail(p.path, cls.name, key,
                             "expected a boolean, got " + JsonTypeName(value));
                    p.component->SetEnabled(value.get<bool>());
                    continue;
                }
                const FieldInfo* field = cls.FindField(key);
                if (!field) Fail(p.path, cls.name, key, "unknown field");
                // A FieldError knows the value but not where it stood; file, object, component and
                // field are added here.
                try {
                    field->read(*p.component, value, context);
                } catch (const FieldError& e) {
                    Fail(p.path, cls.name, key, e.what());
                }
            }
        }
        // The queue points into the JSON document; emptying it drops those pointers and keeps a
        // second call from applying the same fields again.
        pending_.clear();
    }

    // Empty parts are left out: object "Truck" with field "scale" and no component gives "a.json:
    // object 'Truck', field 'scale': ...". Because it never returns, callers go on to use a
    // pointer or iterator they have just tested, with no else branch.
    [[noreturn]] void Fail(const std::string& object, const std::string& component,
                           const std::string& field, const std::string& message) const {
        std::string line = file_ + ": object '" + object + "'";
        if (!component.empty()) line += ", component '" + component + "'";
        if (!field.empty()) line += ", field '" + field + "'";
        throw SceneError(line + ": " + message);
    }

  private:
    // Owns neither the component nor its definition: the scene's object and the JSON document must
    // both last until ApplyFields has run.
    struct Pending {
        Component* component;
        const json* def;
        std::string path;
    };

    void AddComponent(GameObject& o, const json& def, const std::string& path) {
        if (!def.is_object()) Fail(path, "", "components", "a component must be a JSON object");
        auto type = def.find("type");
        if (type == def.end() || !type->is_string())
            Fail(path, "", "components", "every component needs a \"type\" string");
        const ComponentClass* cls = Registry::Get().Find(type->get<std::string>());
        if (!cls) Fail(path, type->get<std::string>(), "type", "unknown component");
        // Classes with the same `countedAs` share one count, each compared with its own limit.
        // With a limit of 2 the third component makes the count 3 and is refused before it is
        // created.
        if (!cls->countedAs.empty() && ++counted_[cls->countedAs] > cls->mostPerScene)
            Fail(path, cls->name, "",
                 "a scene holds at most " + std::to_string(cls->mostPerScene) + " " +
                     cls->countedAs);
        Component& c = o.AddComponent(cls->Create());
        pending_.push_back({&c, &def, path});
    }

    Vector3 ReadVector(const json& value, const std::string& path, const std::string& key,
                       const FieldRange& range) {
        // Read into a local first, so a transform receives only a vector that has passed its
        // range. The empty context will do, since a vector refers to no other object.
        Vector3 v;
        FieldContext none;
        try {
            FieldCodec<Vector3>::Read(value, v, none);
            CheckRange(v, range);
        } catch (const FieldError& e) {
            Fail(path, "", key, e.what());
        }
        return v;
    }

    const std::string& file_;
    Scene& scene_;
    std::vector<Pending> pending_;
    // Both counts start at zero with each builder; in BuildScene one builder makes all of the
    // scene's own objects, so they are counted together.
    int objects_ = 0;
    std::map<std::string, int> counted_;
};

}  // namespace

// The document is needed only during the call, as templates keep copies of their definitions. The
// order of the steps matters: template names must be known before fields are read, and all objects
// must exist before references are resolved.
void BuildScene(const json& document, const std::string& file, Scene& scene, Resources* resources) {
    ObjectBuilder builder(file, scene);
    if (!document.is_object()) throw SceneError(file + ": a scene must be a JSON object");
    for (auto& [key, value] : document.items())
        if (key != "objects" && key != "templates")
            throw SceneError(file + ": unknown key '" + key +
                             "' (a scene has objects and templates)");
    auto templates = document.find("templates");
    if (templates != document.end()) {
        if (!templates->is_object())
            throw SceneError(file + ": \"templates\" must be an object of name to object");
        // Names first, so that fields may refer to any template; definitions once checked.
        for (auto& [name, def] : templates->items())
            scene.templates[name] = Template{name, nullptr, file};
    }
    if (auto objects = document.find("objects"); objects != document.end()) {
        if (!objects->is_array()) throw SceneError(file + ": \"objects\" must be an array");
        for (std::size_t i = 0; i < objects->size(); ++i)
            builder.Create((*objects)[i], nullptr, "objects[" + std::to_string(i) + "]");
    }
    // Runs once, after the last root object, so a reference may cross from one root to another in
    // either direction. The null is filled in by ApplyFields, object by object.
    builder.ApplyFields({&scene, nullptr, resources, &scene.templates});

    // Templates are checked now, so a bad one is refused with the scene and not mid-game, and
    // kept only then: copying a definition nested without end would overflow the stack.
    if (templates == document.end()) return;
    for (auto& [name, def] : templates->items()) {
        // Each template is built in a scene of its own that is discarded at the end of the turn,
        // so the trial adds no objects to the real one.
        Scene scratch(scene.name());
        ObjectBuilder check(file, scratch);
        check.Create(def, nullptr, "templates/" + name);
        // References still resolve against the real scene and its templates, not against the
        // scratch scene.
        FieldContext context{&scene, nullptr, resources, &scene.templates};
        check.ApplyFields(context);
        // Assigned last, so a definition is stored only after Create has held it to kMaxNesting.
        scene.templates[name].definition = def;
    }
}

// Needs an open scene and throws std::logic_error without one. `source` must stay in place
// throughout, since the builder refers to its file name and queues pointers into its definition.
GameObject& Instantiate(const Template& source, Vector3 position, Quaternion rotation) {
    Engine& engine = Engine::Current();
    Scene* scene = engine.activeScene();
    if (!scene) throw std::logic_error("no scene is open");
    ObjectBuilder builder(source.file, *scene);
    GameObject& o = builder.Create(source.definition, nullptr, "templates/" + source.name);
    // Set after Create, so these replace the position and rotation written in the template; its
    // scale stays. The object has no parent, so local and world values agree.
    o.transform().localPosition = position;
    o.transform().localRotation = rotation;
    builder.ApplyFields({scene, nullptr, engine.content.resources.get(), &scene->templates});
    // Comes last, so that the object goes live with its place and its fields already set.
    engine.MakeLive(o);
    return o;
}

// The resources are borrowed, and must last as long as scenes are built from this library.
SceneLibrary::SceneLibrary(std::filesystem::path folder, Resources* resources)
    : folder_(std::move(folder)), resources_(resources) {}

namespace {
// Keeps a scene name inside the folder: no separators, no dot names and no NUL, which would end
// the path early. An empty name is refused too.
bool ValidSceneName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." &&
           name != ".." && name.find('\0') == std::string::npos;
}
}  // namespace

bool SceneLibrary::Has(const std::string& name) const {
    // With an error code, a folder that cannot be examined gives false instead of an exception.
    std::error_code ec;
    return ValidSceneName(name) && std::filesystem::is_regular_file(folder_ / (name + ".json"), ec);
}

void SceneLibrary::Build(const std::string& name, Scene& scene) {
    std::filesystem::path path = folder_ / (name + ".json");
    // The full path, which opens each error message and is copied into the templates for those
    // that Instantiate may raise later.
    std::string file = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!ValidSceneName(name) || !in) throw SceneError(file + ": cannot be read");
    json document;
    try {
        document = json::parse(in);
    } catch (const json::exception& e) {  // a syntax error, or a number beyond a double
        throw SceneError(file + ": not valid JSON: " + e.what());
    }
    // `document` lives until this returns, which covers the builder's pointers into it.
    BuildScene(document, file, scene, resources_);
}

std::vector<std::string> SceneLibrary::Names() const {
    std::vector<std::string> names;
    // A folder that is missing or cannot be opened gives an empty list rather than an exception.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder_, ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory order is unspecified, so sorting makes the list the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

json DumpComponent(const Component& component) {
    json out = json::object();
    const ComponentClass* cls = component.componentClass();
    // A component without a registered class is written as an empty object, with no type.
    if (!cls) return out;
    out["type"] = cls->name;
    out["enabled"] = component.enabled();
    for (auto& f : cls->fields) out[f.name] = f.write(component);
    // Runs last, so it can add to or replace what the fields wrote.
    if (cls->dumpExtra) cls->dumpExtra(component, out);
    return out;
}

json DumpObject(const GameObject& object) {
    const Transform& t = object.transform();
    // Not a scene definition: position and rotation here are in world space, where a scene file
    // gives them relative to the parent, and Create would refuse keys such as "path".
    json out = {{"name", object.name},
                {"path", object.Path()},
                {"active", object.activeSelf()},
                {"activeInHierarchy", object.activeInHierarchy()},
                {"position", FieldCodec<Vector3>::Write(t.position())},
                {"rotation", FieldCodec<Vector3>::Write(t.eulerAngles())},
                {"localRotation", FieldCodec<Vector3>::Write(t.localEulerAngles())},
                {"scale", FieldCodec<Vector3>::Write(t.localScale)}};
    json components = json::array();
    for (auto& c : object.components()) components.push_back(DumpComponent(*c));
    out["components"] = std::move(components);
    return out;
}

json DumpScene(const Scene& scene) {
    json objects = json::array();
    // The list is flat; an object's place in the tree shows only in its path. Objects already
    // destroyed but still held by the scene are left out.
    scene.ForEachObject([&](GameObject& o) {
        if (!o.destroyed()) objects.push_back(DumpObject(o));
    });
    return objects;
}

// Shared values belong to a class and not to a component, so they are written once under the
// class's name; classes without any are left out.
json DumpShared() {
    json out = json::object();
    for (auto& cls : Registry::Get().classes()) {
        if (cls->shared.empty()) continue;
        json values = json::object();
        for (auto& s : cls->shared) values[s.name] = s.write();
        out[cls->name] = std::move(values);
    }
    return out;
}

}  // namespace platform
