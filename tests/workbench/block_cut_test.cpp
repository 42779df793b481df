// Alt-Z cuts the marked block to the clipboard, Alt-Y deletes it; either
// is one undo step, and the editor goes on where the block began.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "editor/block.h"
#include "tables/xbase_data.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;
using BlockCut = test::Session;

// The marker as a one-character string, to be put before and after a block in the stored text.
const std::string M(1, kMarker);
const int kAltZ = key::alt_letter('Z'), kAltY = key::alt_letter('Y'), kAltU = key::alt_letter('U');

// Reads the PRG field of the current record in work area PRG, so it shows what the session saved
// only after run has returned.
std::string stored() {
    vk::SELECT("PRG");
    return vk::FIELD_GET("PRG").text();
}

TEST_F(BlockCut, CutTakesTheBlockToTheClipboardAndOutOfTheText) {
    store_program("P", "keep " + M + "one\r\ntwo" + M + " end\r\n");
    // The keys are queued before the run starts; each then step is carried out between the keys
    // around it, while the editor is open.
    keys().key(' ').key(kAltZ)
        .then([&] {
            EXPECT_EQ(wb.clipboard, std::optional<std::string>("one\r\ntwo"));
            // Text starts at screen column 1, and "keep " is five characters long.
            EXPECT_EQ(t.screen().col(), 1 + 5) << "the cursor where the block began";
        })
        .key(key::CtrlPgDn).key(key::AltP)  // typed back at the end
        .key(key::F10);
    Ending end = run(std::string("p"));
    EXPECT_EQ(end.status, 0) << end.message;
    // Both markers are gone with the block, and the spaces on either side of it remain, hence two.
    EXPECT_EQ(stored(), "keep  end\r\none\r\ntwo");
    EXPECT_TRUE(keys().script_done());
}

TEST_F(BlockCut, DeleteLeavesTheClipboardAndUndoBringsTheBlockBackInOneStep) {
    store_program("P", "a" + M + "bbb\r\nccc" + M + "d\r\n");
    keys().key(' ')
        .then([&] { wb.clipboard = "x"; })
        .key(kAltY)
        .then([&] {
            EXPECT_EQ(wb.clipboard, std::optional<std::string>("x"));
            // The block held the line break, so deleting it joins "a" and "d" on one line.
            EXPECT_NE(vk::test::row_text(t.screen(), 2).find("ad"), std::string::npos);
        })
        .key(kAltU)
        .key(key::F10);
    Ending end = run(std::string("p"));
    EXPECT_EQ(end.status, 0) << end.message;
    EXPECT_EQ(stored(), "a" + M + "bbb\r\nccc" + M + "d\r\n") << "one undo gives the whole block back";
    // Confirms that the session took every queued key, so the checks between them ran.
    EXPECT_TRUE(keys().script_done());
}

}  // namespace
}  // namespace velkan
