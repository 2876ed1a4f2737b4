#pragma once
// XLightSettings: the lighting of a layout's 3D view as the document stores
// it, three red, green, blue triples in the range 0 to 1. The 3D office view
// colours its first pair of lights with the first triple, its second pair
// with the second, and takes the third as the renderer's ambient light.

#include "foundation/Point3.h"
#include "framework/Object.h"
#include "framework/RuntimeClass.h"

class XLightSettings : public CObject
{
    DECLARE_SERIAL(XLightSettings)

public:
    static constexpr UINT kCurrentSchema = 1;
    // The lighting of a document without its lighting stream: greys of 80,
    // 95 and 175 of 255.
    static constexpr CPoint3 kDefaultFirstLightColor{80.0 / 255, 80.0 / 255, 80.0 / 255};
    static constexpr CPoint3 kDefaultSecondLightColor{95.0 / 255, 95.0 / 255, 95.0 / 255};
    static constexpr CPoint3 kDefaultAmbientColor{175.0 / 255, 175.0 / 255, 175.0 / 255};

    XLightSettings() = default;

    // The three triples in order, each as red, green and blue doubles. A
    // failure is logged and goes on to the caller; the triples read whole
    // before it stay, the others keep their values.
    void Serialize(CArchive& ar) override;

    [[nodiscard]] const CPoint3& GetFirstLightColor() const noexcept { return m_firstLight; }
    [[nodiscard]] const CPoint3& GetSecondLightColor() const noexcept { return m_secondLight; }
    [[nodiscard]] const CPoint3& GetAmbientColor() const noexcept { return m_ambient; }

private:
    CPoint3 m_firstLight = kDefaultFirstLightColor;
    CPoint3 m_secondLight = kDefaultSecondLightColor;
    CPoint3 m_ambient = kDefaultAmbientColor;
};
