/*
 * Stores named shader values and texture slots, and turns materials into scene JSON and back.
 * Getters add nothing for a missing name and return a default, while setters create or overwrite
 * the entry. A material in JSON is null, the name of one already defined, or a definition; a name
 * is looked up among the renderers already in the scene, so a definition has to come before its
 * uses. A definition is filled in aside and handed over only after its last key is read, so one
 * that fails leaves the target as it was. Errors pick up the property or texture name on their way
 * out.
 */
#include "platform/render/material.h"

#include "platform/core/scene.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"

namespace platform {

// The table's transparent comparison lets find() take the string_view directly, without building a
// std::string for each lookup.
float ShaderValues::GetFloat(std::string_view property) const {
    auto it = floats.find(property);
    return it == floats.end() ? 0.0f : it->second;
}

void ShaderValues::SetFloat(std::string_view property, float value) {
    floats.insert_or_assign(std::string(property), value);
}

Vector4 ShaderValues::GetVector(std::string_view property) const {
    auto it = vectors.find(property);
    return it == vectors.end() ? Vector4(0, 0, 0, 0) : it->second;
}

void ShaderValues::SetVector(std::string_view property, Vector4 value) {
    vectors.insert_or_assign(std::string(property), value);
}

// Finds the slot or adds one with defaults, so setting only an offset leaves a null image and
// scale 1 beside it. Map entries stay in place when others are added, so the reference outlives
// later insertions.
TextureSlot& Material::Slot(std::string_view property) {
    auto it = textures.find(property);
    if (it == textures.end()) it = textures.emplace(std::string(property), TextureSlot{}).first;
    return it->second;
}

// The lookup for const getters: it adds nothing, and its null lets each getter choose its own
// default, such as scale 1 rather than 0.
const TextureSlot* Material::FindSlot(std::string_view property) const {
    auto it = textures.find(property);
    return it == textures.end() ? nullptr : &it->second;
}

const Image* Material::GetTexture(std::string_view property) const {
    const TextureSlot* s = FindSlot(property);
    return s ? s->image : nullptr;
}

// Changes only the image; an offset or scale set earlier under the same name stays.
void Material::SetTexture(std::string_view property, const Image* image) {
    Slot(property).image = image;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    const TextureSlot* s = FindSlot(property);
    return s ? s->offset : Vector2(0, 0);
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
    Slot(property).offset = offset;
}

Vector2 Material::GetTextureScale(std::string_view property) const {
    const TextureSlot* s = FindSlot(property);
    return s ? s->scale : Vector2(1, 1);
}

void Material::SetTextureScale(std::string_view property, Vector2 scale) {
    Slot(property).scale = scale;
}

// Tells whether an entry exists, not whether it is useful: a texture set to null still counts, as
// does a render texture that is already gone, because its entry stays in the table.
bool Material::HasProperty(std::string_view property) const {
    return floats.contains(property) || vectors.contains(property) || textures.contains(property) ||
           renderTextures_.contains(property);
}

// Render textures have a table of their own, so an image under the same name is left alone. The
// slot keeps only a weak pointer to the texture's life and so does not keep it alive.
void Material::SetTexture(std::string_view property, RenderTexture* texture) {
    renderTextures_.insert_or_assign(
        std::string(property), RenderTextureSlot{texture, texture ? texture->life() : nullptr});
}

RenderTexture* Material::GetRenderTexture(std::string_view property) const {
    auto it = renderTextures_.find(property);
    // The life is tested before the raw pointer is handed out, as the pointer alone cannot show
    // that its texture is gone. A slot set to null holds an empty weak pointer, which also counts
    // as expired.
    if (it == renderTextures_.end() || it->second.life.expired()) return nullptr;
    return it->second.texture;
}

void ShaderValues::DisableKeyword(std::string_view keyword) {
    // Erases through an iterator because find() accepts a string_view here, while erasing by key
    // may need a std::string. A keyword that is not enabled is ignored.
    if (auto it = keywords.find(keyword); it != keywords.end()) keywords.erase(it);
}

namespace {

using nlohmann::json;

// Reads a JSON object into a table, one codec call per entry. Entries already in the table under
// other names stay.
template <class V>
void ReadTable(const json& j, std::map<std::string, V, std::less<>>& out, FieldContext& ctx,
               const char* what) {
    if (!j.is_object()) ThrowWrongType(what, j);
    for (auto& [name, value] : j.items()) {
        V v{};
        try {
            FieldCodec<V>::Read(value, v, ctx);
        } catch (const FieldError& e) {
            // Puts the property name in front of the codec's message, so that a bad number among
            // many can be found in the scene file.
            throw FieldError("'" + name + "': " + e.what());
        }
        out.insert_or_assign(name, v);
    }
}

// Keys that are absent leave the slot's values alone, so {"image": "water"} on a new slot keeps
// offset (0, 0) and scale (1, 1).
void ReadSlot(const json& j, TextureSlot& slot, FieldContext& ctx) {
    if (!j.is_object()) ThrowWrongType("an object of image, offset and scale", j);
    for (auto& [key, value] : j.items()) {
        if (key == "image")
            FieldCodec<const Image*>::Read(value, slot.image, ctx);
        else if (key == "offset")
            FieldCodec<Vector2>::Read(value, slot.offset, ctx);
        else if (key == "scale")
            FieldCodec<Vector2>::Read(value, slot.scale, ctx);
        else
            throw FieldError("unknown key '" + key + "' (a texture has image, offset and scale)");
    }
}

// A material that an earlier renderer of the scene (or an earlier slot of this one) defined;
// renderers that have since made their own copies still lead to it.
std::shared_ptr<Material> DefinedMaterial(const std::string& name, const FieldContext& ctx) {
    // The first match in the scene's object order wins. Once it is found, the remaining objects
    // are still visited but their material loops end at once. Without a scene in the context the
    // result is null, which the caller reports as an undefined name.
    std::shared_ptr<Material> found;
    auto search = [&](const GameObject& o) {
        for (auto& c : o.components())
            if (auto* r = dynamic_cast<const MeshRenderer*>(c.get()))
                for (std::size_t i = 0; i < r->sharedMaterials.size() && !found; ++i)
                    if (auto m = r->SharedSource(i); m && m->name == name) found = m;
    };
    if (ctx.scene) ctx.scene->ForEachObject(search);
    return found;
}

}  // namespace

void FieldCodec<std::shared_ptr<Material>>::Read(const json& j, std::shared_ptr<Material>& out,
                                                 FieldContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (j.is_string()) {
        // The pointer itself is shared, not a copy of the material, so a change made through one
        // holder shows for the others.
        out = DefinedMaterial(j.get<std::string>(), ctx);
        if (!out)
            throw FieldError("no material '" + j.get<std::string>() +
                             "' is defined before this point in the scene");
        return;
    }
    if (!j.is_object()) ThrowWrongType("a material definition or the name of one", j);
    auto m = std::make_shared<Material>();
    for (auto& [key, value] : j.items()) {
        if (key == "name")
            FieldCodec<std::string>::Read(value, m->name, ctx);
        else if (key == "shader")
            FieldCodec<std::string>::Read(value, m->shader, ctx);
        else if (key == "floats")
            ReadTable(value, m->floats, ctx, "an object of float properties");
        else if (key == "vectors")
            ReadTable(value, m->vectors, ctx, "an object of vector properties");
        else if (key == "renderQueue")
            FieldCodec<std::int32_t>::Read(value, m->renderQueue, ctx);
        else if (key == "keywords") {
            // Read as a list and then put into a set: ["FOG", "FOG"] enables FOG once, and the
            // file's order is lost, since the set is sorted.
            std::vector<std::string> words;
            FieldCodec<std::vector<std::string>>::Read(value, words, ctx);
            m->keywords.insert(words.begin(), words.end());
        } else if (key == "textures") {
            if (!value.is_object()) ThrowWrongType("an object of texture properties", value);
            for (auto& [name, slot] : value.items()) {
                try {
                    // Indexing creates the slot with its defaults before it is read, so an empty
                    // object still defines the texture property.
                    ReadSlot(slot, m->textures[name], ctx);
                } catch (const FieldError& e) {
                    throw FieldError("texture '" + name + "': " + e.what());
                }
            }
        } else {
            // An unknown key is an error rather than skipped, so a misspelt one cannot silently
            // leave a default in place.
            throw FieldError("unknown key '" + key +
                             "' (a material has name, shader, floats, vectors, textures, keywords "
                             "and renderQueue)");
        }
    }
    out = std::move(m);
}

// Floats and keywords convert to JSON directly, as an object and an array; vectors go through
// their codec one by one, so that they are written in the form it reads.
json WriteShaderValues(const ShaderValues& values) {
    json vectors = json::object();
    for (auto& [name, v] : values.vectors) vectors[name] = FieldCodec<Vector4>::Write(v);
    return {
        {"floats", values.floats}, {"vectors", std::move(vectors)}, {"keywords", values.keywords}};
}

// Writes a full definition even for a material that was read by name. Render textures are not
// written, only the image slots.
json FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& m) {
    if (!m) return nullptr;
    json textures = json::object();
    for (auto& [name, slot] : m->textures)
        textures[name] = {{"image", FieldCodec<const Image*>::Write(slot.image)},
                          {"offset", FieldCodec<Vector2>::Write(slot.offset)},
                          {"scale", FieldCodec<Vector2>::Write(slot.scale)}};
    json out = WriteShaderValues(*m);
    out["name"] = m->name;
    out["shader"] = m->shader;
    out["textures"] = std::move(textures);
    // The default queue is left out, and reading restores it: 2000 is omitted, while 1000 is
    // written.
    if (m->renderQueue != Material::kGeometryQueue) out["renderQueue"] = m->renderQueue;
    return out;
}

}  // namespace platform
