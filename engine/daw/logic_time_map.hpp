// Public. Turns the positions and lengths of a Logic Pro event list into ticks, at 960 per quarter note.
//
// The event list does not say how many ticks one of its divisions holds, nor the tempo. `calibrate` finds both by
// matching the list against a Standard MIDI File exported from the same region.
//
// Kept as it is: calibration places every note with the first signature of the export, so a region with notes after a
// change of bar length finds no map.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/daw/logic_text.hpp"
#include "engine/model/note.hpp"
#include "engine/model/smf_reader.hpp"

namespace rilvo {

/// Ticks per quarter note of the Logic bridge, and of the helper file.
inline constexpr Tick kLogicPPQ = 960;
/// How many of those make one tick of the engine, and of the exported file as the MIDI file reader gives it.
inline constexpr Tick kLogicTicksPerEngineTick = kLogicPPQ / rvPPQ;

class LogicTimeMap {
public:
    struct Sig {
        Tick tick;  ///< Where the signature starts.
        std::int64_t num;
        std::int64_t den;

        bool operator==(const Sig&) const = default;
    };

    struct Tempo {
        Tick tick;
        double bpm;  ///< Quarter notes per minute.

        bool operator==(const Tempo&) const = default;
    };

    struct Fields {
        Tick division;             ///< The ticks of one division of the event list: 240 for sixteenths.
        std::int64_t originBar;    ///< The bar, counted from 1 as Logic does, whose start is tick 0.
        Tick regionStart;          ///< From the start of the origin bar to the start of the region.
        std::vector<Sig> sigs;     ///< Not empty. In force at a tick: the last one listed that starts at or before it.
        std::vector<Tempo> tempo;  ///< Not empty.

        bool operator==(const Fields&) const = default;
    };

    /// The division sizes that `calibrate` tries, in this order.
    static constexpr std::array<Tick, 12> divisions{240, 480, 120, 960, 60, 320, 160, 80, 30, 40, 20, 10};

    explicit LogicTimeMap(Fields fields);

    /// What a map with one signature and one tempo is made of. Four of them are integers and easy to swap, so they
    /// travel by name: `simple({.originBar = 1, .num = 4, .den = 4, .division = 240, .bpm = 120.0})`.
    struct SimpleFields {
        std::int64_t originBar;
        std::int64_t num;
        std::int64_t den;
        Tick division;
        double bpm;
    };

    /// One signature and one tempo from tick 0, and the region at the start of the origin bar.
    static LogicTimeMap simple(const SimpleFields& fields);

    /// The map under which every note of the region finds its own note in the export (start within 2 ticks, length
    /// within 3), with the first division size that allows it; nothing when there are no notes, when their number
    /// differs from the export's, when the export has no tempo or when no division size fits.
    static std::optional<LogicTimeMap> calibrate(const LogicRegionLine& region, std::span<const LogicTextNote> notes,
                                                 const RVSMF& exported);

    Tick division() const { return fields_.division; }
    std::int64_t originBar() const { return fields_.originBar; }
    Tick regionStart() const { return fields_.regionStart; }
    const std::vector<Sig>& sigs() const { return fields_.sigs; }
    const std::vector<Tempo>& tempo() const { return fields_.tempo; }

    /// Nothing for a bar before the origin bar or more than 99999 bars after it.
    std::optional<Tick> barStart(std::int64_t bar) const;

    /// The tick of a position quad. Nothing where `barStart` gives nothing, or beyond `kValueLimit`.
    std::optional<Tick> tick(const LogicQuad& pos) const;

    /// The ticks of a length quad for a note that starts at `at`. Nothing beyond `kValueLimit`.
    std::optional<Tick> length(const LogicQuad& len, Tick at) const;

    /// The tempo and signatures for the engine, in quarter notes from the origin bar start.
    std::vector<RVTempo> coreTempo() const;
    std::vector<RVTimeSig> coreTimesig() const;
    /// Where the engine's notes start counting: always at tick 0.
    static constexpr Tick coreOffset() { return 0; }

    /// From the start of bar 1 to the start of the region, the bars before the origin bar all in the first signature.
    /// Nothing beyond `kValueLimit`.
    std::optional<Tick> regionStartAbsolute() const;

    /// More than one signature or tempo.
    bool hasChanges() const { return fields_.sigs.size() > 1 || fields_.tempo.size() > 1; }

    bool operator==(const LogicTimeMap& other) const { return fields_ == other.fields_; }

private:
    /// From `from` on, until the next entry, this signature is in force.
    struct InForce {
        Tick from;
        std::size_t sig;
    };

    /// Bars of one length, from `firstBar` (counted from the origin bar) on.
    struct BarRun {
        std::int64_t firstBar;
        Tick start;
        std::optional<Tick> barLength;
    };

    const Sig& sigAt(Tick tick) const;
    void indexSignatures();
    void indexBars();

    Fields fields_;
    std::vector<InForce> inForce_;  ///< By `from`; before the first, the first signature listed is in force.
    std::vector<BarRun> bars_;      ///< By `firstBar`, the first from bar 0.
};

}  // namespace rilvo
