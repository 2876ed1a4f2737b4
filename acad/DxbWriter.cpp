#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/DxbReader.h"
#include "acad/DxfDatabaseWriter.h"

#include <cstring>

namespace
{
// Writes in real number mode, so that coordinates keep their precision.
class DxbWriter
{
public:
    explicit DxbWriter(std::string& out) : m_out(out) {}

    void Byte(unsigned char b) { m_out.push_back(static_cast<char>(b)); }
    void Word(std::int16_t w) { m_out.append(reinterpret_cast<const char*>(&w), 2); }
    void Real(double d) { m_out.append(reinterpret_cast<const char*>(&d), 8); }
    void Point(const AcGePoint3d& p, bool z)
    {
        Real(p.x);
        Real(p.y);
        if (z)
            Real(p.z);
    }
    void Properties(const AcDbEntity& e)
    {
        std::string layer = e.layer();
        if (layer != m_layer)
        {
            Byte(129);
            m_out.append(layer.c_str());
            m_out.push_back('\0');
            m_layer = layer;
        }
        int color = e.colorIndex();
        if (color != m_color)
        {
            Byte(136);
            Word(static_cast<std::int16_t>(color));
            m_color = color;
        }
    }

private:
    std::string& m_out;
    std::string m_layer = "0";
    int m_color = 256;
};
} // namespace

Acad::ErrorStatus WriteDatabaseAsDxb(const AcDbDatabase& database, std::string& bytes)
{
    bytes.assign(kDxbSentinel);
    DxbWriter w(bytes);
    w.Byte(135);
    w.Word(1);
    AcGePoint3d base = database.insbase();
    if (base.x != 0 || base.y != 0)
    {
        w.Byte(132);
        w.Point(base, false);
    }
    auto* space = AcDbBlockTableRecord::cast(database.modelSpaceId().object());
    if (!space)
        return Acad::eNoDatabase;
    for (AcDbObjectId id : space->entityIds())
    {
        auto* e = AcDbEntity::cast(id.object());
        if (!e || id.isErased())
            continue;
        const std::string& type = e->dxfName();
        w.Properties(*e);
        if (type == "LINE")
        {
            AcGePoint3d a = e->groupPoint(10), b = e->groupPoint(11);
            bool three = a.z != 0 || b.z != 0;
            w.Byte(three ? 21 : 1);
            w.Point(a, three);
            w.Point(b, three);
        }
        else if (type == "POINT")
        {
            w.Byte(2);
            w.Point(e->groupPoint(10), false);
        }
        else if (type == "CIRCLE" || type == "ARC")
        {
            w.Byte(type == "ARC" ? 8 : 3);
            w.Point(e->groupPoint(10), false);
            w.Real(e->groupReal(40));
            if (type == "ARC")
            {
                w.Real(e->groupReal(50));
                w.Real(e->groupReal(51));
            }
        }
        else if (type == "TRACE" || type == "SOLID")
        {
            w.Byte(type == "TRACE" ? 9 : 11);
            for (int i = 0; i < 4; ++i)
                w.Point(e->groupPoint(10 + i), false);
        }
        else if (type == "3DFACE")
        {
            w.Byte(22);
            for (int i = 0; i < 4; ++i)
                w.Point(e->groupPoint(10 + i), true);
        }
        else if (type == "POLYLINE")
        {
            w.Byte(19);
            w.Word(static_cast<std::int16_t>(e->groupInt(70) & 1));
            for (AcDbObjectId vid : e->subEntities())
                if (auto* v = vid.object(); v && !vid.isErased())
                {
                    w.Byte(20);
                    w.Point(v->groupPoint(10), false);
                    if (double bulge = v->groupReal(42); bulge != 0)
                    {
                        w.Byte(133);
                        w.Real(bulge);
                    }
                }
            w.Byte(17);
        }
        else if (type == "LWPOLYLINE")
        {
            w.Byte(19);
            w.Word(static_cast<std::int16_t>(e->groupInt(70) & 1));
            const auto& groups = e->dxfGroups();
            for (std::size_t i = 0; i < groups.size(); ++i)
            {
                if (groups[i].code != 10)
                    continue;
                double y =
                    i + 1 < groups.size() && groups[i + 1].code == 20 ? groups[i + 1].AsReal() : 0;
                w.Byte(20);
                w.Real(groups[i].AsReal());
                w.Real(y);
                for (std::size_t j = i + 1; j < groups.size() && groups[j].code != 10; ++j)
                    if (groups[j].code == 42 && groups[j].AsReal() != 0)
                    {
                        w.Byte(133);
                        w.Real(groups[j].AsReal());
                    }
            }
            w.Byte(17);
        }
        // Other entities have no DXB record.
    }
    w.Byte(0);
    return Acad::eOk;
}
