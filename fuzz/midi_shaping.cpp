// Any bytes as a MIDI file, shaped as `zorez veltest midi` shapes it. The first byte is the amount in percent, from
// -128 to 127, and the rest is the file.
//
// Past the reader, the shaped copy must read back with as many notes as the source had.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/model/smf_reader.hpp"
#include "veltrain/shape_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rilvo;
    const std::span<const std::uint8_t> input(data, size);
    if (input.empty()) return 0;
    const double percent = static_cast<std::int8_t>(input.front());
    const std::optional<veltrain::ShapedCopy> copy =
        veltrain::shapedCopy(input.subspan(1), percent / 100, RVVelParams::trained);
    if (!copy || !copy->file) return 0;
    const Result<RVSMF, RVSMFError> reread = rvParseSMF(*copy->file);
    if (!reread || reread->notes.size() != copy->notes) __builtin_trap();
    return 0;
}
