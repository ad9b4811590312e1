#include "engine/planning/step_planner.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "engine/model/grouping.hpp"
#include "engine/planning/cover_groups.hpp"
#include "engine/planning/look_alikes.hpp"
#include "engine/planning/move_order.hpp"
#include "engine/planning/surroundings.hpp"

namespace rilvo {
namespace {

/// Bounds the size of a preset, whose filter has up to one term for each note.
constexpr std::size_t kMaxNotesPerStep = 400;

/// The groups that take the member `value` of the notes to their member `target`, each in playing order.
std::vector<Group> groupsFor(std::span<const RVPlanNote> notes, Tick RVPlanNote::*value, Tick RVPlanNote::*target) {
    const std::vector<Tick> cur = mapped(notes, [&](const RVPlanNote& note) { return note.*value; });
    const std::vector<Tick> tgt = mapped(notes, [&](const RVPlanNote& note) { return note.*target; });
    std::vector<Group> groups = ordered(coverGroups(cur, tgt, value == &RVPlanNote::pos));
    for (Group& group : groups) {
        group.idx = orderBy(std::move(group.idx), [&](std::size_t note) {
            return std::pair{notes[note].pos, notes[note].pitch};
        });
    }
    return groups;
}

/// Which length groups have the same members as a group of starts, so that one step can serve both.
struct Pairing {
    std::vector<std::optional<RVOp>> lengthOp;  ///< For each group of starts.
    std::vector<bool> isPaired;                 ///< For each length group.
    std::vector<MoveLengths> lengths;           ///< For each note, given that unpaired length groups go first.
};

Pairing pairGroups(std::span<const RVPlanNote> notes, std::span<const Group> starts, std::span<const Group> lengths) {
    const Indices lengthGroupOf = groupOfEachNote(lengths, notes.size());
    Pairing pairing{.isPaired = std::vector<bool>(lengths.size())};
    pairing.lengthOp = mapped(starts, [&](const Group& group) -> std::optional<RVOp> {
        const std::size_t partner = lengthGroupOf[group.idx.front()];
        if (partner == kNone || lengths[partner].idx != group.idx) return std::nullopt;
        pairing.isPaired[partner] = true;
        return lengths[partner].op;
    });
    pairing.lengths = mapped(notes, [](const RVPlanNote& note) { return MoveLengths{note.len, note.len}; });
    for (std::size_t group = 0; group < lengths.size(); ++group) {
        for (const std::size_t note : lengths[group].idx) {
            pairing.lengths[note].after = notes[note].tlen;
            if (!pairing.isPaired[group]) pairing.lengths[note].before = notes[note].tlen;
        }
    }
    return pairing;
}

/// Writes steps, and follows what they do to the notes so that each filter fits the take as it then stands.
class StepWriter {
public:
    StepWriter(std::span<const RVPlanNote> notes, const Surroundings& near, std::size_t expectedSteps)
        : notes_(notes),
          near_(near),
          states_(mapped(notes, [](const RVPlanNote& note) { return NoteState{note.len}; })) {
        steps_.reserve(expectedSteps);
    }

    /// Steps that apply the operations to `members`, which are in playing order and have not moved yet.
    void write(IndexSpan members, const std::optional<RVOp>& pos, const std::optional<RVOp>& len) {
        while (!members.empty()) {
            const IndexSpan chunk = members.first(std::min(members.size(), kMaxNotesPerStep));
            members = members.subspan(chunk.size());
            for (const std::size_t note : chunk) states_[note].lastStep = steps_.size();
            steps_.push_back({.terms = termsFor(chunk), .pos = pos, .len = len, .idx = {chunk.begin(), chunk.end()}});
            for (const std::size_t note : chunk) {
                if (len) states_[note].len = notes_[note].tlen;
                if (pos) states_[note].moved = true;
            }
        }
    }

    std::vector<RVStep> steps() && { return std::move(steps_); }

private:
    struct NoteState {
        Tick len;
        bool moved = false;
        std::size_t lastStep = kNone;
    };

    bool meetsOutsider(std::size_t note) const {
        const auto staysBehind = [&](const NoteStart& other) {
            return !states_[other.note].moved && states_[other.note].lastStep != states_[note].lastStep;
        };
        const auto hasArrived = [&](const NoteStart& other) { return states_[other.note].moved; };
        const NoteStarts beside = near_.beside(note);
        const NoteStarts arriving = near_.arriving(note);
        return std::any_of(beside.begin(), beside.end(), staysBehind) ||
               std::any_of(arriving.begin(), arriving.end(), hasArrived);
    }

    /// Tests the length only where start and pitch would also catch an outsider.
    RVTerm termFor(std::size_t note) const {
        const Tick pos = notes_[note].pos;
        RVTerm term{.lo = pos - kFilterRoom, .hi = pos + kFilterRoom, .pitch = notes_[note].pitch};
        if (meetsOutsider(note)) {
            term.lenLo = states_[note].len - kFilterRoom;
            term.lenHi = states_[note].len + kFilterRoom;
        }
        return term;
    }

    std::vector<RVTerm> termsFor(IndexSpan members) const {
        std::vector<RVTerm> terms;
        terms.reserve(members.size());
        for (const std::size_t note : members) {
            const RVTerm term = termFor(note);
            // In playing order, an equal term can only be among the last ones, which have the same start.
            const auto earlier = std::find_if(terms.rbegin(), terms.rend(), [&](const RVTerm& other) {
                return other.lo != term.lo || other == term;
            });
            if (earlier == terms.rend() || earlier->lo != term.lo) terms.push_back(term);
        }
        return terms;
    }

    std::span<const RVPlanNote> notes_;
    const Surroundings& near_;
    std::vector<NoteState> states_;
    std::vector<RVStep> steps_;
};

}  // namespace

std::vector<RVStep> rvMakePlan(std::span<const RVPlanNote> notes) {
    const std::vector<Group> starts = groupsFor(notes, &RVPlanNote::pos, &RVPlanNote::tpos);
    const std::vector<Group> lengths = groupsFor(notes, &RVPlanNote::len, &RVPlanNote::tlen);
    const Pairing pairing = pairGroups(notes, starts, lengths);
    const Surroundings near(notes);

    StepWriter writer(notes, near, starts.size() + lengths.size());
    for (std::size_t group = 0; group < lengths.size(); ++group) {
        if (!pairing.isPaired[group]) writer.write(lengths[group].idx, std::nullopt, lengths[group].op);
    }
    for (const std::size_t group : orderMoves(starts, pairing.lengths, near)) {
        const Indices& members = starts[group].idx;
        const std::optional<RVOp>& lengthOp = pairing.lengthOp[group];
        if (lengthOp && members.size() > kMaxNotesPerStep) {
            writer.write(members, std::nullopt, lengthOp);
            writer.write(members, starts[group].op, std::nullopt);
        } else {
            writer.write(members, starts[group].op, lengthOp);
        }
    }
    return std::move(writer).steps();
}

}  // namespace rilvo
