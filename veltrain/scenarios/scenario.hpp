// A short score whose ideal dynamics are known.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/model/grouping.hpp"
#include "engine/model/note.hpp"

namespace rilvo::veltrain {

struct VSNote {
    Tick pos;
    Tick len;
    std::int64_t pitch;
    double target;        ///< The velocity that a skilled player aims at.
    bool accent = false;  ///< A deliberate accent of the score.
    bool lead = false;    ///< Melody, not accompaniment.

    bool operator==(const VSNote&) const = default;
};

/// One instrument in one tempo and one metre. The texts never dangle.
struct VScenario {
    std::string_view family;  ///< The `VFamily::name` of its generator.
    std::string_view title;   ///< May name a variant of the family.
    double tempo;             ///< Quarter notes per minute.
    std::int64_t num;         ///< The metre as a time signature writes it: the 6 of 6/8,
    std::int64_t den;         ///< and the 8.
    std::int64_t program;     ///< General MIDI, from 0.
    std::vector<VSNote> notes;

    /// The indices of the lead notes, ascending.
    Indices melody() const {
        return indicesWhere(notes.size(), [&](std::size_t index) { return notes[index].lead; });
    }

    /// The tempo and the metre in the form that the engine takes.
    std::vector<RVTempo> tempoList() const { return {{.beat = 0.0, .bpm = tempo}}; }
    std::vector<RVTimeSig> signatureList() const { return {{.beat = 0.0, .num = num, .den = den}}; }
};

/// The pitch of a degree of the major scale on `root`. Degree 0 is the root, 7 its octave, -1 the note below it.
std::int64_t vScale(std::int64_t root, std::int64_t degree);

/// Limits the targets to 1...127 and orders the notes by start, each chord from the top down.
VScenario vFinish(VScenario scenario);

}  // namespace rilvo::veltrain
