#include "kstIO/NoteTextSize.h"

#include "foundation/ProgramSettings.h"

#include <algorithm>
#include <optional>

namespace
{

constexpr double kNoteTextSizes[kNoteTextSizeCount] = {4.0, 8.0, 16.0, 24.0, 32.0, 40.0, 48.0};

// The setting is read once per run; a store through SetNoteTextSize updates
// it here as well.
std::optional<double>& CachedNoteTextSize()
{
    static std::optional<double> size;
    return size;
}

} // namespace

double GetNoteTextSizeByIndex(int index) noexcept
{
    return kNoteTextSizes[std::clamp(index, 0, kNoteTextSizeCount - 1)];
}

double GetNoteTextSize()
{
    std::optional<double>& cached = CachedNoteTextSize();
    if (!cached)
        cached = NoteTextSizeSetting.Get();
    return *cached;
}

void SetNoteTextSize(double size)
{
    CachedNoteTextSize() = size;
    NoteTextSizeSetting.Set(size);
}

double GetDefaultNoteAngle() noexcept
{
    return 0.0;
}
