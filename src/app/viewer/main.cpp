// AuditraDB: the audit-log viewer of the VEXO suite, started by the suite's main module with the
// launch token as its first argument.
#include "app/viewer/ViewerMain.h"
#include "platform/StandardDescriptors.h"

int main(int argc, char* argv[])
{
    auditra::ensureStandardDescriptors();
    return auditra::runViewer(argc, argv);
}
