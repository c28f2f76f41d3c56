/*
 * Calls registered operations by name, with arguments whose kinds are known only at run time, and
 * checks which overload answers. A behaviour with overloaded methods writes down what ran, and the
 * tests reach it by two paths: directly through CallOperation, and as JSON requests handed to the
 * driver. A separate group offers pairs of overloads to a fresh registry and counts how many it
 * keeps. Many checks count lines in the shared log, so it is cleared before the calls under test
 * are made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Driver.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// The explicit 8 lets a case pass a plain int 8 and find the same number in the text written by
// the enum overload.
enum class Page { Menu = 0, Game = 1, Completed = 8 };

struct Score {
    int level = 0;
    std::string board;
    // Pairs a key with a member, which is how a record argument is read: level 3 and board "top"
    // fill a Score that Board turns into "top#3".
    static constexpr auto Fields() {
        return std::make_tuple(engine::Field("level", &Score::level), engine::Field("board", &Score::board));
    }
};

// Overloads in the shapes the services call: which one ran is written down.
class Switchboard : public Behaviour {
public:
    // Starts empty, and the refusal tests rely on that: if it is still empty after a call, no
    // method that writes here has run.
    std::string last;
    void Reached(int page) { last = "int " + std::to_string(page); }
    void Reached(const std::string& page) { last = "string " + page; }
    // Differs from the other two forms by argument count. The page arrives as an int, so (8, "x")
    // lands here and writes "enum 8 x".
    void Reached(Page page, const std::string& detail) {
        last = "enum " + std::to_string(int(page)) + " " + detail;
    }
    // std::to_string prints six decimals, so an int argument 2 that was widened shows up as
    // "double 2.000000".
    void Scale(double by) { last = "double " + std::to_string(by); }
    void Alert(const std::string& title, const std::string& text, bool cancelable, int style) {
        last = title + "|" + text + "|" + (cancelable ? "yes" : "no") + "|" + std::to_string(style);
    }
    // Const, so registration is exercised with a const member function as well. It leaves last
    // alone; its result is seen through the returned value.
    int Sum(int a, int b) const { return a + b; }
    float Mix(float a, float b) { return a * 0.5f + b * 0.5f; }
    Vector3 Offset(Vector3 v, float dy) { return {v.x, v.y + dy, v.z}; }
    std::string Board(Score s) { return s.board + "#" + std::to_string(s.level); }
    // Accepts a null object and writes "none" for it instead of dereferencing the pointer.
    void Target(GameObject* go) { last = go ? go->name() : "none"; }

    // The name Reached stands for three functions, so its address needs a cast to pick one. The
    // other methods have a single form and need none.
    static void Register(Registry& r) {
        r.Class<Switchboard>("Switchboard")
            .Operation("Reached", static_cast<void (Switchboard::*)(int)>(&Switchboard::Reached))
            .Operation("Reached",
                       static_cast<void (Switchboard::*)(const std::string&)>(&Switchboard::Reached))
            .Operation("Reached",
                       static_cast<void (Switchboard::*)(Page, const std::string&)>(&Switchboard::Reached))
            .Operation("Scale", &Switchboard::Scale)
            .Operation("Alert", &Switchboard::Alert)
            .Operation("Sum", &Switchboard::Sum)
            .Operation("Mix", &Switchboard::Mix)
            .Operation("Offset", &Switchboard::Offset)
            .Operation("Board", &Switchboard::Board)
            .Operation("Target", &Switchboard::Target);
    }
};

class RegistryCalls : public ::testing::Test {
protected:
    // The log is emptied first so that error counts in a test start from zero. The object is
    // spawned as a root called Board, which is the path the driver requests use.
    void SetUp() override {
        Log::Clear();
        Switchboard::Register(tw.registry());
        board = &tw.Spawn("Board").AddComponent<Switchboard>();
    }
    TestWorld tw;
    Switchboard* board = nullptr;
};

// One row of the overload table. The test takes the success or the refusal branch depending on
// whether ran is set.
struct Pick {
    const char* name;
    const char* operation;
    std::vector<Arg> args;
    const char* ran;  // what the overload wrote; null: nothing fits and the call is an error line
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Pick& p, std::ostream* os) {
    *os << p.name;
}

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class OverloadPick : public RegistryCalls, public ::testing::WithParamInterface<Pick> {};

TEST_P(OverloadPick, CallsTheOverloadThatFitsOrNone) {
    const Pick& p = GetParam();
    auto r = CallOperation(*board, p.operation, p.args);
    if (p.ran) {
        // Stops here on a failed call, because the lines below only make sense once an overload
        // has run.
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(board->last, p.ran);
        EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
    } else {
        EXPECT_FALSE(r);
        // A refused call must leave no trace on the component and exactly one error line in the
        // log.
        EXPECT_EQ(board->last, "");
        EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
        // The line names the class, the operation and the kinds given.
        EXPECT_TRUE(Log::Contains(std::string("Switchboard.") + p.operation + "(" + KindsText(p.args) + ")"));
    }
}

// The table pins the conversion rules. An int may widen to float or double, but a float is refused
// for a double, and neither a float nor a bool turns into an int, although plain C++ would convert
// them all. The lambda makes the row name part of the test name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverloadPick,
    ::testing::Values(Pick{"ExactInt", "Reached", {Arg{8}}, "int 8"},
                      Pick{"ExactString", "Reached", {Arg{std::string("Rate")}}, "string Rate"},
                      Pick{"ByCountEnumAsInt", "Reached", {Arg{8}, Arg{std::string("x")}}, "enum 8 x"},
                      Pick{"IntWidensToDouble", "Scale", {Arg{2}}, "double 2.000000"},
                      Pick{"FloatIsNotDouble", "Scale", {Arg{2.0f}}, nullptr},
                      Pick{"FourArguments",
                           "Alert",
                           {Arg{std::string("T")}, Arg{std::string("B")}, Arg{true}, Arg{3}},
                           "T|B|yes|3"},
                      Pick{"NoFloatNarrowsToInt", "Reached", {Arg{8.0f}}, nullptr},
                      Pick{"NoBoolToInt", "Reached", {Arg{true}}, nullptr},
                      Pick{"TooFew", "Alert", {Arg{std::string("T")}}, nullptr},
                      Pick{"TooMany", "Scale", {Arg{1.0}, Arg{1.0}}, nullptr}),
    [](const ::testing::TestParamInfo<Pick>& info) { return std::string(info.param.name); });

TEST_F(RegistryCalls, ResultsComeBackByName) {
    auto sum = CallOperation(*board, "Sum", {Arg{2}, Arg{40}});
    ASSERT_TRUE(sum);
    // std::get throws when the variant holds another kind, so this checks the kind of the result
    // as well as its value.
    EXPECT_EQ(std::get<int>(*sum), 42);
    auto mix = CallOperation(*board, "Mix", {Arg{1}, Arg{2.0f}});  // the int widens
    ASSERT_TRUE(mix);
    // 1 * 0.5 + 2 * 0.5 = 1.5.
    EXPECT_FLOAT_EQ(std::get<float>(*mix), 1.5f);
    auto v = CallOperation(*board, "Offset", {Arg{Vector3{1, 2, 3}}, Arg{0.5f}});
    ASSERT_TRUE(v);
    EXPECT_EQ(std::get<Vector3>(*v).y, 2.5f);
    auto b = CallOperation(*board, "Board", {Arg{RecordArg{{{"level", 3}, {"board", "top"}}}}});
    ASSERT_TRUE(b);
    EXPECT_EQ(std::get<std::string>(*b), "top#3");
    // A record that does not read is an error, not a call with defaults.
    auto bad = CallOperation(*board, "Board", {Arg{RecordArg{{{"level", "three"}}}}});
    EXPECT_FALSE(bad);
    // The error has to name the key that could not be read, here level, which was given text where
    // an int is expected.
    EXPECT_NE(bad.error().find("level"), std::string::npos) << bad.error();
}

// Six calls fail, three for each name, but the log gets two lines. Repeats are still refused; they
// are just not logged again.
TEST_F(RegistryCalls, AMissingOperationIsOneLinePerClassAndOperation) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(CallOperation(*board, "NoSuchThing", {}));
        EXPECT_FALSE(CallOperation(*board, "NorThis", {Arg{1}}));
    }
    EXPECT_EQ(Log::Count(LogLevel::Error), 2u);
    EXPECT_EQ(Log::CountContaining("Switchboard.NoSuchThing does not exist"), 1u);
    EXPECT_EQ(Log::CountContaining("Switchboard.NorThis does not exist"), 1u);
}

TEST_F(RegistryCalls, TheOneArgumentFormRefusesAnOperationOfSeveral) {
    const OperationInfo* alert = board->classInfo()->FindOperation("Alert");
    ASSERT_NE(alert, nullptr);
    // Alert takes four parameters, so handing it a single value through this form must log an
    // error and run nothing.
    alert->call(*board, Arg{std::string("T")});
    EXPECT_EQ(board->last, "");
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
}

// The bodies are empty because only the parameter kinds matter: the cases register two of these
// under the one name X and see whether both are kept.
class Clash : public Behaviour {
public:
    void F(float) {}
    void G(double) {}
    void H(float, int) {}
    void K(int, float) {}
    void A(int) {}
    void B(Page) {}
    void S(const std::string&) {}
    void O(GameObject*) {}
};

struct Refusal {
    const char* name;
    // A plain function pointer; the lambdas in the table convert to it because they capture
    // nothing.
    void (*add)(ClassBuilder<Clash>&);
    std::size_t kept;  // overloads of "X" left
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class AmbiguousOverloads : public ::testing::TestWithParam<Refusal> {};

TEST_P(AmbiguousOverloads, AreRefusedWhenRegistered) {
    Log::Clear();
    // A registry for this case alone, so that overloads of X from another case cannot affect the
    // count.
    Registry r;
    ClassBuilder<Clash> b = r.Class<Clash>("Clash");
    GetParam().add(b);
    EXPECT_EQ(r.Find("Clash")->Overloads("X").size(), GetParam().kept);
    // Two overloads are offered, so 2 - kept is the number refused: one line for a clashing pair,
    // none when both stay.
    EXPECT_EQ(Log::CountContaining("is ambiguous with"), 2 - GetParam().kept);
}

// Int and float can stay together because an int argument meets the int form exactly, while the
// float form costs a widening. A pair is refused where no such difference would settle the choice.
INSTANTIATE_TEST_SUITE_P(
    Cases, AmbiguousOverloads,
    ::testing::Values(
        // An int argument would widen to float and to double alike.
        Refusal{"FloatAndDouble",
                [](ClassBuilder<Clash>& b) { b.Operation("X", &Clash::F).Operation("X", &Clash::G); }, 1},
        // (int, int) costs one widening for either.
        Refusal{"CrossedWidenings",
                [](ClassBuilder<Clash>& b) { b.Operation("X", &Clash::H).Operation("X", &Clash::K); }, 1},
        // Enumerations travel as ints.
        Refusal{"IntAndEnum",
                [](ClassBuilder<Clash>& b) { b.Operation("X", &Clash::A).Operation("X", &Clash::B); }, 1},
        Refusal{"SameKindsTwice",
                [](ClassBuilder<Clash>& b) { b.Operation("X", &Clash::A).Operation("X", &Clash::A); }, 1},
        Refusal{"IntAndFloatAreApart",
                [](ClassBuilder<Clash>& b) { b.Operation("X", &Clash::A).Operation("X", &Clash::F); }, 2},
        Refusal{"StringAndObjectAreApart",
                [](ClassBuilder<Clash>& b) { b.Operation("X", &Clash::S).Operation("X", &Clash::O); }, 2}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// The driver over a world with a switchboard, as a script or a person at the console uses it.
class DriverCalls : public RegistryCalls {
protected:
    // The base goes first because it registers the class and spawns the board that the requests
    // address. The driver needs a scene manager, so one is built without any scene names.
    void SetUp() override {
        RegistryCalls::SetUp();
        scenes = std::make_unique<SceneManager>(tw.world(), std::string(), std::vector<std::string>{});
        driver = std::make_unique<Driver>(tw.world(), *scenes, 1.0f / 60);
    }
    // Takes the request by value because it fills in the target; a test supplies just the method
    // and its arguments.
    nlohmann::json Call(nlohmann::json request) {
        request["cmd"] = "call";
        request["path"] = "/Board";
        request["component"] = "Switchboard";
        return driver->Handle(request);
    }
    std::unique_ptr<SceneManager> scenes;
    // Declared after scenes, which it is built from, so it is destroyed first. Both go before the
    // world, which belongs to the base class.
    std::unique_ptr<Driver> driver;
};

TEST_F(DriverCalls, ArgsPickTheOverloadAndTheAnswerCarriesTheValue) {
    auto a = Call({{"method", "Alert"}, {"args", {"Quit?", "Really", false, 2}}});
    EXPECT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(board->last, "Quit?|Really|no|2");
    // Alert returns void, so value reads as null; a missing key would read the same.
    EXPECT_EQ(a["value"], nullptr);
    EXPECT_EQ(Call({{"method", "Sum"}, {"args", {20, 22}}})["value"], 42);
    EXPECT_EQ(Call({{"method", "Mix"}, {"args", {1, 2.5}}})["value"], 1.75);
    // A list of three numbers becomes a Vector3 and the int 1 widens to float, so y is 2 + 1 = 3.
    // The JSON comparison treats 3 and 3.0 as equal.
    EXPECT_EQ(Call({{"method", "Offset"}, {"args", {{1, 2, 3}, 1}}})["value"], nlohmann::json({1, 3, 3}));
    Call({{"method", "Reached"}, {"arg", "Rate"}});  // "arg" is the one-argument form
    EXPECT_EQ(board->last, "string Rate");
    Call({{"method", "Reached"}, {"args", {8, "done"}}});
    EXPECT_EQ(board->last, "enum 8 done");
    // For an object parameter the text is a path that gets resolved; what is written down is the
    // name of the object found.
    Call({{"method", "Target"}, {"arg", "/Board"}});
    EXPECT_EQ(board->last, "Board");
}

TEST_F(DriverCalls, ArgumentsThatFitNothingAreAClearError) {
    struct Case {
        nlohmann::json request;
        const char* error;
    };
    // A JSON number with a fraction counts as a float, so (1, 2.5) does not fit Sum. A list of two
    // numbers is no vector, and a path that leads nowhere is no object; both errors say which
    // argument failed.
    const Case cases[] = {
        {{{"method", "Nope"}}, "Switchboard has no operation Nope"},
        {{{"method", "Alert"}, {"args", {"a", "b"}}}, "Switchboard.Alert(string, string): no overload takes"},
        {{{"method", "Sum"}, {"args", {1, 2.5}}}, "Switchboard.Sum(int, float): no overload takes"},
        {{{"method", "Offset"}, {"args", {{1, 2}, 1}}}, "argument 1"},
        {{{"method", "Target"}, {"arg", "/Nowhere"}}, "argument 1"},
        {{{"method", "Sum"}, {"args", 3}}, "arguments must be a list"},
        {{{"method", "Sum"}, {"arg", 1}, {"args", {1, 2}}}, "not both"},
    };
    for (const Case& c : cases) {
        auto a = Call(c.request);
        EXPECT_EQ(a["ok"], false) << c.request.dump();
        // If the answer had no error text, the empty default would not contain the message and the
        // check would fail with the whole answer printed.
        EXPECT_NE(a.value("error", "").find(c.error), std::string::npos) << a.dump();
    }
    // Alert and Target would have written here, so an empty text shows that neither ran.
    EXPECT_EQ(board->last, "");
}

TEST_F(DriverCalls, DescribeListsFieldsOperationsAndStatics) {
    // The registry is given the address of this pointer, not its value. That is why setting it
    // after registration shows /Board, and clearing it later makes the same static read as null.
    // Static storage keeps the address valid after the test body ends.
    static Switchboard* live = nullptr;
    tw.registry().Static("Switchboard.Instance", &live);
    live = board;
    auto a = driver->Handle({{"cmd", "describe"}, {"class", "Switchboard"}});
    ASSERT_EQ(a["ok"], true) << a.dump();
    bool sawAlert = false;
    for (const auto& op : a["operations"])
        if (op["name"] == "Alert") {
            sawAlert = true;
            EXPECT_EQ(op["args"], nlohmann::json({"string", "string", "bool", "int"}));
        }
    EXPECT_TRUE(sawAlert);
    EXPECT_EQ(a["statics"][0]["name"], "Switchboard.Instance");
    EXPECT_EQ(a["statics"][0]["value"], "/Board");
    live = nullptr;
    EXPECT_EQ(driver->Handle({{"cmd", "get"}, {"static", "Switchboard.Instance"}})["value"], nullptr);
    EXPECT_EQ(driver->Handle({{"cmd", "describe"}, {"class", "Nope"}})["ok"], false);
}

}  // namespace
