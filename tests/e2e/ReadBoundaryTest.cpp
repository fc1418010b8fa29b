// One successful read of at most 256 bytes is one command, cut at its first NUL byte.
#include "e2e/DeviceTest.h"

using wire::Frame;

namespace {

const std::string kOk = "OKFA\r";
const std::string kErr = "ERRB8\r";

// `head` followed by printable filler up to `length` bytes; no NUL, no CR.
std::string Filled(std::string head, std::size_t length)
{
    for (std::size_t i = head.size(); i < length; ++i)
        head += static_cast<char>('a' + i % 26);
    return head;
}

} // namespace

TEST_F(DeviceTest, ThreeHundredBytesAreReadAs256Then44)
{
    std::string first = Filled("SX_", 256);
    std::string second = Filled("CF_", 44);
    EXPECT_TRUE(Exchange(first + second, first + kOk + second + kErr));
}

TEST_F(DeviceTest, ReadBoundariesAndNulBytes)
{
    using namespace std::string_literals;
    std::string full = Filled("SX_", 256);
    EXPECT_TRUE(Exchange(full, full + kOk)) << "a read of exactly 256 bytes is one text of 256 characters";

    std::string way = Filled("WAY", 256);
    EXPECT_TRUE(Exchange(way + "W", way + Frame("ID_KTQ3 01.00") + kErr)) << "257 bytes: the last one alone";

    EXPECT_TRUE(Exchange("SX_1\0garbage"s, "SX_1" + kOk)) << "a NUL ends the text";
    EXPECT_TRUE(Exchange("\0WAY"s, kErr)) << "a leading NUL leaves the empty text";
    EXPECT_TRUE(Exchange("\0"s, kErr)) << "a lone NUL";
    EXPECT_TRUE(Exchange("SA_\0"s, kErr)) << "bare SA_ before a NUL";
    EXPECT_TRUE(Exchange("SA_123\0xyz"s, "SA_123" + kOk + "SA_1F\r"))
        << "the tail after a NUL does not count";
    EXPECT_TRUE(Exchange("WAYSX_", "WAYSX_" + Frame("ID_KTQ3 01.00")))
        << "two commands in one read are one text";

    // One command in two reads gives two texts.
    ASSERT_TRUE(m_client.Send("SA"));
    ASSERT_TRUE(m_client.WaitPeerDrained(3s));
    EXPECT_TRUE(Exchange("_123xyz", kErr + kErr)) << "\"SA\" and \"_123xyz\" each get ERR";

    EXPECT_TRUE(Exchange("WAY", "WAY" + Frame("ID_KTQ3 01.00")));
    EXPECT_FALSE(m_app.HasExited()) << m_app.Stderr();
}
