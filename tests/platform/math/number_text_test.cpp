/*
 * Checks that turning a float into text and parsing it again loses nothing, and that the parser
 * refuses text that is not entirely a number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/number_text.h"

namespace {

using platform::FloatText;
using platform::ParseFloat;

TEST(NumberText, FloatTextIsTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0, "0"}, {90, "90"}, {-16.553879f, "-16.553879"}, {0.1f, "0.1"}, {1e-7f, "1e-07"}};
    for (auto c : cases) {
        EXPECT_EQ(FloatText(c.value), c.text);
        // Exact equality is intended: the text must restore the very same float, not a near one.
        EXPECT_EQ(ParseFloat(FloatText(c.value)), c.value) << c.text;
    }
    // The largest and the smallest positive float test both ends of the exponent range.
    for (float v : {3.14159274f, -0.333333343f, 123456.789f, std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::denorm_min()})
        EXPECT_EQ(ParseFloat(FloatText(v)), v) << FloatText(v);
}

TEST(NumberText, ParseFloatTakesAWholeNumberOrNothing) {
    struct Case {
        const char* text;
        std::optional<float> value;
    } cases[] = {{"1.5", 1.5f},        {"-2", -2.0f},          {"1e3", 1000.0f},
                 {"", std::nullopt},   {" 1", std::nullopt},   {"+1", std::nullopt},
                 {"1x", std::nullopt}, {"0x10", std::nullopt}, {"1.5 ", std::nullopt},
                 {"abc", std::nullopt}};
    // A valid beginning is not enough: "1x" is refused as a whole instead of being read as 1.
    for (auto c : cases) EXPECT_EQ(ParseFloat(c.text), c.value) << '"' << c.text << '"';
    EXPECT_TRUE(std::isinf(*ParseFloat("inf")));
    // NaN differs from itself, so it cannot be checked through the table's equality.
    EXPECT_TRUE(std::isnan(*ParseFloat("nan")));
}

}  // namespace
