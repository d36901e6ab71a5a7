#pragma once
// The building blocks the clips are made of: a mono float signal at one sample rate, a seeded noise
// source, a biquad filter, envelopes and the finishing steps (edge fades, peak normalisation).
// Everything is a pure function of its arguments, so every build writes the same files.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A mono signal, nominally within -1 to 1.
using Samples = std::vector<float>;

// Samples in `seconds` of sound (rounded to the nearest sample).
size_t SampleCount(double seconds);
// The frequency of a MIDI note number (69 is A4, 440 Hz).
double NoteHz(double midi);
// A level in decibels relative to full scale as a linear factor.
double DbToGain(double db);

// White noise from a 32-bit xorshift generator: the same seed gives the same sequence everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {}
    // Uniform in [-1, 1).
    float Next();
    // Uniform in [0, 1).
    double Unit();

private:
    std::uint32_t _state;
};

// A second-order filter (the usual audio cookbook forms); coefficients may change per sample.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };

    void Set(Kind kind, double hz, double q);
    float Process(float x);

private:
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

// A sine oscillator whose frequency may change every sample without a jump in the wave.
class Oscillator {
public:
    // The next sample of sin at `hz`.
    double Sine(double hz);
    // The next sample of a band-limited-enough sawtooth (two-sample polyBLEP) at `hz`.
    double Saw(double hz);

private:
    double _phase = 0;  // in cycles, 0 to 1
};

// Envelopes, all 0 outside the sound and continuous inside it.
// Rises over `attack` seconds then falls as exp(-t / tau).
double Pluck(double t, double attack, double tau);
// Rises over `attack`, holds 1, and falls to 0 over the last `release` seconds of `length`.
double Gate(double t, double length, double attack, double release);
// A smooth 0 to 1 step between a and b (raised cosine).
double SmoothStep(double a, double b, double t);
// Exponential glide from `from` to `to` over `seconds`, then `to`.
double Glide(double from, double to, double seconds, double t);

// Finishing
// Raised-cosine fades at both ends so the clip starts and stops at rest.
void FadeEdges(Samples& s, double fadeIn, double fadeOut);
// Scales the clip so its highest sample reaches `peakDb` (below 0 dBFS).
void NormalizePeak(Samples& s, double peakDb);
// Adds `source` into `target` from sample `at` on (wrapping round when `wrap`), scaled by `gain`.
void MixInto(Samples& target, const Samples& source, size_t at, float gain, bool wrap = false);

}  // namespace soundgen
