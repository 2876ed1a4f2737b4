// kstfuzzcorpus DIR: writes the fuzzer's seed corpus (tests/fuzz/corpus):
// small documents of the format versions whose stored forms differ, with
// every stream kind the program reads, and the loose files of the
// byte-level targets (TGA pictures, a placeable WMF, an enhanced metafile,
// a cache object, ASCII and binary DXF drawings). Streams with a byte-level
// writer of the test suite are written through it; the rest (in-place
// annotations, floor material, floor drawings, dealer logo) and the binary
// drawing through the program's own writers, which is enough for seeds:
// they only have to reach the readers.
#include "acad/AcDbDatabase.h"
#include "acad/DwgBitWriter.h"
#include "acad/DwgFileR13Writer.h"
#include "acad/DwgPagedWriter.h"
#include "framework/Archive.h"
#include "framework/Handles.h"
#include "framework/MemFile.h"
#include "kstIO/Drawing.h"
#include "kstIO/InPlaceEditStub.h"
#include "kstIO/InPlaceEditStubManager.h"
#include "kstIO/KestrinFileIO.h"
#include "kstIO/StoredClasses.h"
#include "render/CacheObject.h"
#include "render/CacheObjectRecorder.h"
#include "render/RenderMaterial.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/PlanRecordWriter.h"
#include "tests/support/TestDocumentWriter.h"
#include "tools/kstfuzzcorpus/ImportedDrawingSeeds.h"
#include "tools/kstsample/OfficeBillOfMaterials.h"
#include "tools/kstsample/OfficeFloorAndWalls.h"
#include "tools/kstsample/OfficeModel3D.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using kst::testdoc::ByteWriter;
using kst::testdoc::PlanRecordWriter;
using kst::testdoc::TestDocumentWriter;
using Bytes = std::vector<std::uint8_t>;

void WriteFile(const std::wstring& path, const Bytes& bytes)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write a corpus file");
}

Bytes PlanView()
{
    PlanRecordWriter plan;
    plan.SetPlacement(1.0, 0.0, 0.0);
    plan.Cluster(1).Op("SO").Color(0x00404040).Op("LW").Int(3);
    plan.Line(0, 0, 200, 0).Line(200, 0, 200, 120);
    plan.Op("EO").Op("EV");
    plan.Cluster(2).Op("SO").Color(0x00306090).Rect(20, 20, 80, 50);
    plan.Op("AR").Pt(20, 50).Pt(40, 70).Pt(40, 50).Pt(20, 50);
    plan.Op("PO").Int(4).Pt(100, 20).Pt(140, 20).Pt(140, 60).Pt(100, 60);
    plan.Op("TC").Int(0).Op("FO").Text("Arial").Int(8);
    plan.Label(30, 30, "Desk");
    plan.Op("EO");
    plan.Op("SI").Color(0x0000C0FF).RectPolygon(10, 10, 90, 60).Op("EI").Op("EV");
    return plan.End().Take();
}

Bytes OldNotes()
{
    return ByteWriter().I32(2).AnsiString("First note").AnsiString("Second note").Take();
}

Bytes Notes()
{
    return ByteWriter()
        .ClassRecord(0, "CStringList")
        .Count(2)
        .AnsiString("A note")
        .AnsiString("Another note")
        .Take();
}

Bytes Color(std::uint32_t bgr)
{
    return ByteWriter().U32(bgr).Take();
}

Bytes Lighting()
{
    ByteWriter bytes;
    for (double channel : {0.36, 0.33, 0.29, 0.42, 0.39, 0.35, 0.72, 0.69, 0.64})
        bytes.F64(channel);
    return bytes.Take();
}

// An enhanced metafile with the records the player and the segment
// extraction read: pens, brushes, lines, polylines, shapes.
kst::UniqueEnhMetaFile DrawMetafile()
{
    HDC dc = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    if (dc == nullptr)
        throw std::runtime_error("no metafile");
    HPEN pen = ::CreatePen(PS_SOLID, 2, RGB(200, 0, 0));
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, 0, 0, nullptr);
    ::LineTo(dc, 100, 0);
    ::LineTo(dc, 100, 80);
    const POINT points[] = {{10, 10}, {50, 10}, {50, 40}};
    ::Polyline(dc, points, 3);
    ::Polygon(dc, points, 3);
    HBRUSH brush = ::CreateSolidBrush(RGB(0, 100, 200));
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    ::Rectangle(dc, 60, 10, 90, 30);
    ::Ellipse(dc, 60, 40, 90, 70);
    ::Arc(dc, 0, 50, 40, 90, 0, 70, 40, 70);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, old);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
    return kst::UniqueEnhMetaFile(::CloseEnhMetaFile(dc));
}

Bytes MetafileBytes(HENHMETAFILE metafile)
{
    Bytes bytes(::GetEnhMetaFileBits(metafile, 0, nullptr));
    (void)::GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    return bytes;
}

// A placeable metafile: the 22-byte header with its checksum, then a
// Windows metafile of a few lines and a rectangle.
Bytes PlaceableMetafile()
{
    HDC dc = ::CreateMetaFileW(nullptr);
    ::MoveToEx(dc, 0, 0, nullptr);
    ::LineTo(dc, 100, 100);
    ::Rectangle(dc, 10, 10, 60, 40);
    HMETAFILE metafile = ::CloseMetaFile(dc);
    Bytes body(::GetMetaFileBitsEx(metafile, 0, nullptr));
    (void)::GetMetaFileBitsEx(metafile, static_cast<UINT>(body.size()), body.data());
    ::DeleteMetaFile(metafile);
    const std::uint16_t words[] = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 100, 1440, 0, 0};
    std::uint16_t checksum = 0;
    for (std::uint16_t word : words)
        checksum ^= word;
    ByteWriter bytes;
    for (std::uint16_t word : words)
        bytes.U16(word);
    bytes.U16(checksum).Bytes(body);
    return bytes.Take();
}

// A run-length encoded 32-bit TGA of 4 x 2 pixels.
Bytes RleTga()
{
    ByteWriter bytes;
    bytes.U8(0).U8(0).U8(10).U16(0).U16(0).U8(0).U16(0).U16(0).U16(4).U16(2).U8(32).U8(0x28);
    bytes.U8(0x83).U32(0xFF102030);
    bytes.U8(0x03).U32(0xFF405060).U32(0xFF708090).U32(0xFFA0B0C0).U32(0xFFD0E0F0);
    return bytes.Take();
}

Bytes CacheObject()
{
    XCacheObjectRecorder recorder;
    const CPoint3 square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const double colors[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    const double texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const BYTE flags[4] = {1, 1, 0, 1};
    recorder.SetColor(0.5f, 0.25f, 1.0f, 1.0f);
    recorder.SetLineWidth(2.0f);
    recorder.DrawPolyline(4, square, nullptr, true, flags);
    recorder.BeginSegments();
    recorder.DrawSegment(square, true);
    recorder.EndSegments();
    recorder.DrawPolygon(4, square, colors, texCoords);
    recorder.DrawComplexPolygon(4, square, nullptr, texCoords);
    recorder.PushMatrix();
    recorder.Translate(1.0f, 2.0f, 3.0f);
    recorder.PopMatrix();
    const RCXCacheObject object = recorder.GetCacheObject();
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << object;
        ar.Close();
    }
    const auto size = static_cast<std::size_t>(file.GetLength());
    const kst::UniqueCHeap<BYTE> data(file.Detach());
    return Bytes(data.get(), data.get() + size);
}

kst::UniqueGdiObject<HBITMAP> SmallBitmap()
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr && bits != nullptr)
    {
        auto* bytes = static_cast<BYTE*>(bits);
        for (int i = 0; i < 4 * 12; ++i)
            bytes[i] = static_cast<BYTE>(i * 5);
    }
    return kst::UniqueGdiObject<HBITMAP>(bitmap);
}

// The streams that the program's serializers write: what a document of the
// version keeps besides the writer's streams.
void AddProgramStreams(const std::wstring& path, int version, const std::wstring& texturePath)
{
    CKestrinFileIO file{CString(path.c_str())};
    file.SetLoading(FALSE);

    XInPlaceEditStubManager& manager = XInPlaceEditStubManager::GetInstance();
    manager.Add(
        new XInPlaceEditStub(CString("Reception"), CPoint2(10, 20), CPoint2(60, 40), 12.0, 0.0));
    manager.Add(
        new XInPlaceEditStub(CString("Turned"), CPoint2(100, 50), CPoint2(140, 90), 8.0, 45.0));
    file.SerializeInPlaceAnnotations(manager);
    manager.DeleteAll();

    CRenderMaterial material;
    const auto bitmap = SmallBitmap();
    material.SetTextureSlotImage(CRenderMaterial::kColorChannel, bitmap.get());
    material.SetChannel(CRenderMaterial::kOpacityChannel, CString(texturePath.c_str()),
                        RGB(255, 255, 255));
    material.SetTextureRotation(90);
    file.SerializeFloorMaterial(material);

    std::vector<BYTE> logo;
    file.SerializeDealerLogo(CString(texturePath.c_str()), logo);

    if (version <= 8)
    {
        kst::UniqueEnhMetaFile floor = DrawMetafile();
        HENHMETAFILE handle = floor.get();
        file.SerializeImportedFloor(handle);
    }
    else if (version <= 45)
    {
        auto drawing = std::make_unique<IDrawing>(DrawMetafile().release(), 200.0, 0.0, 120.0, 0.0);
        IDrawing* pDrawing = drawing.get();
        file.SerializeFloorDrawing(pDrawing);
    }
    AfxCheckError(file.GetRootStorage()->Commit(STGC_DEFAULT));
}

// The sample office's 3D model, with names that versions below 2 can store:
// there a name is the record's id, a decimal number.
kst::testdoc::Model3DRecords Model3D(int version)
{
    kst::testdoc::Model3DRecords records = kstsample::OfficeModel3D();
    if (version >= 2)
        return records;
    std::map<std::string, std::string> ids;
    auto id = [&](std::string& name)
    {
        if (!name.empty())
            name = ids.emplace(name, std::to_string(ids.size() + 1)).first->second;
    };
    for (auto& delta : records.deltas)
        id(delta.name);
    for (auto& material : records.materials)
        id(material.name);
    for (auto& mesh : records.meshes)
        id(mesh.name);
    for (auto& link : records.links)
    {
        for (auto& block : link.blocks)
        {
            id(block.material);
            id(block.delta);
            id(block.mesh);
        }
    }
    return records;
}

void WriteDocument(const std::wstring& folder, int version, const std::wstring& texturePath)
{
    const std::wstring path = folder + L"\\v" + std::to_wstring(version) + L".kst";
    {
        TestDocumentWriter writer(path);
        // Version 0 documents have the null class id: their streams say.
        if (version > 0)
            writer.SetClassOfVersion(version);
        writer.WriteKestrinVersion(version);
        writer.WriteBlobStream(L"KestrinAnnotations", OldNotes());
        writer.WriteBlobStream(L"KestrinAnnotations2", Notes());
        writer.WriteBlobStream(L"Kestrin3DBackgroundColor", Color(0x00F0E0D0));
        writer.WriteBlobStream(L"KestrinFloorColor", Color(0x00B0C8D8));
        writer.WriteBlobStream(L"KestrinLighting", Lighting());
        writer.WriteBlobStream(L"KestrinPlanView", PlanView());
        writer.WriteFloorAndWallItems(kstsample::OfficeFloorAndWalls(version));
        writer.WriteModel3D(Model3D(version), version);
        // The bill as an object record with the header text after it; one
        // document of an older version and the current one are enough.
        if (version == 20 || version == 74)
            writer.WriteBlobStream(L"KestrinBillOfMaterials", kstsample::OfficeBillOfMaterials());
        writer.Close();
    }
    AddProgramStreams(path, version, texturePath);
}

// A small drawing of each kind the DXF reader tells apart: a release 12
// file of entities alone, and a 2000 file with its header, a layer and a
// block, written again as binary DXF.
constexpr const char* kRelease12Dxf = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nWalls\n"
                                      " 10\n0.0\n 20\n0.0\n 11\n120.0\n 21\n0.0\n  0\nCIRCLE\n"
                                      "  8\nWalls\n 10\n60.0\n 20\n40.0\n 40\n12.5\n  0\nENDSEC\n"
                                      "  0\nEOF\n";

constexpr const char* kRelease2000Dxf =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$INSUNITS\n 70\n1\n"
    "  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n"
    "  0\nLAYER\n  2\nFloor\n 70\n0\n 62\n3\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nDesk\n 70\n0\n 10\n0.0\n"
    " 20\n0.0\n 30\n0.0\n  0\nLWPOLYLINE\n  8\n0\n 90\n4\n 70\n1\n 10\n0.0\n 20\n0.0\n"
    " 10\n60.0\n 20\n0.0\n 10\n60.0\n 20\n30.0\n 10\n0.0\n 20\n30.0\n  0\nENDBLK\n"
    "  8\n0\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  8\nFloor\n"
    "  2\nDesk\n 10\n10.0\n 20\n20.0\n 30\n0.0\n 50\n90.0\n  0\nTEXT\n  8\nFloor\n"
    " 10\n5.0\n 20\n5.0\n 40\n2.5\n  1\nReception\n  0\nENDSEC\n  0\nEOF\n";

void WriteDrawings(const std::wstring& folder)
{
    const auto write = [&](const wchar_t* name, const std::string& text)
    { WriteFile(folder + L"\\" + name, Bytes(text.begin(), text.end())); };
    write(L"release12.dxf", kRelease12Dxf);
    write(L"release2000.dxf", kRelease2000Dxf);
    AcDbDatabase db(false, false);
    std::string binary;
    if (db.dxfInFromMemory(kRelease2000Dxf) != Acad::eOk ||
        db.dxfOutToMemory(binary, -1, AcDb::kDHL_1015, false) != Acad::eOk)
        throw std::runtime_error("the binary drawing could not be written");
    write(L"release2000-binary.dxf", binary);

    // A small release 2004 container: its sections begin as the format's do,
    // so that the mutations reach the maps, the pages and the decompressor.
    const Bytes headerSentinel = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                  0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
    const Bytes classesSentinel = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                   0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
    auto section = [](const Bytes& start, std::size_t size)
    {
        Bytes bytes = start;
        for (std::size_t i = bytes.size(); i < size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? i : 0));
        return bytes;
    };
    DwgPagedWriter container;
    container.setSection("AcDb:Header", section(headerSentinel, 600));
    container.setSection("AcDb:Classes", section(classesSentinel, 200));
    container.setSection("AcDb:Handles", {0x00, 0x06, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02});
    container.setSection("AcDb:AcDbObjects", section({0xCA, 0x0D, 0x00, 0x00}, 3000));
    Bytes dwg;
    if (container.write(dwg) != Acad::eOk)
        throw std::runtime_error("the release 2004 container could not be written");
    WriteFile(folder + L"\\release2004-container.dwg", dwg);

    // A small release 2000 file: header variables, two classes and a few
    // objects with their map, second header and preview.
    DwgHeaderR13 header;
    header.setVariable("$LTSCALE", {DxfGroup::Real(40, 2.0)});
    header.setVariable("$MENU", {DxfGroup::Text(1, "acad")});
    header.setHandle("$CLAYER", {5, 0x10});
    DwgFileR13Writer linear(AcDb::kDHL_1015);
    linear.setHeader(header);
    linear.setClasses({{500, 0, "ObjectDBX Classes", "AcDbDictionaryWithDefault",
                        "ACDBDICTIONARYWDFLT", false, 0x1F3},
                       {501, 1025, "ObjectDBX Classes", "AcDbRasterImage", "IMAGE", false, 0x1F2}});
    for (std::uint64_t handle = 0x10; handle < 0x30; handle += 3)
    {
        DwgBitWriter object(AcDb::kDHL_1015);
        object.BS(static_cast<std::int16_t>(handle % 80));
        object.H(0, handle);
        object.TV("object");
        linear.addObject({handle, object.bytes()});
    }
    DwgPreviewImage preview;
    preview.header.assign(80, 0);
    linear.setPreview(preview);
    Bytes release2000;
    if (linear.write(release2000) != Acad::eOk)
        throw std::runtime_error("the release 2000 file could not be written");
    WriteFile(folder + L"\\release2000-linear.dwg", release2000);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: kstfuzzcorpus DIR\n", stderr);
        return 2;
    }
    try
    {
        RegisterStoredClasses();
        const std::wstring folder = argv[1];
        (void)::CreateDirectoryW(folder.c_str(), nullptr);
        WriteFile(folder + L"\\wood.tga", kstsample::WoodGrainTga());
        // The small picture is the documents' texture file and dealer logo.
        const std::wstring texture = folder + L"\\rle.tga";
        WriteFile(texture, RleTga());
        WriteFile(folder + L"\\lines.wmf", PlaceableMetafile());
        WriteFile(folder + L"\\floor.emf", MetafileBytes(DrawMetafile().get()));
        WriteFile(folder + L"\\commands.cache", CacheObject());
        WriteDrawings(folder);
        for (const auto& [name, bytes] : kstfuzzcorpus::ImportedDrawingSeeds())
            WriteFile(folder + L"\\" + name, bytes);
        // The versions where a stored form changes: the first two majors,
        // the last with a metafile floor and the last with a drawing floor,
        // a prior version and the current one.
        for (int version : {0, 1, 5, 8, 20, 45, 73, 74})
            WriteDocument(folder, version, texture);
    }
    catch (CException* e)
    {
        e->Delete();
        std::fputs("kstfuzzcorpus: a stream could not be written\n", stderr);
        return 1;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "kstfuzzcorpus: %s\n", error.what());
        return 1;
    }
    return 0;
}
