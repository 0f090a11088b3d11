// The ad-sequence document: the JSON form of AllGamesData that the studio
// publishes and the mediator downloads at start. Writing is compact with keys
// in a fixed order; reading treats the text as hostile and never throws.
#pragma once

#include "sdk/mediation/AdSequence.h"

#include <string>
#include <vector>

namespace gw {

// Bounds on what a document may hold. Far above any real configuration; a
// document beyond them is refused rather than letting a server make the
// mediator load plug-ins or schedule requests without end. Initialization
// visits every entry (Mobvista ones load a plug-in and schedule a request
// each), so the entries of all rotations together are bounded too: that many
// cost the start-up frame and the frame of the requests a few milliseconds.
struct AdSequenceLimits {
    std::size_t maxSequences = 256;
    std::size_t maxRotation = 1024;
    std::size_t maxTotalRotation = 4096; // over all sequences
    std::size_t maxBundleIds = 4096;
    int maxDepth = 32;
};

// {"Adsequence":[{"adSequence":[1,3],"failOver":7,"failOver2":0,"skipFirst":true}],"AllBundleIds":["..."]}
std::string writeAdSequenceDocument(const AllGamesData& data);

struct AdSequenceReadResult {
    bool ok = false;
    std::string why;                // why the document was refused
    std::vector<std::string> notes; // what was repaired in an accepted document
};

// Reads `text` onto a freshly constructed AllGamesData (sequences start at
// entry 0, first turn pending). Keys the records do not have are ignored; keys
// missing from a sequence keep the record's defaults; a rotation with no
// entries becomes one EMPTY entry (an ad-free turn). Anything else that does
// not fit (not JSON, wrong root or types, no Adsequence or AllBundleIds, an
// integer beyond 32 bits, a document beyond the limits) refuses the document.
AdSequenceReadResult readAdSequenceDocument(const std::string& text, AllGamesData& out,
                                            const AdSequenceLimits& limits = {});

} // namespace gw
