#include "veltrain/rng.hpp"
