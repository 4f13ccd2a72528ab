// The module's entry point: every host message goes to the application
// object.
#include "cad/rxapp.h"
#include "cmdwindow/frame.h"

namespace {
CPDVHOVApp theApp;
}

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId) { return theApp.Dispatch(msg, appId); }
