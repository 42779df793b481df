/*
 * Converts between a list of saved variables and the bytes of a memory file. Both directions share
 * one layout: for each variable a 32-byte header with the name at 0, a type byte at 11, a length
 * at 16 and decimals at 17, followed by a body whose size depends on the type, and a 0x1A after
 * the last one. parse_mem checks that enough bytes remain before it reads a header or body, and
 * format_mem writes what parse_mem accepts. Neither touches the disk; the file name serves error
 * messages only.
 */
#include "formats/memfile.h"

#include <cstring>

#include "formats/data_error.h"
#include "formats/textfns.h"

namespace vk {

namespace {

constexpr std::size_t kHeader = 32;

// Assembles the bits from the least significant byte first, so the file layout does not depend on
// the host's byte order. put_double is its mirror image.
double read_double(const char* p) {
    unsigned char b[8];
    std::memcpy(b, p, 8);
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

void put_double(std::string& out, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

}  // namespace

std::vector<SavedVar> parse_mem(std::string_view bytes, const std::string& file) {
    auto corrupt = [&](const std::string& why) {
        return DataError(DataError::Kind::CorruptMem, file, "corrupted memory file " + file + ": " + why);
    };
    std::vector<SavedVar> vars;
    std::size_t pos = 0;
    // pos never passes the end, because each step forward is checked first; the unsigned
    // subtractions below rely on that.
    while (pos < bytes.size() && bytes[pos] != '\x1a') {
        if (bytes.size() - pos < kHeader) throw corrupt("cut inside a header");
        const char* h = bytes.data() + pos;
        std::string name(h, strnlen(h, 11));
        if (name.empty()) throw corrupt("a variable without a name");
        unsigned char type = static_cast<unsigned char>(h[11]);
        std::size_t len = static_cast<unsigned char>(h[16]);
        int decimals = static_cast<unsigned char>(h[17]);
        pos += kHeader;
        std::size_t size = 0;
        Value v;
        switch (type) {
            case 0xC3:  // text: the length includes a final NUL
                // For text the decimals byte is the high half of the length: bytes 0x2D and 0x01
                // give 45 + 256 = 301, a text of 300 characters and its NUL.
                size = len | (static_cast<std::size_t>(decimals) << 8);
                if (bytes.size() - pos < size) throw corrupt("text of " + name + " cut short");
                {
                    std::string_view t = bytes.substr(pos, size);
                    // Only one NUL is taken off, so a text that itself ends in NUL bytes keeps
                    // them. A length of 0 gives an empty text.
                    if (!t.empty() && t.back() == '\0') t.remove_suffix(1);
                    v = Value(std::string(t));
                }
                break;
            case 0xCE:
            case 0xC4: {
                size = 8;
                if (bytes.size() - pos < size) throw corrupt("value of " + name + " cut short");
                double d = read_double(bytes.data() + pos);
                if (type == 0xCE) {
                    // The length is the width the number shows in (10 for a computed one).
                    v = Value::sized_number(d, decimals > 15 ? 15 : decimals, static_cast<int>(len));
                } else {
                    // Written as a negated test so that NaN fails it too. The upper bound also
                    // keeps the conversion to int32_t in range; a fraction is dropped.
                    if (!(d >= 0 && d < 1e8)) throw corrupt("date of " + name + " out of range");
                    v = Value(Date{static_cast<int32_t>(d)});
                }
                break;
            }
            case 0xCC:
                size = 1;
                if (bytes.size() - pos < size) throw corrupt("value of " + name + " cut short");
                v = Value(bytes[pos] != 0);
                break;
            default:
                throw corrupt("variable " + name + " of unknown type");
        }
        pos += size;
        vars.push_back({memvar_key(name), std::move(v)});
    }
    return vars;
}

std::string format_mem(const std::vector<SavedVar>& vars) {
    std::string out;
    for (const SavedVar& sv : vars) {
        const Value& v = sv.value;
        char h[kHeader] = {};
        std::string name = memvar_key(sv.name);
        // At most 10 bytes are copied into the zeroed header, so byte 10 stays NUL and ends the
        // name.
        std::memcpy(h, name.data(), std::min<std::size_t>(name.size(), 10));
        std::string body;
        switch (v.type()) {
            case Type::Text:
            case Type::Memo: {
                // With its final NUL the longest text counts 65,535, the most that the two length
                // bytes can hold.
                std::string t = v.text().substr(0, 65534);
                std::size_t len = t.size() + 1;
                h[11] = static_cast<char>(0xC3);
                h[16] = static_cast<char>(len & 0xFF);
                h[17] = static_cast<char>(len >> 8);
                body = t + '\0';
                break;
            }
            case Type::Number:
                h[11] = static_cast<char>(0xCE);
                h[16] = static_cast<char>(v.width() > 0 ? v.width() : 10);
                h[17] = static_cast<char>(v.decimals() > 0 ? v.decimals() : 0);
                put_double(body, v.num());
                break;
            case Type::Date:
                h[11] = static_cast<char>(0xC4);
                h[16] = 8;
                put_double(body, v.date().jdn);
                break;
            case Type::Logical:
                h[11] = static_cast<char>(0xCC);
                h[16] = 1;
                // A single char is assigned, so false gives a body of one NUL byte, not an empty
                // string.
                body = v.logical() ? '\1' : '\0';
                break;
            default:
                // Leaves the loop body before the header is appended, so a skipped variable adds
                // no bytes.
                continue;
        }
        out.append(h, kHeader);
        out += body;
    }
    out += '\x1a';
    return out;
}

}  // namespace vk
