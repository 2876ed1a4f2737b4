#pragma once
// The text sizes of new in-place annotations: the fixed list the 2D side menu
// offers, and the current size that new stubs take, kept in the setting
// "NoteTextSize". UI thread only.

// Entries of the side menu's size list, in plan units (inches).
inline constexpr int kNoteTextSizeCount = 7;

// The list's entry at index (0 to kNoteTextSizeCount - 1); an index outside
// the list gives the nearest entry.
[[nodiscard]] double GetNoteTextSizeByIndex(int index) noexcept;

// The current size: the setting, read on first use and kept for the run.
[[nodiscard]] double GetNoteTextSize();
// Keeps the size for the run and stores it in the setting.
void SetNoteTextSize(double size);

// The angle of a new stub, in degrees.
[[nodiscard]] double GetDefaultNoteAngle() noexcept;
