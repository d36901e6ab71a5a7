#include "Clips.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

// Effects peak here: loud enough beside the music, well clear of full scale.
constexpr double kEffectPeakDb = -3.0;

double Seconds(size_t i) { return static_cast<double>(i) / kSampleRate; }

// Finishes an effect: short fades so it starts and ends at rest, then the common peak level.
Samples Finish(Samples s, double fadeIn, double fadeOut) {
    FadeEdges(s, fadeIn, fadeOut);
    NormalizePeak(s, kEffectPeakDb);
    return s;
}

// A soft body hit starting at `at`: a sine that drops in pitch, and a short dull knock of noise.
void AddThud(Samples& s, double at, double level, double fromHz, double toHz, std::uint32_t seed) {
    Oscillator tone;
    Noise noise(seed);
    Biquad dull;
    dull.Set(Biquad::Kind::LowPass, 900, 0.7);
    const size_t start = SampleCount(at);
    for (size_t i = start; i < s.size(); ++i) {
        const double t = Seconds(i - start);
        const double body = tone.Sine(Glide(fromHz, toHz, 0.18, t)) * Pluck(t, 0.003, 0.11);
        const double knock = dull.Process(noise.Next()) * Pluck(t, 0.001, 0.02) * 1.5;
        s[i] += static_cast<float>(level * (body + knock));
    }
}

// A rounded, slightly hollow voice (odd partials) for the sad tunes.
double Hollow(Oscillator (&osc)[3], double hz) {
    return osc[0].Sine(hz) + 0.28 * osc[1].Sine(3 * hz) + 0.1 * osc[2].Sine(5 * hz);
}

// One bird chirp from `at` for `length` seconds, sweeping from `fromHz` to `toHz` with a flutter.
void AddChirp(Samples& s, double at, double length, double fromHz, double toHz, double level) {
    Oscillator osc, overtone;
    const size_t start = SampleCount(at);
    const size_t count = SampleCount(length);
    for (size_t k = 0; k < count && start + k < s.size(); ++k) {
        const double u = static_cast<double>(k) / count;
        const double t = Seconds(k);
        const double hz = (fromHz + (toHz - fromHz) * std::pow(u, 0.7)) * (1.0 + 0.035 * std::sin(2 * kPi * 55 * t));
        const double shape = std::pow(std::sin(kPi * u), 2.0);
        const double x = osc.Sine(hz) + 0.18 * overtone.Sine(2 * hz);
        s[start + k] += static_cast<float>(level * shape * x);
    }
}

// Wind through wings: band-passed noise whose centre glides, with a flapping swell.
Samples Whoosh(double length, double fromHz, double toHz, double flapHz, double attack, double tau,
               std::uint32_t seed) {
    Samples s(SampleCount(length));
    Noise noise(seed);
    Biquad band;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        band.Set(Biquad::Kind::BandPass, Glide(fromHz, toHz, length * 0.85, t), 1.3);
        const double flap = 0.55 + 0.45 * (0.5 + 0.5 * std::sin(2 * kPi * flapHz * t));
        s[i] = static_cast<float>(band.Process(noise.Next()) * Pluck(t, attack, tau) * flap);
    }
    return s;
}

// ---- the clips

// A bird is called: a rising whoosh of quick wing beats.
Samples MakeFly1() { return Finish(Whoosh(0.45, 650, 2700, 15, 0.09, 0.16, 0x5EED0001), 0.004, 0.05); }

// A bird is dropped: a falling whoosh with a little falling whistle.
Samples MakeLeave1() {
    Samples s = Whoosh(0.55, 2400, 450, 11, 0.05, 0.2, 0x5EED0002);
    Oscillator whistle;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        s[i] += static_cast<float>(0.12 * whistle.Sine(Glide(1500, 700, 0.45, t)) * Pluck(t, 0.02, 0.15));
    }
    return Finish(std::move(s), 0.004, 0.06);
}

// Death, first of three: a plain soft thud.
Samples MakeDead1() {
    Samples s(SampleCount(0.45));
    AddThud(s, 0, 1.0, 150, 45, 0x5EED0011);
    return Finish(std::move(s), 0.002, 0.06);
}

// Death, second of three: a small bump, then a sad sliding whistle with a wobble.
Samples MakeDead2() {
    Samples s(SampleCount(0.75));
    AddThud(s, 0, 0.5, 130, 50, 0x5EED0012);
    Oscillator osc[3];
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        const double hz = Glide(560, 190, 0.62, t) * (1.0 + 0.025 * std::sin(2 * kPi * 6 * t));
        s[i] += static_cast<float>(0.45 * Hollow(osc, hz) * Gate(t, 0.74, 0.015, 0.25) * (1.0 - 0.4 * t));
    }
    return Finish(std::move(s), 0.002, 0.05);
}

// Death, third of three: "uh-oh", two falling notes, the second sagging at its end.
Samples MakeDead3() {
    Samples s(SampleCount(0.8));
    AddThud(s, 0.3, 0.35, 120, 50, 0x5EED0013);
    Oscillator osc[3];
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        double x = 0;
        if (t < 0.27) {
            x = Hollow(osc, NoteHz(69)) * Gate(t, 0.27, 0.012, 0.06);
        } else if (t >= 0.3) {
            const double u = t - 0.3;
            x = Hollow(osc, NoteHz(66) * Glide(1.0, 0.93, 0.25, u - 0.22)) * Gate(u, 0.48, 0.012, 0.2);
        }
        s[i] += static_cast<float>(0.45 * x);
    }
    return Finish(std::move(s), 0.002, 0.05);
}

// The player's bird dies: a firm hit, then three falling notes of a minor chord, the last one
// sliding down and fading.
Samples MakeDead() {
    Samples s(SampleCount(1.1));
    AddThud(s, 0, 0.8, 170, 40, 0x5EED0014);
    struct Note {
        double start, length, midi;
    };
    const Note notes[] = {{0.06, 0.24, 67}, {0.31, 0.24, 63}, {0.56, 0.52, 60}};
    for (const Note& n : notes) {
        Oscillator osc[3];
        Biquad soft;
        soft.Set(Biquad::Kind::LowPass, 2200, 0.7);
        const size_t start = SampleCount(n.start);
        for (size_t k = 0; start + k < s.size(); ++k) {
            const double t = Seconds(k);
            if (t >= n.length) break;
            const bool last = n.midi == 60;
            const double slide = last ? Glide(1.0, 0.78, 0.4, t - 0.1) : 1.0;
            const double vibrato = last ? 1.0 + 0.02 * std::sin(2 * kPi * 5.5 * t) * SmoothStep(0.05, 0.2, t) : 1.0;
            const double x = soft.Process(static_cast<float>(Hollow(osc, NoteHz(n.midi) * slide * vibrato)));
            s[start + k] += static_cast<float>(0.4 * x * Gate(t, n.length, 0.01, last ? 0.3 : 0.05));
        }
    }
    return Finish(std::move(s), 0.002, 0.06);
}

// A caged bird breaks free, first chirp: two bright rising chirps.
Samples MakeTwitter1() {
    Samples s(SampleCount(0.36));
    AddChirp(s, 0.02, 0.075, 2600, 4300, 1.0);
    AddChirp(s, 0.15, 0.09, 2900, 4700, 0.9);
    AddChirp(s, 0.27, 0.05, 3800, 3300, 0.5);
    return Finish(std::move(s), 0.002, 0.02);
}

// A caged bird breaks free, second chirp: a quick falling trill.
Samples MakeTwitter2() {
    Samples s(SampleCount(0.46));
    for (int k = 0; k < 5; ++k) {
        const bool high = k % 2 == 0;
        AddChirp(s, 0.02 + 0.08 * k, 0.05, high ? 4300 : 3900, high ? 3100 : 2900, 1.0 - 0.1 * k);
    }
    return Finish(std::move(s), 0.002, 0.02);
}

// The lightning burst: a sharp zap, then an electric buzz full of crackles that flickers.
Samples MakeLightning1() {
    Samples s(SampleCount(1.6));
    Noise noise(0x5EED0021);
    Noise chance(0x5EED0022);
    Biquad crisp, buzzTone, flickerSmooth;
    crisp.Set(Biquad::Kind::HighPass, 2500, 0.7);
    buzzTone.Set(Biquad::Kind::LowPass, 2600, 0.8);
    flickerSmooth.Set(Biquad::Kind::LowPass, 9, 0.7);
    Oscillator zap, buzz, buzzFifth;
    const double burstDecay = std::exp(-1.0 / (0.003 * kSampleRate));
    double burst = 0;
    double drift = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        const double flicker = std::clamp(0.65 + 6.0 * flickerSmooth.Process(noise.Next()), 0.2, 1.0);
        drift = 0.999 * drift + 0.001 * noise.Next();
        const double hz = 95.0 * (1.0 + 4.0 * drift);
        const double hum = buzzTone.Process(static_cast<float>(buzz.Saw(hz) + 0.5 * buzzFifth.Saw(hz * 1.5)));
        if (chance.Unit() < 0.0035 * flicker) burst = std::max(burst, 0.4 + 0.6 * chance.Unit());
        burst *= burstDecay;
        const double crackle = crisp.Process(noise.Next()) * burst * 2.2;
        const double strike = 0.8 * zap.Sine(Glide(3200, 260, 0.14, t)) * Pluck(t, 0.002, 0.06);
        s[i] = static_cast<float>((0.3 * hum * flicker + crackle) * Gate(t, 1.6, 0.01, 0.35) + strike);
    }
    return Finish(std::move(s), 0.002, 0.05);
}

// The lightning's strike: a crack, a second smaller one, and a short rolling rumble.
Samples MakeLightning2() {
    Samples s(SampleCount(1.5));
    Noise noise(0x5EED0031);
    Biquad crack, rumble, rumble2;
    crack.Set(Biquad::Kind::HighPass, 1800, 0.7);
    rumble2.Set(Biquad::Kind::LowPass, 300, 0.7);
    Oscillator sub;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        const double n = noise.Next();
        rumble.Set(Biquad::Kind::LowPass, Glide(420, 110, 1.2, t), 0.9);
        const double crackEnv = Pluck(t, 0.0015, 0.03) + 0.5 * Pluck(t - 0.07, 0.0015, 0.025);
        const double roll = 0.75 + 0.25 * std::sin(2 * kPi * 3.3 * t + 1.0);
        const double low = rumble2.Process(rumble.Process(static_cast<float>(n)));
        s[i] = static_cast<float>(crack.Process(static_cast<float>(n)) * crackEnv +
                                  3.0 * low * Pluck(t, 0.04, 0.45) * roll +
                                  0.35 * sub.Sine(Glide(58, 38, 0.8, t)) * Pluck(t, 0.01, 0.35));
    }
    return Finish(std::move(s), 0.001, 0.1);
}


// ---- the answers: short sounds that say a press, a pick-up or a turn of the run was heard. They sit
// under the call in the mix: each is scaled so that its loudest moment is a little softer than the
// call's (FinishAnswer), so none of them is ever the loudest thing the player hears.

// The answers' loudest moment: the RMS of their loudest 50 ms, in dBFS. The call's is about -13; the
// answers stay some 3 dB under it, since a tone sounds louder than a whoosh of the same level.
constexpr double kAnswerLoudestDb = -16.0;

// The RMS of the loudest `window` seconds of `s`.
double LoudestRms(const Samples& s, double window) {
    const size_t n = std::max<size_t>(1, SampleCount(window));
    double sum = 0, best = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += double(s[i]) * s[i];
        if (i >= n) sum -= double(s[i - n]) * s[i - n];
        best = std::max(best, sum);
    }
    return std::sqrt(best / double(std::min(n, std::max<size_t>(1, s.size()))));
}

// Finishes an answer: edge fades, then scaled so its loudest 50 ms sit at kAnswerLoudestDb, with
// its peak kept at the effects' peak level or below.
Samples FinishAnswer(Samples s, double fadeIn, double fadeOut) {
    FadeEdges(s, fadeIn, fadeOut);
    const double rms = LoudestRms(s, 0.05);
    double peak = 0;
    for (float x : s) peak = std::max(peak, double(std::fabs(x)));
    if (rms <= 0 || peak <= 0) return s;
    const double gain = std::min(DbToGain(kAnswerLoudestDb) / rms, DbToGain(kEffectPeakDb) / peak);
    for (float& x : s) x = static_cast<float>(x * gain);
    return s;
}

// A bell-like note from `at`: a sine with an inharmonic overtone, struck and ringing out.
void AddBell(Samples& s, double at, double hz, double tau, double level) {
    Oscillator a, b, c;
    const size_t start = SampleCount(at);
    for (size_t k = 0; start + k < s.size(); ++k) {
        const double t = Seconds(k);
        const double x = a.Sine(hz) + 0.35 * b.Sine(hz * 2.76) * std::exp(-t / (tau * 0.4)) + 0.15 * c.Sine(hz * 5.4) * std::exp(-t / (tau * 0.2));
        s[start + k] += static_cast<float>(level * x * Pluck(t, 0.002, tau));
    }
}

// A soft round note from `at` for `length` seconds (the hollow voice, gently filtered).
void AddNote(Samples& s, double at, double length, double midi, double level, double release) {
    Oscillator osc[3];
    Biquad soft;
    soft.Set(Biquad::Kind::LowPass, 3000, 0.7);
    const size_t start = SampleCount(at);
    for (size_t k = 0; start + k < s.size(); ++k) {
        const double t = Seconds(k);
        if (t >= length) break;
        const double vibrato = 1.0 + 0.012 * std::sin(2 * kPi * 5.5 * t) * SmoothStep(0.08, 0.25, t);
        const double x = soft.Process(static_cast<float>(Hollow(osc, NoteHz(midi) * vibrato)));
        s[start + k] += static_cast<float>(level * x * Gate(t, length, 0.008, release));
    }
}

// A button is pressed: a soft pop with a faint wooden ring dying away after it.
Samples MakeClick() {
    Samples s(SampleCount(0.45));
    Oscillator pop, wood, wood2;
    Noise noise(0x5EED0041);
    Biquad tick;
    tick.Set(Biquad::Kind::BandPass, 3500, 1.2);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        const double body = pop.Sine(Glide(1300, 650, 0.05, t)) * Pluck(t, 0.001, 0.022);
        const double ring = (0.12 * wood.Sine(880) + 0.05 * wood2.Sine(2310)) * Pluck(t, 0.002, 0.09);
        s[i] = static_cast<float>(body + ring + 0.4 * tick.Process(noise.Next()) * Pluck(t, 0.0005, 0.004));
    }
    return FinishAnswer(std::move(s), 0.001, 0.05);
}

// Gold lands in the counter: two quick bright bell notes, the second higher.
Samples MakeCoin() {
    Samples s(SampleCount(0.5));
    AddBell(s, 0.0, NoteHz(83), 0.07, 0.8);
    AddBell(s, 0.07, NoteHz(88), 0.16, 1.0);
    return FinishAnswer(std::move(s), 0.001, 0.06);
}

// A cage springs open: a metal clank, its ring, then a happy rising chirp.
Samples MakeFree() {
    Samples s(SampleCount(0.55));
    Noise noise(0x5EED0051);
    Biquad metal;
    metal.Set(Biquad::Kind::BandPass, 2800, 3.0);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        s[i] = static_cast<float>(1.2 * metal.Process(noise.Next()) * Pluck(t, 0.001, 0.03));
    }
    AddBell(s, 0.0, 1870, 0.09, 0.35);
    AddBell(s, 0.0, 2630, 0.06, 0.25);
    AddChirp(s, 0.2, 0.12, 2400, 4200, 0.8);
    AddChirp(s, 0.34, 0.1, 2900, 4600, 0.7);
    return FinishAnswer(std::move(s), 0.001, 0.04);
}

// The finish: a bright rising fanfare, its last note held.
Samples MakeFinish() {
    Samples s(SampleCount(1.4));
    const double notes[][3] = {{0.0, 0.16, 72}, {0.14, 0.16, 76}, {0.28, 0.16, 79}, {0.42, 0.9, 84}};
    for (const auto& n : notes) AddNote(s, n[0], n[1], n[2], 0.5, n[1] > 0.5 ? 0.5 : 0.05);
    AddNote(s, 0.42, 0.9, 79, 0.25, 0.5);  // the chord under the held note
    AddNote(s, 0.42, 0.9, 76, 0.2, 0.5);
    AddBell(s, 0.42, NoteHz(96), 0.3, 0.15);
    return FinishAnswer(std::move(s), 0.002, 0.1);
}

// A new best score: a quick run up five notes of a major scale and a shimmer of bells on top.
Samples MakeBest() {
    Samples s(SampleCount(1.1));
    const double run[] = {72, 74, 76, 79, 84};
    for (int k = 0; k < 5; ++k) AddNote(s, 0.07 * k, k == 4 ? 0.6 : 0.09, run[k], 0.45, k == 4 ? 0.35 : 0.03);
    for (int k = 0; k < 4; ++k) AddBell(s, 0.35 + 0.09 * k, NoteHz(91 + (k % 2) * 5), 0.12, 0.22);
    return FinishAnswer(std::move(s), 0.002, 0.08);
}

// The hold is about to end: two soft falling "uh-oh" notes with a worried wobble.
Samples MakeSink() {
    Samples s(SampleCount(0.62));
    Oscillator osc[3];
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        const bool second = t >= 0.24;
        const double u = second ? t - 0.26 : t;
        const double midi = second ? 67 : 71;
        const double sag = second ? Glide(1.0, 0.9, 0.3, u - 0.05) : 1.0;
        const double wobble = 1.0 + 0.03 * std::sin(2 * kPi * 9 * t);
        const double env = second ? Gate(u, 0.36, 0.01, 0.18) : Gate(t, 0.22, 0.01, 0.05);
        s[i] = static_cast<float>(Hollow(osc, NoteHz(midi) * sag * wobble) * env);
    }
    return FinishAnswer(std::move(s), 0.002, 0.04);
}

// The helpers flee: two frightened squawks, harsh and falling.
Samples MakeFlee() {
    Samples s(SampleCount(0.5));
    Oscillator voice;
    Biquad throat;
    for (int k = 0; k < 2; ++k) {
        const size_t start = SampleCount(0.22 * k);
        for (size_t j = 0; start + j < s.size(); ++j) {
            const double t = Seconds(j);
            if (t >= 0.18) break;
            const double hz = Glide(k == 0 ? 1250 : 1100, 650, 0.15, t) * (1.0 + 0.06 * std::sin(2 * kPi * 38 * t));
            throat.Set(Biquad::Kind::BandPass, 2.2 * hz, 2.0);
            s[start + j] += static_cast<float>(throat.Process(static_cast<float>(voice.Saw(hz))) * Gate(t, 0.18, 0.01, 0.08));
        }
    }
    return FinishAnswer(std::move(s), 0.002, 0.03);
}

}  // namespace

const std::vector<ClipRecipe>& AllClips() {
    static const std::vector<ClipRecipe> clips = {
        {"Bg", &MakeBg},
        {"Fly1", &MakeFly1},
        {"Leave1", &MakeLeave1},
        {"Dead", &MakeDead},
        {"Dead1", &MakeDead1},
        {"Dead2", &MakeDead2},
        {"Dead3", &MakeDead3},
        {"Twitter1", &MakeTwitter1},
        {"Twitter2", &MakeTwitter2},
        {"Lightning1", &MakeLightning1},
        {"Lightning2", &MakeLightning2},
        {"Click", &MakeClick},
        {"Coin", &MakeCoin},
        {"Free", &MakeFree},
        {"Finish", &MakeFinish},
        {"Best", &MakeBest},
        {"Sink", &MakeSink},
        {"Flee", &MakeFlee},
    };
    return clips;
}

}  // namespace soundgen
