// One ad sequence: a rotation of sources walked round-robin, one entry per
// turn, with two fall-backs; and the configuration root that holds the
// sequences and the apps a document applies to.
#pragma once

#include "sdk/mediation/AdNetwork.h"

#include <string>
#include <vector>

namespace gw {

class AdSequence {
public:
    std::vector<AdNetwork> adSequence;
    AdNetwork failOver = AdNetwork::EMPTY;
    AdNetwork failOver2 = AdNetwork::EMPTY;
    bool skipFirst = true;

    // The index of the next turn's source; the caller keeps it in range.
    int Count() const { return count; }
    void setCount(int value) { count = value; }
    // True on the first read of a run, false ever after: reading is an action.
    bool IsFirst() {
        bool first = isFirst;
        isFirst = false;
        return first;
    }

    static void describe(Describe<AdSequence>& d);

private:
    // Turn state lives in memory only: every run starts at entry 0.
    int count = 0;
    bool isFirst = true;
};

struct AllGamesData {
    std::vector<AdSequence> Adsequence; // index = the sequence id the game asks for
    std::vector<std::string> AllBundleIds;

    static void describe(Describe<AllGamesData>& d);
};

} // namespace gw
