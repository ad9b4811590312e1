#include "engine/shaping/velocity.hpp"

#include "engine/shaping/roles.hpp"
#include "engine/shaping/track_shaping.hpp"

namespace rilvo {
namespace {

/// Fewer notes show no dynamics to work from.
constexpr std::size_t kFewestShapedNotes = 3;

/// The velocity model reads the changes in the order of time, whatever order they come in; humanize and the quantizer
/// read a tempo list in the caller's order, as the tempo lookup does, and agree with this on every sorted list.
RVVTimeline sortedTimeline(std::span<const RVTempo> tempo, std::span<const RVTimeSig> timesig) {
    return {.tempo = TempoMap(sortedByBeat(tempo)), .signatures = SignatureMap(sortedByBeat(timesig))};
}

/// Lets `answer` replace the entries of `answers` track by track, for the tracks of at least `fewestNotes`.
template <class Answer, class AnswerTrack>
void answerByTrack(std::span<const RVVelNote> notes, std::size_t fewestNotes, std::vector<Answer>& answers,
                   AnswerTrack answer) {
    for (const IndexSpan members : groupByTrack(notes)) {
        if (members.size() < fewestNotes) continue;
        const std::vector<Answer> ofTrack = answer(mapped(members, [&](std::size_t index) { return notes[index]; }));
        for (std::size_t note = 0; note < members.size(); ++note) answers[members[note]] = ofTrack[note];
    }
}

}  // namespace

std::vector<std::int64_t> rvShapeVelocities(std::span<const RVVelNote> notes, std::span<const RVTempo> tempo,
                                            std::span<const RVTimeSig> timesig, double amount,
                                            const RVVelParams& params) {
    std::vector<std::int64_t> velocities = mapped(notes, [](const RVVelNote& note) { return clampVelocity(note.vel); });
    const double fraction = clampFraction(amount);
    if (fraction == 0.0) return velocities;
    const RVVTimeline timeline = sortedTimeline(tempo, timesig);
    answerByTrack(notes, kFewestShapedNotes, velocities,
                  [&](std::span<const RVVelNote> track) { return rvvShapeTrack(track, timeline, fraction, params); });
    return velocities;
}

std::vector<RVVelRole> rvVelocityRoles(std::span<const RVVelNote> notes, std::span<const RVTempo> tempo,
                                       std::span<const RVTimeSig> timesig) {
    std::vector<RVVelRole> roles(notes.size());
    const RVVTimeline timeline = sortedTimeline(tempo, timesig);
    answerByTrack(notes, 1, roles, [&](std::span<const RVVelNote> track) { return rvvRoles(track, timeline).roles; });
    return roles;
}

}  // namespace rilvo
