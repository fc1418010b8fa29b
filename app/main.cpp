#include "app/Kestro.h"
#include "res/Resources.h"

int main(int argc, char** argv)
{
    AfxSetResources(KestroResources());
    return AfxWinMain(argc, argv);
}
