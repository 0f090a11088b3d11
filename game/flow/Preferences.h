// The player's progress store: eight integers, each mirrored under its own key
// in the persistent preferences and saved (all eight, then a flush) on every
// change, so progress survives a restart of the app.
#pragma once

namespace gw {

class Context;
class PlayerPrefs;

class Preferences {
public:
    explicit Preferences(Context& ctx); // creates the store and loads it

    // The run's store, always holding the persisted values.
    static Preferences& Instance(Context& ctx);

    void Load();
    void Save();
    // Deletes every persistent preference of the app, flushes, then reloads defaults.
    void Reset();

    int Level() const { return _level; }
    int LevelUnlock() const { return _levelUnlock; }
    int Score() const { return _score; }
    int RateUs() const { return _rateUs; }
    int SwordSelected() const { return _SwordSelected; }
    int Sword1Unlock() const { return _Sword1Unlock; }
    int Sword2Unlock() const { return _Sword2Unlock; }
    int Control() const { return _control; }

    void setLevel(int v) { _level = v, Save(); }
    void setLevelUnlock(int v) { _levelUnlock = v, Save(); }
    void setScore(int v) { _score = v, Save(); }
    void setRateUs(int v) { _rateUs = v, Save(); }
    void setSwordSelected(int v) { _SwordSelected = v, Save(); }
    void setSword1Unlock(int v) { _Sword1Unlock = v, Save(); }
    void setSword2Unlock(int v) { _Sword2Unlock = v, Save(); }
    void setControl(int v) { _control = v, Save(); }

private:
    PlayerPrefs& prefs_;
    int _level = 1;
    int _levelUnlock = 1;
    int _score = 0;
    int _rateUs = 1;
    int _SwordSelected = 1;
    int _Sword1Unlock = 0;
    int _Sword2Unlock = 0;
    int _control = 1;
};

} // namespace gw
