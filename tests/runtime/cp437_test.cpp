/*
 * Checks the code page 437 tables in both directions, for single characters and for UTF-8 text.
 * Showing covers the control codes too, as glyphs, while the way back takes only codes from 32 up.
 */
#include "terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace vk {
namespace {

TEST(Cp437, EveryCodeHasItsOwnCharacterOnTheScreen) {
    std::set<char32_t> seen;
    // Code 0 is left out because it shows as a space, just like code 32, and would fail the
    // uniqueness check.
    for (int b = 1; b < 256; ++b) {
        char32_t cp = cp437_to_unicode(static_cast<uint8_t>(b));
        EXPECT_TRUE(seen.insert(cp).second) << "code " << b << " shares U+" << std::hex << static_cast<uint32_t>(cp);
        EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << "code " << b << " shows a control character";
    }
    struct Row { uint8_t code; char32_t cp; };
    for (Row r : {Row{0, U' '}, Row{222, U'▐'}, Row{219, U'█'}, Row{176, U'░'}, Row{177, U'▒'}, Row{178, U'▓'},
                  Row{196, U'─'}, Row{179, U'│'}, Row{201, U'╔'}, Row{188, U'╝'}, Row{130, U'é'}, Row{1, U'☺'},
                  Row{127, U'⌂'}, Row{255, U'\u00A0'}})
        EXPECT_EQ(static_cast<uint32_t>(cp437_to_unicode(r.code)), static_cast<uint32_t>(r.cp)) << int(r.code);
}

TEST(Cp437, PrintableCodesRoundTripAndOthersAreDropped) {
    for (int b = 32; b < 256; ++b) {
        auto back = unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(b)));
        ASSERT_TRUE(back) << b;
        EXPECT_EQ(*back, b);
    }
    EXPECT_FALSE(unicode_to_cp437(U'€'));
    EXPECT_FALSE(unicode_to_cp437(U'☺')) << "the glyphs of the control codes do not type them";
    // The euro sign has no code, so it vanishes and the other three characters become one byte
    // each.
    EXPECT_EQ(utf8_to_cp437("a€é╔"), "a\x82\xC9");
    EXPECT_EQ(cp437_to_utf8("\xDE\xC4"), "▐─");
}

}  // namespace
}  // namespace vk
