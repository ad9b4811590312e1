/*
 * Builds simple melodies for tests and then disturbs their starts as a player would. The usual
 * path is `melody`, then `perform`, then `startsOf` to compare the onsets.
 */
#include "tests/support/performance.hpp"

#include <algorithm>
#include <array>

#include "engine/model/grouping.hpp"
#include "engine/model/random.hpp"

namespace rilvo {

std::ostream& operator<<(std::ostream& stream, const RVNote& note) {
    return stream << "{pos " << note.pos << ", len " << note.len << ", pitch " << note.pitch << ", vel " << note.vel
                  << ", sel " << note.sel << ", track " << note.track << "}";
}

namespace test {

RVNote note(Tick pos, Tick len, std::int64_t pitch, std::int64_t vel) {
    return {.pos = pos, .len = len, .pitch = pitch, .vel = vel, .sel = true, .track = 0};
}

std::vector<RVNote> melody(const std::vector<Tick>& rhythm, int times) {
    constexpr std::array<std::int64_t, 10> kPitches{72, 74, 76, 77, 79, 81, 79, 77, 76, 74};
    std::vector<RVNote> notes;
    Tick pos = kBar;
    for (int time = 0; time < times; ++time) {
        for (const Tick value : rhythm) {
            // The pitch follows the count of notes so far, so the tune runs on across repeats of
            // the rhythm. The length is cut to whole ticks: a value of 480 lasts 432, and the next
            // note still starts 480 later.
            notes.push_back(note(pos, value * 9 / 10, kPitches[notes.size() % kPitches.size()]));
            pos += value;
        }
    }
    return notes;
}

std::vector<RVNote> perform(std::span<const RVNote> written, Player player, std::uint64_t seed) {
    // One generator serves the whole part, so the same seed and part give the same performance.
    RVRandom random{seed};
    return mapped(written, [&](RVNote played) {
        // Clamping bounds the error: with a spread of 8 and no lag, a start moves by at most 16
        // ticks either way.
        played.pos += roundToInt(player.lag + player.spread * std::clamp(random.gauss(), -2.0, 2.0));
        return played;
    });
}

std::vector<Tick> startsOf(std::span<const RVNote> notes) {
    return mapped(notes, [](const RVNote& one) { return one.pos; });
}

}  // namespace test
}  // namespace rilvo
