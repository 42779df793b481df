#include "toolkit/explode.h"

#include <gtest/gtest.h>

#include "core/xbase.h"
#include "support/test_support.h"
#include "toolkit/colours.h"
#include "toolkit/film.h"
#include "toolkit/pause.h"

namespace vk {
namespace {

void dotted_screen() { test::fill_screen(rt().screen(), '.', 0x1E); }

// The single-line frames a picture shows in attribute attr: "t,l-b,r" for
// every top-left corner matched by its bottom-right one.
std::vector<std::string> frames_in(const Screen& s, uint8_t attr) {
    std::vector<std::string> out;
    for (int t = 0; t < kRows; ++t)
        for (int l = 0; l < kCols; ++l) {
            if (s.ch(t, l) != 0xDA || s.attr(t, l) != attr) continue;
            int r = l;
            while (r + 1 < kCols && s.ch(t, r + 1) == 0xC4) ++r;
            ++r;
            int b = t;
            while (b + 1 < kRows && s.ch(b + 1, l) == 0xB3) ++b;
            ++b;
            if (r < kCols && b < kRows && s.ch(t, r) == 0xBF && s.ch(b, r) == 0xD9)
                out.push_back(std::to_string(t) + "," + std::to_string(l) + "-" + std::to_string(b) + "," +
                              std::to_string(r));
        }
    return out;
}

std::string outermost_frame(const Screen& s, uint8_t attr) {
    auto f = frames_in(s, attr);
    return f.empty() ? "none" : f.front();
}

TEST(Explode, GrowsFramesFromTheCentreWithRisingTones) {
    test::FilmRuntime f;
    dotted_screen();
    const std::string before = f.screen().save(3, 1, 9, 78);
    std::string image = EXPLODE(Args{3, 1, 9, 78, Value("GR+/R"), Value("W+/RB"), Value(true)}).text();
    EXPECT_EQ(image, before);

    // Shots: the tone of 1000, the frames, the tone of 4000. Ten frames of
    // 10 ms would take 100 ms: held to the budget, some are shown together.
    const auto& shots = f.shots();
    ASSERT_GE(shots.size(), 5u);
    EXPECT_EQ(f.term().bells(), 2);
    EXPECT_NEAR(shots.front().wait, 1 / 18.2, 1e-9);
    EXPECT_NEAR(shots.back().wait, 1 / 18.2, 1e-9);
    std::vector<std::string> seen;
    double frames_waited = 0;
    for (std::size_t i = 1; i + 1 < shots.size(); ++i) {
        seen.push_back(outermost_frame(shots[i].screen, 0x4E));
        frames_waited += shots[i].wait;
    }
    EXPECT_TRUE(test::steps_in_order(seen, {"6,39-6,39", "5,35-7,43", "4,31-8,47", "3,27-9,51", "3,23-9,55",
                                            "3,19-9,59", "3,15-9,63", "3,11-9,67", "3,7-9,71", "3,3-9,75"}))
        << ::testing::PrintToString(seen);
    EXPECT_NEAR(frames_waited, kAnimationBudget, 1e-9);
    // Each frame's inside is blanked in the interior colour, around the centre.
    EXPECT_EQ(shots[2].screen.ch(6, 40), ' ');
    EXPECT_EQ(shots[2].screen.attr(6, 40), 0x5F);

    EXPECT_EQ(outermost_frame(f.screen(), 0x4E), "3,1-9,78");
    auto inside = test::solid_rect(f.screen(), 0x5F);
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(std::vector<int>({inside->top, inside->left, inside->bottom, inside->right}),
              std::vector<int>({4, 2, 8, 77}));
    EXPECT_EQ(test::row_text(f.screen(), 8, 2, 77), std::string(76, ' '));
    EXPECT_EQ(SETCOLOR(), "W+/RB");
    EXPECT_EQ(f.screen().ch(2, 1), '.');
    EXPECT_EQ(f.screen().ch(10, 78), '.');
}

TEST(Explode, WithoutTonesIsSilent) {
    test::FilmRuntime f;
    EXPLODE(3, 1, 9, 78, "GR+/R", "W+/RB");
    EXPECT_EQ(f.term().bells(), 0);
    EXPECT_LE(f.waited(), 0.150);
}

TEST(Explode, MonochromeUsesTheDefaultColoursAndADoubleFinalFrame) {
    test::FilmRuntime f(false);
    dotted_screen();
    EXPLODE(3, 1, 9, 78, "GR+/R", "W+/RB");
    EXPECT_EQ(SETCOLOR(), "");
    EXPECT_EQ(f.screen().ch(3, 1), 0xC9);
    EXPECT_EQ(f.screen().ch(9, 78), 0xBC);
    EXPECT_EQ(f.screen().attr(3, 1), 7);
    EXPECT_EQ(f.screen().attr(5, 40), 7);
    Value saved;
    ASSERT_TRUE(f.rt().vars().get("COLOR_SAVE", saved));
    EXPECT_EQ(saved.text(), "W+/RB");
}

TEST(Implode, ShrinksOverTheImageWithFallingTonesAndPutsItBack) {
    test::FilmRuntime f;
    dotted_screen();
    const std::string original = f.screen().save(0, 0, 24, 79);
    std::string image = EXPLODE(3, 1, 9, 78, "GR+/R", "W+/RB", false);
    f.clear_shots();
    bool done = IMPLODE(Args{3, 1, 9, 78, Value("GR+/R"), Value("W+/RB"), Value(true), Value(image)}).logical();
    EXPECT_TRUE(done);

    // Shots: the tone of 4000, the passes (some shown together, as for
    // EXPLODE), the tone of 1000.
    const auto& shots = f.shots();
    ASSERT_GE(shots.size(), 5u);
    std::vector<std::string> seen;
    for (std::size_t i = 1; i + 1 < shots.size(); ++i) seen.push_back(outermost_frame(shots[i].screen, 0x4E));
    EXPECT_TRUE(test::steps_in_order(seen, {"4,5-8,74", "5,9-7,70", "5,13-7,66", "5,17-7,62", "5,21-7,58",
                                            "5,25-7,54", "5,29-7,50", "5,33-7,46", "5,37-7,42", "none"}))
        << ::testing::PrintToString(seen);
    // Outside the shrinking frame the background is back at once.
    EXPECT_EQ(shots[1].screen.ch(3, 1), '.');
    EXPECT_EQ(shots[1].screen.attr(6, 3), 0x1E);
    // The last pass has crossed columns (41, 38): it draws no frame at all.
    EXPECT_EQ(seen.back(), "none");
    for (int c = 36; c <= 43; ++c) EXPECT_NE(shots[shots.size() - 2].screen.ch(5, c), 0xDA) << c;

    EXPECT_EQ(f.screen().save(0, 0, 24, 79), original);
    EXPECT_EQ(f.term().bells(), 2);
}

}  // namespace
}  // namespace vk
