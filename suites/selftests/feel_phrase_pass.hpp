// The pass of `feeltest` that checks that humanize sways the inside of a phrase and never its start.
#pragma once

#include <cstddef>
#include <span>

#include "engine/model/note.hpp"
#include "suites/cases/lcg_rng.hpp"
#include "suites/selftests/failure_list.hpp"
#include "suites/selftests/feel_trial.hpp"

namespace rilvo::suites {

/// Notes inside a phrase.
struct InnerNotes {
    std::size_t all = 0;
    std::size_t humanized = 0;

    void count(Tick offset) {
        ++all;
        if (offset != 0) ++humanized;
    }
};

/// Notes in unison are left out of every count: they follow each other rather than their phrase.
struct PhraseStartTally {
    std::size_t checked = 0;      ///< Phrase starts.
    std::size_t towardsGrid = 0;  ///< Early starts that gave way to the legato line that they open.
    std::size_t conflicts = 0;    ///< Starts that some other rule moved.
    InnerNotes inner;
    InnerNotes innerAtFullStrength;

    /// At full strength no rule can excuse a moved start, so each one goes to `failures` at once.
    void count(const FeelTrial& trial, std::span<const Tick> offsets, FailureList& failures);
    void listFailures(FailureList& failures) const;
};

PhraseStartTally phraseStartPass(LcgRng& rng, FailureList& failures);

}  // namespace rilvo::suites
