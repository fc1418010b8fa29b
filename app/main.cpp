#include "platform/Framework.h"
#include "res/Resources.h"

int main(int argc, char** argv)
{
    AfxSetResources(KestroResources());
    return AfxWinMain(argc, argv);
}
