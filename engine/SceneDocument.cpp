/*
 * Turns JSON object trees into live objects and components, and live objects back into JSON. Files
 * are parsed once and shared through a cache, and a build then walks the tree depth first,
 * creating objects, setting their properties and fields, and splicing in prefab documents where
 * they are named. References between objects are queued during the walk and resolved once the
 * whole tree exists. The first failure makes the build destroy what it created and return an error
 * naming the place. Copying an object uses both halves: write, redirect internal paths, build.
 */
#include "engine/SceneDocument.h"

#include <sys/stat.h>

#include <deque>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/json/Depth.h"

namespace engine {
namespace {

using nlohmann::json;

// Counts prefabs open inside one another, tested before the next is opened: 16 may nest and a 17th
// is refused.
constexpr int kMaxPrefabDepth = 16;
// Levels count from 0 and are tested with >, so a chain of 65 plain objects builds and a 66th
// fails. A prefab instance uses two levels, one for itself and one for the prefab's root.
constexpr int kMaxTreeDepth = 64;

// One build: the references waiting for the whole tree, and the scopes they resolve in.
struct BuildState {
    World& world;
    const BuildOptions& options;
    std::vector<std::function<Result<void>()>> deferred;
    std::deque<FieldContext> contexts;  // stable addresses: deferred readers keep pointers to them
    // The parent given to BuildObjects, which may be null. Comparing with it is how BuildObject
    // tells a top-level object from a nested one.
    Transform* topParent = nullptr;
    std::vector<GameObject*> created;  // top-level objects made by this build
    // Names of the prefabs being built right now, outermost first. A name leaves when its root is
    // done, so two sibling instances of one prefab do not count as a cycle.
    std::vector<std::string> prefabStack;
};

std::string Where(const BuildState& s, const std::string& path) {
    return s.options.document + ": " + path;
}

// Sets only the parts that are written, so an instance giving just a position keeps the rotation
// and scale of its prefab. The context stays blank because these values refer to no other object.
Result<void> ReadTransform(const json& t, GameObject& go, const std::string& where) {
    if (!t.is_object()) return Fail(where + ": transform: expected an object, got " + DescribeJson(t));
    FieldContext none;
    for (auto it = t.begin(); it != t.end(); ++it) {
        const std::string& key = it.key();
        if (key == "position") {
            Vector3 v;
            if (auto r = FieldCodec<Vector3>::Read(*it, v, none); !r)
                return Fail(where + ": transform.position: " + r.error());
            go.transform().SetLocalPosition(v);
        } else if (key == "rotation") {
            Quaternion q;
            if (auto r = FieldCodec<Quaternion>::Read(*it, q, none); !r)
                return Fail(where + ": transform.rotation: " + r.error());
            go.transform().SetLocalRotation(q);
        } else if (key == "scale") {
            Vector3 v;
            if (auto r = FieldCodec<Vector3>::Read(*it, v, none); !r)
                return Fail(where + ": transform.scale: " + r.error());
            go.transform().SetLocalScale(v);
        } else {
            return Fail(where + ": transform: unknown field '" + key + "'");
        }
    }
    return Ok();
}

// Writes one field. References in it resolve after the whole document is built; their errors get the
// same "path: Class.field:" head as the field's own, so a misspelt reference names where it is.
Result<void> SetFieldAt(const FieldInfo& field, Component& c, const json& value, FieldContext& ctx,
                        const std::string& head) {
    // Entries from this index on were queued by this one field. Earlier ones already carry their
    // own head and must not be wrapped again.
    const std::size_t before = ctx.deferred ? ctx.deferred->size() : 0;
    if (auto r = field.set(c, value, ctx); !r) return Fail(head + r.error());
    if (ctx.deferred)
        for (std::size_t i = before; i < ctx.deferred->size(); ++i) {
            // The old callable is moved out before its slot is overwritten. The wrapper captures
            // head by value, because the caller's string is a temporary that is gone by the time
            // the reader runs.
            auto inner = std::move((*ctx.deferred)[i]);
            (*ctx.deferred)[i] = [inner = std::move(inner), head]() -> Result<void> {
                if (auto r = inner(); !r) return Fail(head + r.error());
                return Ok();
            };
        }
    return Ok();
}

// allowType is true for a component entry, where "type" names the class and "fields" holds a
// nested set. It is false for prefab overrides, where both words are ordinary field names, so
// {"Light": {"type": 2}} sets the field called type directly.
Result<void> ReadComponentFields(const json& fields, Component& c, FieldContext& ctx,
                                 const std::string& where, bool allowType) {
    const ClassInfo* info = c.classInfo();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& key = it.key();
        if (allowType && key == "type") continue;
        if (allowType && key == "fields") {  // where a field named "type" or "fields" is written
            if (!it->is_object())
                return Fail(where + ": " + info->name + ".fields: expected an object, got " +
                            DescribeJson(*it));
            // Names in here go straight to FindField, so "enabled" would be a field too and not
            // the on/off switch.
            for (auto f = it->begin(); f != it->end(); ++f) {
                const FieldInfo* field = info->FindField(f.key());
                if (!field) return Fail(where + ": " + info->name + "." + f.key() + ": unknown field");
                if (auto r = SetFieldAt(*field, c, *f, ctx, where + ": " + info->name + "." + f.key() + ": ");
                    !r)
                    return r;
            }
            continue;
        }
        if (key == "enabled") {
            // The cast below is valid only for a Behaviour, so this check must stay ahead of it.
            if (!c.IsBehaviour())
                return Fail(where + ": " + info->name + ".enabled: this component cannot be disabled");
            if (!it->is_boolean())
                return Fail(where + ": " + info->name + ".enabled: " + TypeError("bool", *it).message);
            static_cast<Behaviour&>(c).SetEnabled(it->get<bool>());
            continue;
        }
        const FieldInfo* f = info->FindField(key);
        if (!f) return Fail(where + ": " + info->name + "." + key + ": unknown field");
        if (auto r = SetFieldAt(*f, c, *it, ctx, where + ": " + info->name + "." + key + ": "); !r) return r;
    }
    return Ok();
}

// Applies one key of a plain object, an instance or an override. Callers first take out the
// structural keys they handle themselves; a key left over and not known here is an error, so a
// misspelling stops the build.
Result<void> ReadObjectProperty(const std::string& key, const json& v, GameObject& go,
                                const std::string& where) {
    if (key == "name") {
        if (!v.is_string()) return Fail(where + ": name: " + TypeError("string", v).message);
        go.SetName(v.get<std::string>());
    } else if (key == "tag") {
        if (!v.is_string()) return Fail(where + ": tag: " + TypeError("string", v).message);
        go.SetTag(v.get<std::string>());
    } else if (key == "layer") {
        // The integer test comes first because get<int>() throws on a string. A value written 2.0
        // is a float to the library and is refused.
        if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 31)
            return Fail(where + ": layer: expected int 0..31, got " + DescribeJson(v));
        go.SetLayer(v.get<int>());
    } else if (key == "active") {
        if (!v.is_boolean()) return Fail(where + ": active: " + TypeError("bool", v).message);
        go.SetActive(v.get<bool>());
    } else if (key == "transform") {
        return ReadTransform(v, go, where);
    } else {
        return Fail(where + ": unknown key '" + key + "'");
    }
    return Ok();
}

// Declared early because objects and instances recurse into each other: an object may be an
// instance, and an instance's root is an object.
Result<GameObject*> BuildObject(BuildState& s, const json& obj, Transform* parent, FieldContext& ctx,
                                int depth);

// The path must be spelt just as PrefetchDocument spells it. The cache goes by the path string, so
// another spelling would parse the file a second time.
Result<std::shared_ptr<const json>> LoadPrefab(BuildState& s, const std::string& name) {
    std::string file = s.options.assetsDir + "/prefabs/" + name + ".json";
    auto doc = ReadDocumentShared(file, "prefabs/" + name + ".json");
    if (!doc) return Error{doc.error()};
    const json& d = **doc;
    // operator[] on a const json needs the key to exist, so contains is tested before d["root"] is
    // read.
    if (!d.is_object() || !d.contains("root") || !d["root"].is_object())
        return Fail("prefabs/" + name + ".json: expected {\"name\": ..., \"root\": {object}}");
    // The root, kept alive by the document it belongs to.
    return std::shared_ptr<const json>(*doc, &d["root"]);
}

// A slash separates the steps of an object path, so an object whose name held one could not be
// addressed.
bool ValidName(const std::string& n) {
    return !n.empty() && n.find('/') == std::string::npos;
}

// Works in a fixed order: the prefab's tree, the instance's own keys, the overrides, then the
// added children. Overrides need the finished tree to search, and they run before the children are
// added, so their paths are matched against what the prefab supplied.
Result<GameObject*> BuildPrefabInstance(BuildState& s, const json& obj, Transform* parent,
                                        FieldContext& outer, int depth) {
    std::string where = Where(s, (parent ? parent->gameObject().Path() : std::string()) + "/" +
                                     obj.value("name", std::string("?")));
    if (!obj["prefab"].is_string())
        return Fail(where + ": prefab: " + TypeError("prefab name", obj["prefab"]).message);
    std::string name = obj["prefab"].get<std::string>();
    // Both spellings are accepted: "prefab:Bike" loses its first 7 characters and becomes "Bike".
    if (name.rfind("prefab:", 0) == 0) name = name.substr(7);
    if (!ValidName(name) || name.find("..") != std::string::npos)
        return Fail(where + ": prefab: bad prefab name '" + name + "'");
    if (static_cast<int>(s.prefabStack.size()) >= kMaxPrefabDepth)
        return Fail(where + ": prefabs nest too deeply");
    // If Bike holds Wheel and Wheel names Bike, the stack is Bike, Wheel when the third step
    // arrives, and it fails here instead of running on to the depth limit.
    for (const std::string& open : s.prefabStack)
        if (open == name) return Fail(where + ": prefab '" + name + "' contains itself");
    auto rootDoc = LoadPrefab(s, name);
    if (!rootDoc) return Fail(where + ": " + rootDoc.error());
    // Held while the instance is built, since the cache may drop or replace its own copy
    // meanwhile.
    const std::shared_ptr<const json> root = *rootDoc;

    // Inside the prefab, "/<root name>/..." means this instance.
    std::string prefix = "/" + (*root).value("name", name);
    s.contexts.push_back({});
    FieldContext& inner = s.contexts.back();
    inner.deferred = &s.deferred;
    // Shared with the lambda below because the instance does not exist yet. The handle is filled
    // in once the root is built, before the deferred readers run.
    auto instance = std::make_shared<Handle>();
    // The enclosing context sits in the same deque, which lives until BuildObjects returns, so the
    // lambda may keep a bare pointer to it.
    FieldContext* outerPtr = &outer;
    inner.findObject = [prefix, instance, outerPtr](const std::string& path) -> GameObject* {
        // With prefix "/Bike", the path "/Bike/FrontWheel" loses 5 + 1 characters and "FrontWheel"
        // is searched below this instance, whatever name the instance was given. The added slash
        // keeps "/BikeStand" from matching.
        if (path == prefix || path.rfind(prefix + "/", 0) == 0) {
            GameObject* r = ResolveObject(*instance);
            if (!r) return nullptr;
            if (path.size() == prefix.size()) return r;
            Transform* t = r->transform().Find(path.substr(prefix.size() + 1));
            return t ? &t->gameObject() : nullptr;
        }
        // Other paths go to the enclosing context, so a prefab nested in another can refer to the
        // outer one's objects, and so on outwards.
        auto found = FindByPath(*outerPtr, path);
        return found ? *found : nullptr;
    };
    // The pop comes before the result is tested, so the name leaves the stack on failure too.
    // Added children are built after it, so one of them may use the same prefab again.
    s.prefabStack.push_back(name);
    auto built = BuildObject(s, *root, parent, inner, depth + 1);
    s.prefabStack.pop_back();
    if (!built) return built;
    GameObject* go = *built;
    *instance = go->handle();

    // nlohmann::json keeps keys sorted, so "layer" is applied before "name" and "transform" after
    // it; the path is asked for again each time because a rename changes it. "components" is not
    // skipped and so fails as an unknown key: an instance changes its components through
    // overrides.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        if (key == "prefab" || key == "overrides" || key == "children") continue;
        if (auto r = ReadObjectProperty(key, *it, *go, Where(s, go->Path())); !r) return Error{r.error()};
    }
    if (obj.contains("overrides")) {
        const json& ov = obj["overrides"];
        if (!ov.is_object())
            return Fail(Where(s, go->Path()) + ": overrides: expected an object, got " + DescribeJson(ov));
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            // An empty key means the instance's root; other keys are paths below it, such as
            // "FrontWheel".
            Transform* t = it.key().empty() ? &go->transform() : go->transform().Find(it.key());
            if (!t)
                return Fail(Where(s, go->Path()) + ": overrides: the prefab has no object '" + it.key() +
                            "'");
            GameObject& target = t->gameObject();
            std::string at = Where(s, target.Path());
            if (!it->is_object())
                return Fail(at + ": overrides: expected an object, got " + DescribeJson(*it));
            for (auto f = it->begin(); f != it->end(); ++f) {
                const std::string& k = f.key();
                // The first letter decides: "active" is an object property, "SphereCollider" a
                // component class. A class whose name began with a lower-case letter could not be
                // reached here. The cast is needed because islower is undefined for negative char
                // values.
                if (!k.empty() && std::islower(static_cast<unsigned char>(k[0]))) {
                    if (auto r = ReadObjectProperty(k, *f, target, at); !r) return Error{r.error()};
                    continue;
                }
                Component* c = target.GetComponent(k);
                if (!c) return Fail(at + ": " + k + ": the prefab's object has no such component");
                if (!f->is_object())
                    return Fail(at + ": " + k + ": expected an object of fields, got " + DescribeJson(*f));
                // Read in outer, because the override is written in the document that names the
                // prefab, and its paths mean that document's objects.
                if (auto r = ReadComponentFields(*f, *c, outer, at, false); !r) return Error{r.error()};
            }
        }
    }
    if (obj.contains("children")) {
        const json& ch = obj["children"];
        if (!ch.is_array())
            return Fail(Where(s, go->Path()) + ": children: expected a list, got " + DescribeJson(ch));
        for (const json& c : ch)
            if (auto r = BuildObject(s, c, &go->transform(), outer, depth + 1); !r) return r;
    }
    return go;
}

// Checks and the prefab branch come before anything is created; then follow the properties, the
// components and last the children, which recurse with the same context. A failure returns at once
// and leaves the half-built object for BuildObjects to remove.
Result<GameObject*> BuildObject(BuildState& s, const json& obj, Transform* parent, FieldContext& ctx,
                                int depth) {
    std::string parentPath = parent ? parent->gameObject().Path() : std::string();
    if (depth > kMaxTreeDepth) return Fail(Where(s, parentPath) + ": objects nest too deeply");
    if (!obj.is_object())
        return Fail(Where(s, parentPath + "/") + ": expected an object, got " + DescribeJson(obj));
    // Placed before the name check because an instance may leave its name out and keep that of the
    // prefab's root.
    if (obj.contains("prefab")) return BuildPrefabInstance(s, obj, parent, ctx, depth);

    const json* nameJ = obj.contains("name") ? &obj["name"] : nullptr;
    if (!nameJ || !nameJ->is_string() || !ValidName(nameJ->get<std::string>()))
        return Fail(Where(s, parentPath + "/") + ": name: expected a name without '/', got " +
                    (nameJ ? DescribeJson(*nameJ) : std::string("nothing")));
    GameObject& go = s.world.CreateObject(nameJ->get<std::string>(), parent);
    // Recorded before its contents are read, so a build failing half way can still take the object
    // back. A prefab's root passes through here with its instance's parent, so BuildPrefabInstance
    // must not record it again.
    if (parent == s.topParent) s.created.push_back(&go);
    std::string where = Where(s, go.Path());

    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        if (key == "name" || key == "components" || key == "children") continue;
        if (auto r = ReadObjectProperty(key, *it, go, where); !r) return Error{r.error()};
    }
    if (obj.contains("components")) {
        const json& comps = obj["components"];
        if (!comps.is_array())
            return Fail(where + ": components: expected a list, got " + DescribeJson(comps));
        for (const json& cj : comps) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                return Fail(where + ": components: each entry needs a \"type\"");
            std::string type = cj["type"].get<std::string>();
            const ClassInfo* info = s.world.registry().Find(type);
            if (!info) return Fail(where + ": " + type + ": unknown component");
            if (!info->factory) return Fail(where + ": " + type + ": cannot be created (abstract)");
            // Each component is filled before the next is made, so a field that refers to
            // something later in the document can only be resolved by a deferred reader.
            Component* c = go.AddComponent(*info);
            if (auto r = ReadComponentFields(cj, *c, ctx, where, true); !r) return Error{r.error()};
        }
    }
    if (obj.contains("children")) {
        const json& ch = obj["children"];
        if (!ch.is_array()) return Fail(where + ": children: expected a list, got " + DescribeJson(ch));
        for (const json& c : ch)
            if (auto r = BuildObject(s, c, &go.transform(), ctx, depth + 1); !r) return r;
    }
    return &go;
}

}  // namespace

// The depth check runs on the raw text, so an overnested document is refused before a tree is
// built from it.
Result<json> ParseDocument(const std::string& text, const std::string& document) {
    if (auto deep = JsonDepthError(text)) return Fail(document + ": malformed JSON: " + *deep);
    try {
        return json::parse(text);
    } catch (const json::exception& e) {  // parse_error, and out_of_range for numbers too large
        return Fail(document + ": malformed JSON: " + e.what());
    }
}

// An empty file opens without trouble and yields empty text, which is then reported as malformed
// JSON and not as unreadable.
Result<json> ReadDocument(const std::string& path, const std::string& document) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(document + ": cannot be read (" + path + ")");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ParseDocument(ss.str(), document);
}

// The lock covers only the map. Parsing and waiting happen outside it, so one slow document does
// not hold up readers of others. The tree is const because its callers share it.
Result<std::shared_ptr<const json>> ReadDocumentShared(const std::string& path, const std::string& document) {
    using Shared = Result<std::shared_ptr<const json>>;
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long seconds = 0, nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    // A document being parsed has its entry already: a second reader (the scene load meeting the
    // prefetch) waits for that parse instead of starting its own.
    struct Entry {
        Stamp stamp;
        // Tells successive entries for one path apart, so a failed read removes only the entry it
        // made itself.
        std::uint64_t id = 0;
        std::shared_future<Shared> doc;
    };
    static std::mutex lock;
    static std::map<std::string, Entry> cache;
    static std::uint64_t nextId = 0;
    struct stat st {};
    // Taken before the file is read: if the file changes in between, the entry carries the old
    // stamp and the next call parses again.
    if (::stat(path.c_str(), &st) != 0) return Fail(document + ": cannot be read (" + path + ")");
    const Stamp stamp{st.st_dev, st.st_ino, st.st_size, static_cast<long>(st.st_mtim.tv_sec),
                      static_cast<long>(st.st_mtim.tv_nsec)};
    std::promise<Shared> parsed;
    std::uint64_t id = 0;
    {
        std::unique_lock<std::mutex> hold(lock);
        if (auto it = cache.find(path); it != cache.end() && it->second.stamp == stamp) {
            std::shared_future<Shared> doc = it->second.doc;
            // The lock has to go before the wait. A parse that fails takes it to erase its entry
            // before delivering its result, so waiting with it held would block both threads for
            // good.
            hold.unlock();
            return doc.get();
        }
        // Readers still waiting hold their own shared_future, so dropping the entries does not
        // disturb them.
        if (cache.size() >= 64) cache.clear();  // a handful of scenes and prefabs in a real run
        id = ++nextId;
        cache[path] = {stamp, id, parsed.get_future().share()};
    }
    auto doc = ReadDocument(path, document);
    Shared out = doc ? Shared(std::make_shared<const json>(std::move(*doc))) : Shared(Error{doc.error()});
    if (!out) {
        // A failure is not kept: the next read tries the file again.
        std::lock_guard<std::mutex> hold(lock);
        // By now the entry may have been cleared, or replaced by a reader that saw a newer stamp;
        // the id shows whether it is still ours.
        if (auto it = cache.find(path); it != cache.end() && it->second.id == id) cache.erase(it);
    }
    // Delivered after the erase, so a waiter that learns of a failure and retries does not find
    // the failed entry again. Waiters get the first reader's error, with the document name that
    // reader passed.
    parsed.set_value(out);
    return out;
}

// Looks at every value and not just at the known document shape, so a "prefab" key or a "clip:"
// string counts at whatever depth it sits, component fields included. The clips pass through a set
// and come back sorted, without repeats.
std::vector<std::string> PrefetchDocument(const std::string& path, const std::string& document,
                                          const std::string& assetsDir) {
    // The prefabs the document names, and theirs, as the build will ask for them.
    std::vector<std::shared_ptr<const json>> todo;
    std::set<std::string> seen, clips;
    if (auto doc = ReadDocumentShared(path, document)) todo.push_back(*doc);
    while (!todo.empty()) {
        // This copy keeps the tree alive while stack holds bare pointers into it.
        std::shared_ptr<const json> doc = todo.back();
        todo.pop_back();
        std::vector<const json*> stack{doc.get()};
        while (!stack.empty()) {
            const json* j = stack.back();
            stack.pop_back();
            if (j->is_object()) {
                if (auto it = j->find("prefab"); it != j->end() && it->is_string()) {
                    std::string name = it->get<std::string>();
                    if (name.rfind("prefab:", 0) == 0) name = name.substr(7);
                    // The same trimming and tests as in BuildPrefabInstance, so names lead to the
                    // same cache entries. seen ends the walk when prefabs name each other, and
                    // spares a second visit to one used many times.
                    if (ValidName(name) && name.find("..") == std::string::npos && seen.insert(name).second)
                        if (auto prefab = ReadDocumentShared(assetsDir + "/prefabs/" + name + ".json",
                                                             "prefabs/" + name + ".json"))
                            todo.push_back(*prefab);
                }
                for (const auto& [key, value] : j->items()) stack.push_back(&value);
            } else if (j->is_array()) {
                for (const json& value : *j) stack.push_back(&value);
            } else if (j->is_string()) {
                const std::string& text = j->get_ref<const std::string&>();
                if (text.rfind("clip:", 0) == 0) clips.insert(text);
            }
        }
    }
    return {clips.begin(), clips.end()};
}

DocumentPrefetch::DocumentPrefetch(std::string assetsDir, std::string scene) {
    // The strings are moved into the closure because the constructor's parameters may be gone
    // before the thread is done.
    thread_ = std::thread([assets = std::move(assetsDir), document = "scenes/" + std::move(scene) + ".json"] {
        // The scene's sounds too: the menu's music is a few hundred kilobytes to read and convert.
        for (const std::string& clip : PrefetchDocument(assets + "/" + document, document, assets))
            (void)AudioClipLibrary::Find(clip);
    });
}

DocumentPrefetch::~DocumentPrefetch() {
    // Destroying a std::thread that is still joinable ends the program, so the wait cannot be left
    // out.
    if (thread_.joinable()) thread_.join();
}

// Two passes inside one batch: first the objects, then the queued references, which may name
// objects that come later in the list. On success the result holds one object per list entry, in
// the same order.
Result<std::vector<GameObject*>> BuildObjects(World& world, const json& objects, const BuildOptions& options,
                                              Transform* parent) {
    BuildState s{world, options, {}, {}, parent, {}, {}};
    if (!objects.is_array())
        return Fail(options.document + ": objects: expected a list, got " + DescribeJson(objects));
    s.contexts.push_back({});
    FieldContext& top = s.contexts.back();
    top.deferred = &s.deferred;
    // Paths in a document mean its own objects (or ones that survive scene loads), never those of the
    // scene being replaced.
    top.findObject = [&s, &world, &options](const std::string& path) -> GameObject* {
        const std::string& self = options.selfPrefix;
        if (!self.empty() && !s.created.empty() && (path == self || path.rfind(self + "/", 0) == 0)) {
            GameObject* r = s.created.front();
            if (path.size() == self.size()) return r;
            Transform* t = r->transform().Find(path.substr(self.size() + 1));
            return t ? &t->gameObject() : nullptr;
        }
        // With a parent given, the build joins an existing tree, so absolute paths are looked up
        // in the whole world.
        if (s.topParent) return world.FindByPath(path);
        for (GameObject* r : s.created) {
            std::string rootPath = "/" + r->name();
            if (path == rootPath) return r;
            // A miss does not end the search, since several roots may share a name and a later one
            // may have the child. For the bare root path the first of them wins.
            if (path.rfind(rootPath + "/", 0) == 0)
                if (Transform* t = r->transform().Find(path.substr(rootPath.size() + 1)))
                    return &t->gameObject();
        }
        GameObject* g = world.FindByPath(path);
        return g && g->persistent() ? g : nullptr;
    };
    std::vector<GameObject*> built;
    world.BeginBatch();
    Result<void> status = Ok();
    for (const json& o : objects) {
        auto r = BuildObject(s, o, parent, top, 0);
        if (!r) {
            status = Error{r.error()};
            break;
        }
        built.push_back(*r);
    }
    // Testing status here skips the pass after a failed build and stops it at the first reference
    // that fails.
    for (std::size_t i = 0; status && i < s.deferred.size(); ++i)
        if (auto r = s.deferred[i](); !r) status = Fail(options.document + ": " + r.error());
    if (!status) {
        // Nothing of the build has woken yet, so taking it back runs no component code.
        std::vector<Handle> made;
        // Goes by created and not built, because built lacks the object that failed half way.
        for (GameObject* g : s.created) made.push_back(g->handle());
        for (Handle h : made) world.DestroyImmediate(world.ObjectAt(h));
        world.EndBatch();
        return Error{status.error()};
    }
    world.EndBatch();
    return built;
}

// Tag, layer and active are left out when they are Untagged, 0 and true. An object that came from
// a prefab is written out in full, with no link back to it.
json SerializeObject(const GameObject& go) {
    json o = json::object();
    o["name"] = go.name();
    if (go.tag() != "Untagged") o["tag"] = go.tag();
    if (go.layer() != 0) o["layer"] = go.layer();
    if (!go.activeSelf()) o["active"] = false;
    const Transform& t = go.transform();
    o["transform"] = {{"position", FieldCodec<Vector3>::Write(t.localPosition())},
                      {"rotation", FieldCodec<Quaternion>::Write(t.localRotation())},
                      {"scale", FieldCodec<Vector3>::Write(t.localScale())}};
    json comps = json::array();
    for (const auto& c : go.components()) {
        const ClassInfo* info = c->classInfo();
        if (!info || c->IsBeingDestroyed()) continue;
        json cj = {{"type", info->name}};
        if (c->IsBehaviour() && !static_cast<const Behaviour&>(*c).enabled()) cj["enabled"] = false;
        // Climbs from the object's own class to its bases. The first field of a name is kept, so a
        // derived class's field hides a base's.
        for (const ClassInfo* k = info; k; k = k->base)
            for (const FieldInfo& f : k->fields)
                if (!cj.contains(f.name)) cj[f.name] = f.get(*c);
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) o["components"] = std::move(comps);
    json children = json::array();
    for (const Transform* ch : t.children())
        if (!ch->gameObject().IsBeingDestroyed()) children.push_back(SerializeObject(ch->gameObject()));
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

namespace {
// Paths inside the copied subtree are rewritten to point into the copy.
void Reroot(json& j, const std::string& from, const std::string& to) {
    // Works on values, not on keys. With from "/Canvas/Menu", the text "/Canvas/Menu/Title"
    // becomes to + "/Title", while "/Canvas/MenuBar" stays, because a slash must follow the match.
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == from || s.rfind(from + "/", 0) == 0) j = to + s.substr(from.size());
    } else if (j.is_array() || j.is_object()) {
        for (auto& e : j) Reroot(e, from, to);
    }
}
}  // namespace

// Copies by writing the original out and building that JSON. For an original at "/Gun", a
// reference "/Gun/Muzzle" becomes the reserved prefix plus "/Muzzle", which BuildObjects looks up
// below the copy. Failure is logged and gives null.
GameObject* Instantiate(World& world, const GameObject& original, Transform* parent) {
    json doc = SerializeObject(original);
    std::string from = original.Path();
    std::string name = original.name() + "(Clone)";  // as engines name copies
    doc["name"] = name;
    // A reserved prefix that cannot clash with a real path: it resolves against the copy itself.
    const std::string to = std::string("/") + '\x01' + "copy";
    if (doc.contains("components")) Reroot(doc["components"], from, to);
    if (doc.contains("children")) Reroot(doc["children"], from, to);
    BuildOptions options{"instantiate " + original.name(), "", to};
    auto built = BuildObjects(world, json::array({doc}), options, parent);
    if (!built) {
        Log::Error("scene") << built.error();
        return nullptr;
    }
    return built->front();
}

GameObject* Instantiate(World& world, const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    GameObject* copy = Instantiate(world, original, parent);
    if (copy) {
        copy->transform().SetPosition(position);
        copy->transform().SetRotation(rotation);
    }
    return copy;
}

GameObject* InstantiatePrefab(World& world, const std::string& prefab, const std::string& assetsDir,
                              Transform* parent) {
    BuildOptions options{"instantiate " + prefab, assetsDir, ""};
    // One key is enough: the build goes through BuildPrefabInstance, which also takes the
    // "prefab:" spelling, and the object keeps the name of the prefab's root.
    json instance = {{"prefab", prefab}};
    auto built = BuildObjects(world, json::array({instance}), options, parent);
    if (!built) {
        Log::Error("scene") << built.error();
        return nullptr;
    }
    return built->front();
}

}  // namespace engine
