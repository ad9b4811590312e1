// Any bytes as a MIDI file, shaped as `zorez veltest midi` shapes it. The first two bytes are the amount in percent,
// as a signed number and a power of ten up to the ±9e18 that the command takes; the rest is the file.
//
// Past the reader, the shaped copy must read back with as many notes as the source had.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/model/smf_reader.hpp"
#include "veltrain/shape_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rilvo;
    const std::span<const std::uint8_t> input(data, size);
    constexpr double kLargestPercent = 9e18;
    constexpr int kPowersOfTen = 19;
    if (input.size() < 2) return 0;
    const double percent = std::clamp(static_cast<std::int8_t>(input[0]) * std::pow(10.0, input[1] % kPowersOfTen),
                                      -kLargestPercent, kLargestPercent);
    const std::optional<veltrain::ShapedCopy> copy =
        veltrain::shapedCopy(input.subspan(2), percent / 100, RVVelParams::trained);
    if (!copy || !copy->file) return 0;
    const Result<RVSMF, RVSMFError> reread = rvParseSMF(*copy->file);
    if (!reread || reread->notes.size() != copy->notes) __builtin_trap();
    return 0;
}
