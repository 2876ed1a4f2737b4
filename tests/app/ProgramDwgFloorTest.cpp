// kst.exe on a document whose imported floor is a DWG drawing: the DWG the
// drawing kit writes opens without a word and SELECT 2D draws the floor's
// walls; AutoCAD's own DWGs of its sample drawing (2000, 2018) show in 3D and
// in the plan as the DXF of the same drawing does.
#include "ProgramTestSupport.h"
#include "ScreenExpectations.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/AcDbSymbolTableRecord.h"
#include "acad/DxfFile.h"
#include "tests/support/ImportedDrawingRecords.h"
#include "tests/support/PlanRecordWriter.h"
#include "tests/support/TestDocumentWriter.h"
#include "tests/support/VersionClassIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using namespace kst::programtest;
using kst::testdoc::ByteWriter;

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// A floor of walls on the layer "Walls" and a line on "0", as DXF text.
std::string FloorDxf()
{
    std::string text;
    for (const char* line :
         {"0", "SECTION", "2", "HEADER", "9",  "$ACADVER", "1",  "AC1009",  "0",  "ENDSEC",
          "0", "SECTION", "2", "TABLES", "0",  "TABLE",    "2",  "LAYER",   "70", "2",
          "0", "LAYER",   "2", "0",      "70", "0",        "62", "7",       "6",  "CONTINUOUS",
          "0", "LAYER",   "2", "Walls",  "70", "0",        "62", "1",       "6",  "CONTINUOUS",
          "0", "ENDTAB",  "0", "ENDSEC", "0",  "SECTION",  "2",  "ENTITIES"})
        text += std::string(line) + "\n";
    // The walls: a closed run of lines round the floor, drawn thick enough
    // to be seen by several lines beside each other.
    for (int inset = 0; inset < 6; ++inset)
    {
        const double lo = -90 + inset, hi = 90 - inset, bottom = -40 + inset, top = 40 - inset;
        const double corners[][2] = {{lo, bottom}, {hi, bottom}, {hi, top}, {lo, top}};
        for (int i = 0; i < 4; ++i)
        {
            const double* a = corners[i];
            const double* b = corners[(i + 1) % 4];
            text += "0\nLINE\n8\nWalls\n10\n" + std::to_string(a[0]) + "\n20\n" +
                    std::to_string(a[1]) + "\n30\n0\n11\n" + std::to_string(b[0]) + "\n21\n" +
                    std::to_string(b[1]) + "\n31\n0\n";
        }
    }
    text += "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n0\nENDSEC\n0\nEOF\n";
    return text;
}

// The floor drawing as the kit writes it in DWG (release 2000).
std::vector<std::uint8_t> FloorDwg(const std::wstring& folder)
{
    AcDbDatabase db(false, false);
    EXPECT_EQ(db.dxfInFromMemory(FloorDxf()), Acad::eOk);
    const std::string path = Narrow(folder) + "\\floor.dwg";
    EXPECT_EQ(db.saveAs(path.c_str(), false, AcDb::kDHL_1015), Acad::eOk);
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(path.c_str(), bytes), Acad::eOk);
    ::DeleteFileA(path.c_str());
    EXPECT_EQ(bytes.substr(0, 6), "AC1015");
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// A plan of one floor drawing, whose image in the document is the file's
// bytes; its source path names no file there.
std::vector<std::uint8_t> PlanWithFloor(const std::string& sourcePath,
                                        const std::array<double, 6>& bounds,
                                        const std::vector<kst::testdoc::LayerRecord>& layers,
                                        const std::vector<std::uint8_t>& image)
{
    kst::testdoc::PlanRecordWriter plan;
    ByteWriter& w = plan.Raw();
    kst::testdoc::DrawingPartRecord floor;
    floor.sourcePath = sourcePath;
    floor.bounds = bounds;
    floor.centred = false;
    plan.Cluster(2).Op("VD");
    w.ClassRecord(12, "XACADDrawing");
    kst::testdoc::WriteDrawingPart(w, floor, 12);
    w.I32(2);
    kst::testdoc::WriteLayerMap(w, layers);
    w.ClassRecord(3, "DWGDbObject");
    kst::testdoc::WriteDrawingObjectBody(w, floor.sourcePath, false, image);
    plan.Op("EV");
    return plan.End().Take();
}

std::vector<std::uint8_t> PlanWithDwgFloor(const std::vector<std::uint8_t>& dwg)
{
    return PlanWithFloor("C:\\plans\\nowhere\\floor.dwg", {-100, 100, -50, 50, 0, 1},
                         {{"0", 0}, {"Walls", 0x0000FF}}, dwg);
}

std::vector<std::uint8_t> Notes(const std::string& note)
{
    ByteWriter record;
    record.ClassRecord(0, "CStringList").Count(1).AnsiString(note);
    return record.Take();
}

// The walls' strokes: dark in every channel, where the plan's grid is a
// light grey and its frame red.
bool Stroke(unsigned pixel)
{
    return ((pixel >> 16) & 0xFF) < 60 && ((pixel >> 8) & 0xFF) < 60 && (pixel & 0xFF) < 60;
}

TEST(ProgramDwgFloorTest, AFloorStoredAsDwgOpensAndThePlanDrawsIt)
{
    ProfileGuard profile;
    const std::wstring folder = ScratchFolder(L"dwgfloor");
    const std::wstring path = folder + L"\\dwgfloor.kst";
    const std::string note = "An office on a DWG floor.";
    {
        kst::testdoc::TestDocumentWriter writer(path);
        writer.SetClassOfVersion(kst::testdoc::kNewestVersion);
        writer.WriteKestrinVersion(kst::testdoc::kNewestVersion);
        writer.WriteBlobStream(L"KestrinAnnotations2", Notes(note));
        writer.WriteBlobStream(L"KestrinPlanView", PlanWithDwgFloor(FloorDwg(folder)));
        writer.Close();
    }
    RunningProgram program(L"\"" + path + L"\"");
    ASSERT_TRUE(program.Started()) << "no " << Narrow(ProgramPath());
    const HWND hMain = program.WaitForMainWindow();
    ASSERT_NE(hMain, nullptr);
    EXPECT_TRUE(program.WaitForText(note));
    const HWND hPlan = ShowPlan(program, hMain);
    ASSERT_NE(hPlan, nullptr);
    const RECT client = ClientOnScreen(hPlan);
    int strokes = 0;
    const bool drawn = WaitUntil(
        [&]
        {
            const ScreenPicture picture = ScreenPicture::Capture();
            strokes = 0;
            for (int y = client.top; y < client.bottom; ++y)
                for (int x = client.left; x < client.right; ++x)
                    strokes += Stroke(picture.At(x, y));
            // Six walls' outlines round the floor: thousands of pixels.
            return strokes > 2000;
        });
    EXPECT_TRUE(drawn) << strokes << " pixels of the walls in the plan";
    EXPECT_TRUE(program.SaveScreenshot(program.MainWindow(), "dwg-floor-plan"));
    EXPECT_FALSE(program.WaitForDialog(0).has_value());
    EXPECT_EQ(program.Close(), DWORD{0});
}

// The drawing's layers as an import records them: colour and whether on
// and frozen, in name order.
std::vector<kst::testdoc::LayerRecord> LayersOf(const AcDbDatabase& db)
{
    std::vector<kst::testdoc::LayerRecord> layers;
    const auto* table = AcDbSymbolTable::cast(db.layerTableId().object());
    if (table == nullptr)
        return layers;
    for (const AcDbObjectId id : table->recordIds())
    {
        const auto* layer = AcDbLayerTableRecord::cast(id.object());
        if (layer == nullptr)
            continue;
        const AcCmColor color = layer->color();
        const std::uint32_t packed =
            color.isByACI() ? kst::testdoc::LayerRecordColor(
                                  static_cast<std::uint8_t>(std::abs(color.colorIndex())))
                            : color.red() | color.green() << 8 | color.blue() << 16;
        layers.push_back(
            {layer->getName(), packed, {!layer->isOff(), layer->isFrozen(), false, false, false}});
    }
    std::sort(layers.begin(), layers.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return layers;
}

// The pixels of a window's client area, top row first.
struct ClientPicture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned> pixels;
    bool operator==(const ClientPicture&) const = default;
};

ClientPicture CaptureClient(HWND hWnd)
{
    const RECT client = ClientOnScreen(hWnd);
    const ScreenPicture screen = ScreenPicture::Capture();
    ClientPicture picture{client.right - client.left, client.bottom - client.top, {}};
    for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.right; ++x)
            picture.pixels.push_back(screen.At(x, y));
    return picture;
}

// The view's picture once it stays the same for half a second; empty when
// it never does.
ClientPicture SettledPicture(HWND hWnd)
{
    ClientPicture last = CaptureClient(hWnd);
    ClientPicture now;
    const bool settled = WaitUntil(
        [&]
        {
            ::Sleep(500);
            now = CaptureClient(hWnd);
            const bool same = now == last;
            last = now;
            return same;
        },
        kPictureWaitMs);
    return settled ? now : ClientPicture{};
}

// How many pixels of two pictures of one size differ clearly in a channel.
int Differing(const ClientPicture& a, const ClientPicture& b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                         static_cast<int>((b.pixels[i] >> shift) & 0xFF)) > 40)
            {
                ++count;
                break;
            }
    return count;
}

struct ShownViews
{
    ClientPicture office;
    ClientPicture plan;
};

// kst.exe on a document of one floor drawing: what VIEW 3D shows as the
// document opens, then SELECT 2D.
ShownViews ViewsOfFloor(const std::wstring& folder, const std::string& name,
                        const std::string& sourcePath, const std::array<double, 6>& bounds,
                        const std::vector<kst::testdoc::LayerRecord>& layers,
                        const std::vector<std::uint8_t>& image)
{
    const std::wstring path = folder + L"\\" + std::wstring(name.begin(), name.end()) + L".kst";
    const std::string note = "The sample drawing, " + name + ".";
    {
        kst::testdoc::TestDocumentWriter writer(path);
        writer.SetClassOfVersion(kst::testdoc::kNewestVersion);
        writer.WriteKestrinVersion(kst::testdoc::kNewestVersion);
        writer.WriteBlobStream(L"KestrinAnnotations2", Notes(note));
        writer.WriteBlobStream(L"KestrinPlanView",
                               PlanWithFloor(sourcePath, bounds, layers, image));
        writer.Close();
    }
    ShownViews views;
    RunningProgram program(L"\"" + path + L"\"");
    EXPECT_TRUE(program.Started()) << "no " << Narrow(ProgramPath());
    const HWND hMain = program.WaitForMainWindow();
    if (hMain == nullptr || !program.WaitForText(note))
    {
        ADD_FAILURE() << name << ": the document did not open";
        return views;
    }
    const HWND hOffice = ShownRenderView(hMain);
    EXPECT_NE(hOffice, nullptr) << name << ": VIEW 3D shows as the document opens";
    if (hOffice != nullptr)
        views.office = SettledPicture(hOffice);
    EXPECT_TRUE(program.SaveScreenshot(hMain, "sample-floor-" + name + "-office"));
    const HWND hPlan = ShowPlan(program, hMain);
    EXPECT_NE(hPlan, nullptr) << name << ": SELECT 2D shows the plan";
    if (hPlan != nullptr)
        views.plan = SettledPicture(hPlan);
    EXPECT_TRUE(program.SaveScreenshot(hMain, "sample-floor-" + name + "-plan"));
    EXPECT_FALSE(program.WaitForDialog(0).has_value()) << name << ": no message";
    EXPECT_EQ(program.Close(), DWORD{0});
    return views;
}

std::vector<std::uint8_t> FileImage(const std::string& path)
{
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(path.c_str(), bytes), Acad::eOk) << path;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// The views of a floor drawing against the DXF's and against a floor of
// nothing: the drawing shows, and as the DXF does.
void ExpectShownAsTheDxf(const std::string& release, const ShownViews& dwg, const ShownViews& dxf,
                         const ShownViews& none)
{
    for (const auto& [what, ofDwg, ofDxf, ofNone] :
         {std::tuple{"3D", &dwg.office, &dxf.office, &none.office},
          std::tuple{"plan", &dwg.plan, &dxf.plan, &none.plan}})
    {
        SCOPED_TRACE(release + " " + what);
        ASSERT_FALSE(ofDwg->pixels.empty()) << "the DWG's picture never settled";
        ASSERT_FALSE(ofDxf->pixels.empty()) << "the DXF's picture never settled";
        ASSERT_FALSE(ofNone->pixels.empty()) << "the picture of no drawing never settled";
        ASSERT_EQ(ofDwg->width, ofDxf->width);
        ASSERT_EQ(ofDwg->height, ofDxf->height);
        const int drawn = Differing(*ofDxf, *ofNone);
        EXPECT_GT(drawn, 2000) << "the DXF's floor shows";
        // Within a few pixels of the DXF's picture: the same entities in the
        // same colours.
        EXPECT_LT(Differing(*ofDwg, *ofDxf), std::max(20, drawn / 100))
            << drawn << " pixels of the floor";
    }
}

TEST(ProgramDwgFloorTest, AutoCadsSampleShowsAsDwgAsItsDxfShowsInThePlanAndIn3D)
{
    // Release 2000's file layout, and 2018's paged container and object
    // encoding; the same drawing, with the same extents, in both.
    const std::string samples = KST_ACAD_SAMPLES;
    const std::vector<std::string> releases{"AC1015", "AC1032"};
    for (const std::string& release : releases)
        for (const char* ending : {".dwg", "_ascii.dxf"})
            if (samples.empty() ||
                ::GetFileAttributesA((samples + "/sample_" + release + ending).c_str()) ==
                    INVALID_FILE_ATTRIBUTES)
                GTEST_SKIP() << "the drawing program's samples are not there";

    // The floor's box and layers as an import of the drawing records them.
    AcDbDatabase db(false, false);
    ASSERT_EQ(db.dxfIn((samples + "/sample_AC1015_ascii.dxf").c_str()), Acad::eOk);
    const AcGePoint3d lo = db.extmin();
    const AcGePoint3d hi = db.extmax();
    ASSERT_LT(lo.x, hi.x);
    ASSERT_LT(lo.y, hi.y);
    const std::array<double, 6> bounds{lo.x, hi.x, lo.y, hi.y, lo.z, hi.z};
    const std::vector<kst::testdoc::LayerRecord> layers = LayersOf(db);

    ProfileGuard profile;
    const std::wstring folder = ScratchFolder(L"samplefloor");
    // The same floor record over a drawing of nothing: what the views show
    // of the floor is what differs from it.
    const std::string nothing = "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
    const ShownViews none =
        ViewsOfFloor(folder, "empty", "C:\\plans\\nowhere\\empty.dxf", bounds, layers,
                     std::vector<std::uint8_t>(nothing.begin(), nothing.end()));
    for (const std::string& release : releases)
    {
        const std::string sample = samples + "/sample_" + release;
        const ShownViews dwg =
            ViewsOfFloor(folder, release + "-dwg", "C:\\plans\\nowhere\\sample.dwg", bounds, layers,
                         FileImage(sample + ".dwg"));
        const ShownViews dxf =
            ViewsOfFloor(folder, release + "-dxf", "C:\\plans\\nowhere\\sample.dxf", bounds, layers,
                         FileImage(sample + "_ascii.dxf"));
        ExpectShownAsTheDxf(release, dwg, dxf, none);
    }
}

} // namespace
