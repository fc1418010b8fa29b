// The string table. The protocol texts 108 to 111 live here too: the device's answers are resources.
#include "res/Resources.h"
#include "res/resource.h"

namespace {

constexpr AFX_STRING_ENTRY kStrings[] = {
    { IDS_ABOUTBOX, "&About VurlaSim..." },
    { IDS_NO_SERVER, "VUR simulator could not establish a server" },
    { IDS_CONNECTION_LOST, "Connection Lost" },
    { IDS_DEVICE_ID, "ID_KTQ3 " },
    { IDS_DEVICE_VERSION, "01.00" },
    { IDS_OK, "OK" },
    { IDS_ERR, "ERR" },
    { IDS_NOT_IMPLEMENTED, "Command not implemented:%1" },
    { IDS_ONE_INSTANCE, "Only one instance of VUR simulator is allowed at one time" },
    { IDS_ONE_CLIENT, "VUR Server does not support more than one client" },
    { IDS_TITLE, "Vurla Cover Simulation" },
};

} // namespace

std::span<const AFX_STRING_ENTRY> KestroStrings()
{
    return kStrings;
}
