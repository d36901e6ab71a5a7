// The background music "Bg": twelve bars at 120 beats a minute in C major (24 s), a soft pad, a
// plucked bass, a bell melody with an echo and a light shaker. Every voice is written round the
// end of the loop back to its start, and the echo is run twice round the loop, so the last sample
// leads straight into the first: the loop has no seam to hear. The last beat is a breath (the pad
// and the melody rest), so the very first play also starts from near silence.
#include "Clips.h"

#include <cmath>

namespace soundgen {

namespace {

constexpr double kBeat = 0.5;  // seconds, 120 beats a minute
constexpr int kBeatsPerBar = 4;
constexpr int kBars = 12;
constexpr double kBar = kBeat * kBeatsPerBar;
constexpr double kMusicPeakDb = -6.0;

struct Chord {
    int pad[3];  // MIDI notes of the pad
    int root;    // MIDI note of the bass
    int fifth;
};

constexpr Chord kC{{60, 64, 67}, 48, 55};
constexpr Chord kG{{59, 62, 67}, 43, 50};
constexpr Chord kAm{{60, 64, 69}, 45, 52};
constexpr Chord kF{{60, 65, 69}, 41, 48};
constexpr Chord kEm{{59, 64, 67}, 40, 47};

constexpr Chord kProgression[kBars] = {kC, kG, kAm, kF, kC, kG, kF, kG, kAm, kEm, kF, kG};

struct Note {
    int bar;
    double beat;    // start within the bar
    double length;  // in beats
    int midi;
};

// The tune; the bar 12 phrase ends on beat 3 and leads back to the E of bar 1.
constexpr Note kMelody[] = {
    {0, 0, 1, 76},   {0, 1, 1, 79},     {0, 2, 1.5, 84},   {0, 3.5, 0.5, 83},  // C
    {1, 0, 1, 83},   {1, 1, 1, 79},     {1, 2, 2, 74},                         // G
    {2, 0, 1, 84},   {2, 1, 0.5, 81},   {2, 1.5, 0.5, 79}, {2, 2, 2, 76},      // Am
    {3, 0, 1, 77},   {3, 1, 1, 81},     {3, 2, 1, 84},     {3, 3, 1, 81},      // F
    {4, 0, 1.5, 79}, {4, 1.5, 0.5, 76}, {4, 2, 1, 79},     {4, 3, 1, 84},      // C
    {5, 0, 1, 86},   {5, 1, 1, 83},     {5, 2, 2, 79},                         // G
    {6, 0, 1, 81},   {6, 1, 1, 84},     {6, 2, 0.5, 81},   {6, 2.5, 0.5, 79},  // F
    {6, 3, 1, 77},                                                             //
    {7, 0, 2, 79},   {7, 2, 1, 74},     {7, 3, 1, 79},                         // G
    {8, 0, 1, 76},   {8, 1, 1, 81},     {8, 2, 1, 84},     {8, 3, 0.5, 83},    // Am
    {8, 3.5, 0.5, 81},                                                         //
    {9, 0, 1.5, 79}, {9, 1.5, 0.5, 76}, {9, 2, 2, 83},                         // Em
    {10, 0, 1, 81},  {10, 1, 1, 84},    {10, 2, 1, 81},    {10, 3, 1, 77},     // F
    {11, 0, 1, 79},  {11, 1, 1, 83},    {11, 2, 1, 86},                        // G
};

size_t At(int bar, double beat) { return SampleCount(bar * kBar + beat * kBeat); }

// A soft bell: a pure tone with a touch of short-lived overtones, held for `held` seconds and
// then let go over `release`.
Samples Bell(double hz, double held, double release) {
    Samples s(SampleCount(held + release));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double w = 2 * kPi * hz * t;
        const double x = std::sin(w) + 0.12 * std::sin(2 * w) * std::exp(-t / 0.15) +
                         0.05 * std::sin(4 * w) * std::exp(-t / 0.06);
        const double env = Pluck(t, 0.006, 0.5) * (1.0 - SmoothStep(held, held + release, t));
        s[i] = static_cast<float>(x * env);
    }
    return s;
}

// A warm pad chord: each note as two slightly detuned tones, swelling in and out.
Samples Pad(const int (&notes)[3], double length, double attack, double release) {
    Samples s(SampleCount(length));
    for (int note : notes) {
        const double hz = NoteHz(note);
        for (double detune : {-0.0025, 0.0025}) {
            Oscillator osc, octave;
            for (size_t i = 0; i < s.size(); ++i) {
                const double t = static_cast<double>(i) / kSampleRate;
                const double x = osc.Sine(hz * (1 + detune)) + 0.15 * octave.Sine(2 * hz * (1 - detune));
                s[i] += static_cast<float>(x * Gate(t, length, attack, release));
            }
        }
    }
    return s;
}

// A round plucked bass note.
Samples Bass(double hz, double held) {
    constexpr double kRelease = 0.08;
    Samples s(SampleCount(held + kRelease));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double w = 2 * kPi * hz * t;
        const double x = std::sin(w) + 0.3 * std::sin(2 * w) + 0.1 * std::sin(3 * w);
        s[i] = static_cast<float>(x * Pluck(t, 0.01, 0.5) * (1.0 - SmoothStep(held, held + kRelease, t)));
    }
    return s;
}

// A light shaker tick of high noise.
Samples Shaker(Noise& noise) {
    Samples s(SampleCount(0.12));
    Biquad high;
    high.Set(Biquad::Kind::HighPass, 5000, 0.7);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        s[i] = static_cast<float>(high.Process(noise.Next()) * Pluck(t, 0.002, 0.03));
    }
    return s;
}

// The melody's echo, three quarters of a beat behind, fed back; run twice round the loop so the
// echoes of the end are already there at the start.
Samples LoopedEcho(const Samples& dry, double delaySeconds, float feedback) {
    const size_t n = dry.size();
    const size_t delay = SampleCount(delaySeconds);
    Samples line(n, 0.0f);
    for (size_t pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < n; ++i) line[i] = dry[i] + feedback * line[(i + n - delay) % n];
    }
    Samples echo(n);
    for (size_t i = 0; i < n; ++i) echo[i] = line[(i + n - delay) % n];
    return echo;
}

}  // namespace

Samples MakeBg() {
    Samples mix(SampleCount(kBars * kBar), 0.0f);
    Samples melody(mix.size(), 0.0f);

    for (const Note& note : kMelody) {
        MixInto(melody, Bell(NoteHz(note.midi), note.length * kBeat, 0.45), At(note.bar, note.beat), 1.0f, true);
    }
    MixInto(mix, melody, 0, 0.3f);
    MixInto(mix, LoopedEcho(melody, 0.75 * kBeat, 0.3f), 0, 0.3f);

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kProgression[bar];
        // Each chord overlaps the next a little; the last one lets go before the loop's end.
        const bool last = bar == kBars - 1;
        MixInto(mix, Pad(chord.pad, last ? kBar : kBar + 0.4, 0.35, last ? 0.7 : 0.5), At(bar, 0), 0.045f, true);
        MixInto(mix, Bass(NoteHz(chord.root), 1.5 * kBeat), At(bar, 0), 0.3f, true);
        MixInto(mix, Bass(NoteHz(chord.root), 0.9 * kBeat), At(bar, 2), 0.26f, true);
        if (!last) MixInto(mix, Bass(NoteHz(chord.fifth), 0.9 * kBeat), At(bar, 3), 0.22f, true);
    }

    Noise noise(0x5EED0B60);
    for (int bar = 0; bar < kBars; ++bar) {
        for (int beat = 0; beat < kBeatsPerBar; ++beat) {
            const float accent = (beat % 2 == 1) ? 0.07f : 0.045f;
            MixInto(mix, Shaker(noise), At(bar, beat + 0.5), accent, true);
        }
    }

    NormalizePeak(mix, kMusicPeakDb);
    return mix;
}

}  // namespace soundgen
