#pragma once
// The process-wide table of ready-made label styles, picked by index.

#include "framework/Singleton.h"
#include "render/FontStyle.h"

#include <array>

class CFontStyleManager : public Singleton<CFontStyleManager>
{
public:
    static constexpr int kStyleCount = 7;

    // Index 0 to kStyleCount - 1; any other throws CInvalidArgException*.
    [[nodiscard]] CFontStyle& GetStyle(int index);

    ~CFontStyleManager() override;

private:
    friend class Singleton<CFontStyleManager>;
    CFontStyleManager();

    std::array<CFontStyle, kStyleCount> m_styles;
};
