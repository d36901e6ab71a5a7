#pragma once
// Wires the UI into the engine: the input step of the frame (canvases follow the camera, pointer
// events and keys go to the controls, then the back action), what the script driver asks (where a
// control is, what is under a point, typing into a field), and the canvases' drawing after the world.
// Every canvas installs it when it is created (so a scene with a canvas is always wired, also after a
// World::Reset, which clears the frame's phases); installing again changes nothing. The drawing is
// the render overlay named "ui"; the script driver's locator, hit tester and typer are set here.
namespace engine {

class UISystem {
public:
    static void Install();
    // The input step (installed as FramePhase::Input).
    static void InputStep();
    // Draws every shown canvas through the renderer (installed as a render overlay).
    static void DrawCanvases();
};

}  // namespace engine
