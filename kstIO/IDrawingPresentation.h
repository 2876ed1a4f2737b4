#pragma once
// How a drawing presents itself: as drawn, or recoloured with one of two
// colours, together with its layers.

#include "foundation/ColorRGBA.h"
#include "kstIO/IManageLayers.h"

// The presentation modes.
namespace PresentationMode
{
// Recoloured with the second colour: the mode of any value but the two below.
inline constexpr int SecondColor = 0;
// Recoloured with the first (override) colour.
inline constexpr int FirstColor = 1;
inline constexpr int AsDrawn = 2;
} // namespace PresentationMode

class IOverridePresentation
{
public:
    virtual ~IOverridePresentation() = default;

    [[nodiscard]] virtual int GetMode() const = 0;
    virtual void SetMode(int mode) = 0;
    [[nodiscard]] virtual ColorRGBA GetFirstColor() const = 0;
    virtual void SetFirstColor(ColorRGBA color) = 0;
    [[nodiscard]] virtual ColorRGBA GetSecondColor() const = 0;
    virtual void SetSecondColor(ColorRGBA color) = 0;
};

class IDrawingPresentation : public IManageLayers, public IOverridePresentation
{
};
