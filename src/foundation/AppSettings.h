#pragma once
// The two switches the player controls on the title panel, persisted in the preference store as
// "$enableVibrate" and "$enableSound" (1 on, 0 off). Both start on. Main thread only.

namespace Mornel {

class AppSettings {
public:
    // Vibrate the device at a death.
    bool enableVibrate() const { return _enableVibrate; }
    // Play music and sound effects.
    bool enableSound() const { return _enableSound; }

    // Reads both switches from the store; an absent key reads as on.
    void Load();
    // Change one switch and write it to the store at once (flushed).
    void SetEnableVibrate(bool enable);
    void SetEnableSound(bool enable);

private:
    bool _enableVibrate = true;
    bool _enableSound = true;
};

}  // namespace Mornel
