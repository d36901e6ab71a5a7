#pragma once
// The device the game runs on, beyond the window: one short vibration. A phone would buzz; here a
// rumble-capable game controller, or else a haptic device, rumbles when one is attached, and nothing
// happens otherwise. Every request is counted (the state dump's "vibrations"), headless too.
// SDL stays behind this header. Main thread only.
namespace engine {

class Device {
public:
    // One short vibration.
    static void Vibrate();
    // Vibrations asked for since the start (or the last ResetCounters).
    static long vibrations();
    static void ResetCounters();
    // Lets go of the controller or haptic device (the window closes).
    static void Shutdown();
};

}  // namespace engine
