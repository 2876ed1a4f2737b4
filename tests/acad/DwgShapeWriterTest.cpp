#include "DwgWrittenEntity.h"

#include <gtest/gtest.h>

namespace
{
using G = DxfGroup;

// A shape with its every field, and one its class writes with its defaults
// left out, read back in every release; the name a DXF file gives has no
// place in the file.
TEST(DwgShapeWriter, ShapesReadBack)
{
    struct Case
    {
        const char* what;
        DwgGroups given, expected;
    };
    const DwgGroups every =
        DwgWithPoints({G::Text(100, "AcDbShape"), G::Real(39, 0.25)}, {{10, 15.5, -20.25, 3}},
                      {G::Real(40, 2.5), G::Real(50, 30), G::Real(41, 0.75), G::Real(51, 12),
                       G::Real(210, 0), G::Real(220, -0.6), G::Real(230, 0.8)});
    DwgGroups named = every;
    named.insert(named.begin() + 6, G::Text(2, "MY-SHAPE"));
    // No thickness and a normal along Z read back left out.
    const DwgGroups defaults =
        DwgWithPoints({G::Text(100, "AcDbShape")}, {{10, 1, 2, 0}},
                      {G::Real(40, 1), G::Real(50, 0), G::Real(41, 1), G::Real(51, 0)});
    const Case cases[] = {
        {"every field", every, every},
        {"named", named, every},
        {"defaults", DwgWithPoints({G::Text(100, "AcDbShape")}, {{10, 1, 2, 0}}), defaults},
    };
    for (const Case& c : cases)
        for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
        {
            SCOPED_TRACE(std::string(c.what) + " " + DwgReleaseName(version));
            (void)DwgExpectReadsBack(DwgTestEntity("SHAPE", c.given), version, 0x21, c.expected);
        }
}
} // namespace
