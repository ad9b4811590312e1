// Public. The records that every engine function exchanges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rilvo {

/// A position or a length, at `rvPPQ` ticks per quarter note unless its declaration says otherwise.
using Tick = std::int64_t;

/// Ticks per quarter note. Throughout the engine a "beat" is a quarter note, whatever the metre.
inline constexpr Tick rvPPQ = 480;

inline constexpr std::int64_t kMinVelocity = 1;  ///< Velocity 0 would be a note-off.
inline constexpr std::int64_t kMaxVelocity = 127;
inline constexpr std::int64_t kMaxPitch = 127;  ///< MIDI note numbers run from 0 to this.

/// One note of a take. Its index in the caller's list is its identity everywhere in the engine.
struct RVNote {
    Tick pos;            ///< Start, from the song start.
    Tick len;            ///< Length; may be 0.
    std::int64_t pitch;  ///< MIDI note number.
    std::int64_t vel;    ///< Note-on velocity.
    bool sel;            ///< Selected: the engine may change it. Other notes only give context.
    std::int64_t track;

    bool operator==(const RVNote&) const = default;
};

/// A tempo change. Before the first one, and without any, the tempo is 120 bpm.
struct RVTempo {
    double beat;
    double bpm;  ///< Quarter notes per minute.

    bool operator==(const RVTempo&) const = default;
};

/// A time-signature change. An empty list stands for 4/4 from beat 0.
struct RVTimeSig {
    double beat;
    std::int64_t num;
    std::int64_t den;

    bool operator==(const RVTimeSig&) const = default;
};

/// Where the quantizer wants one selected note.
struct RVTarget {
    std::size_t index;      ///< Of the note in the caller's list.
    Tick tpos;              ///< Target start.
    Tick tlen;              ///< Target length.
    std::string_view grid;  ///< The grid that the start was fitted to ("1/16", "1/8T"), or empty. Never dangles.

    bool operator==(const RVTarget&) const = default;
};

enum class RVMode {
    starts,  ///< Move the starts and keep the played durations, unless a move runs a note into the next of its pitch.
    full,    ///< Also plan the ends.
};

constexpr std::string_view rvModeText(RVMode mode) {
    return mode == RVMode::full ? "full" : "starts";
}

/// Accepts exactly the words of `rvModeText`.
constexpr std::optional<RVMode> rvModeFromText(std::string_view text) {
    if (text == rvModeText(RVMode::starts)) return RVMode::starts;
    if (text == rvModeText(RVMode::full)) return RVMode::full;
    return std::nullopt;
}

struct RVOptions {
    /// In `full` mode, a note that still sounded more than 8 ms after an onset played near its end keeps its length
    /// instead of being joined to that onset; the next note of its own pitch still cuts it.
    bool legatoKeep = true;
};

/// The nearest velocity that a note-on can carry.
constexpr std::int64_t clampVelocity(std::int64_t velocity) {
    if (velocity < kMinVelocity) return kMinVelocity;
    return velocity > kMaxVelocity ? kMaxVelocity : velocity;
}

}  // namespace rilvo
