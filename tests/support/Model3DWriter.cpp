/*
 * Builds the byte stream of a 3D model: the floor values, the model itself, then the links that
 * place its blocks. Below version 2 the model is a run of marked blocks whose records are known by
 * number; from version 2 on it is a tree of archive objects known by name. Model3DStream picks the
 * form and passes the version on to the links, whose layout changes once more at version 6. The
 * mesh, delta and material writers append only their own body, so class records and names must
 * already be written by the caller.
 */
#include "tests/support/Model3DWriter.h"

#include <stdexcept>
#include <type_traits>

namespace kst::testdoc
{

namespace
{

constexpr int kFirstObjectModelVersion = 2;
constexpr int kFirstPlainLinkVersion = 6;

// The mark that the form below version 2 sets before its blocks and before each floor value; it
// carries no length or kind.
void Tag(ByteWriter& bytes)
{
    bytes.U16(0x5441);
}

std::int32_t IdOf(const std::string& name)
{
    // std::stoi stops at the first character that is no digit, so "12a" would pass as 12 without
    // the check on used. A name with no leading number, or one too large for an int, makes
    // std::stoi itself throw.
    std::size_t used = 0;
    const int id = std::stoi(name, &used);
    if (used != name.size())
        throw std::invalid_argument("a record of an old document needs a decimal name: " + name);
    return id;
}

template <typename T>
void Array(ByteWriter& bytes, const std::vector<T>& values)
{
    bytes.Count(values.size());
    for (const T& value : values)
    {
        // The element type fixes the stored width at compile time. Types not named here go through
        // U32, so a narrower or wider integer type needs a branch of its own.
        if constexpr (std::is_same_v<T, double>)
            bytes.F64(value);
        else if constexpr (std::is_same_v<T, float>)
            bytes.F32(value);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            bytes.I32(value);
        else
            bytes.U32(value);
    }
}

// Float vertices stored as doubles, as schema 1 and the legacy form do.
void WideArray(ByteWriter& bytes, const std::vector<float>& values)
{
    // Counts the floats, not the vertices they make up.
    bytes.Count(values.size());
    for (float value : values)
        bytes.F64(value);
}

void Triple(ByteWriter& bytes, const std::array<double, 3>& values)
{
    for (double value : values)
        bytes.F64(value);
}

// Class and object indices of one archive: classes and objects count
// together from 1.
class ObjectIndices
{
public:
    // The record of a new object of the class: its class record the first
    // time, then references to that record.
    void NewObject(ByteWriter& bytes, int& classIndex, std::uint16_t schema, const char* className)
    {
        // A classIndex of 0 means the class is not yet in the archive. For a model with two deltas
        // and a mesh, the model is class 1 and object 2, the deltas are class 3 and objects 4 and
        // 5, and the mesh is class 6 and object 7.
        if (classIndex == 0)
        {
            bytes.ClassRecord(schema, className);
            classIndex = static_cast<int>(m_next++);
        }
        else
        {
            bytes.ObjectOfClass(static_cast<std::uint32_t>(classIndex));
        }
        ++m_next;
    }

private:
    std::uint32_t m_next = 1;
};

void WriteModelObject(ByteWriter& bytes, const Model3DRecords& records)
{
    if (!records.hasModel)
    {
        // The null record stands for the whole model: no counts follow, and the links come
        // straight after it.
        bytes.NullObject();
        return;
    }
    // Numbering starts afresh with each stream, which holds because the model is the first object
    // written to it.
    ObjectIndices indices;
    int modelClass = 0;
    int deltaClass = 0;
    int meshClass = 0;
    indices.NewObject(bytes, modelClass, 1, "CMinimal3DDrawInfo");
    bytes.I32(static_cast<std::int32_t>(records.deltas.size()));
    for (const DeltaRecord& delta : records.deltas)
    {
        bytes.AnsiString(delta.name);
        indices.NewObject(bytes, deltaClass, 1, "CDelta");
        WriteDeltaBody(bytes, delta);
    }
    bytes.I32(static_cast<std::int32_t>(records.materials.size()));
    for (const MaterialRecord& material : records.materials)
    {
        bytes.AnsiString(material.name);
        WriteMaterialRecord(bytes, material);
    }
    bytes.I32(static_cast<std::int32_t>(records.meshes.size()));
    for (const MeshRecord& mesh : records.meshes)
    {
        bytes.AnsiString(mesh.name);
        // The schema in the class record and the one given to WriteMeshBody must agree, since the
        // body carries no version of its own.
        indices.NewObject(bytes, meshClass, static_cast<std::uint16_t>(records.meshSchema),
                          "CMesh");
        WriteMeshBody(bytes, mesh, records.meshSchema);
    }
    // Counts transforms, not the doubles they consist of.
    bytes.I32(static_cast<std::int32_t>(records.transforms.size()));
    for (const auto& transform : records.transforms)
        for (double value : transform)
            bytes.F64(value);
}

// The blocks have a fixed order: deltas, materials, transforms, images, meshes. hasModel is not
// looked at here, so a stream without a model still has all five, with whatever counts the records
// give.
void WriteLegacyBlocks(ByteWriter& bytes, const Model3DRecords& records)
{
    Tag(bytes);
    bytes.I32(static_cast<std::int32_t>(records.deltas.size()));
    for (const DeltaRecord& delta : records.deltas)
    {
        Tag(bytes);
        bytes.I32(IdOf(delta.name)).I32(static_cast<std::int32_t>(delta.values.size()));
        for (const DeltaRecord::Value& value : delta.values)
            bytes.I32(value.tag).F64(value.value).F64(value.secondValue);
    }
    Tag(bytes);
    bytes.I32(static_cast<std::int32_t>(records.materials.size()));
    for (const MaterialRecord& material : records.materials)
    {
        bytes.I32(IdOf(material.name));
        Triple(bytes, material.ambient);
        Triple(bytes, material.diffuse);
        // Specular comes before emission here; WriteMaterialRecord puts it last, after the
        // shininess.
        Triple(bytes, material.specular);
        Triple(bytes, material.emission);
        bytes.F64(material.shininess).AnsiString(material.texture);
    }
    Tag(bytes);
    bytes.I32(static_cast<std::int32_t>(records.transforms.size()));
    for (const auto& transform : records.transforms)
        for (double value : transform)
            bytes.F64(value);
    // No images: this program never uses them.
    Tag(bytes);
    bytes.I32(0);
    Tag(bytes);
    bytes.I32(static_cast<std::int32_t>(records.meshes.size()));
    for (const MeshRecord& mesh : records.meshes)
    {
        // A mesh is stored with its number and again with the same name as text; deltas and
        // materials have the number only.
        bytes.I32(IdOf(mesh.name)).AnsiString(mesh.name);
        WriteLegacyMesh(bytes, mesh);
    }
}

} // namespace

void WriteMeshBody(ByteWriter& bytes, const MeshRecord& mesh, int schema)
{
    Array(bytes, mesh.csPlanes);
    Array(bytes, mesh.csPlanesTV);
    Array(bytes, mesh.sideMasks);
    Array(bytes, mesh.fixedMasks);
    // Schema 3 puts four more arrays in the middle of the body, not at its end, so the position of
    // the vertices depends on the schema.
    if (schema >= 3)
    {
        Array(bytes, mesh.ePlanes);
        Array(bytes, mesh.ePlanesTV);
        Array(bytes, mesh.scalars);
        Array(bytes, mesh.scalarsTV);
    }
    if (schema < 2)
    {
        WideArray(bytes, mesh.vertices);
        WideArray(bytes, mesh.normals);
        WideArray(bytes, mesh.texCoords);
    }
    else
    {
        Array(bytes, mesh.vertices);
        Array(bytes, mesh.normals);
        Array(bytes, mesh.texCoords);
    }
    Array(bytes, mesh.pointIndices);
    Array(bytes, mesh.lineIndices);
    Array(bytes, mesh.triangleIndices);
    Array(bytes, mesh.quadIndices);
    Array(bytes, mesh.vertexRanges);
}

// The mark and then the arrays of a schema 1 body, but without the vertex ranges at the end.
void WriteLegacyMesh(ByteWriter& bytes, const MeshRecord& mesh)
{
    Tag(bytes);
    Array(bytes, mesh.csPlanes);
    Array(bytes, mesh.csPlanesTV);
    Array(bytes, mesh.sideMasks);
    Array(bytes, mesh.fixedMasks);
    WideArray(bytes, mesh.vertices);
    WideArray(bytes, mesh.normals);
    WideArray(bytes, mesh.texCoords);
    Array(bytes, mesh.pointIndices);
    Array(bytes, mesh.lineIndices);
    Array(bytes, mesh.triangleIndices);
    Array(bytes, mesh.quadIndices);
}

void WriteDeltaBody(ByteWriter& bytes, const DeltaRecord& delta)
{
    bytes.I32(static_cast<std::int32_t>(delta.values.size()));
    for (const DeltaRecord::Value& value : delta.values)
        bytes.I32(value.tag).F64(value.value).F64(value.secondValue);
}

void WriteMaterialRecord(ByteWriter& bytes, const MaterialRecord& material)
{
    bytes.I32(6);
    Triple(bytes, material.ambient);
    Triple(bytes, material.diffuse);
    Triple(bytes, material.emission);
    bytes.F64(material.shininess);
    Triple(bytes, material.specular);
    // Rotation, alpha, the colour map's pixels per unit.
    bytes.U32(material.rotation).F32(material.alpha).F64(20.0).F64(20.0);
    // No embedded bitmap; the colour map's name, no opacity map.
    bytes.U8(0).AnsiString(material.texture).AnsiString("");
    bytes.U8(material.transparent ? 1 : 0);
    // The colour map's file, embedded when given.
    if (!material.texture.empty())
    {
        // A named texture without bytes still writes a length of 0; without a name, the length is
        // left out too.
        bytes.I32(static_cast<std::int32_t>(material.textureBytes.size()));
        bytes.Bytes(material.textureBytes);
    }
}

void WriteLinkReference(ByteWriter& bytes, const LinkReferenceRecord& link, int version)
{
    // Two limits apply independently. Version 1 has marks, legacy texts and numeric ids; version 4
    // has the texts but uses names and no marks; version 6 has neither marks nor texts.
    const bool tags = version < kFirstObjectModelVersion;
    if (tags)
        Tag(bytes);
    if (version < kFirstPlainLinkVersion)
        bytes.AnsiString(link.firstLegacyText).AnsiString(link.secondLegacyText);
    bytes.I32(link.clusterId).F64(link.x).F64(link.y).F64(link.z).F64(link.angle);
    if (tags)
        Tag(bytes);
    bytes.I32(static_cast<std::int32_t>(link.blocks.size()));
    for (const BlockRecord& block : link.blocks)
    {
        // The two forms differ in order as well as in type: mesh, transform, delta, material and a
        // zero in the old one, material, delta, mesh and transform in the new one.
        if (tags)
            bytes.I32(IdOf(block.mesh))
                .I32(block.transformIndex)
                .I32(IdOf(block.delta))
                .I32(IdOf(block.material))
                .I32(0);
        else
            bytes.AnsiString(block.material)
                .AnsiString(block.delta)
                .AnsiString(block.mesh)
                .I32(block.transformIndex);
    }
}

// Below version 2, every delta, material and mesh name, also those in link blocks, must be a
// decimal number, or IdOf throws. The bytes are local until Take, so the caller never gets a
// partial stream.
std::vector<std::uint8_t> Model3DStream(const Model3DRecords& records, int version)
{
    const bool tags = version < kFirstObjectModelVersion;
    ByteWriter bytes;
    for (double value : records.floor)
    {
        if (tags)
            Tag(bytes);
        bytes.F64(value);
    }
    if (tags)
        WriteLegacyBlocks(bytes, records);
    else
        WriteModelObject(bytes, records);
    if (tags)
        Tag(bytes);
    bytes.I32(static_cast<std::int32_t>(records.links.size()));
    for (const LinkReferenceRecord& link : records.links)
        WriteLinkReference(bytes, link, version);
    return bytes.Take();
}

} // namespace kst::testdoc
