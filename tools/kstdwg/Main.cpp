// kstdwg.exe FILE: opens the drawing as the program does (the program's host
// services installed, the file read by its kind with its external
// references resolved) and prints, one line each,
//   HEADER $ACADVER <value>
//   LAYER <name> <colour> <on|off> <frozen|thawed> <locked|unlocked>
//   ENTITY <type> <layer> <count>     (model space, by type and layer)
//   BLOCK <name> <entity count>       (every block but model and paper space)
// and on a file it cannot read "ERROR <message>" with exit status 1.

#include "acad/DrawingDump.h"
#include "dwgimport/DWGException.h"
#include "dwgimport/DWGModule.h"
#include "dwgimport/DwgDatabaseIO.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: kstdwg FILE\n", stderr);
        return 2;
    }
    XDWGModule::GetInstance().StartRealDwg();
    try
    {
        if (GetDwgFileKind(argv[1]) == kUnknownKind)
            ThrowDwgMessage("not a drawing file (DWG, DXF or DXB)");
        DatabasePtr database = ReadDwgDatabase(GetDwgFileKind(argv[1]), argv[1], 3, false, L"");
        const std::string text = DumpDrawing(*database);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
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
