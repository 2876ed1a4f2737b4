// kstdwg.exe FILE: opens the drawing as the program does (the program's host
// services installed, the file read by its kind with its external
// references resolved) and prints, one line each,
//   HEADER $ACADVER <value>
//   LAYER <name> <colour> <on|off> <frozen|thawed> <locked|unlocked>
//   ENTITY <type> <layer> <count>     (model space, by type and layer)
//   BLOCK <name> <entity count>       (every block but model and paper space)
// and on a file it cannot read "ERROR <message>" with exit status 1.
//
// kstdwg.exe --geometry FILE prints instead, for each model-space entity in
// model space order, what its drawing draws, flattened:
//   GEOM handle type segments length xmin ymin xmax ymax [unbounded]
// (handle in upper-case hex, segments the line segments drawn with curves in
// chords of 0.01 drawing units, length their sum, the box in world X and Y;
// see acad/DrawingGeometry.h). Entities that draw nothing have no line:
// those of a type that has no drawing yet, invisible ones and those on a
// layer that is off or frozen.
//
// kstdwg.exe --fields FILE prints instead every object's typed fields as its
// class declares them, for the comparison with ezdxf's reading:
//   OBJECT handle TYPE
//   FIELD handle subclass code value
// (see acad/DrawingFields.h and acad/DxfFieldListFiler.h).
//
// kstdwg.exe --save-as VERSION FILE OUT writes the drawing read as a DWG
// file of the version (AC1012, AC1014, AC1015 or AC1018) and prints
//   SAVED written <n> kept <n> left-out <n>
// (objects written by their writers, written from the bits they were read
// from, left out and logged); "ERROR <message>" and status 1 when it cannot.
//
// kstdwg.exe --picture FILE OUT.ppm WIDTH HEIGHT XMIN YMIN XMAX YMAX draws
// the plan's picture of the drawing (vectorized, drawn through the GDI
// renderer with its layer colours and line weights) over that world window
// into a WIDTH x HEIGHT binary PPM.

#include "acad/DrawingDump.h"
#include "acad/DrawingFields.h"
#include "acad/DrawingGeometry.h"
#include "acad/DwgDatabaseWriter.h"
#include "acad/DxfFile.h"
#include "dwgimport/DWGException.h"
#include "dwgimport/DWGModule.h"
#include "dwgimport/DwgDatabaseIO.h"
#include "dwgimport/DwgImportClasses.h"
#include "tools/kstdwg/Picture.h"

#include <cstdlib>

#include <cstdio>
#include <functional>
#include <string>

namespace
{
// Runs work, printing "ERROR message" and giving 1 for what it throws.
int ReportingErrors(const std::function<int()>& work)
{
    try
    {
        return work();
    }
    catch (CDWGException* e)
    {
        std::printf("ERROR %s\n", e->GetText().GetString());
        e->Delete();
    }
    catch (CException* e)
    {
        std::printf("ERROR %s\n", e->GetErrorMessageText().GetString());
        e->Delete();
    }
    return 1;
}

DatabasePtr ReadDrawing(const char* path)
{
    if (GetDwgFileKind(path) == kUnknownKind)
        ThrowDwgMessage("not a drawing file (DWG, DXF or DXB)");
    return ReadDwgDatabase(GetDwgFileKind(path), path, 3, false, L"");
}

int SaveAs(const char* versionName, const char* path, const char* out)
{
    XDWGModule::GetInstance().StartRealDwg();
    const AcDb::AcDbDwgVersion version = AcDbDwgVersionFromName(versionName);
    return ReportingErrors(
        [&]
        {
            DatabasePtr database = ReadDrawing(path);
            std::vector<std::uint8_t> bytes;
            DwgWriteReport report;
            if (const Acad::ErrorStatus es = WriteDatabaseAsDwg(*database, version, bytes, &report);
                es != Acad::eOk)
            {
                std::printf("ERROR %s\n", acadErrorStatusText(es));
                return 1;
            }
            if (WriteWholeFile(out, std::string(bytes.begin(), bytes.end())) != Acad::eOk)
            {
                std::printf("ERROR cannot write %s\n", out);
                return 1;
            }
            std::printf("SAVED written %zu kept %zu left-out %zu\n", report.written,
                        report.keptAsRead, report.leftOut);
            return 0;
        });
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 10 && std::string(argv[1]) == "--picture")
    {
        XDWGModule::GetInstance().StartRealDwg();
        RegisterDwgImportClasses();
        PictureWindow window;
        window.width = std::atoi(argv[4]);
        window.height = std::atoi(argv[5]);
        window.xmin = std::atof(argv[6]);
        window.ymin = std::atof(argv[7]);
        window.xmax = std::atof(argv[8]);
        window.ymax = std::atof(argv[9]);
        return DrawPicture(argv[2], argv[3], window);
    }
    if (argc == 5 && std::string(argv[1]) == "--save-as")
        return SaveAs(argv[2], argv[3], argv[4]);
    const std::string option = argc == 3 ? argv[1] : "";
    const bool geometry = option == "--geometry";
    const bool fields = option == "--fields";
    if (argc != 2 && !geometry && !fields)
    {
        std::fputs("usage: kstdwg [--geometry | --fields] FILE\n"
                   "       kstdwg --save-as AC1015 FILE OUT\n"
                   "       kstdwg --picture FILE OUT.ppm WIDTH HEIGHT XMIN YMIN XMAX YMAX\n",
                   stderr);
        return 2;
    }
    const char* path = argv[argc - 1];
    XDWGModule::GetInstance().StartRealDwg();
    return ReportingErrors(
        [&]
        {
            DatabasePtr database = ReadDrawing(path);
            const std::string text = geometry ? DumpDrawingGeometry(*database)
                                     : fields ? DumpDrawingFields(*database)
                                              : DumpDrawing(*database);
            std::fwrite(text.data(), 1, text.size(), stdout);
            return 0;
        });
}
