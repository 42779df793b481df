#include "ui/edit/wrap.h"

#include <gtest/gtest.h>

#include <random>

#include "ui/edit/document.h"

namespace vk::edit {
namespace {

std::vector<std::string> texts(const TextLines& t) {
    std::vector<std::string> out;
    for (const Line& l : t) out.push_back(l.text);
    return out;
}

TEST(Wrap, ReformatLaysAParagraphOutGreedilyWithSoftBreaks) {
    TextLines t = TextLines::parse("the quick brown fox jumps over the lazy dog\r\nnext");
    Pos cursor{0, 16};  // on the "f" of fox
    Reflow r = reformat_paragraph(t, 0, 20, cursor);
    EXPECT_EQ(t.str(), "the quick brown fox \x8d\njumps over the lazy \x8d\ndog\r\nnext");
    EXPECT_EQ(r.first, 0u);
    EXPECT_EQ(r.rewritten, 3u);
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(cursor, (Pos{0, 16}));
}

TEST(Wrap, AWordLongerThanALineIsCut) {
    TextLines t = TextLines::parse("abcdefghijkl mn");
    Pos cursor{0, 14};
    reformat_paragraph(t, 0, 5, cursor);
    EXPECT_EQ(texts(t), (std::vector<std::string>{"abcde", "fghij", "kl mn"}));
    EXPECT_EQ(cursor, (Pos{2, 4}));
}

TEST(Wrap, ShorterLinePullsTheNextWordsBack) {
    // "jumps" loses its first letter: "over" now fits on the first line.
    TextLines t = TextLines::parse("jumps \x8d\nover the \x8d\nlazy dog");
    t[0].text = "umps ";
    Pos cursor{0, 0};
    reflow_after_edit(t, 0, 10, cursor);
    EXPECT_EQ(t.str(), "umps over \x8d\nthe lazy \x8d\ndog");
}

TEST(Wrap, StopsWhereTheOldLayoutResumes) {
    // An edit in the first line that leaves its break in place rewrites
    // only that line; the lines after it are not laid out again.
    TextLines t = TextLines::parse("aaaa bbb \x8d\ncccc dddd \x8d\neeee");
    t[0].text = "aaaa bb ";
    Pos cursor{0, 7};
    Reflow r = reflow_after_edit(t, 0, 10, cursor);
    EXPECT_EQ(r.rewritten, 1u);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(t.str(), "aaaa bb \x8d\ncccc dddd \x8d\neeee");
}

// Edits made one key at a time give the same layout as laying the whole
// text out afresh, wherever the incremental re-flow stopped.
TEST(Wrap, TypingAndDeletingKeepTheLayoutOfAFreshReformat) {
    std::mt19937 rng(7);
    const std::string alphabet = "abc  de";
    Document doc("", 12, 4);
    for (int step = 0; step < 4000; ++step) {
        switch (rng() % 16) {
            case 0: doc.backspace(); break;
            case 1: doc.del(); break;
            case 2: doc.left(); break;
            case 3: doc.up(); break;
            case 4: doc.down(); break;
            case 5: doc.tab(true); break;
            case 6: doc.delete_word_right(); break;
            case 7:
                if (rng() % 4 == 0) doc.delete_line();
                break;
            case 8:
                if (rng() % 6 == 0) doc.enter(true);
                break;
            case 9: doc.type(static_cast<unsigned char>(alphabet[rng() % alphabet.size()]), false); break;
            default: doc.type(static_cast<unsigned char>(alphabet[rng() % alphabet.size()]), true); break;
        }
        TextLines fresh = TextLines::parse(doc.text());
        Pos dummy{};
        // Lay every paragraph out again from scratch.
        for (std::size_t i = 0; i < fresh.count(); ++i) {
            Reflow r = reformat_paragraph(fresh, i, 12, dummy);
            i = r.first + r.rewritten - 1;
        }
        ASSERT_EQ(texts(doc.lines()), texts(fresh)) << "step " << step;
        ASSERT_LT(doc.cursor().line, doc.line_count());
    }
    EXPECT_GT(doc.line_count(), 20u);  // the walk did build a text of many wrapped lines
}

}  // namespace
}  // namespace vk::edit
