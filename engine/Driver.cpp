/*
 * Lets a client steer and inspect the running world through JSON requests, one per line.
 * HandleLine refuses text that is too deep or malformed, Handle finds the command named by "cmd"
 * and runs its handler, and the handler's object is merged into the answer beside "ok" and the
 * echoed "id". The constructor registers the built-in commands; AddCommand and AddDeviceField add
 * to or replace them. The step and advance commands run frames through stepFrame with a fixed
 * frame time. Handlers capture this, so the driver must stay at the same address while they can be
 * called.
 */
#include "engine/Driver.h"

#include <cmath>

#include "engine/Application.h"
#include "engine/DeviceClock.h"
#include "engine/DriverArgs.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/json/Depth.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using driver_args::NumberArg;
using driver_args::StringArg;

constexpr long kMaxFramesPerRequest = 1000000;
constexpr double kMaxAdvanceSeconds = 24 * 3600.0;

Json Describe(const GameObject& go) {
    Json comps = Json::array();
    for (const auto& c : go.components())
        if (!c->IsBeingDestroyed()) comps.push_back(c->ClassName());
    return {{"path", go.Path()},
            {"name", go.name()},
            {"tag", go.tag()},
            {"active", go.activeSelf()},
            {"activeInHierarchy", go.activeInHierarchy()},
            {"components", comps}};
}

// "2024-03-07T20:00:00" or "2024-03-07 20:00:00".
Result<DateTime> ParseClock(std::string text) {
    // In the 19-character form index 10 is the separator, so only that byte changes. Text of
    // another length goes on unchanged, and ParseLocal accepts or refuses it.
    if (text.size() == 19 && text[10] == 'T') text[10] = ' ';
    return DeviceClock::ParseLocal(text);
}

// A class as the driver shows it: its own and inherited fields and operations, and the statics kept
// under its name ("GameManager.Instance").
Json DescribeClass(const Registry& registry, const ClassInfo& info) {
    Json fields = Json::array(), operations = Json::array(), statics = Json::array();
    // Walks from the class itself up to its root base, so a derived class's members come first. A
    // name declared at two levels is listed twice, and "class" tells the entries apart.
    for (const ClassInfo* c = &info; c; c = c->base) {
        for (const FieldInfo& f : c->fields)
            fields.push_back({{"name", f.name}, {"type", f.typeName}, {"class", c->name}});
        for (const OperationInfo& o : c->operations) {
            Json args = Json::array();
            for (ArgKind k : o.args) args.push_back(ArgKindName(k));
            Json op = {{"name", o.name}, {"args", args}, {"class", c->name}};
            if (o.result != ArgKind::None) op["result"] = ArgKindName(o.result);
            operations.push_back(std::move(op));
        }
    }
    // The dot is part of the prefix so that "Game" does not pick up "GameManager.Instance". Only
    // statics under this exact class name are listed, not those of its bases.
    const std::string prefix = info.name + ".";
    for (const StaticFieldInfo* s : registry.Statics())
        if (s->name.rfind(prefix, 0) == 0)
            statics.push_back(
                {{"name", s->name}, {"type", s->typeName}, {"value", s->get()}, {"writable", bool(s->set)}});
    Json out = {{"class", info.name}, {"fields", fields}, {"operations", operations}, {"statics", statics}};
    if (info.base) out["base"] = info.base->name;
    return out;
}

}  // namespace

Driver::Driver(World& world, SceneManager& scenes, float frameSeconds)
    : world_(world), scenes_(scenes), dt_(frameSeconds) {
    // stepFrame and teleporter get defaults here and are looked up at each use, so a function
    // stored in them later takes effect for commands already registered.
    stepFrame = [this](float dt) { world_.Step(dt); };
    teleporter = [](GameObject& go, Vector3 p, std::optional<Quaternion> r) {
        go.transform().SetPosition(p);
        if (r) go.transform().SetRotation(*r);
    };
    AddEngineCommands();
}

// Registering a name again replaces its summary and handler, built-in commands included.
void Driver::AddCommand(std::string name, std::string summary, Handler handler) {
    commands_[std::move(name)] = Command{std::move(summary), std::move(handler)};
}

// The handler serves both directions: a null pointer asks for the current value, a non-null one
// carries the value to set. The device command reads every field back after setting, so what a set
// returns is used only to detect an error.
void Driver::AddDeviceField(std::string field, std::string summary, DeviceField handler) {
    deviceFields_[std::move(field)] = Field{std::move(summary), std::move(handler)};
}

std::string Driver::ReadyLine() const {
    return Json{{"ok", true}, {"ready", true}, {"scene", scenes_.ActiveSceneName()}}.dump();
}

std::string Driver::HandleLine(std::string_view line) {
    // Texts in answers may quote the request's own bytes, which need not be UTF-8.
    auto dump = [](const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); };
    // The nesting check runs on the raw text, so a line it refuses never becomes a JSON tree.
    // Answers to unparsed lines carry no "id", since none could be read.
    if (auto deep = JsonDepthError(line))
        return dump(Json{{"ok", false}, {"error", "malformed JSON: " + *deep}});
    Json request;
    try {
        request = Json::parse(line);
    } catch (const Json::exception& e) {  // parse_error, and out_of_range for numbers too large
        return dump(Json{{"ok", false}, {"error", std::string("malformed JSON: ") + e.what()}});
    }
    return dump(Handle(request));
}

// Answers bad shapes, unknown commands, errors returned by a handler and std::exceptions thrown
// from it all in the same form. Effects a handler had before it failed are not rolled back.
Json Driver::Handle(const Json& request) {
    Json answer;
    auto fail = [&](const std::string& error) { answer = {{"ok", false}, {"error", error}}; };
    if (!request.is_object()) {
        fail("a request is a JSON object with \"cmd\"");
    } else if (!request.contains("cmd") || !request["cmd"].is_string()) {
        fail("missing \"cmd\"");
    } else {
        const std::string& name = request["cmd"].get_ref<const std::string&>();
        auto it = commands_.find(name);
        if (it == commands_.end()) {
            fail("unknown command \"" + name + "\"");
        } else {
            Result<Json> r = Fail("no answer");
            try {
                r = it->second.handler(request);
            } catch (const std::exception& e) {  // a handler's JSON access on odd input
                r = Fail(std::string("bad request: ") + e.what());
            }
            if (!r) {
                fail(r.error());
            } else {
                answer = Json::object();
                answer["ok"] = true;
                // Members are copied after "ok" is set, so a handler that returned its own "ok"
                // would override it. {"value": 3} becomes {"ok": true, "value": 3}.
                for (auto& [k, v] : r->items()) answer[k] = v;
            }
        }
    }
    // Added last so that failures carry it too and a handler's own "id" cannot displace it. The
    // value is echoed as it came, whatever its JSON type, for matching answers to requests.
    if (request.is_object() && request.contains("id")) answer["id"] = request["id"];
    return answer;
}

GameObject* Driver::ObjectAtPath(std::string_view path) const {
    return world_.FindByPath(path);
}

// Checks for a quit before each frame, so one requested during a frame ends the run after that
// frame. Fewer frames than asked may run; the step and advance answers show the frame count
// reached.
void Driver::StepFrames(long frames) {
    for (long i = 0; i < frames && !Application::QuitRequested(); ++i) stepFrame(dt_);
}

// Shared by the commands that take a "path". A success is never null, so callers dereference it
// once they have checked the Result.
Result<GameObject*> Driver::ObjectAt(const Json& request) const {
    auto path = StringArg(request, "path");
    if (!path) return Error{path.error()};
    GameObject* go = world_.FindByPath(*path);
    if (!go) return Fail("no object at " + *path);
    return go;
}

void Driver::AddEngineCommands() {
    AddCommand("help", "every command with a line about it", [this](const Json&) -> Result<Json> {
        Json list = Json::object();
        for (const auto& [name, c] : commands_) list[name] = c.summary;
        return Json{{"commands", list}};
    });

    AddCommand("scene", "the active scene: scene, index, loading", [this](const Json&) -> Result<Json> {
        return Json{{"scene", scenes_.ActiveSceneName()},
                    {"index", scenes_.ActiveSceneIndex()},
                    {"loading", scenes_.IsLoading()}};
    });

    AddCommand("load", "{scene}: loads a scene at once", [this](const Json& r) -> Result<Json> {
        auto name = StringArg(r, "scene");
        if (!name) return Error{name.error()};
        if (auto done = scenes_.LoadSceneNow(*name); !done) return Error{done.error()};
        return Json{{"scene", scenes_.ActiveSceneName()}, {"index", scenes_.ActiveSceneIndex()}};
    });

    // Copied into the handlers that use it, because this local is gone once AddEngineCommands
    // returns. fieldOf below is captured by value for the same reason.
    auto frameAnswer = [] { return Json{{"frame", Time::frameCount}, {"time", Time::time}}; };

    AddCommand("step", "{frames}: runs that many frames", [this, frameAnswer](const Json& r) -> Result<Json> {
        long frames = 1;
        // Without "frames" one frame runs. A whole number written as 2.0 is a JSON float and is
        // refused; 0 runs nothing and just answers the current frame and time.
        if (r.contains("frames")) {
            if (!r["frames"].is_number_integer())
                return Fail("\"frames\" must be an integer, got " + DescribeJson(r["frames"]));
            frames = r["frames"].get<long>();
        }
        if (frames < 0 || frames > kMaxFramesPerRequest)
            return Fail("\"frames\" must be 0.." + std::to_string(kMaxFramesPerRequest));
        StepFrames(frames);
        return frameAnswer();
    });

    AddCommand("advance", "{seconds}: runs frames for that much unscaled time",
               [this, frameAnswer](const Json& r) -> Result<Json> {
                   auto s = NumberArg(r, "seconds");
                   if (!s) return Error{s.error()};
                   if (!(*s >= 0) || *s > kMaxAdvanceSeconds)
                       return Fail("\"seconds\" must be 0.." +
                                   std::to_string(static_cast<long>(kMaxAdvanceSeconds)));
                   // Rounds up to whole frames, so 0.05 s at 0.02 s a frame gives 3. The small
                   // subtraction absorbs rounding: with a frame time of 0.02f, 0.06 divides to
                   // about 3.00000007, which would otherwise become 4 frames instead of 3. Zero
                   // seconds gives zero frames.
                   long frames = static_cast<long>(std::ceil(*s / dt_ - 1e-6));
                   StepFrames(frames);
                   return frameAnswer();
               });

    AddCommand("find", "{path|name|tag|component}: objects with their components",
               [this](const Json& r) -> Result<Json> {
                   Json objects = Json::array();
                   // A path that finds nothing gives an empty list, not an error, so a client can
                   // use it to test whether an object exists.
                   if (r.contains("path")) {
                       auto go = ObjectAt(r);
                       if (go) objects.push_back(Describe(**go));
                       return Json{{"objects", objects}};
                   }
                   const char* keys[] = {"name", "tag", "component"};
                   // The first key present in this order decides the search and the others are
                   // ignored: with both "name" and "tag", only the name is compared.
                   for (const char* key : keys) {
                       if (!r.contains(key)) continue;
                       auto want = StringArg(r, key);
                       if (!want) return Error{want.error()};
                       world_.ForEachObject([&](GameObject& g) {
                           // The key's first letter selects the test, so the keys need distinct
                           // initials.
                           bool match = key[0] == 'n'   ? g.name() == *want
                                        : key[0] == 't' ? g.tag() == *want
                                                        : g.GetComponent(*want) != nullptr;
                           if (match && !g.IsBeingDestroyed()) objects.push_back(Describe(g));
                       });
                       return Json{{"objects", objects}};
                   }
                   return Fail("find needs \"path\", \"name\", \"tag\" or \"component\"");
               });

    // Resolves object, component and field in that order, so the error names the first one that
    // fails. The component comes back through comp because a FieldInfo describes the class, and
    // its get and set need the instance. Callers must check the Result before using comp, which
    // may still be null after a failure.
    auto fieldOf = [this](const Json& r, Component*& comp) -> Result<const FieldInfo*> {
        auto go = ObjectAt(r);
        if (!go) return Error{go.error()};
        auto cname = StringArg(r, "component");
        if (!cname) return Error{cname.error()};
        comp = (*go)->GetComponent(*cname);
        if (!comp) return Fail((*go)->Path() + " has no component " + *cname);
        auto fname = StringArg(r, "field");
        if (!fname) return Error{fname.error()};
        const FieldInfo* f = comp->classInfo()->FindField(*fname);
        if (!f) return Fail(*cname + " has no field " + *fname);
        return f;
    };

    AddCommand("get", "{path, component, field} or {static}: a field's value",
               [this, fieldOf](const Json& r) -> Result<Json> {
                   if (r.contains("static")) {
                       auto name = StringArg(r, "static");
                       if (!name) return Error{name.error()};
                       const StaticFieldInfo* s = world_.registry().FindStatic(*name);
                       if (!s) return Fail("no static field " + *name);
                       return Json{{"value", s->get()}};
                   }
                   Component* c = nullptr;
                   auto f = fieldOf(r, c);
                   if (!f) return Error{f.error()};
                   return Json{{"value", (*f)->get(*c)}};
               });

    AddCommand("set", "{path, component, field, value} or {static, value}: writes a field",
               [this, fieldOf](const Json& r) -> Result<Json> {
                   if (!r.contains("value")) return Fail("missing \"value\"");
                   FieldContext ctx;
                   if (r.contains("static")) {
                       auto name = StringArg(r, "static");
                       if (!name) return Error{name.error()};
                       const StaticFieldInfo* s = world_.registry().FindStatic(*name);
                       if (!s) return Fail("no static field " + *name);
                       if (!s->set) return Fail(*name + " is read only");
                       if (auto done = s->set(r["value"], ctx); !done)
                           return Fail(*name + ": " + done.error());
                       // Reads the value back instead of echoing the request, so the answer shows
                       // what the field holds after its setter ran.
                       return Json{{"value", s->get()}};
                   }
                   // An object's own active flag: {"path", "field": "active", "value": bool}, no component.
                   if (!r.contains("component") && r.value("field", "") == "active") {
                       // Reached only without "component"; with one, "active" is looked up as an
                       // ordinary field of that component. The answer is activeSelf, not
                       // activeInHierarchy.
                       auto go = ObjectAt(r);
                       if (!go) return Error{go.error()};
                       if (!r["value"].is_boolean()) return Fail("active: expected bool");
                       (*go)->SetActive(r["value"].get<bool>());
                       return Json{{"value", (*go)->activeSelf()}};
                   }
                   Component* c = nullptr;
                   auto f = fieldOf(r, c);
                   if (!f) return Error{f.error()};
                   if (auto done = (*f)->set(*c, r["value"], ctx); !done)
                       return Fail((*f)->name + ": " + done.error());
                   return Json{{"value", (*f)->get(*c)}};
               });

    AddCommand(
        "call",
        "{path, component, method, arg? | args?:[...]}: runs a registered operation, answers its value",
        [this](const Json& r) -> Result<Json> {
            auto go = ObjectAt(r);
            if (!go) return Error{go.error()};
            auto cname = StringArg(r, "component");
            if (!cname) return Error{cname.error()};
            Component* c = (*go)->GetComponent(*cname);
            if (!c) return Fail((*go)->Path() + " has no component " + *cname);
            auto method = StringArg(r, "method");
            if (!method) return Error{method.error()};
            // A single "arg" is always wrapped, even when it is itself an array: "arg": [1, 2]
            // becomes [[1, 2]], one argument, whereas "args": [1, 2] passes two. With neither, the
            // operation is resolved with no arguments.
            if (r.contains("arg") && r.contains("args")) return Fail("give \"arg\" or \"args\", not both");
            // "arg" is the one-argument form of "args".
            Json args = r.contains("args")  ? r["args"]
                        : r.contains("arg") ? Json::array({r["arg"]})
                                            : Json::array();
            FieldContext ctx;
            ctx.findObject = [this](const std::string& path) { return world_.FindByPath(path); };
            std::vector<Arg> values;
            Resolution res = c->classInfo()->ResolveJson(*method, args, ctx, values);
            // No operation was chosen. A name that does not exist is reported as such; for a known
            // name the signatures are listed, so the client can see which arguments fit.
            if (!res.op) {
                if (res.status == Resolution::Status::Missing)
                    return Fail(*cname + " has no operation " + *method);
                Json overloads = Json::array();
                for (const OperationInfo* o : c->classInfo()->Overloads(*method))
                    overloads.push_back(o->Signature());
                return Fail(res.error + "; takes " + overloads.dump());
            }
            // ResolveJson filled values for the chosen overload, so the two must be used together.
            // An error here names the signature, since the method name alone may stand for several
            // overloads.
            auto value = res.op->invoke(*c, values);
            if (!value) return Fail(*cname + "." + res.op->Signature() + ": " + value.error());
            return Json{{"value", ArgToJson(*value)}};
        });

    AddCommand("describe", "{class} or {path, component}: fields, operations with argument kinds, statics",
               [this](const Json& r) -> Result<Json> {
                   std::string name;
                   if (r.contains("class")) {
                       auto n = StringArg(r, "class");
                       if (!n) return Error{n.error()};
                       name = *n;
                   } else {
                       auto go = ObjectAt(r);
                       if (!go) return Error{go.error()};
                       auto cname = StringArg(r, "component");
                       if (!cname) return Error{cname.error()};
                       Component* c = (*go)->GetComponent(*cname);
                       if (!c) return Fail((*go)->Path() + " has no component " + *cname);
                       name = c->ClassName();
                   }
                   const ClassInfo* info = world_.registry().Find(name);
                   if (!info) return Fail("no class " + name);
                   return DescribeClass(world_.registry(), *info);
               });

    AddCommand("teleport", "{path, position:[x,y,z], rotation?:[x,y,z]}: moves an object and its body",
               [this](const Json& r) -> Result<Json> {
                   auto go = ObjectAt(r);
                   if (!go) return Error{go.error()};
                   if (!r.contains("position")) return Fail("missing \"position\"");
                   Vector3 p;
                   // ReadFloats fills three floats starting at x, which relies on x, y and z lying
                   // next to each other in Vector3. Position and rotation are both read before
                   // teleporter runs, so a bad rotation leaves the object where it was.
                   if (auto ok = ReadFloats(r["position"], &p.x, 3, "[x, y, z]"); !ok)
                       return Fail("position: " + ok.error());
                   std::optional<Quaternion> rot;
                   if (r.contains("rotation")) {
                       Vector3 e;
                       if (auto ok = ReadFloats(r["rotation"], &e.x, 3, "[x, y, z] degrees"); !ok)
                           return Fail("rotation: " + ok.error());
                       rot = Quaternion::Euler(e);
                   }
                   teleporter(**go, p, rot);
                   return Json::object();
               });

    AddCommand("prefs", "every preference key with its value and type", [](const Json&) -> Result<Json> {
        // Values and types are parallel objects with the same keys, because a JSON client may read
        // int and float as one number type and lose the difference.
        Json values = Json::object(), types = Json::object();
        for (const PrefEntry& e : PlayerPrefs::All()) {
            switch (e.type) {
                case PrefType::Int:
                    values[e.key] = e.intValue, types[e.key] = "int";
                    break;
                case PrefType::Float:
                    values[e.key] = e.floatValue, types[e.key] = "float";
                    break;
                case PrefType::String:
                    values[e.key] = e.stringValue, types[e.key] = "string";
                    break;
            }
        }
        return Json{{"prefs", values}, {"types", types}};
    });

    AddCommand("prefs_set", "{key, value, type?}: int, float or string by the value (or type)",
               [](const Json& r) -> Result<Json> {
                   auto key = StringArg(r, "key");
                   if (!key) return Error{key.error()};
                   if (!r.contains("value")) return Fail("missing \"value\"");
                   const Json& v = r["value"];
                   std::string type = r.value("type", std::string());
                   // Without a type, 5 is stored as int, 5.0 as float and "5" as string. Integers
                   // are tested first because is_number is true for them too. A bool, null, array
                   // or object leaves the type empty and falls through to the error.
                   if (type.empty())
                       type = v.is_string()           ? "string"
                              : v.is_number_integer() ? "int"
                              : v.is_number()         ? "float"
                                                      : "";
                   // An explicit type must suit the value: "float" accepts 5, while "int" refuses
                   // 5.5 and "string" refuses 5.
                   if (type == "int" && v.is_number_integer())
                       PlayerPrefs::SetInt(*key, v.get<int>());
                   else if (type == "float" && v.is_number())
                       PlayerPrefs::SetFloat(*key, v.get<float>());
                   else if (type == "string" && v.is_string())
                       PlayerPrefs::SetString(*key, v.get<std::string>());
                   else
                       return Fail("\"value\" must be an int, a float or a string, got " + DescribeJson(v));
                   return Json::object();
               });

    AddCommand("prefs_delete", "{key}: removes a preference", [](const Json& r) -> Result<Json> {
        auto key = StringArg(r, "key");
        if (!key) return Error{key.error()};
        PlayerPrefs::DeleteKey(*key);
        return Json::object();
    });

    AddCommand("clock", "{set:\"2024-03-07T20:00:00\"} or {advance:seconds}: the device's local clock",
               [](const Json& r) -> Result<Json> {
                   // "set" wins over "advance" when both are given, and with neither the command
                   // only reports the time without stopping the clock. Moving the clock runs no
                   // frames, unlike the advance command.
                   if (r.contains("set")) {
                       auto text = StringArg(r, "set");
                       if (!text) return Error{text.error()};
                       auto t = ParseClock(*text);
                       if (!t) return Fail("set: " + t.error());
                       DeviceClock::Set(*t);
                   } else if (r.contains("advance")) {
                       auto s = NumberArg(r, "advance");
                       if (!s) return Error{s.error()};
                       // Allows 100 years of 365 days either way, 3,153,600,000 seconds; negative
                       // amounts move the calendar back. isfinite is needed for NaN, which would
                       // pass the comparison.
                       if (!std::isfinite(*s) || std::fabs(*s) > 100.0 * 365 * 86400)
                           return Fail("\"advance\" is out of range");
                       DeviceClock::Advance(*s);
                   }
                   return Json{{"now", DeviceClock::LocalNow().ToText()}};
               });

    AddCommand(
        "network", "{reachable: none|carrier|lan}: device reachability", [](const Json& r) -> Result<Json> {
            if (r.contains("reachable")) {
                auto v = StringArg(r, "reachable");
                if (!v) return Error{v.error()};
                if (*v == "none")
                    Application::SetInternetReachability(NetworkReachability::NotReachable);
                else if (*v == "carrier")
                    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
                else if (*v == "lan")
                    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
                else
                    return Fail("\"reachable\" must be none, carrier or lan");
            }
            // Indexed by the enum's numeric value, so the order here must match
            // NetworkReachability.
            const char* names[] = {"none", "carrier", "lan"};
            return Json{{"reachable", names[static_cast<int>(Application::InternetReachability())]}};
        });

    AddCommand("device", "what the device has or is set to: each known field sets it; answers every field",
               [this](const Json& r) -> Result<Json> {
                   // Every key is checked before any field is set, so a misspelled one changes
                   // nothing. A value refused later is different: fields set before it keep their
                   // new values.
                   for (const auto& [key, value] : r.items()) {
                       if (key == "cmd" || key == "id" || deviceFields_.count(key)) continue;
                       std::string known;
                       for (const auto& [name, f] : deviceFields_)
                           known += (known.empty() ? "" : ", ") + name;
                       return Fail("unknown device field \"" + key +
                                   "\" (known: " + (known.empty() ? "none" : known) + ")");
                   }
                   // Fields are set in name order; the first refused value ends the request.
                   Json answer = Json::object();
                   for (const auto& [name, f] : deviceFields_) {
                       auto it = r.find(name);
                       if (it == r.end()) continue;
                       auto set = f.handler(&*it);
                       if (!set) return Fail(name + ": " + set.error());
                   }
                   // A second pass after all the sets, so the answer reflects the final state even
                   // where setting one field affects another. A request with no fields is
                   // therefore a plain query.
                   for (const auto& [name, f] : deviceFields_) {
                       auto value = f.handler(nullptr);
                       if (!value) return Fail(name + ": " + value.error());
                       answer[name] = *value;
                   }
                   return answer;
               });

    AddDeviceField("language", "the device language's English name (\"\" goes back to LANG)",
                   [](const Json* value) -> Result<Json> {
                       // A JSON null still arrives as a non-null pointer, so {"language": null} is
                       // refused rather than treated as a read.
                       if (value) {
                           if (!value->is_string()) return Fail("expected a string");
                           Application::SetSystemLanguage(value->get<std::string>());
                       }
                       return Json(Application::SystemLanguage());
                   });

    AddCommand("pause", "{paused}: application pause or resume", [](const Json& r) -> Result<Json> {
        if (!r.contains("paused") || !r["paused"].is_boolean())
            return Fail("\"paused\" must be true or false");
        Application::SetPaused(r["paused"].get<bool>());
        return Json{{"paused", Application::IsPaused()}};
    });

    AddCommand("quit", "quit events, then the program ends", [this](const Json&) -> Result<Json> {
        quit_ = true;
        Application::Quit();
        return Json::object();
    });

    AddCommand("log", "{since}: log lines from number since on", [](const Json& r) -> Result<Json> {
        std::uint64_t since = 0;
        if (r.contains("since")) {
            // Parsed whole numbers from 0 up are unsigned; the second test admits signed
            // non-negative ones, as in a request built in code and given to Handle. -1 and 3.0 are
            // refused.
            if (!r["since"].is_number_unsigned() &&
                !(r["since"].is_number_integer() && r["since"].get<long long>() >= 0))
                return Fail("\"since\" must be a whole number");
            since = r["since"].get<std::uint64_t>();
        }
        Json lines = Json::array();
        for (const LogLine& l : Log::Since(since))
            lines.push_back({{"n", l.n},
                             {"level", LogLevelName(l.level)},
                             {"text", l.category.empty() ? l.text : "[" + l.category + "] " + l.text}});
        // "next" comes from the log itself rather than from the last line returned, so it is
        // present even when no lines matched.
        return Json{{"lines", lines}, {"next", Log::Next()}};
    });
}

}  // namespace engine
