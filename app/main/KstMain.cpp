// Entry point of kst.exe: the framework runs the program's one application
// object.
#include "app/KstApp.h"
#include "framework/WinApp.h"

#include <windows.h>

namespace
{
// Constructed before WinMain and destroyed when the process ends, after the
// framework has finished with it.
CKstApp theApp;
} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
