// A model of an xterm-like terminal (back-colour erase, delayed wrap,
// scrolling regions, the saved cursor with its attributes), fed the bytes
// a program sends: a test reads back what a person would see. A sequence
// it does not know is noted, so that a test fails on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vk::test {

struct ModelCell {
    std::string glyph = " ";
    int fg = -1, bg = -1;  // -1: the terminal's own
    bool bold = false, blink = false, reverse = false;
};

class TerminalModel {
public:
    TerminalModel(int lines, int cols);
    void feed(std::string_view bytes);

    const ModelCell& at(int row, int col) const { return cells_[static_cast<std::size_t>(row * cols_ + col)]; }
    int row() const { return row_; }
    int col() const { return col_; }
    bool cursor_visible() const { return cursor_visible_; }
    // Sequences the model did not know, as they came.
    const std::vector<std::string>& unknown() const { return unknown_; }

private:
    struct Attrs {
        int fg = -1, bg = -1;
        bool bold = false, blink = false, reverse = false;
    };
    void csi(std::string_view params, char final, bool private_mode);
    void sgr(std::string_view params);
    void print(const std::string& glyph);
    void line_feed();
    void reverse_index();
    void scroll(int top, int bottom, int by);  // by > 0: up
    void erase(int row, int from, int to);     // cells from..to-1, in the current background
    ModelCell blank() const;

    int lines_, cols_;
    std::vector<ModelCell> cells_;
    int row_ = 0, col_ = 0;
    bool wrap_pending_ = false;
    int top_ = 0, bottom_;
    Attrs attrs_;
    struct Saved { int row = 0, col = 0; Attrs attrs; } saved_;
    bool cursor_visible_ = true;
    std::string pending_;  // a sequence or character cut at the end of a feed
    std::vector<std::string> unknown_;
};

}  // namespace vk::test
