#include "acad/AcDbField.h"

AcDbField::AcDbField() : AcDbObject("FIELD")
{
    applyDxfDefaults();
}

const AcDbDxfClass& AcDbField::dxfClass() const noexcept
{
    static constexpr AcDbDxfField kFields[] = {
        AcDbDxf::string<&AcDbField::m_evaluator>(1),
        AcDbDxf::string<&AcDbField::m_code>(2),
    };
    static constexpr AcDbDxfSubclass kPart{"AcDbField", kFields};
    static const AcDbDxfClass kClass(kPart);
    return kClass;
}

std::string AcDbField::getFieldCode() const
{
    std::string code = m_code;
    // The overflow follows the code (field 2 of the part) in place.
    const AcDbResidualGroups& groups = residualGroups();
    DxfGroup g;
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        if (groups.part(i) != 1 || groups.after(i) < 2)
            continue;
        groups.get(i, g);
        if (g.code != 3 || !g.IsText())
            break;
        code += g.text;
    }
    return code;
}
