#include "tools/kstsample/OfficeModel3D.h"

#include "tools/kstsample/OfficeLayout.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace kstsample
{

namespace
{

using kst::testdoc::BlockRecord;
using kst::testdoc::DeltaRecord;
using kst::testdoc::LinkReferenceRecord;
using kst::testdoc::MaterialRecord;
using kst::testdoc::MeshRecord;
using kst::testdoc::Model3DRecords;

// Meshes are modelled in inches, centred on their item's position; the one
// transform takes them onto the layout's floor at the plan's scale.
constexpr int kPlanScaleTransform = 0;

// Stretch plane bits: width along x, depth along y.
constexpr std::uint32_t kWidthBit = 1u << 0;
constexpr std::uint32_t kDepthBit = 1u << 1;

// Heights in inches.
constexpr float kDeskHeight = 29;
constexpr float kTopThickness = 1;
constexpr float kSeatHeight = 18;
constexpr float kBackTop = 34;

struct Box
{
    float x0, y0, z0, x1, y1, z1;
};

// Whether a vertex lies on the positive side of a stretch plane: a box that
// straddles the plane stretches with it, a box on one side (a leg) moves as a
// whole with its side.
bool PositiveSide(float lo, float hi, float coordinate)
{
    if (lo < 0 && hi > 0)
        return coordinate > 0;
    return lo + hi > 0;
}

// Adds a box as six faces of two triangles each, with face normals and
// texture coordinates in inches across each face.
void AddBox(MeshRecord& mesh, const Box& box)
{
    const std::array<float, 3> lo{box.x0, box.y0, box.z0};
    const std::array<float, 3> hi{box.x1, box.y1, box.z1};
    for (int axis = 0; axis < 3; ++axis)
    {
        for (int sign : {-1, 1})
        {
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            // Counter-clockwise seen from outside the face.
            std::array<std::array<float, 2>, 4> corners{
                {{lo[u], lo[v]}, {hi[u], lo[v]}, {hi[u], hi[v]}, {lo[u], hi[v]}}};
            if (sign < 0)
                std::swap(corners[1], corners[3]);
            const auto first = static_cast<std::uint32_t>(mesh.sideMasks.size());
            for (const auto& corner : corners)
            {
                std::array<float, 3> p{};
                p[axis] = sign > 0 ? hi[axis] : lo[axis];
                p[u] = corner[0];
                p[v] = corner[1];
                std::array<float, 3> n{};
                n[axis] = static_cast<float>(sign);
                mesh.vertices.insert(mesh.vertices.end(), p.begin(), p.end());
                mesh.normals.insert(mesh.normals.end(), n.begin(), n.end());
                mesh.texCoords.push_back(corner[0]);
                mesh.texCoords.push_back(corner[1]);
                std::uint32_t side = 0;
                if (PositiveSide(box.x0, box.x1, p[0]))
                    side |= kWidthBit;
                if (PositiveSide(box.y0, box.y1, p[1]))
                    side |= kDepthBit;
                mesh.sideMasks.push_back(side);
                mesh.fixedMasks.push_back(0);
            }
            for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
                mesh.triangleIndices.push_back(first + index);
        }
    }
}

// A mesh of boxes that stretches in width (x) and depth (y).
MeshRecord Mesh(const std::string& name, const std::vector<Box>& boxes)
{
    MeshRecord mesh;
    mesh.name = name;
    mesh.csPlanes = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    mesh.csPlanesTV = {0, 1};
    for (const Box& box : boxes)
        AddBox(mesh, box);
    return mesh;
}

// A top of width by depth at desk height.
MeshRecord Top(const std::string& name, float width, float depth)
{
    const float x = width / 2;
    const float y = depth / 2;
    return Mesh(name, {{-x, -y, kDeskHeight - kTopThickness, x, y, kDeskHeight}});
}

// Four legs under such a top, set in from its corners by inset.
MeshRecord Legs(const std::string& name, float width, float depth, float inset)
{
    constexpr float kLeg = 2;
    const float x = width / 2 - inset;
    const float y = depth / 2 - inset;
    std::vector<Box> legs;
    for (float cx : {-x, x - kLeg})
        for (float cy : {-y, y - kLeg})
            legs.push_back({cx, cy, 0, cx + kLeg, cy + kLeg, kDeskHeight - kTopThickness});
    return Mesh(name, legs);
}

// The meshes' own sizes, which the deltas stretch to the plan's.
constexpr float kDeskMeshWidth = 60;
constexpr float kDeskMeshDepth = 30;
constexpr float kTableMeshWidth = 100;
constexpr float kTableMeshDepth = 60;

DeltaRecord Delta(const std::string& name, double width, double depth)
{
    return {name, {{width, 0.0, 0}, {depth, 0.0, 0}}};
}

DeltaRecord Stretch(const std::string& name, double width, double depth, float meshWidth,
                    float meshDepth)
{
    return Delta(name, width - meshWidth, depth - meshDepth);
}

MaterialRecord Material(const std::string& name, std::array<double, 3> diffuse,
                        std::array<double, 3> specular, double shininess)
{
    MaterialRecord material;
    material.name = name;
    material.diffuse = diffuse;
    material.ambient = {0.25 * diffuse[0], 0.25 * diffuse[1], 0.25 * diffuse[2]};
    material.specular = specular;
    material.shininess = shininess;
    return material;
}

LinkReferenceRecord Link(int cluster, const PlanPoint& plan, std::vector<BlockRecord> blocks)
{
    const PlanPoint at = ToLayout(plan);
    LinkReferenceRecord link;
    link.clusterId = cluster;
    link.x = at.x;
    link.y = at.y;
    link.blocks = std::move(blocks);
    return link;
}

std::vector<BlockRecord> DeskBlocks(const std::string& delta)
{
    return {{"Wood", delta, "DeskTop", kPlanScaleTransform},
            {"Metal", delta, "DeskLegs", kPlanScaleTransform}};
}

std::vector<BlockRecord> ChairBlocks()
{
    return {{"Fabric", "Chair", "ChairSeat", kPlanScaleTransform},
            {"Fabric", "Chair", "ChairBack", kPlanScaleTransform}};
}

PlanPoint Middle(const PlanPoint& min, const PlanPoint& max)
{
    return {(min.x + max.x) / 2, (min.y + max.y) / 2};
}

} // namespace

Model3DRecords OfficeModel3D()
{
    Model3DRecords records;
    // The floor stays the layout's default, on which the plan is placed.
    // The octagonal meeting table's box: its widest points.
    const double tableWidth = 2 * kTableRadiusX * std::cos(std::acos(-1.0) / 8);
    const double tableDepth = 2 * kTableRadiusY * std::cos(std::acos(-1.0) / 8);
    const PlanPoint counterMin = kReceptionCounterMin;
    const PlanPoint counterMax = kReceptionCounterMax;
    const PlanPoint returnMin = kReceptionReturnMin;
    const PlanPoint returnMax = kReceptionReturnMax;
    records.deltas = {
        Stretch("Desk", kDeskWidth, kDeskDepth, kDeskMeshWidth, kDeskMeshDepth),
        Stretch("DeskReturn", kReturnWidth, kReturnDepth, kDeskMeshWidth, kDeskMeshDepth),
        Stretch("ReceptionCounter", counterMax.x - counterMin.x, counterMax.y - counterMin.y,
                kDeskMeshWidth, kDeskMeshDepth),
        Stretch("ReceptionReturn", returnMax.x - returnMin.x, returnMax.y - returnMin.y,
                kDeskMeshWidth, kDeskMeshDepth),
        Stretch("MeetingTable", tableWidth, tableDepth, kTableMeshWidth, kTableMeshDepth),
        Delta("Chair", 0, 0),
        Delta("Storage", 0, 0),
    };

    MaterialRecord wood = Material("Wood", {1.0, 1.0, 1.0}, {0.2, 0.2, 0.2}, 20);
    wood.texture = kWoodGrainFile;
    wood.textureBytes = WoodGrainTga();
    // The plan's chair colour, 0x00A05020.
    records.materials = {
        wood,
        Material("Metal", {0.55, 0.57, 0.6}, {0.6, 0.6, 0.6}, 60),
        Material("Fabric", {0x20 / 255.0, 0x50 / 255.0, 0xA0 / 255.0}, {0.0, 0.0, 0.0}, 100),
        // The plan's cabinet colour, 0x00408050.
        Material("Laminate", {0x50 / 255.0, 0x80 / 255.0, 0x40 / 255.0}, {0.1, 0.1, 0.1}, 40),
    };

    records.meshes = {
        Top("DeskTop", kDeskMeshWidth, kDeskMeshDepth),
        Legs("DeskLegs", kDeskMeshWidth, kDeskMeshDepth, 1),
        Top("TableTop", kTableMeshWidth, kTableMeshDepth),
        Legs("TableLegs", kTableMeshWidth, kTableMeshDepth, 8),
        // A seat of 18 by 18 on a post and a cross base.
        Mesh("ChairSeat", {{-9, -9, kSeatHeight - 2, 9, 9, kSeatHeight},
                           {-1, -1, 1, 1, 1, kSeatHeight - 2},
                           {-8, -1, 0, 8, 1, 1},
                           {-1, -8, 0, 1, 8, 1}}),
        // The back rest along the seat's far edge, where the plan draws it.
        Mesh("ChairBack", {{-9, 9, kSeatHeight, 9, 11, kBackTop}}),
        Mesh("Storage", {{static_cast<float>(kStorageMin.x - kStorageMax.x) / 2,
                          static_cast<float>(kStorageMin.y - kStorageMax.y) / 2, 0,
                          static_cast<float>(kStorageMax.x - kStorageMin.x) / 2,
                          static_cast<float>(kStorageMax.y - kStorageMin.y) / 2,
                          static_cast<float>(kStorageHeight)}}),
    };

    const auto s = static_cast<double>(kPlacementScale);
    records.transforms = {{s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1}};

    for (int i = 0; i < kWorkstationCount; ++i)
    {
        const int cluster = kFirstWorkstationCluster + i;
        const PlanPoint o = WorkstationOrigin(i);
        records.links.push_back(
            Link(cluster, {o.x + kDeskWidth / 2, o.y + kDeskDepth / 2}, DeskBlocks("Desk")));
        records.links.push_back(Link(
            cluster, {o.x + kDeskWidth - kReturnWidth / 2, o.y + kDeskDepth + kReturnDepth / 2},
            DeskBlocks("DeskReturn")));
        records.links.push_back(Link(cluster, WorkstationChair(o), ChairBlocks()));
    }

    records.links.push_back(Link(kMeetingCluster, kMeetingTable,
                                 {{"Wood", "MeetingTable", "TableTop", kPlanScaleTransform},
                                  {"Metal", "MeetingTable", "TableLegs", kPlanScaleTransform}}));
    for (double x : kMeetingChairX)
        for (double offset : {kMeetingChairOffset, -kMeetingChairOffset})
            records.links.push_back(
                Link(kMeetingCluster, {x, kMeetingTable.y + offset}, ChairBlocks()));

    records.links.push_back(
        Link(kReceptionCluster, Middle(counterMin, counterMax), DeskBlocks("ReceptionCounter")));
    records.links.push_back(
        Link(kReceptionCluster, Middle(returnMin, returnMax), DeskBlocks("ReceptionReturn")));
    records.links.push_back(Link(kReceptionCluster, kReceptionChair, ChairBlocks()));

    records.links.push_back(Link(kStorageCluster, Middle(kStorageMin, kStorageMax),
                                 {{"Laminate", "Storage", "Storage", kPlanScaleTransform}}));
    return records;
}

std::vector<std::uint8_t> WoodGrainTga()
{
    constexpr int kWidth = 128;
    constexpr int kHeight = 64;
    std::vector<std::uint8_t> file = {0,
                                      0,
                                      2,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      kWidth & 0xFF,
                                      kWidth >> 8,
                                      kHeight & 0xFF,
                                      kHeight >> 8,
                                      24,
                                      0};
    // Light and dark rings running along u, wavering a little.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const double ring = 0.5 + 0.5 * std::sin(0.45 * y + 1.5 * std::sin(0.07 * x));
            const double shade = 0.75 + 0.25 * ring;
            file.push_back(static_cast<std::uint8_t>(60 * shade));  // blue
            file.push_back(static_cast<std::uint8_t>(115 * shade)); // green
            file.push_back(static_cast<std::uint8_t>(170 * shade)); // red
        }
    return file;
}

void WriteWoodGrainBeside(const std::wstring& documentPath)
{
    const std::filesystem::path path =
        std::filesystem::path(documentPath).parent_path() / kWoodGrainFile;
    const std::vector<std::uint8_t> bytes = WoodGrainTga();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace kstsample
