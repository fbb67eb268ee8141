/*
 * Checks that the autopilot step rejects bad arguments with a `ScriptError` before the simulation
 * moves. Small scenes written in the tests supply vehicles that lack one thing or another, and
 * each bad step goes through the simulator's `Play`.
 */
#include <gtest/gtest.h>

#include "platform/host/simulator.h"
#include "support/game_test.h"

namespace {

using nlohmann::json;

// Adds nothing of its own; the base SetUp already registers the autopilot with the simulator.
class AutopilotTest : public testing_support::GameTest {};

TEST_F(AutopilotTest, BadRoutesAndVehiclesAreRefusedBeforeAFramePlays) {
    OpenDocument(
        json::parse(R"({"objects": [{"name": "Crate", "components": [{"type": "Rigidbody"}]},
            {"name": "Truck", "components": [{"type": "Rigidbody"}, {"type": "Drivetrain"}]}]})"));
    // "Truck" has both a body and a drivetrain, so its row gets as far as the missing steering
    // wheel; "Crate" has only a body.
    const std::pair<const char*, json> cases[] = {
        {"no route", {{"vehicle", "Crate"}}},
        {"an empty route", {{"vehicle", "Crate"}, {"route", json::array()}}},
        {"a waypoint of one number", {{"vehicle", "Crate"}, {"route", {{1}}}}},
        {"a waypoint of text", {{"vehicle", "Crate"}, {"route", {{"a", 2}}}}},
        {"a vehicle that is not there", {{"route", {{0, 10}}}}},
        {"a body without a drivetrain", {{"vehicle", "Crate"}, {"route", {{0, 10}}}}},
        {"no steering wheel on screen", {{"vehicle", "Truck"}, {"route", {{0, 10}}}}},
    };
    for (const auto& [what, args] : cases) {
        SCOPED_TRACE(what);
        // An unchanged frame count shows that the refusal came before any frame was played.
        const auto frame = engine().timeState.frameCount;
        EXPECT_THROW(sim().Play({{"autopilot", args}}), platform::ScriptError);
        EXPECT_EQ(engine().timeState.frameCount, frame);
    }
}

TEST_F(AutopilotTest, SecondsThatCannotBePlayedAreRefusedByName) {
    OpenDocument(
        json::parse(R"({"objects": [{"name": "Crate", "components": [{"type": "Rigidbody"}]}]})"));
    // "Crate" has no drivetrain either, yet the message must be about the seconds, so they are
    // checked before the vehicle. The exception is caught by hand because its text matters as well
    // as its type.
    for (const json& seconds : {json(1e300), json(-1), json("ten")}) {
        try {
            sim().Play({{"autopilot",
                         {{"vehicle", "Crate"}, {"route", {{0, 10}}}, {"seconds", seconds}}}});
            ADD_FAILURE() << seconds;
        } catch (const platform::ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find("\"autopilot\" \"seconds\" takes a number"),
                      std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
