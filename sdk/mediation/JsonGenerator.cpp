// Authoring: the document of the configuration entered in the scene.
#include "sdk/mediation/JsonGenerator.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "sdk/mediation/AdSequenceDocument.h"

namespace gw {

// Checks that the entered configuration has both sequences and bundle ids, then either stores its
// document in `JsonString` or returns it directly.
bool JsonGenerator::DataisPresent() { return !GamesList.AllBundleIds.empty() && !GamesList.Adsequence.empty(); }

void JsonGenerator::GenerateJson() {
    if (!DataisPresent()) {
        ctx().log().error("NO Data in the Inspector window");
        return;
    }
    // Reached only with data present; otherwise the previous `JsonString` stays as it was.
    JsonString = writeAdSequenceDocument(GamesList);
}

// Builds the text anew on each call and leaves `JsonString` alone. Without data it returns "abc",
// which is not JSON, so readAdSequenceDocument would refuse it.
std::string JsonGenerator::FetchJson() {
    if (!DataisPresent()) {
        ctx().log().error("NO Data in the Inspector window, Failed to Fetch");
        return "abc";
    }
    return writeAdSequenceDocument(GamesList);
}

// The field and operation names are separate strings, so renaming a member in C++ does not change
// the name given here.
void JsonGenerator::describe(Describe<JsonGenerator>& d) {
    d.purpose("An authoring aid: turns the configuration entered in `GamesList` into the ad-sequence document the "
              "studio publishes (`GenerateJson` writes it into `JsonString`).");
    d.field("GamesList", &JsonGenerator::GamesList)
        .field("JsonString", &JsonGenerator::JsonString)
        .op("DataisPresent", &JsonGenerator::DataisPresent)
        .op("GenerateJson", &JsonGenerator::GenerateJson)
        .op("FetchJson", &JsonGenerator::FetchJson);
}

GW_COMPONENT(JsonGenerator)

} // namespace gw
