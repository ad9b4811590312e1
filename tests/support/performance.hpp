// A written part, and a seeded player who does not quite keep time.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

#include "engine/model/note.hpp"

namespace rilvo {

/// Lets a failed test show the note.
std::ostream& operator<<(std::ostream& stream, const RVNote& note);

namespace test {

inline constexpr Tick kBar = 4 * rvPPQ;

/// A selected note on track 0.
RVNote note(Tick pos, Tick len, std::int64_t pitch, std::int64_t vel = 80);

/// A line that moves by step from bar 2 on, in `rhythm` played `times` over; each note lasts 90 % of its value.
std::vector<RVNote> melody(const std::vector<Tick>& rhythm, int times);

struct Player {
    double spread = 8.0;  ///< Of each start, ticks. No note misses by more than twice this.
    double lag = 0.0;     ///< Ticks.
};

/// `written` with every start moved by the player's error.
std::vector<RVNote> perform(std::span<const RVNote> written, Player player, std::uint64_t seed);

std::vector<Tick> startsOf(std::span<const RVNote> notes);

}  // namespace test
}  // namespace rilvo
