// Fuzz target: a promotion feed as the feed reader takes it apart: the
// strict XML reading, the selection of its count and game elements, their
// texts and their ids; then the studio's feed check over the same bytes.
#include "platform/xml/XmlDocument.h"
#include "sdk/devtools/FeedCheck.h"
#include "sdk/promo/PromoFeedReader.h"

#include <pugixml.hpp>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    gw::FeedCheckOptions options;
    options.bundleId = "com.groundwork.construction";
    gw::checkFeed(text, options);

    pugi::xml_document doc;
    std::string why;
    if (!gw::readXmlDocument(text, doc, why)) return 0;
    int id = 0;
    for (const auto& count : doc.select_nodes("games/count"))
        gw::PromoFeedReader::parseFeedId(count.node().attribute("id").value(), id);
    for (const auto& game : doc.select_nodes("games/game")) {
        gw::PromoFeedReader::parseFeedId(game.node().attribute("id").value(), id);
        for (const char* name : {"promoText", "thumbURL", "Link", "bundleId", "adsEnabled"})
            gw::xmlInnerText(game.node().child(name));
    }
    return 0;
}
