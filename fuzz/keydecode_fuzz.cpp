// The key decoder on any bytes a terminal might send, fed in pieces the
// first byte chooses: every byte ends as a key, a drop or a wait, never a
// crash or a hang.
#include <cstdint>
#include <string_view>

#include "terminal/keydecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = 1 + data[0] % 16;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    for (vk::KeyFlavour flavour : {vk::KeyFlavour::Xterm, vk::KeyFlavour::ConsoleOrRxvt}) {
        vk::KeyDecoder d(flavour);
        d.set_report_drops(data[0] & 0x80);
        for (size_t at = 0; at < bytes.size(); at += piece) {
            d.feed(bytes.substr(at, piece));
            while (d.next()) {
            }
        }
        while (d.waiting() && d.expire()) {
        }
    }
    return 0;
}
