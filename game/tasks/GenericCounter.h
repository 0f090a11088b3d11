// Level progress counter: counts finished steps in a count shared by every
// counter of the run, shows it against this counter's total in a fill bar,
// and as "count/total" in a text, and fires `Call` once the count reaches the
// total; a second shared count fires `shift` from `total1` on.
#pragma once

#include "game/tasks/TaskSupport.h"
#include "platform/ui/Widgets.h"

namespace gw {

class GenericCounter : public Component {
public:
    EventList Call;
    EventList shift;
    int total = 2;
    int total1 = 5;
    Ref<Image> FillImage;
    Ref<Text> CountText; // optional: shows "2/4"

    // The class-wide counts: one pair for the whole run, reset by the creation
    // of any counter.
    struct Shared {
        int count = 0;
        int count1 = 0;
    };

    void awake() override;
    void start() override;
    void update() override;

    void doit();
    void makeshift();
    void setcount(int countit);

    static void describe(Describe<GenericCounter>& d);

private:
    void showCount();

    bool allow = false; // set once Call has fired
    TaskErrors errors_;
};

} // namespace gw
