// The progress store's keys, defaults and load/save order.
#include "game/flow/Preferences.h"

#include "platform/core/Context.h"
#include "platform/prefs/PlayerPrefs.h"

namespace gw {

// Keeps eight progress values in memory and mirrors them in `PlayerPrefs`. Reads come from memory,
// while a setter writes through `Save`, so the two sides stay equal as long as changes go through
// the setters.
Preferences::Preferences(Context& ctx) : prefs_(ctx.get<PlayerPrefs>()) { Load(); }

Preferences& Preferences::Instance(Context& ctx) { return ctx.get<Preferences>(); }

// Fills the fields directly, because a setter would save the values not yet loaded over the stored
// ones.
void Preferences::Load() {
    _level = prefs_.GetInt("level", 1);
    _levelUnlock = prefs_.GetInt("levelUnlock", 1);
    _score = prefs_.GetInt("score", 0);
    _rateUs = prefs_.GetInt("rateUs", 1);
    _control = prefs_.GetInt("control", 1);
    _SwordSelected = prefs_.GetInt("swordSelected", 1);
    _Sword1Unlock = prefs_.GetInt("sword1Unlock", 0);
    _Sword2Unlock = prefs_.GetInt("sword2Unlock", 0);
}

void Preferences::Save() {
    prefs_.SetInt("level", _level);
    prefs_.SetInt("levelUnlock", _levelUnlock);
    prefs_.SetInt("score", _score);
    prefs_.SetInt("rateUs", _rateUs);
    prefs_.SetInt("control", _control);
    prefs_.SetInt("swordSelected", _SwordSelected);
    prefs_.SetInt("sword1Unlock", _Sword1Unlock);
    prefs_.SetInt("sword2Unlock", _Sword2Unlock);
    prefs_.Save();
}

void Preferences::Reset() {
    prefs_.DeleteAll();
    prefs_.Save();
    // Without this reload the next setter would write the old values back.
    Load();
}

} // namespace gw
