#pragma once
// The screen's resolution, for sizes given in points where no device of
// their own answers.

namespace kst
{

// The screen's vertical pixels per inch; 96 when the screen answers none.
[[nodiscard]] int ScreenPixelsPerInchY() noexcept;

} // namespace kst
