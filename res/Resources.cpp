#include "res/Resources.h"

const AFX_RESOURCES& KestroResources()
{
    static const AFX_RESOURCES resources {
        KestroStrings().data(),
        int(KestroStrings().size()),
        KestroTemplates().data(),
        int(KestroTemplates().size()),
        KestroIcons().data(),
        int(KestroIcons().size()),
    };
    return resources;
}
