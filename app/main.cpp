#include "app/Kestro.h"
#include "res/Resources.h"

int main(int argc, char** argv)
{
    AfxSetResources(KestroResources());
    // theApp lives in the core library; naming it here keeps the linker from leaving it out.
    if (AfxGetApp() != &theApp)
        return 1;
    return AfxWinMain(argc, argv);
}
