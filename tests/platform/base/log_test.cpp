/*
 * Checks that ValidUtf8 keeps well-formed text byte for byte and replaces each byte it cannot use,
 * and that Log cleans its messages in the same way.
 */
#include "platform/base/log.h"

#include <gtest/gtest.h>

namespace {

using platform::ValidUtf8;

TEST(LogText, BytesThatAreNotUtf8AreReplacedAndTheRestIsKept) {
    // U+FFFD in UTF-8. One stands for each bad byte, not for each broken sequence: the cut
    // "\xe2\x82" gives two.
    const std::string kReplacement = "\xef\xbf\xbd";
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"\xc3\x87\x61\xc4\x9f\x72\xc4\xb1", "\xc3\x87\x61\xc4\x9f\x72\xc4\xb1"},
        {"\xf0\x9f\x9a\x9a truck", "\xf0\x9f\x9a\x9a truck"},
        {"a\xff\x62", "a" + kReplacement + "b"},
        {"cut \xe2\x82", "cut " + kReplacement + kReplacement},
        {"\xc0\xaf", kReplacement + kReplacement},                     // overlong
        {"\xed\xa0\x80", kReplacement + kReplacement + kReplacement},  // surrogate
        {"\xf4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ValidUtf8(in), out) << in;

    platform::Log log;
    log.Info("reply \x80\x81");
    EXPECT_EQ(log.Lines().back().text, "reply " + kReplacement + kReplacement);
}

}  // namespace
