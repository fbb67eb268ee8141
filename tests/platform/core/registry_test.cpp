/*
 * Checks the registry of component classes: what it says of each field, how a class is made under
 * an alias, and how shared values are reset. The tests work on the one registry that
 * Registry::Get() returns, so a class or alias added by one test is still there for the next.
 * Expected values are JSON, the form in which fields are read into and written out of a component.
 */
#include "platform/core/registry.h"

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;

// A class of the test's own, whose defaults differ from what a zeroed member would hold.
class Gauge : public Component {
  public:
    float needle = 2.5f;
    std::vector<std::string> labels{"rpm"};
    static int dials;
    static void Describe(ClassBuilder<Gauge>& c) {
        // The range 0 to 10 goes with needle alone: 7 is taken and 11 is refused. The static dials
        // goes in through shared, as it belongs to no single instance.
        c.field("needle", &Gauge::needle, FieldRange{0, 10}).field("labels", &Gauge::labels);
        c.shared("dials", &dials);
    }
};
int Gauge::dials = 3;

// Adds the class on first use only, since a second Add under the same name throws. So each test
// can run alone or in any order.
const ComponentClass& GaugeClass(Registry& registry) {
    if (!registry.Find("test.Gauge")) registry.Add<Gauge>("test.Gauge");
    return *registry.Find("test.Gauge");
}

// One expected field. An empty type or a null defaultValue leaves that part unchecked.
struct FieldCase {
    const char* cls;
    const char* field;
    const char* type;
    json defaultValue;
    bool ranged;
};

TEST(Registry, FieldsOfTheGameCarryTypeDefaultAndRange) {
    const FieldCase cases[] = {
        {"LevelManager", "time", "int", 30, true},
        {"Rigidbody", "mass", "float", 1, true},
        {"BoxCollider", "size", "Vector3", {1, 1, 1}, true},
        {"SmoothFollow2", "distance", "float", 20, false},
        {"ScreenText", "anchor", "", nullptr, false},
        {"MeshRenderer", "materials", "list of material", json::array(), false},
        {"SmoothFollow2", "target", "transform", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.field);
        const ComponentClass* cls = Registry::Get().Find(c.cls);
        ASSERT_NE(cls, nullptr);
        const FieldInfo* f = cls->FindField(c.field);
        ASSERT_NE(f, nullptr);
        if (*c.type) {
            EXPECT_EQ(f->type, c.type);
        }
        if (!c.defaultValue.is_null()) {
            EXPECT_EQ(f->defaultValue, c.defaultValue);
        }
        EXPECT_EQ(f->range.has_value(), c.ranged);
    }
    // An enumeration names its members.
    const FieldInfo* anchor = Registry::Get().Find("ScreenText")->FindField("anchor");
    // rfind from position 0 gives 0 only when the text starts with these words, so the members
    // after the first stay open.
    EXPECT_EQ(anchor->type.rfind("one of UpperLeft", 0), 0u) << anchor->type;
}

TEST(Registry, EveryDefaultReadsBackIntoAFreshInstance) {
    for (const auto& cls : Registry::Get().classes()) {
        auto component = cls->Create();
        FieldContext none;
        for (const FieldInfo& f : cls->fields) {
            if (f.defaultValue.is_null()) continue;  // a reference, which needs a scene
            // The infinite force of a joint that never breaks: JSON text cannot hold it.
            if (f.defaultValue.is_number_float() && !std::isfinite(f.defaultValue.get<double>()))
                continue;
            // Reading a default and writing it out again must give the same JSON. The empty
            // context is enough because references were skipped above.
            SCOPED_TRACE(cls->name + "." + f.name);
            EXPECT_NO_THROW(f.read(*component, f.defaultValue, none));
            EXPECT_EQ(f.write(*component), f.defaultValue);
        }
    }
}

TEST(Registry, DefaultsComeFromTheMemberInitialisersAndRangesHoldOnRead) {
    const ComponentClass& cls = GaugeClass(Registry::Get());
    // 2.5 is exact in a float, so it equals the JSON double without a tolerance.
    EXPECT_EQ(cls.FindField("needle")->defaultValue, 2.5);
    EXPECT_EQ(cls.FindField("labels")->defaultValue, json::array({"rpm"}));
    EXPECT_EQ(cls.FindField("labels")->type, "list of string");

    auto gauge = cls.Create();
    FieldContext none;
    const FieldInfo& needle = *cls.FindField("needle");
    EXPECT_THROW(needle.read(*gauge, 11, none), FieldError);
    EXPECT_EQ(needle.write(*gauge), 2.5) << "a refused value leaves the field as it was";
    needle.read(*gauge, 7, none);
    EXPECT_EQ(needle.write(*gauge), 7);

    // GaugeClass has already taken this name, so adding it again must throw.
    EXPECT_THROW(Registry::Get().Add<Gauge>("test.Gauge"), std::logic_error);
}

TEST(Registry, AnAliasMakesThePrimaryClassUnderTheNameTheSceneUsed) {
    Registry& registry = Registry::Get();
    const ComponentClass& gauge = GaugeClass(registry);
    // Guarded like GaugeClass: the alias outlasts the test, and making it twice throws, as checked
    // at the end.
    if (!registry.Find("test.Dial")) registry.Alias("test.Dial", "test.Gauge");
    const ComponentClass& dial = *registry.Find("test.Dial");
    auto made = dial.Create();
    ASSERT_NE(dynamic_cast<Gauge*>(made.get()), nullptr);
    // The instance points to the alias's own entry, not to that of test.Gauge, though both make a
    // Gauge.
    EXPECT_EQ(made->componentClass(), &dial);
    EXPECT_EQ(dial.FindField("needle")->defaultValue, 2.5);
    EXPECT_EQ(dial.FindShared("dials"), nullptr) << "shared values stay with the primary";

    // A component the game adds itself takes the primary name.
    GameObject object("Dashboard");
    EXPECT_EQ(object.AddComponent<Gauge>().componentClass(), &gauge);

    EXPECT_THROW(registry.Alias("test.Dial", "test.Gauge"), std::logic_error);
    EXPECT_THROW(registry.Alias("test.Clock", "test.NoSuchClass"), std::logic_error);
}

TEST(Registry, ResetPutsEverySharedValueBackToItsRegisteredValue) {
    const SharedInfo& dials = *GaugeClass(Registry::Get()).FindShared("dials");
    EXPECT_EQ(dials.defaultValue, 3);
    FieldContext none;
    // A shared value is read without a component: 9 goes straight into Gauge::dials, and the reset
    // must bring it back to 3.
    dials.read(9, none);
    const SharedInfo& ended = *Registry::Get().Find("LevelManager")->FindShared("gameEnded");
    ended.read(true, none);
    Registry::Get().ResetShared();
    EXPECT_EQ(Gauge::dials, 3);
    EXPECT_EQ(ended.write(), false);
    // Every shared value reads as its default after a reset.
    for (const auto& cls : Registry::Get().classes())
        for (const SharedInfo& s : cls->shared) EXPECT_EQ(s.write(), s.defaultValue) << s.name;
}

}  // namespace
