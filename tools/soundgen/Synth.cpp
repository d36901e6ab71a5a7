/*
 * Generates, filters, shapes and finishes mono sound one sample at a time. Noise, Biquad and
 * Oscillator carry state between calls, so a voice needs its own instances, stepped once per
 * output sample in order, while the envelopes depend only on the time passed in. Edge fades belong
 * before peak scaling, because a fade can lower the highest sample.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

size_t SampleCount(double seconds) { return static_cast<size_t>(std::lround(seconds * kSampleRate)); }

double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

float Noise::Next() { return static_cast<float>(Unit() * 2.0 - 1.0); }

double Noise::Unit() {
    // The state must never be 0, since xorshift would then stay at 0; the constructor replaces a
    // zero seed.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // Keeps the top 24 bits, so the largest result is 1 - 2^-24 and Next() still fits a float
    // exactly, below 1.
    return static_cast<double>(_state >> 8) / static_cast<double>(1u << 24);
}

void Biquad::Set(Kind kind, double hz, double q) {
    // Stays below half the sample rate (at most 9922.5 Hz), so sin(w) and alpha remain positive
    // for a positive q.
    hz = std::clamp(hz, 10.0, kSampleRate * 0.45);
    const double w = 2.0 * kPi * hz / kSampleRate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind) {
        case Kind::LowPass:
            b0 = (1.0 - cw) / 2.0;
            b1 = 1.0 - cw;
            b2 = b0;
            break;
        case Kind::HighPass:
            b0 = (1.0 + cw) / 2.0;
            b1 = -(1.0 + cw);
            b2 = b0;
            break;
        case Kind::BandPass:  // unit gain at the centre
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
    }
    // Only coefficients change here; the delayed samples stay, so a sweep can call Set before
    // every Process without restarting the filter.
    _b0 = b0 / a0;
    _b1 = b1 / a0;
    _b2 = b2 / a0;
    _a1 = -2.0 * cw / a0;
    _a2 = (1.0 - alpha) / a0;
}

float Biquad::Process(float x) {
    const double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
    _x2 = _x1;
    _x1 = x;
    _y2 = _y1;
    _y1 = y;
    return static_cast<float>(y);
}

double Oscillator::Sine(double hz) {
    const double out = std::sin(2.0 * kPi * _phase);
    _phase += hz / kSampleRate;
    _phase -= std::floor(_phase);
    return out;
}

double Oscillator::Saw(double hz) {
    const double dt = hz / kSampleRate;
    double out = 2.0 * _phase - 1.0;
    // Rounds off the jump at the wrap so the wave does not alias harshly.
    if (_phase < dt) {
        // Both corrections meet at 0: at phase 0 the raw -1 becomes -1 + 1, and just before the
        // wrap the raw 1 becomes 1 - 1.
        const double x = _phase / dt;
        out -= x + x - x * x - 1.0;
    } else if (_phase > 1.0 - dt) {
        const double x = (_phase - 1.0) / dt;
        out -= x * x + x + x + 1.0;
    }
    _phase += dt;
    _phase -= std::floor(_phase);
    return out;
}

double Pluck(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return SmoothStep(0, attack, t);
    return std::exp(-(t - attack) / tau);
}

double Gate(double t, double length, double attack, double release) {
    if (t < 0 || t >= length) return 0;
    // The smaller ramp wins, so attack and release may overlap in a short note without a jump.
    return std::min(SmoothStep(0, attack, t), 1.0 - SmoothStep(length - release, length, t));
}

double SmoothStep(double a, double b, double t) {
    if (t <= a) return 0;
    if (t >= b) return 1;
    return 0.5 - 0.5 * std::cos(kPi * (t - a) / (b - a));
}

double Glide(double from, double to, double seconds, double t) {
    if (t >= seconds) return to;
    if (t <= 0) return from;
    // Equal times give equal pitch ratios, so both ends must be nonzero and of the same sign: 400
    // to 100 passes 200 halfway.
    return from * std::pow(to / from, t / seconds);
}

void FadeEdges(Samples& s, double fadeIn, double fadeOut) {
    const double length = static_cast<double>(s.size()) / kSampleRate;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The last sample sits at the very end of the fade, so it is exactly 0.
        const double tEnd = static_cast<double>(i + 1) / kSampleRate;
        const double g = SmoothStep(0, fadeIn, t) * (1.0 - SmoothStep(length - fadeOut, length, tEnd));
        s[i] = static_cast<float>(s[i] * g);
    }
}

void NormalizePeak(Samples& s, double peakDb) {
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::fabs(x));
    // A silent or empty clip has no peak to divide by and stays as it is.
    if (peak <= 0) return;
    const float gain = static_cast<float>(DbToGain(peakDb) / peak);
    for (float& x : s) x *= gain;
}

void MixInto(Samples& target, const Samples& source, size_t at, float gain, bool wrap) {
    if (target.empty()) return;
    for (size_t i = 0; i < source.size(); ++i) {
        size_t index = at + i;
        if (index >= target.size()) {
            if (!wrap) return;
            // Folds a tail onto the start of the loop: in 529200 samples, index 529300 lands on
            // 100.
            index %= target.size();
        }
        target[index] += source[i] * gain;
    }
}

}  // namespace soundgen
