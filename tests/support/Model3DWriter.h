#pragma once
// Writes the content of a document's "Kestrin3D" stream from records, in the
// stored form of a format version: the floor extents, the 3D model (as one
// object record from version 2 on, as five blocks below) and the link
// references of the view clusters, with the two-byte tags of versions 0 and 1.
// Built field by field on ByteWriter, independently of the program's reader.

#include "tests/support/ByteWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kst::testdoc
{

struct DeltaRecord
{
    struct Value
    {
        double value = 0.0;
        double secondValue = 0.0;
        std::int32_t tag = 0;
    };
    // Below version 2 the name is the delta's id, so it must be decimal.
    std::string name;
    std::vector<Value> values;
};

struct MaterialRecord
{
    // Below version 2 the name is the material's id, so it must be decimal.
    std::string name;
    std::array<double, 3> ambient{0.25, 0.25, 0.25};
    std::array<double, 3> diffuse{1.0, 1.0, 1.0};
    std::array<double, 3> specular{0.0, 0.0, 0.0};
    std::array<double, 3> emission{0.0, 0.0, 0.0};
    double shininess = 100.0;
    // From version 2 on, stored in a material record of version 6.
    std::uint32_t rotation = 0;
    float alpha = 1.0f;
    bool transparent = false;
    // The colour map's file, and the file's bytes embedded after the record
    // (none: stored with a byte count of 0).
    std::string texture;
    std::vector<std::uint8_t> textureBytes;
};

struct MeshRecord
{
    // Below version 2 the name is the mesh's id, so it must be decimal.
    std::string name;
    std::vector<double> csPlanes;
    std::vector<std::int32_t> csPlanesTV;
    std::vector<std::uint32_t> sideMasks;
    std::vector<std::uint32_t> fixedMasks;
    std::vector<double> ePlanes;
    std::vector<std::int32_t> ePlanesTV;
    std::vector<double> scalars;
    std::vector<std::int32_t> scalarsTV;
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<float> texCoords;
    std::vector<std::uint32_t> pointIndices;
    std::vector<std::uint32_t> lineIndices;
    std::vector<std::uint32_t> triangleIndices;
    std::vector<std::uint32_t> quadIndices;
    std::vector<std::uint32_t> vertexRanges;
};

struct BlockRecord
{
    // Below version 2 the three names are ids, so they must be decimal.
    std::string material;
    std::string delta;
    std::string mesh;
    std::int32_t transformIndex = 0;
};

struct LinkReferenceRecord
{
    std::int32_t clusterId = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double angle = 0.0;
    std::vector<BlockRecord> blocks;
    // The two strings that records below version 6 begin with.
    std::string firstLegacyText;
    std::string secondLegacyText;
};

struct Model3DRecords
{
    // x1, y1, x2, y2 as stored.
    std::array<double, 4> floor{-180.0, -180.0, 180.0, 180.0};
    // From version 2 on: false stores the null object in place of the model.
    bool hasModel = true;
    // The schema of every mesh of the stream (one class record serves them
    // all): 1 to 3.
    int meshSchema = 3;
    std::vector<DeltaRecord> deltas;
    std::vector<MaterialRecord> materials;
    std::vector<MeshRecord> meshes;
    std::vector<std::array<double, 16>> transforms;
    std::vector<LinkReferenceRecord> links;
};

// The expanded content of "Kestrin3D" for a document of format version.
[[nodiscard]] std::vector<std::uint8_t> Model3DStream(const Model3DRecords& records, int version);

// The pieces, for fixtures of single records.
// A mesh's body inside its object record, in the schema given.
void WriteMeshBody(ByteWriter& bytes, const MeshRecord& mesh, int schema);
// A mesh in the legacy block form: two tag bytes, no end planes, scalars or
// ranges, vertices as float64.
void WriteLegacyMesh(ByteWriter& bytes, const MeshRecord& mesh);
// A delta's body inside its object record.
void WriteDeltaBody(ByteWriter& bytes, const DeltaRecord& delta);
// A material record of version 6.
void WriteMaterialRecord(ByteWriter& bytes, const MaterialRecord& material);
void WriteLinkReference(ByteWriter& bytes, const LinkReferenceRecord& link, int version);

} // namespace kst::testdoc
