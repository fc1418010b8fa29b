#include "app/Kestro.h"
#include "res/Resources.h"

int main(int argc, char** argv)
{
    AfxSetResources(KestroResources());
    // theApp sits in the program's library, and nothing else here names it: asking for it is what
    // links it, and the whole program with it, into the executable.
    if (AfxGetApp() != &theApp)
        return 1;
    return AfxWinMain(argc, argv);
}
