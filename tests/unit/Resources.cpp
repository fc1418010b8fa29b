#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "platform/String.h"
#include "res/Resources.h"
#include "res/resource.h"

namespace {

class ResourcesTest : public testing::Test {
protected:
    void SetUp() override { AfxSetResources(KestroResources()); }
};

TEST_F(ResourcesTest, StringTableByteForByte)
{
    const struct {
        UINT nID;
        std::string text;
    } kStrings[] = {
        { 101, "&About VurlaSim..." },
        { 103, "VUR simulator could not establish a server" },
        { 107, "Connection Lost" },
        { 108, "ID_KTQ3 " },
        { 109, "01.00" },
        { 110, "OK" },
        { 111, "ERR" },
        { 112, "Command not implemented:%1" },
        { 113, "Only one instance of VUR simulator is allowed at one time" },
        { 118, "VUR Server does not support more than one client" },
        { 119, "Vurla Cover Simulation" },
    };
    for (const auto& s : kStrings) {
        CString str;
        EXPECT_TRUE(str.LoadString(s.nID)) << s.nID;
        EXPECT_EQ(str.str(), s.text) << s.nID;
    }
    CString strNone;
    EXPECT_FALSE(strNone.LoadString(0xE000)); // no application-title string: the executable names the app
}

TEST_F(ResourcesTest, CommandNotImplementedTakesTheTextAsIs)
{
    CString str;
    AfxFormatString1(str, IDS_NOT_IMPLEMENTED, "SE_%s%n%1\r");
    EXPECT_EQ(str.str(), "Command not implemented:SE_%s%n%1\r");
}

TEST_F(ResourcesTest, MainDialogTemplate)
{
    const AFX_DLGTEMPLATE* pTemplate = AfxFindTemplate(IDD_SIMULATOR_DIALOG);
    ASSERT_NE(pTemplate, nullptr);
    EXPECT_EQ(
        pTemplate->dwStyle, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT);
    EXPECT_EQ(pTemplate->dwExStyle, WS_EX_APPWINDOW);
    EXPECT_EQ(pTemplate->cx, 146);
    EXPECT_EQ(pTemplate->cy, 223);
    EXPECT_STREQ(pTemplate->pszCaption, "IDS_TITLE");
    EXPECT_STREQ(pTemplate->pszFont, "MS Sans Serif");
    EXPECT_EQ(pTemplate->nPointSize, 8);

    // Template order is tab and Z order.
    const int kOrder[] = { IDOK, 1005, 1000, 1001, 1006, 1002, 1003, 1004, 1007, 1008, 1009, 1010, 1011, 1012,
        1013, 1021, 1027 };
    ASSERT_EQ(pTemplate->nItems, int(std::size(kOrder)));
    for (int i = 0; i < pTemplate->nItems; ++i)
        EXPECT_EQ(pTemplate->pItems[i].nID, kOrder[i]) << i;

    const AFX_DLGITEM& log = pTemplate->pItems[16];
    EXPECT_STREQ(log.pszClass, "RICHEDIT");
    EXPECT_EQ(log.y, 106);
    EXPECT_EQ(log.cy, 113);
    EXPECT_EQ(log.dwStyle & ES_READONLY, ES_READONLY);
    // A sensor group starts at its "No" button.
    for (int i : { 2, 5, 10 })
        EXPECT_EQ(pTemplate->pItems[i].dwStyle & (WS_GROUP | BS_TYPEMASK), WS_GROUP | BS_AUTORADIOBUTTON);
}

TEST_F(ResourcesTest, AboutTemplateAndIcon)
{
    const AFX_DLGTEMPLATE* pAbout = AfxFindTemplate(IDD_ABOUTBOX);
    ASSERT_NE(pAbout, nullptr);
    EXPECT_STREQ(pAbout->pszCaption, "About VurlaSim");
    EXPECT_EQ(pAbout->cx, 235);
    EXPECT_EQ(pAbout->cy, 55);
    ASSERT_EQ(pAbout->nItems, 3);
    EXPECT_STREQ(pAbout->pItems[0].pszText, "#128");
    EXPECT_STREQ(pAbout->pItems[1].pszText, "VurlaSim Version 0.5");
    EXPECT_STREQ(pAbout->pItems[2].pszText, "OK");

    const AFX_ICON* pIcon = AfxFindIcon(IDI_SIMULATOR);
    ASSERT_NE(pIcon, nullptr);
    ASSERT_EQ(pIcon->nImages, 2);
    EXPECT_STREQ(pIcon->ppImages[0][0], "32 32 7 1");
    EXPECT_STREQ(pIcon->ppImages[1][0], "16 16 7 1");
    // Every row of each image is as wide as the image.
    for (int n = 0; n < 2; ++n) {
        const int nSize = n == 0 ? 32 : 16;
        for (int row = 0; row < nSize; ++row)
            EXPECT_EQ(std::string(pIcon->ppImages[n][8 + row]).size(), size_t(nSize)) << n << ":" << row;
    }
}

} // namespace
