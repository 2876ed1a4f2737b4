#include "acad/DxbReader.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
enum DxbRecord : unsigned char
{
    kEnd = 0,
    kLine = 1,
    kPoint = 2,
    kCircle = 3,
    kArc = 8,
    kTrace = 9,
    kSolid = 11,
    kSeqend = 17,
    kPolyline = 19,
    kVertex = 20,
    kLine3d = 21,
    kFace3d = 22,
    kScaleFactor = 128,
    kNewLayer = 129,
    kLineExtension = 130,
    kTraceExtension = 131,
    kBlockBase = 132,
    kBulge = 133,
    kWidth = 134,
    kNumberMode = 135,
    kNewColor = 136,
    kLineExtension3d = 137,
};

class DxbReader
{
public:
    DxbReader(AcDbDatabase& db, std::string_view bytes) : m_db(db), m_bytes(bytes) {}
    Acad::ErrorStatus Read();

private:
    bool Take(void* out, std::size_t n)
    {
        if (m_pos + n > m_bytes.size())
            return m_ok = false;
        std::memcpy(out, m_bytes.data() + m_pos, n);
        m_pos += n;
        return true;
    }
    double Word()
    {
        std::int16_t v = 0;
        Take(&v, 2);
        return v;
    }
    double Real()
    {
        double v = 0;
        Take(&v, 8);
        return v;
    }
    std::int32_t Long()
    {
        std::int32_t v = 0;
        Take(&v, 4);
        return v;
    }
    // A coordinate: a scaled 16-bit integer, or a real in real mode.
    double N() { return m_realMode ? Real() : Word() * m_scale; }
    // A fraction: a 32-bit integer of 1/65536, or a real.
    double U() { return m_realMode ? Real() : Long() / 65536.0; }
    // An angle in degrees: a 32-bit integer of millionths, or a real.
    double A() { return m_realMode ? Real() : Long() / 1e6; }

    AcDbEntity* Add(const char* type, std::vector<DxfGroup> groups);
    void Point(std::vector<DxfGroup>& g, int code, double x, double y, double z = 0)
    {
        g.push_back(DxfGroup::Real(code, x));
        g.push_back(DxfGroup::Real(code + 10, y));
        g.push_back(DxfGroup::Real(code + 20, z));
    }
    std::vector<DxfGroup> Common()
    {
        std::vector<DxfGroup> g{DxfGroup::Text(8, m_layer)};
        if (m_color != 256)
            g.push_back(DxfGroup::Int(62, m_color));
        return g;
    }
    void EnsureLayer();
    void EndPolyline();

    AcDbDatabase& m_db;
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    bool m_ok = true;
    bool m_realMode = false;
    double m_scale = 1.0;
    std::string m_layer = "0";
    int m_color = 256;
    double m_lastX = 0, m_lastY = 0, m_lastZ = 0;
    double m_trace[4] = {};
    AcDbEntity* m_polyline = nullptr;
    AcDbEntity* m_lastVertex = nullptr;
};

AcDbEntity* DxbReader::Add(const char* type, std::vector<DxfGroup> groups)
{
    auto* space = AcDbBlockTableRecord::cast(m_db.modelSpaceId().object());
    if (!space)
        return nullptr;
    std::unique_ptr<AcDbEntity> entity(NewEntityOfType(type, groups));
    entity->dxfGroups() = std::move(groups);
    if (space->appendAcDbEntity(entity.get()) != Acad::eOk)
        return nullptr;
    return entity.release();
}

void DxbReader::EnsureLayer()
{
    auto* layers = AcDbLayerTable::cast(m_db.layerTableId().object());
    if (!layers || layers->has(m_layer))
        return;
    auto layer = std::make_unique<AcDbLayerTableRecord>();
    layer->dxfGroups() = {DxfGroup::Text(2, m_layer), DxfGroup::Int(70, 0), DxfGroup::Int(62, 7),
                          DxfGroup::Text(6, "CONTINUOUS")};
    AcDbObjectId id;
    if (layers->add(id, layer.get()) == Acad::eOk)
        layer.release();
}

void DxbReader::EndPolyline()
{
    if (!m_polyline)
        return;
    auto end = std::make_unique<AcDbEntity>("SEQEND");
    end->dxfGroups() = {DxfGroup::Text(8, m_polyline->layer())};
    AcDbObjectId id;
    if (m_db.addAcDbObject(id, end.get()) == Acad::eOk)
    {
        end.release()->setOwnerId(m_polyline->objectId());
        m_polyline->setSeqEnd(id);
    }
    m_polyline = nullptr;
    m_lastVertex = nullptr;
}

Acad::ErrorStatus DxbReader::Read()
{
    m_pos = kDxbSentinel.size();
    m_db.setOriginalFileVersion(AcDb::kDHL_1009);
    m_db.ensureDefaultObjects();
    while (m_ok && m_pos < m_bytes.size())
    {
        const auto type = static_cast<unsigned char>(m_bytes[m_pos++]);
        std::vector<DxfGroup> g = Common();
        switch (type)
        {
        case kEnd:
            EndPolyline();
            return Acad::eOk;
        case kLine:
        case kLine3d:
        {
            bool three = type == kLine3d;
            double x1 = N(), y1 = N(), z1 = three ? N() : 0;
            double x2 = N(), y2 = N(), z2 = three ? N() : 0;
            Point(g, 10, x1, y1, z1);
            Point(g, 11, x2, y2, z2);
            m_lastX = x2, m_lastY = y2, m_lastZ = z2;
            if (m_ok)
                Add("LINE", std::move(g));
            break;
        }
        case kLineExtension:
        case kLineExtension3d:
        {
            double x = N(), y = N(), z = type == kLineExtension3d ? N() : m_lastZ;
            Point(g, 10, m_lastX, m_lastY, m_lastZ);
            Point(g, 11, x, y, z);
            m_lastX = x, m_lastY = y, m_lastZ = z;
            if (m_ok)
                Add("LINE", std::move(g));
            break;
        }
        case kPoint:
        {
            double x = N(), y = N();
            Point(g, 10, x, y);
            if (m_ok)
                Add("POINT", std::move(g));
            break;
        }
        case kCircle:
        case kArc:
        {
            double x = N(), y = N(), r = N();
            Point(g, 10, x, y);
            g.push_back(DxfGroup::Real(40, r));
            if (type == kArc)
            {
                double a1 = A(), a2 = A();
                g.push_back(DxfGroup::Real(50, a1));
                g.push_back(DxfGroup::Real(51, a2));
            }
            if (m_ok)
                Add(type == kArc ? "ARC" : "CIRCLE", std::move(g));
            break;
        }
        case kTrace:
        case kSolid:
        {
            double p[8];
            for (double& v : p)
                v = N();
            for (int i = 0; i < 4; ++i)
                Point(g, 10 + i, p[2 * i], p[2 * i + 1]);
            std::memcpy(m_trace, p + 4, sizeof m_trace);
            if (m_ok)
                Add(type == kTrace ? "TRACE" : "SOLID", std::move(g));
            break;
        }
        case kTraceExtension:
        {
            double p[4];
            for (double& v : p)
                v = N();
            Point(g, 10, m_trace[0], m_trace[1]);
            Point(g, 11, m_trace[2], m_trace[3]);
            Point(g, 12, p[0], p[1]);
            Point(g, 13, p[2], p[3]);
            std::memcpy(m_trace, p, sizeof m_trace);
            if (m_ok)
                Add("TRACE", std::move(g));
            break;
        }
        case kFace3d:
        {
            double p[12];
            for (double& v : p)
                v = N();
            for (int i = 0; i < 4; ++i)
                Point(g, 10 + i, p[3 * i], p[3 * i + 1], p[3 * i + 2]);
            if (m_ok)
                Add("3DFACE", std::move(g));
            break;
        }
        case kPolyline:
        {
            EndPolyline();
            int closed = static_cast<int>(Word()) != 0;
            g.push_back(DxfGroup::Int(66, 1));
            Point(g, 10, 0, 0);
            g.push_back(DxfGroup::Int(70, closed));
            if (m_ok)
                m_polyline = Add("POLYLINE", std::move(g));
            break;
        }
        case kVertex:
        {
            double x = N(), y = N();
            if (!m_ok)
                break;
            if (!m_polyline)
                return Acad::eBadDxfFile; // a vertex outside a polyline
            Point(g, 10, x, y);
            auto vertex = std::make_unique<AcDbEntity>("VERTEX");
            vertex->dxfGroups() = std::move(g);
            AcDbObjectId id;
            if (m_db.addAcDbObject(id, vertex.get()) == Acad::eOk)
            {
                m_lastVertex = vertex.release();
                m_lastVertex->setOwnerId(m_polyline->objectId());
                m_polyline->subEntities().push_back(id);
            }
            break;
        }
        case kSeqend:
            EndPolyline();
            break;
        case kBulge:
        {
            double bulge = U();
            if (m_lastVertex)
                m_lastVertex->setGroupReal(42, bulge);
            break;
        }
        case kWidth:
        {
            double start = N(), end = N();
            AcDbEntity* target = m_lastVertex ? m_lastVertex : m_polyline;
            if (target)
            {
                target->setGroupReal(40, start);
                target->setGroupReal(41, end);
            }
            break;
        }
        case kScaleFactor:
            m_scale = Real();
            break;
        case kNewLayer:
        {
            const void* nul = std::memchr(m_bytes.data() + m_pos, 0, m_bytes.size() - m_pos);
            if (!nul)
                return Acad::eBadDxfFile;
            std::size_t n = static_cast<const char*>(nul) - (m_bytes.data() + m_pos);
            m_layer.assign(m_bytes.data() + m_pos, n);
            m_pos += n + 1;
            if (m_layer.empty())
                m_layer = "0";
            EnsureLayer();
            break;
        }
        case kBlockBase:
        {
            double x = N(), y = N();
            m_db.setHeaderVariable(
                "$INSBASE", {DxfGroup::Real(10, x), DxfGroup::Real(20, y), DxfGroup::Real(30, 0)});
            break;
        }
        case kNumberMode:
            m_realMode = Word() != 0;
            break;
        case kNewColor:
            m_color = static_cast<int>(Word());
            if (m_color < 0 || m_color > 256)
                m_color = 256;
            break;
        default:
            return Acad::eBadDxfFile;
        }
    }
    EndPolyline();
    // The end byte is missing: the file was cut short.
    return Acad::eBadDxfFile;
}
} // namespace

Acad::ErrorStatus ReadDxbIntoDatabase(AcDbDatabase& database, std::string_view bytes)
{
    DxbReader reader(database, bytes);
    return reader.Read();
}
