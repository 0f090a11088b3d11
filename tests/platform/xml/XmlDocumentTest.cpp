// Reading documents from outside: a refused body leaves nothing behind; the
// text of an element is gathered whole. The cases of what is refused are the
// promotion feed's (tests/sdk/CrossPromoTest.cpp).
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

namespace gw {
namespace {

TEST(XmlDocument, ARefusedBodyLeavesTheDocumentEmptyAndSaysWhy) {
    pugi::xml_document doc;
    std::string why;
    ASSERT_TRUE(readXmlDocument("<games><count id=\"2\"/></games>", doc, why)) << why;
    EXPECT_EQ(doc.select_nodes("games/count").size(), 1u);

    EXPECT_FALSE(readXmlDocument("<games><count id=\"2\"/></games><games/>", doc, why));
    EXPECT_EQ(why, "more than one root element");
    EXPECT_TRUE(doc.select_nodes("games/count").empty()) << "nothing of a refused body stays readable";

    EXPECT_FALSE(readXmlDocument("<games><count id=\"2\">", doc, why));
    EXPECT_NE(why.find(" at byte "), std::string::npos) << why;
}

TEST(XmlDocument, InnerTextGathersNestedTextAndCharacterDataUntrimmed) {
    pugi::xml_document doc;
    std::string why;
    ASSERT_TRUE(readXmlDocument("<a> one <b>two<![CDATA[ <3 ]]></b><c/> &amp; three </a>", doc, why)) << why;
    EXPECT_EQ(xmlInnerText(doc.child("a")), " one two <3  & three ");
}

} // namespace
} // namespace gw
