// kst.exe on a document whose imported floor is a DWG drawing, its image
// the DWG the drawing kit writes: the document opens without a word and
// SELECT 2D draws the floor's walls.
#include "ProgramTestSupport.h"
#include "ScreenExpectations.h"

#include "acad/AcDbDatabase.h"
#include "acad/DxfFile.h"
#include "tests/support/ImportedDrawingRecords.h"
#include "tests/support/PlanRecordWriter.h"
#include "tests/support/TestDocumentWriter.h"
#include "tests/support/VersionClassIds.h"

#include <gtest/gtest.h>

#include <string>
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

std::vector<std::uint8_t> PlanWithDwgFloor(const std::vector<std::uint8_t>& dwg)
{
    kst::testdoc::PlanRecordWriter plan;
    ByteWriter& w = plan.Raw();
    kst::testdoc::DrawingPartRecord floor;
    // The file is not there: the document's image is the drawing.
    floor.sourcePath = "C:\\plans\\nowhere\\floor.dwg";
    floor.bounds = {-100, 100, -50, 50, 0, 1};
    floor.centred = false;
    plan.Cluster(2).Op("VD");
    w.ClassRecord(12, "XACADDrawing");
    kst::testdoc::WriteDrawingPart(w, floor, 12);
    w.I32(2);
    kst::testdoc::WriteLayerMap(w, {{"0", 0}, {"Walls", 0x0000FF}});
    w.ClassRecord(3, "DWGDbObject");
    kst::testdoc::WriteDrawingObjectBody(w, floor.sourcePath, false, dwg);
    plan.Op("EV");
    return plan.End().Take();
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

} // namespace
