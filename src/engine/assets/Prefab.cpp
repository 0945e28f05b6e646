/*
 * Turns the JSON of an object tree into PrefabNode data and builds live objects from it. Parsing
 * runs through Prefab::ParseNode, which reads a node with the field codecs; the codec of a child
 * calls ParseNode again one level deeper, and a node may hold another loaded Prefab as its
 * template. BuildInstance then runs Prefab::Build between the world's BeginConstruction and
 * EndConstruction, resolves references once the tree is complete, and destroys the tree if
 * anything was refused. Copying a live object takes the same road: SerializeTree writes JSON that
 * is parsed and built like a file.
 */
#include "engine/assets/Prefab.h"

#include <optional>

#include "engine/assets/Assets.h"
#include "engine/assets/FieldList.h"
#include "engine/assets/FieldObject.h"
#include "engine/assets/PhysicsLayers.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

constexpr int MAX_DEPTH = 64;  // deeper trees are surely a template that includes itself

std::vector<std::string> SplitPath(const std::string& jsonPointer)
{
    std::vector<std::string> out;
    // Starts behind the leading slash: "/children/2" gives "children" and "2", and the empty
    // pointer of the document root gives no keys.
    std::size_t start = 1;
    while (start < jsonPointer.size()) {
        const std::size_t slash = jsonPointer.find('/', start);
        out.push_back(jsonPointer.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return out;
}

// Re-enters the JSON path a value was parsed at, so build-time errors point at it.
class PathScope {
public:
    // The stored path is a full one and is appended to the current path, so the context has to
    // stand at its root for the errors to point to the right place. Only the count is kept, so
    // scopes opened later must close first.
    PathScope(LoadContext& ctx, const std::vector<std::string>& path) : _ctx(ctx), _count(path.size()) { ctx.PushPath(path); }
    ~PathScope() { _ctx.PopPath(_count); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    LoadContext& _ctx;
    std::size_t _count;
};

// How deep the node being read sits (the codec of a child reads one level further).
thread_local int t_nodeDepth = 0;

/// "layer": a layer name of the layer table or an index 0..31.
struct LayerRef {
    int value = 0;
};

/// "template": the asset path of the template an object is an instance of.
struct TemplateRef {
    std::shared_ptr<Prefab> prefab;
};

}  // namespace

template <> struct FieldCodec<LayerRef> {
    static bool Read(const nlohmann::json& j, LayerRef& layer, LoadContext& ctx)
    {
        if (j.is_number_integer()) {
            layer.value = j.get<int>();
            if (layer.value >= 0 && layer.value <= 31) return true;
            return ctx.Fail("expected a layer index 0..31, got " + j.dump());
        }
        if (j.is_string()) {
            // The first use of the table loads the layers file. An empty name gives -1 and is
            // refused like an unknown one.
            layer.value = PhysicsLayers::Instance().NameToLayer(j.get<std::string>());
            if (layer.value >= 0) return true;
            return ctx.Fail("unknown layer \"" + j.get<std::string>() + "\"");
        }
        return ctx.Expected("a layer name or index", j);
    }
    // Writes the index rather than the name, so an unnamed layer survives the round trip too.
    static nlohmann::json Write(const LayerRef& layer, SaveContext&) { return layer.value; }
};

template <> struct FieldCodec<TemplateRef> {
    static bool Read(const nlohmann::json& j, TemplateRef& ref, LoadContext& ctx)
    {
        if (!j.is_string()) return ctx.Expected("a template path", j);
        // The template's own errors say why it failed; a second line would only repeat it.
        const std::size_t before = ctx.ErrorCount();
        ref.prefab = Assets::Load<Prefab>(j.get<std::string>(), ctx);
        // ErrorCount includes nested errors that were counted but not said again, so those also
        // suppress this line.
        if (!ref.prefab && ctx.ErrorCount() == before) ctx.Fail("cannot load template \"" + j.get<std::string>() + "\"");
        return ref.prefab != nullptr;
    }
    static nlohmann::json Write(const TemplateRef& ref, SaveContext&) { return ref.prefab ? ref.prefab->Path() : ""; }
};

namespace {

/// One object's keys as the file has them; ParseNode turns them into a PrefabNode.
struct NodeJson {
    static constexpr const char* JSON_WHAT = "an object";
    // Optional members tell an absent key from one that was given, so ParseNode can keep the
    // node's own default for the absent ones.
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<LayerRef> layer;
    std::optional<bool> active;
    std::optional<glm::vec3> position;
    std::optional<glm::quat> rotation;
    std::optional<glm::vec3> scale;
    FieldEntries<PrefabNode::ComponentEntry> components;
    FieldEntries<PrefabNode> children;
    std::optional<TemplateRef> instanceOf;
    FieldEntries<PrefabNode::Override> overrides;
    static void Reflect(FieldList<NodeJson>& f)
    {
        f.Field("name", &NodeJson::name)
            .Field("tag", &NodeJson::tag)
            .Field("layer", &NodeJson::layer)
            .Field("active", &NodeJson::active)
            .Field("position", &NodeJson::position)
            .Field("rotation", &NodeJson::rotation)
            .Field("scale", &NodeJson::scale)
            .Field("components", &NodeJson::components)
            .Field("children", &NodeJson::children)
            .Field("template", &NodeJson::instanceOf)
            .Field("overrides", &NodeJson::overrides);
    }
};

}  // namespace

bool FieldCodec<PrefabNode>::Read(const nlohmann::json& j, PrefabNode& node, LoadContext& ctx)
{
    // The codec interface has no depth argument, so the depth of the enclosing node comes from
    // t_nodeDepth, which ParseNode sets around its reading.
    return Prefab::ParseNode(j, node, ctx, t_nodeDepth + 1);
}

nlohmann::json FieldCodec<PrefabNode>::Write(const PrefabNode& node, SaveContext& ctx)
{
    nlohmann::json j = {{"name", node.name},
                        {"tag", node.tag},
                        {"layer", node.layer},
                        {"active", node.active},
                        {"position", FieldCodec<glm::vec3>::Write(node.position, ctx)},
                        {"rotation", FieldCodec<glm::quat>::Write(node.rotation, ctx)},
                        {"scale", FieldCodec<glm::vec3>::Write(node.scale, ctx)}};
    // Only the template's path is written, not its content; children and overrides below are those
    // of this node itself.
    if (node.instanceOf) j["template"] = node.instanceOf->Path();
    for (const auto& c : node.components) j["components"].push_back(FieldCodec<PrefabNode::ComponentEntry>::Write(c, ctx));
    for (const auto& c : node.children) j["children"].push_back(Write(c, ctx));
    for (const auto& o : node.overrides) j["overrides"].push_back(FieldCodec<PrefabNode::Override>::Write(o, ctx));
    return j;
}

bool FieldCodec<PrefabNode::ComponentEntry>::Read(const nlohmann::json& j, PrefabNode::ComponentEntry& entry,
                                                  LoadContext& ctx)
{
    if (!j.is_object()) return ctx.Expected("a component object", j);
    if (!j.contains("type") || !j["type"].is_string()) {
        LoadContext::Scope s(ctx, "type");
        return ctx.Fail("expected the component type name");
    }
    const std::string typeName = j["type"].get<std::string>();
    entry.type = ComponentRegistry::Instance().Find(typeName);
    // A type without a factory is refused here, because Prefab::Build calls createComponent
    // without testing it.
    if (entry.type == nullptr || !entry.type->createComponent) {
        LoadContext::Scope s(ctx, "type");
        return ctx.Fail("unknown component type \"" + typeName + "\"");
    }
    if (j.contains("enabled")) {
        LoadContext::Scope s(ctx, "enabled");
        if (!FieldCodec<bool>::Read(j["enabled"], entry.enabled, ctx)) return false;
    }
    // Fields sit beside "type", or inside "fields" for a component with a field named "type".
    std::unique_ptr<LoadContext::Scope> inFields;
    if (j.contains("fields")) {
        // A field left beside "fields" would otherwise be dropped without a word, since only the
        // inner object is kept.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields") {
                LoadContext::Scope s(ctx, it.key());
                return ctx.Fail("with \"fields\", every field goes inside it");
            }
        }
        if (!j["fields"].is_object()) {
            LoadContext::Scope s(ctx, "fields");
            return ctx.Expected("an object of fields", j["fields"]);
        }
        entry.fields = j["fields"];
        inFields = std::make_unique<LoadContext::Scope>(ctx, "fields");
    } else {
        // Once "type" and "enabled" are gone, every remaining key must be a field, which the check
        // below relies on.
        entry.fields = j;
        entry.fields.erase("type");
        entry.fields.erase("enabled");
    }
    // Taken after the step into "fields", so Build's errors point at the same place in either
    // form: "/components/0/fields" or "/components/0".
    entry.jsonPath = SplitPath(ctx.Path());
    // Check every key names a field; values are checked when an instance reads them.
    bool ok = true;
    for (auto it = entry.fields.begin(); it != entry.fields.end(); ++it) {
        if (entry.type->FindField(it.key()) == nullptr) {
            LoadContext::Scope s(ctx, it.key());
            std::string known;
            for (const auto& f : entry.type->fields) known += (known.empty() ? "" : ", ") + f.name;
            // The loop goes on after an unknown key, so one load names them all; the list of known
            // fields helps to spot a typo.
            ok = ctx.Fail("unknown field \"" + it.key() + "\" of " + typeName +
                          (known.empty() ? " (it has no fields)" : " (fields: " + known + ")")) &&
                 ok;
        }
    }
    if (ok) {
        // A scratch instance reads the values once, so type errors show at load.
        auto scratch = entry.type->createComponent();
        // A separate context keeps fixups queued by this read away from ctx. They die with probe
        // without being run; in ctx they would outlive the scratch component they refer to.
        LoadContext probe(ctx.File());
        probe.ShareNestedWith(ctx);
        {
            PathScope where(probe, entry.jsonPath);
            entry.type->ReadFields(scratch.get(), entry.fields, probe);
        }
        // The result of ReadFields is not needed, because HasErrors also counts nested errors that
        // were not said again.
        if (probe.HasErrors()) ok = false;
        // These lines already carry file and path, so they are added as they are; Fail would put a
        // second prefix in front.
        for (const auto& e : probe.Errors()) ctx.AddError(e);
        // Keeps ErrorCount of ctx rising even when probe had no new line to say, so callers
        // comparing counts see that the reason is known.
        ctx.CountUnsaid(probe.Unsaid());
    }
    return ok;
}

nlohmann::json FieldCodec<PrefabNode::ComponentEntry>::Write(const PrefabNode::ComponentEntry& entry, SaveContext&)
{
    // Always uses the "fields" form, so a field named "type" or "enabled" cannot clash with the
    // keys of the entry itself.
    return {{"type", entry.type ? entry.type->name : ""}, {"enabled", entry.enabled}, {"fields", entry.fields}};
}

bool FieldCodec<PrefabNode::Override>::Read(const nlohmann::json& o, PrefabNode::Override& ov, LoadContext& ctx)
{
    // Stored before any step into a key, so it names the override itself; Build returns to it and
    // adds "fields" on its own.
    ov.jsonPath = SplitPath(ctx.Path());
    if (!o.is_object() || !o.contains("type") || !o["type"].is_string() || !o.contains("fields")) {
        return ctx.Fail("expected {\"path\", \"type\", \"fields\"}");
    }
    // Read without value(), which throws on a wrong type.
    if (const auto path = o.find("path"); path != o.end()) {
        LoadContext::Scope sp(ctx, "path");
        if (!path->is_string()) return ctx.Expected("an object path", *path);
        ov.path = path->get<std::string>();
    } else {
        // Without "path" the override is meant for the root of the instance.
        ov.path = ".";
    }
    if (const auto index = o.find("index"); index != o.end()) {
        LoadContext::Scope sx(ctx, "index");
        // The range is tested as long long before the value is narrowed to int; 4294967296 would
        // otherwise typically turn into 0 and pass.
        if (!index->is_number_integer() || index->get<long long>() < 0 || index->get<long long>() > 1000) {
            return ctx.Expected("a component index 0..1000", *index);
        }
        ov.index = index->get<int>();
    }
    // No factory is required here, unlike for a component entry: an override changes a component
    // that already exists.
    ov.type = ComponentRegistry::Instance().Find(o["type"].get<std::string>());
    if (ov.type == nullptr) {
        LoadContext::Scope st(ctx, "type");
        return ctx.Fail("unknown component type \"" + o["type"].get<std::string>() + "\"");
    }
    // The values are only copied at this point. They are read when Build applies them to the
    // component found in the instance.
    ov.fields = o["fields"];
    return true;
}

nlohmann::json FieldCodec<PrefabNode::Override>::Write(const PrefabNode::Override& ov, SaveContext&)
{
    return {{"path", ov.path}, {"type", ov.type ? ov.type->name : ""}, {"index", ov.index}, {"fields", ov.fields}};
}

namespace {

bool CollectNames(const PrefabNode& node, const std::string& path, std::vector<std::string>& out);

template <class T> void KeepFine(FieldEntries<T>& list, std::vector<T>& out)
{
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        // items and fine run in parallel, one flag per entry. Refused entries are left out, the
        // others keep their order, and the moved-from list must not be used again.
        if (list.fine[i]) out.push_back(std::move(list.items[i]));
    }
}

}  // namespace

// Reads one object and, through the codecs, everything below it. It goes on after most errors to
// collect as many as it can, so on false the node may be partly filled and must not be built.
bool Prefab::ParseNode(const nlohmann::json& j, PrefabNode& node, LoadContext& ctx, int depth)
{
    if (depth > MAX_DEPTH) return ctx.Fail("objects nested deeper than " + std::to_string(MAX_DEPTH));
    if (!j.is_object()) return ctx.Expected(NodeJson::JSON_WHAT, j);
    node.jsonPath = SplitPath(ctx.Path());
    // Restored after the read because siblings share this variable. With a node at depth 3, its
    // first child sets 4; left at that, the second child would count as depth 5. A template parsed
    // during the read changes it in the same way.
    const int outerDepth = t_nodeDepth;
    t_nodeDepth = depth;
    NodeJson read;
    bool ok = FieldCodec<NodeJson>::Read(j, read, ctx);
    t_nodeDepth = outerDepth;

    // Which values an instance sets itself.
    node.hasName = j.contains("name");
    node.hasTag = j.contains("tag");
    node.hasLayer = j.contains("layer");
    node.hasActive = j.contains("active");
    node.hasPosition = j.contains("position");
    node.hasRotation = j.contains("rotation");
    node.hasScale = j.contains("scale");
    node.name = read.name.value_or(node.name);
    node.tag = read.tag.value_or(node.tag);
    node.layer = read.layer ? read.layer->value : node.layer;
    node.active = read.active.value_or(node.active);
    node.position = read.position.value_or(node.position);
    node.rotation = read.rotation.value_or(node.rotation);
    node.scale = read.scale.value_or(node.scale);
    KeepFine(read.components, node.components);
    node.children = std::move(read.children.items);
    // The node shares ownership, so the template lives at least as long as the node that refers to
    // it.
    if (read.instanceOf) node.instanceOf = std::move(read.instanceOf->prefab);
    // Overrides have nothing to change without a template, so the key is refused as unknown. The
    // test looks at the JSON and not at instanceOf, so a template that failed to load does not
    // cause this second error.
    if (read.overrides.present && !j.contains("template")) {
        LoadContext::Scope s(ctx, "overrides");
        ok = ctx.Fail("unknown key \"overrides\"") && ok;
    } else {
        KeepFine(read.overrides, node.overrides);
    }

    if (ok && node.instanceOf) {
        // Overrides must name objects of the instance.
        std::vector<std::string> names;
        // Only objects of the template are collected; children this node adds itself are not in
        // the list and cannot be named by an override.
        CollectNames(node.instanceOf->Root(), ".", names);
        for (const auto& ov : node.overrides) {
            if (std::find(names.begin(), names.end(), ov.path) == names.end()) {
                PathScope where(ctx, {});
                ok = ctx.Fail("override path \"" + ov.path + "\" names no object of the template") && ok;
            }
        }
    }
    return ok;
}

namespace {
bool CollectNames(const PrefabNode& node, const std::string& path, std::vector<std::string>& out)
{
    out.push_back(path);
    const PrefabNode* source = node.instanceOf ? &node.instanceOf->Root() : nullptr;
    // Children of the root get no "./" in front, which gives paths like "Body" and "Body/Head",
    // the form Build hands to Transform::Find.
    auto childPath = [&](const std::string& name) { return path == "." ? name : path + "/" + name; };
    // An instance inside the template contributes the children of its own template first, then
    // those it adds.
    if (source) {
        for (const auto& c : source->children) CollectNames(c, childPath(c.name), out);
    }
    for (const auto& c : node.children) CollectNames(c, childPath(c.name), out);
    return true;
}
}  // namespace

std::shared_ptr<Prefab> Prefab::FromJson(const nlohmann::json& json, LoadContext& ctx)
{
    auto prefab = std::make_shared<Prefab>();
    prefab->_path = ctx.File();
    // One error anywhere in the tree refuses the whole template; the reasons are in ctx.
    if (!ParseNode(json, prefab->_root, ctx)) return nullptr;
    return prefab;
}

// Builds one node and its subtree under parent. The order matters: template first, then the node's
// own values, components and children, and overrides last, so that they find their targets in
// place. Errors go to ctx and building continues, so the caller must check ctx and discard the
// tree.
GameObject* Prefab::Build(const PrefabNode& node, Transform* parent, LoadContext& ctx)
{
    GameObject* g = nullptr;
    // A separate context makes paths inside the template resolve from the template's root and not
    // from the root of the outer tree. The root has to be set before the fixups run, and they run
    // before this node's overrides are applied.
    if (node.instanceOf) {
        // The template builds with its own references, relative to its own root.
        LoadContext inner(node.instanceOf->Path());
        g = Build(node.instanceOf->Root(), parent, inner);
        inner.SetTreeRoot(g);
        inner.RunFixups();
        // Passed on so that the outer context has errors too and BuildInstance refuses the whole
        // tree.
        for (const auto& e : inner.Errors()) ctx.Fail("in template " + e);
        // Only keys the instance gave are applied; everything else stays as the template built it.
        if (node.hasName) g->SetName(node.name);
        if (node.hasTag) g->SetTag(node.tag);
        if (node.hasLayer) g->SetLayer(node.layer);
        Transform* t = g->GetTransform();
        if (node.hasPosition) t->SetLocalPosition(node.position);
        if (node.hasRotation) t->SetLocalRotation(node.rotation);
        if (node.hasScale) t->SetLocalScale(node.scale);
    } else {
        // Without a template there is nothing to inherit, so every value is set, including
        // defaults for absent keys.
        g = GameObject::Create(node.name, parent);
        g->SetTag(node.tag);
        g->SetLayer(node.layer);
        g->GetTransform()->SetLocalPositionAndRotation(node.position, node.rotation);
        g->GetTransform()->SetLocalScale(node.scale);
    }
    for (const auto& entry : node.components) {
        Component* c = g->AddComponent(entry.type->createComponent());
        c->SetEnabled(entry.enabled);
        PathScope where(ctx, entry.jsonPath);
        // This reads the same fields the scratch instance read at load, now into the real
        // component, with references queued in ctx until the tree is complete.
        entry.type->ReadFields(c, entry.fields, ctx);
    }
    for (const auto& child : node.children) Build(child, g->GetTransform(), ctx);
    for (const auto& ov : node.overrides) {
        PathScope where(ctx, ov.jsonPath);
        Transform* target = ov.path == "." ? g->GetTransform() : g->GetTransform()->Find(ov.path);
        if (target == nullptr) {
            ctx.Fail("override path \"" + ov.path + "\" names no object of the instance");
            continue;
        }
        Component* found = nullptr;
        int seen = 0;
        for (const auto& c : target->GetGameObject()->Components()) {
            // The exact type is compared, and && makes seen advance on matches only, so the index
            // counts components of that type. With index 1 the first match compares 0 and is
            // passed over, the second compares 1 and is taken.
            if (ComponentRegistry::Instance().Find(typeid(*c)) == ov.type && seen++ == ov.index) {
                found = c.get();
                break;
            }
        }
        // The parser checks only that the object exists, so a missing component or too high an
        // index shows up here.
        if (found == nullptr) {
            ctx.Fail("no " + ov.type->name + " #" + std::to_string(ov.index) + " on \"" + ov.path + "\" to override");
            continue;
        }
        LoadContext::Scope s(ctx, "fields");
        ov.type->ReadFields(found, ov.fields, ctx);
    }
    // An instance without "active" keeps the state its template set.
    if (node.hasActive || !node.instanceOf) g->SetActive(node.active);
    return g;
}

namespace {

// Builds a tree as one step that either succeeds or leaves nothing behind. Each path after
// BeginConstruction must reach EndConstruction; place gets the finished root.
GameObject* BuildInstance(const PrefabNode& root, const std::string& file, Transform* parent,
                          const std::function<void(GameObject*)>& place, std::vector<Object*> externals = {})
{
    World* world = World::Current();
    if (world == nullptr) {
        Log::Error("Instantiate: no World");
        return nullptr;
    }
    LoadContext ctx(file);
    // Must be filled before Build, since fields of a copy may refer to these objects by index.
    ctx.externals = std::move(externals);
    world->BeginConstruction();
    GameObject* g = Prefab::Build(root, parent, ctx);
    ctx.SetTreeRoot(g);
    ctx.RunFixups();
    if (ctx.HasErrors()) {
        // Refused: the half-built tree goes before anything woke.
        world->DestroyImmediate(g);
        world->EndConstruction();
        Log::Error("Instantiate refused: " + ctx.ErrorText());
        return nullptr;
    }
    // Runs while construction is still open, so the root is in its final place when
    // EndConstruction is called.
    place(g);
    world->EndConstruction();
    return g;
}

}  // namespace

GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation, Transform* parent)
{
    // Overrides the position and rotation stored in the root node; its scale stays.
    return BuildInstance(prefab.Root(), prefab.Path(), parent,
                         [&](GameObject* g) { g->GetTransform()->SetPositionAndRotation(position, rotation); });
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent)
{
    // Nothing to place: the root keeps the local transform from its node, relative to parent.
    return BuildInstance(prefab.Root(), prefab.Path(), parent, [](GameObject*) {});
}

// Writes a live tree with the keys NodeJson reads. No "template" key is written, so a copy of an
// instance holds all its objects directly, with their present values.
nlohmann::json SerializeTree(const GameObject* root, SaveContext& ctx)
{
    nlohmann::json j;
    const Transform* t = root->GetTransform();
    j["name"] = root->GetName();
    j["tag"] = root->GetTag();
    j["layer"] = root->GetLayer();
    j["active"] = root->ActiveSelf();
    j["position"] = FieldCodec<glm::vec3>::Write(t->GetLocalPosition(), ctx);
    j["rotation"] = FieldCodec<glm::quat>::Write(t->GetLocalRotation(), ctx);
    j["scale"] = FieldCodec<glm::vec3>::Write(t->GetLocalScale(), ctx);
    j["components"] = nlohmann::json::array();
    for (const auto& c : root->Components()) {
        // The transform is already covered by position, rotation and scale, and GameObject::Create
        // gives the new object its own.
        if (dynamic_cast<const Transform*>(c.get())) continue;
        const TypeInfo* info = ComponentRegistry::Instance().Find(typeid(*c));
        // Without type information the fields cannot be written, so the copy goes on without this
        // component and only a warning tells of it.
        if (info == nullptr) {
            Log::Warning(std::string("copy of '") + root->GetName() + "' leaves out an unregistered component");
            continue;
        }
        nlohmann::json cj = {{"type", info->name}, {"enabled", c->IsEnabled()}, {"fields", info->WriteFields(c.get(), ctx)}};
        j["components"].push_back(std::move(cj));
    }
    j["children"] = nlohmann::json::array();
    for (const auto& child : root->Children()) j["children"].push_back(SerializeTree(child.get(), ctx));
    return j;
}

GameObject* Instantiate(GameObject* original, const glm::vec3& position, const glm::quat& rotation, Transform* parent)
{
    if (original == nullptr) return nullptr;
    SaveContext save(original);
    // save collects the objects outside the tree that the fields refer to, so it has to stay alive
    // until its externals are handed on below.
    const nlohmann::json json = SerializeTree(original, save);
    // This text takes the place of the file name in error messages.
    LoadContext ctx("copy of " + original->GetName());
    PrefabNode node;
    if (!Prefab::ParseNode(json, node, ctx)) {
        Log::Error("Instantiate refused: " + ctx.ErrorText());
        return nullptr;
    }
    // The externals go along in the order they were collected, so an index written by
    // SerializeTree leads back to the same object.
    return BuildInstance(node, ctx.File(), parent,
                         [&](GameObject* g) { g->GetTransform()->SetPositionAndRotation(position, rotation); },
                         save.externals);
}

THRONG_REGISTER_LOADER(Prefab)

}  // namespace engine
