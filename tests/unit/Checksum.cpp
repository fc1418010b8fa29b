#include <gtest/gtest.h>

#include <string>

#include "app/Kestro.h"

namespace {

struct ChecksumCase {
    std::string text;
    unsigned value;
    const char* digits;
};

const ChecksumCase kChecksumCases[] = {
    { "DA", 0x76, "76" },
    { "OK", 0xFA, "FA" },
    { "ERR", 0xB8, "B8" },
    { "SA_102030", 0x4C, "4C" },
    { "abc", 0x71, "71" },
    { "JJ", 0x05, "5" },
    { "CE", 0x00, "0" },
    { std::string(1, '\x80'), 0x93, "93" },
    { std::string(1, '\xFF'), 0x2C, "2C" },
    { "123456789", 0x67, "67" },
    { "", 0x00, "0" },
    { "SA_", 0x1F, "1F" },
    { "SA_1020", 0xBD, "BD" },
    { "SA_10", 0x15, "15" },
};

class ChecksumTest : public testing::TestWithParam<ChecksumCase> { };

TEST_P(ChecksumTest, RunningValueAndDigits)
{
    const ChecksumCase& c = GetParam();
    unsigned char crc = 0;
    for (char ch : c.text)
        UpdateChecksum(ch, &crc);
    const CString strDigits = ComputeChecksum(CString(c.text.data(), int(c.text.size())));
    EXPECT_EQ(crc, c.value) << c.text;
    EXPECT_STREQ(strDigits, c.digits) << c.text;
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, ChecksumTest, testing::ValuesIn(kChecksumCases));

TEST(Checksum, ValueAfterFirstCharacter)
{
    unsigned char crc = 0;
    UpdateChecksum('D', &crc);
    EXPECT_EQ(crc, 0x29);
}

TEST(TimeStamp, TwoDigitFieldsAndThreeDigitMilliseconds)
{
    EXPECT_STREQ(FormatTimeStamp(9, 5, 3, 7), "09:05:03.007 - ");
    EXPECT_STREQ(FormatTimeStamp(23, 59, 59, 999), "23:59:59.999 - ");
    EXPECT_STREQ(FormatTimeStamp(0, 0, 0, 0), "00:00:00.000 - ");
}

} // namespace
