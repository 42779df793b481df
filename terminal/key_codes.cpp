/*
 * Turns a letter of either case into its Alt code from its keyboard row and place there.
 */
#include "terminal/key_codes.h"

#include <cctype>

namespace vk {

int key::alt_letter(char letter) {
    static const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    // Codes run on along a row: S gives 256 + 30 + 1 = 287.
    static const int first[] = {16, 30, 44};
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i)
            if (rows[r][i] == u) return 256 + first[r] + i;
    return 0;
}

}  // namespace vk
