#include "engine/quantize/rolls.hpp"

#include <algorithm>

#include "engine/quantize/params.hpp"

namespace rilvo::quantize {
namespace {

constexpr std::size_t kFewestNotes = 3;  ///< Of a roll; two are left to the chords and the grace notes.

/// When a note of a roll begins, the earlier ones sound on for this share of the first one's duration, and this long.
constexpr double kHeldShare = 0.25;
constexpr double kHeldMs = 30.0;

/// Notes of one roll last within this factor of each other.
constexpr double kRollDurationFactor = 2.0;

bool lastsAbout(const Head& head, double duration) {
    return duration / kRollDurationFactor - kSameTime <= head.duration() &&
           head.duration() <= kRollDurationFactor * duration + kSameTime;
}

/// Indices here are positions in the list of main notes.
class RollFinder {
public:
    RollFinder(const Onsets& onsets, IndexSpan mains)
        : onsets_(onsets), mains_(mains), blockGap_(onsets.upTo(kParams.roll_block)), taken_(mains.size()) {}

    /// The heads of the roll that begins at `first`, which then join no other; empty if there is none.
    Indices takeRollFrom(std::size_t first) {
        if (!mayRoll(first)) return {};
        const Spread spread = spreadFrom(first);
        if (spread.notes < kFewestNotes || runsOn(first, spread)) return {};

        // Whatever else begins during the roll belongs to it.
        std::size_t end = first;
        for (; end < mains_.size() && at(end).start <= spread.lastStart; ++end) {
            if (at(end).pin) return {};
        }
        Indices heads;
        for (std::size_t member = first; member < end; ++member) {
            if (!taken_[member]) heads.push_back(mains_[member]);
            taken_[member] = true;
        }
        return heads;
    }

private:
    struct Spread {
        std::size_t notes;
        double lastStart;
    };

    const Head& at(std::size_t main) const { return onsets_.heads[mains_[main]]; }

    bool inBlockChord(std::size_t main) const {
        return (main > 0 && at(main).start - at(main - 1).start <= blockGap_) ||
               (main + 1 < mains_.size() && at(main + 1).start - at(main).start <= blockGap_);
    }

    bool mayRoll(std::size_t main) const { return !taken_[main] && !at(main).pin && !inBlockChord(main); }

    /// Follows the notes that go on in one direction from `first` while all before them still sound.
    Spread spreadFrom(std::size_t first) const {
        const Head& opening = at(first);
        const double held = std::max(kHeldShare * opening.duration(), kHeldMs * onsets_.mb) - kSameTime;
        const Head* last = &opening;
        double firstRelease = opening.end;
        std::size_t notes = 1;
        for (std::size_t next = first + 1; next < mains_.size(); ++next) {
            const Head& head = at(next);
            if (head.start - last->start > onsets_.upTo(kParams.roll_gap)) break;
            if (head.start - opening.start > onsets_.upTo(kParams.roll_tot)) break;
            const std::int64_t step = head.pitch - last->pitch;
            const bool goesOn = step != 0 && step * (last->pitch - opening.pitch) >= 0;
            if (goesOn && mayRoll(next) && lastsAbout(head, opening.duration()) && firstRelease - head.start >= held) {
                last = &head;
                firstRelease = std::min(firstRelease, head.end);
                ++notes;
            }
        }
        return {.notes = notes, .lastStart = last->start};
    }

    /// A like note just before or after makes the spread a piece of a longer, even figure.
    bool runsOn(std::size_t first, Spread spread) const {
        const Head& opening = at(first);
        const double reach =
            kParams.roll_cont * (spread.lastStart - opening.start) / static_cast<double>(spread.notes - 1) + kSameTime;
        for (std::size_t before = first; before-- > 0 && opening.start - at(before).start <= reach;) {
            if (opening.start - at(before).start > blockGap_ && lastsAbout(at(before), opening.duration())) return true;
        }
        for (std::size_t after = first + 1; after < mains_.size() && at(after).start - spread.lastStart <= reach;
             ++after) {
            if (at(after).start - spread.lastStart > blockGap_ && lastsAbout(at(after), opening.duration()))
                return true;
        }
        return false;
    }

    const Onsets& onsets_;
    IndexSpan mains_;
    double blockGap_;
    std::vector<bool> taken_;
};

}  // namespace

Groups findRolls(const Onsets& onsets, IndexSpan mains) {
    RollFinder finder(onsets, mains);
    Groups rolls;
    for (std::size_t first = 0; first < mains.size(); ++first) {
        const Indices roll = finder.takeRollFrom(first);
        if (!roll.empty()) rolls.append(roll);
    }
    return rolls;
}

}  // namespace rilvo::quantize
