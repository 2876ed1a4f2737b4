#pragma once
// The default vertical range of the office: the z range of the 3D office
// view's bounds and of a plotter drawing's 3D bounds.

#include "foundation/Region.h"

// Copies the range (top 144.0, bottom -1.0) into range and returns range.
CRange& DefaultVerticalRange(CRange& range) noexcept;
