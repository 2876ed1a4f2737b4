// kstdwg.exe FILE: prints, one line each,
//   HEADER $ACADVER <value>
//   LAYER <name> <colour> <on|off> <frozen|thawed> <locked|unlocked>
//   ENTITY <type> <layer> <count>     (model space, by type and layer)
//   BLOCK <name> <entity count>       (every block but model and paper space)
// and on a file it cannot read "ERROR <message>" with exit status 1.

#include "acad/DrawingDump.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: kstdwg FILE\n", stderr);
        return 2;
    }
    std::string text;
    std::string error;
    if (!DumpDrawingFile(argv[1], text, error))
    {
        std::printf("ERROR %s\n", error.c_str());
        return 1;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
