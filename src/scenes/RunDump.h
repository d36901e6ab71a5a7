#pragma once
// The run's keys of the state dump: state, player, settings, mainBird, calledBirds, flyingBirds and
// camera ("vibrations" is the device's own count, which the game manager's vibrations go through). They read whatever scene is loaded; outside the game scene they give the
// values of "no run" (state None, mainBird null, no birds).
namespace Pelto {

void RegisterRunDump();

}  // namespace Pelto
