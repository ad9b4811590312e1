#pragma once
// Moved to engine/model/statistics.hpp.
#include "engine/model/statistics.hpp"
