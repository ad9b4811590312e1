// The files that the MIDI reader is tried on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/midi_bytes.hpp"
#include "veltrain/rng.hpp"

namespace rilvo::suites {

struct SMFCase {
    std::string name;
    Bytes bytes;
    bool ties = false;  ///< Made to hold two note-ons of one pitch at one tick.
};

/// One file for each reading rule, then one for each kind of damage; the names of those begin with "error-".
std::vector<SMFCase> handSMFs();

/// A well-formed file with events of every kind at any division. Every fifth index gives format 0, the others format 1.
SMFCase randomSMF(veltrain::VRng& rng, std::int64_t index);

}  // namespace rilvo::suites
