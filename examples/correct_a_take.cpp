// Corrects four notes of a waltz with the engine alone, and prints what happened.
#include <cstdio>
#include <vector>

#include "engine/shaping/direct.hpp"

int main() {
    // pos, len, pitch, vel, sel, track: ticks at 480 per quarter note.
    const std::vector<rilvo::RVNote> take{
        {.pos = 12, .len = 1400, .pitch = 48, .vel = 60, .sel = true, .track = 0},
        {.pos = 497, .len = 430, .pitch = 67, .vel = 82, .sel = true, .track = 0},
        {.pos = 951, .len = 470, .pitch = 64, .vel = 70, .sel = true, .track = 0},
        {.pos = 1452, .len = 455, .pitch = 60, .vel = 75, .sel = true, .track = 0},
    };
    const std::vector<rilvo::RVTempo> tempo{{.beat = 0, .bpm = 96}};
    const std::vector<rilvo::RVTimeSig> metre{{.beat = 0, .num = 3, .den = 4}};
    const rilvo::RVDirectResult result = rilvo::rvComputeDirect(
        take, tempo, metre, {.mode = rilvo::RVMode::full, .strength = 80, .humanize = 30, .velocity = 50});
    // result.final holds every note, corrected where selected; result.message says what happened.
    std::printf("%s\n", result.message.c_str());
    for (const rilvo::RVNote& note : result.final) {
        std::printf("%lld %lld %lld\n", static_cast<long long>(note.pos), static_cast<long long>(note.len),
                    static_cast<long long>(note.vel));
    }
}
