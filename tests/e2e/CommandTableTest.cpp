// Every row of the device's command table, byte for byte over TCP: one write is one command.
#include "e2e/DeviceTest.h"

using wire::Frame;

namespace {

struct Row {
    const char* what;
    std::string sent;
    std::string expected; // echo and frames, as the client reads them; empty: nothing at all
};

// Frames whose checksums are quoted here as the device documents them; the rest are computed.
const std::string kOk = "OKFA\r";
const std::string kErr = "ERRB8\r";

std::vector<Row> CommandRows()
{
    const std::string id = Frame("ID_KTQ3 01.00");
    const std::string wayFramed = Frame("WAY");
    return {
        { "identity", "WAY", "WAY" + id },
        { "identity with a tail", "WAYS", "WAYS" + id },
        { "identity with checksum and CR, echoed with them", wayFramed, wayFramed + id },
        { "lower case is no identity", "way", kErr },
        { "too short for the identity", "WA", kErr },
        { "one letter", "W", kErr },
        { "RW alone", "RW", "RW" + kErr },
        { "RW with a tail", "RW12\r", "RW12\r" + kErr },
        { "C, any second char", "CA_", "CA_" + kOk },
        { "C, digit", "C1_", "C1_" + kOk },
        { "C, underscore", "C__", "C__" + kOk },
        { "C, blank", "C _", "C _" + kOk },
        { "CF_ refused", "CF_", "CF_" + kErr },
        { "CP_ refused", "CP_", "CP_" + kErr },
        { "CS_ refused", "CS_", "CS_" + kErr },
        { "CF_ with a tail", "CF_99\r", "CF_99\r" + kErr },
        { "third char not underscore", "C_A", kErr },
        { "lower-case c", "cA_", kErr },
        { "SX_", "SX_", "SX_" + kOk },
        { "SX_ with a tail", "SX_1", "SX_1" + kOk },
        { "bare SE_", "SE_", kErr },
        { "bare SA_", "SA_", kErr },
        { "query without sensors", "SA_1F\r", "SA_1F\r" + kOk + "SA_1F\r" },
        { "query 1 2", "SA_12xyz", "SA_12xyz" + kOk + "SA_1020BD\r" },
        { "query 1 2 3 is the state report", "SA_123xyz", "SA_123xyz" + kOk + "SA_1020304C\r" },
        { "query keeps the asked order", "SA_31xyz", "SA_31xyz" + kOk + Frame("SA_3010") },
        { "query names a sensor twice", "SA_11xyz", "SA_11xyz" + kOk + Frame("SA_1010") },
        { "query with 0", "SA_10xyz", "SA_10xyz" + kErr },
        { "query with 4", "SA_14xyz", "SA_14xyz" + kErr },
        { "query with a letter", "SA_1xxyz", "SA_1xxyz" + kErr },
        { "six characters name no sensor", "SA_123", "SA_123" + kOk + "SA_1F\r" },
        { "SA_1234 names sensor 1", "SA_1234", "SA_1234" + kOk + "SA_1015\r" },
        { "S with another letter: nothing", "SQ_", "" },
        { "S with a digit: nothing", "S1_", "" },
        { "C", "C", kErr },
        { "S", "S", kErr },
        { "C_", "C_", kErr },
        { "SA", "SA", kErr },
        { "top-bit bytes", "\x80\xFF", kErr },
        { "a CR alone", "\r", kErr },
        { "identity after everything else", "WAY", "WAY" + id },
    };
}

} // namespace

// The frames that the device documents, from our own checksum: the helpers are checked first.
TEST(FrameHelper, MatchesTheDocumentedValues)
{
    EXPECT_EQ(wire::Frame("DA"), "DA76\r");
    EXPECT_EQ(wire::Frame("OK"), "OKFA\r");
    EXPECT_EQ(wire::Frame("ERR"), "ERRB8\r");
    EXPECT_EQ(wire::Frame("SA_102030"), "SA_1020304C\r");
    EXPECT_EQ(wire::Frame("abc"), "abc71\r");
    EXPECT_EQ(wire::Frame("JJ"), "JJ5\r");
    EXPECT_EQ(wire::Frame("CE"), "CE0\r");
    EXPECT_EQ(wire::Frame("\x80"),
        "\x80"
        "93\r");
    EXPECT_EQ(wire::Frame("\xFF"),
        "\xFF"
        "2C\r");
    EXPECT_EQ(wire::Crc8("123456789"), 0x67);
    EXPECT_EQ(wire::Frame(""), "");
}

// The reference model of the command table agrees with every row written out by hand.
TEST(CommandModel, AgreesWithTheTable)
{
    for (const Row& row : CommandRows()) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(wire::ExpectedAnswer(row.sent).Bytes(), row.expected) << wire::Visible(row.sent);
    }
    EXPECT_TRUE(wire::ExpectedAnswer("SE_1").opensBox);
    EXPECT_EQ(wire::ExpectedAnswer("SE_1").Bytes(), "SE_1");
    EXPECT_EQ(wire::ExpectedAnswer(std::string("\0WAY", 4)).Bytes(), kErr);
    EXPECT_EQ(wire::ExpectedAnswer("SA_123xyz", { 1, 3, 2 }).Bytes(), "SA_123xyz" + kOk + Frame("SA_112332"));
}

TEST_F(DeviceTest, AnswersEveryRowOfTheCommandTable)
{
    for (const Row& row : CommandRows()) {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(Exchange(row.sent, row.expected));
        EXPECT_TRUE(NothingButKeepAlives(30ms)) << "after \"" << wire::Visible(row.sent) << "\"";
    }
    EXPECT_FALSE(m_app.HasExited()) << m_app.Stderr();
}
