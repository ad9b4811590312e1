// Finds the notes of one pitch around a tick: the only ones that a step's filter can mistake for each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/model/note.hpp"

namespace rilvo {

/// Where a note starts.
struct NoteStart {
    std::int64_t pitch;
    Tick tick;
    std::size_t note;
};

using NoteStarts = std::span<const NoteStart>;

class PitchIndex {
public:
    /// The notes at the ticks that their member `start` holds.
    template <class Note>
    PitchIndex(std::span<const Note> notes, Tick Note::*start) : places_(notes.size()) {
        for (std::size_t index = 0; index < notes.size(); ++index) {
            places_[index] = {.pitch = notes[index].pitch, .tick = notes[index].*start, .note = index};
        }
        sort();
    }

    /// By pitch, then tick, then note.
    NoteStarts all() const { return places_; }

    /// The places of `pitch` from `first` to `last`, both included.
    NoteStarts between(std::int64_t pitch, Tick first, Tick last) const;

    /// For each note of `centres`, the places here that have its pitch and lie within `reach` ticks of it.
    std::vector<NoteStarts> around(const PitchIndex& centres, Tick reach) const;

private:
    void sort();

    std::vector<NoteStart> places_;
};

}  // namespace rilvo
