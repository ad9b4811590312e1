/*
 * Finds the notes of one pitch that start within a range of ticks, as views into one array sorted
 * by pitch, then tick. Both queries rely on that order.
 */
#include "engine/planning/pitch_index.hpp"

#include <algorithm>

namespace rilvo {
namespace {

bool liesBefore(const NoteStart& place, std::int64_t pitch, Tick tick) {
    return place.pitch != pitch ? place.pitch < pitch : place.tick < tick;
}

}  // namespace

void PitchIndex::sort() {
    std::stable_sort(places_.begin(), places_.end(), [](const NoteStart& left, const NoteStart& right) {
        return liesBefore(left, right.pitch, right.tick);
    });
}

NoteStarts PitchIndex::between(std::int64_t pitch, Tick first, Tick last) const {
    const auto begin = std::partition_point(places_.begin(), places_.end(),
                                            [&](const NoteStart& place) { return liesBefore(place, pitch, first); });
    auto end = begin;
    while (end != places_.end() && liesBefore(*end, pitch, last + 1)) ++end;
    return all().subspan(static_cast<std::size_t>(begin - places_.begin()), static_cast<std::size_t>(end - begin));
}

std::vector<NoteStarts> PitchIndex::around(const PitchIndex& centres, Tick reach) const {
    std::vector<NoteStarts> found(centres.places_.size());
    std::size_t begin = 0;
    std::size_t end = 0;
    // Centres come in the same order, so both bounds only move forward. With a reach of 2, a
    // centre at tick 10 gets ticks 8 to 12.
    for (const NoteStart& centre : centres.places_) {
        while (begin < places_.size() && liesBefore(places_[begin], centre.pitch, centre.tick - reach)) ++begin;
        while (end < places_.size() && liesBefore(places_[end], centre.pitch, centre.tick + reach + 1)) ++end;
        // Filed by note, not by place, so each note index must be below the number of centres.
        found[centre.note] = all().subspan(begin, end - begin);
    }
    return found;
}

}  // namespace rilvo
