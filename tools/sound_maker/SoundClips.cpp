#include "tools/sound_maker/SoundClips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace sound_maker {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;

enum class Wave { Sine, Triangle, Square, Saw };

double Osc(Wave w, double phase) {
    const double f = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return std::sin(2 * kPi * f);
        case Wave::Triangle:
            return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
        case Wave::Square:
            return f < 0.5 ? 0.8 : -0.8;
        case Wave::Saw:
            return 2 * f - 1;
    }
    return 0;
}

// A fixed-seed noise source: the same clip on every run.
struct Noise {
    std::uint32_t state = 0x2545F491u;
    double Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
};

double MidiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A clip being written. A looping track wraps what runs past its end back to the start, so a note
// held over the bar line sounds at the loop's beginning too and the loop has no seam.
struct Track {
    std::vector<double> s;
    bool wrap = false;

    Track(double seconds, bool loops)
        : s(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0), wrap(loops) {}

    void Add(std::size_t i, double v) {
        if (i < s.size())
            s[i] += v;
        else if (wrap && !s.empty())
            s[i % s.size()] += v;
    }

    // A note with a short attack and an exponential decay (decay = seconds to fall to about a third).
    void Note(double start, double length, double hz, Wave w, double amp, double decay = 10.0,
              double attack = 0.005) {
        const std::size_t from = static_cast<std::size_t>(start * kRate);
        const std::size_t n = static_cast<std::size_t>(length * kRate);
        const std::size_t release = std::min<std::size_t>(n, static_cast<std::size_t>(0.02 * kRate));
        double phase = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            double env = std::min(1.0, t / attack) * std::exp(-t / decay);
            if (i + release >= n) env *= static_cast<double>(n - i) / static_cast<double>(release);
            Add(from + i, Osc(w, phase) * amp * env);
            phase += hz / kRate;
        }
    }

    void Kick(double start, double amp) {
        const std::size_t from = static_cast<std::size_t>(start * kRate);
        double phase = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.25 * kRate); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double hz = 45 + 110 * std::exp(-t / 0.03);
            phase += hz / kRate;
            Add(from + i, std::sin(2 * kPi * phase) * amp * std::exp(-t / 0.09) * std::min(1.0, t / 0.002));
        }
    }

    // Noise through a one-pole filter: `brightness` near 1 keeps the highs (hats), near 0 a thud.
    void Hit(double start, double length, double amp, double decay, double brightness, Noise& noise) {
        const std::size_t from = static_cast<std::size_t>(start * kRate);
        double low = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(length * kRate); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double x = noise.Next();
            low += (1 - brightness) * (x - low);
            const double v = brightness > 0.5 ? x - low : low;  // a high pass for bright hits
            Add(from + i, v * amp * std::exp(-t / decay) * std::min(1.0, t / 0.001));
        }
    }

    engine::AudioClip Finish(std::string name, double peak) const {
        double top = 0;
        for (double v : s) top = std::max(top, std::abs(v));
        engine::AudioClip clip;
        clip.name = std::move(name);
        clip.sampleRate = kSampleRate;
        clip.samples.reserve(s.size());
        const double gain = top > 0 ? peak / top : 0.0;
        for (double v : s) clip.samples.push_back(static_cast<float>(v * gain));
        return clip;
    }
};

// A four-bar loop: chords (semitones above the root), a bass on the chord roots, an arpeggio on top
// and a drum pattern of the wanted drive.
struct Song {
    const char* name;
    double bpm;
    int root;                   // MIDI note of the key
    std::array<int, 4> chords;  // root of each bar's chord, in semitones above the key
    bool minor;
    int drive;  // 0 calm .. 3 full drums
    Wave lead;
};

engine::AudioClip MakeSong(const Song& song) {
    const double beat = 60.0 / song.bpm;
    Track t(16 * beat, true);
    Noise noise;
    const int third = song.minor ? 3 : 4;
    for (int bar = 0; bar < 4; ++bar) {
        const double at = bar * 4 * beat;
        const int chordRoot = song.root + song.chords[bar];
        const std::array<int, 4> tones{chordRoot, chordRoot + third, chordRoot + 7, chordRoot + 12};
        // Pad: the chord held over the bar.
        for (int k = 0; k < 3; ++k) t.Note(at, 4 * beat, MidiHz(tones[k]), Wave::Triangle, 0.10, 3.0, 0.08);
        // Bass: on the beat when calm, on every eighth when driving.
        const int bassSteps = song.drive >= 2 ? 8 : 4;
        for (int s = 0; s < bassSteps; ++s) {
            const double step = 4 * beat / bassSteps;
            const int note = chordRoot - 24 + ((s % 4 == 3 && song.drive >= 2) ? 7 : 0);
            t.Note(at + s * step, step * 0.9, MidiHz(note), song.drive >= 2 ? Wave::Saw : Wave::Sine, 0.35,
                   0.25);
        }
        // Arpeggio in sixteenths (eighths when calm), up then down.
        const int arpSteps = song.drive >= 1 ? 16 : 8;
        static constexpr std::array<int, 8> order{0, 1, 2, 3, 2, 1, 2, 1};
        for (int s = 0; s < arpSteps; ++s) {
            const double step = 4 * beat / arpSteps;
            const int note = tones[order[s % order.size()]] + 12;
            t.Note(at + s * step, step * 0.8, MidiHz(note), song.lead, 0.12, 0.12);
        }
        // Drums.
        for (int b = 0; b < 4; ++b) {
            const double on = at + b * beat;
            if (song.drive >= 1 && (b % 2 == 0 || song.drive >= 3)) t.Kick(on, 0.7);
            if (song.drive >= 2 && b % 2 == 1) t.Hit(on, 0.2, 0.35, 0.06, 0.2, noise);
            for (int h = 0; h < (song.drive >= 2 ? 2 : 1); ++h)
                t.Hit(on + h * beat / 2 + (song.drive >= 2 ? 0 : beat / 2), 0.05, 0.12, 0.015, 0.9, noise);
        }
    }
    return t.Finish(song.name, 0.8);
}

engine::AudioClip Click() {
    Track t(0.04, false);
    Noise noise;
    t.Hit(0, 0.03, 0.6, 0.006, 0.9, noise);
    t.Note(0, 0.03, 1400, Wave::Sine, 0.5, 0.008, 0.001);
    return t.Finish("BUTTON", 0.7);
}

engine::AudioClip Coin() {
    Track t(0.35, false);
    t.Note(0.00, 0.08, MidiHz(83), Wave::Square, 0.4, 0.2, 0.002);   // B5
    t.Note(0.07, 0.28, MidiHz(88), Wave::Square, 0.4, 0.12, 0.002);  // E6
    return t.Finish("Coin", 0.8);
}

engine::AudioClip Ring() {
    Track t(0.7, false);
    for (auto [hz, amp] : {std::pair{1318.5, 0.5}, {1975.5, 0.3}, {2637.0, 0.15}})
        t.Note(0, 0.7, hz, Wave::Sine, amp, 0.22, 0.002);
    t.Note(0.06, 0.6, 1568.0, Wave::Sine, 0.3, 0.2, 0.002);
    return t.Finish("Ring", 0.8);
}

engine::AudioClip Pickup() {
    Track t(0.3, false);
    double phase = 0;
    for (std::size_t i = 0; i < t.s.size(); ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(t.s.size());
        phase += (400 + 1200 * u * u) / kRate;
        t.s[i] = Osc(Wave::Triangle, phase) * std::sin(kPi * u);
    }
    return t.Finish("Pickup", 0.7);
}

engine::AudioClip Crash() {
    Track t(1.0, false);
    Noise noise;
    t.Hit(0, 1.0, 1.0, 0.25, 0.05, noise);  // the body of the crash
    t.Hit(0, 0.6, 0.5, 0.08, 0.9, noise);   // glass and metal
    t.Hit(0.12, 0.5, 0.4, 0.06, 0.9, noise);
    t.Kick(0, 0.9);
    return t.Finish("Crash", 0.9);
}

engine::AudioClip LevelComplete() {
    Track t(1.8, false);
    const std::array<int, 4> up{72, 76, 79, 84};  // C E G C
    for (int i = 0; i < 4; ++i) t.Note(i * 0.12, 0.3, MidiHz(up[i]), Wave::Square, 0.25, 0.2);
    for (int n : {72, 76, 79, 84}) t.Note(0.5, 1.3, MidiHz(n), Wave::Triangle, 0.3, 0.6, 0.01);
    return t.Finish("LevelComplete", 0.8);
}

engine::AudioClip LevelFail() {
    Track t(1.6, false);
    const std::array<int, 4> down{67, 66, 65, 64};
    for (int i = 0; i < 3; ++i) t.Note(i * 0.28, 0.3, MidiHz(down[i]), Wave::Square, 0.25, 0.3);
    // The last note sags in pitch.
    double phase = 0;
    const std::size_t from = static_cast<std::size_t>(0.84 * kRate);
    for (std::size_t i = from; i < t.s.size(); ++i) {
        const double u = static_cast<double>(i - from) / static_cast<double>(t.s.size() - from);
        phase += MidiHz(down[3]) * (1 - 0.08 * u) / kRate;
        t.s[i] += Osc(Wave::Square, phase) * 0.3 * (1 - u);
    }
    return t.Finish("LevelFail", 0.8);
}

// A jet's roar (low noise), its whine, and a slow swell; two seconds that loop.
engine::AudioClip Airliner() {
    Track t(2.0, true);
    Noise noise;
    double low = 0, band = 0;
    for (std::size_t i = 0; i < t.s.size(); ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(t.s.size());
        const double x = noise.Next();
        low += 0.04 * (x - low);
        band += 0.3 * (x - band);
        const double whine = std::sin(2 * kPi * 2000.0 * static_cast<double>(i) / kRate) * 0.04;
        t.s[i] = (low * 3 + (band - low) * 0.3 + whine) * (0.85 + 0.15 * std::sin(2 * kPi * u));
    }
    return t.Finish("Airliner", 0.7);
}

// Wheels over rail joints (two clacks each half second) over a low rumble.
engine::AudioClip Train() {
    Track t(2.0, true);
    Noise noise;
    double low = 0;
    for (std::size_t i = 0; i < t.s.size(); ++i) {
        low += 0.02 * (noise.Next() - low);
        t.s[i] = low * 4 + 0.15 * std::sin(2 * kPi * 55.0 * static_cast<double>(i) / kRate);
    }
    for (int k = 0; k < 4; ++k) {
        t.Hit(k * 0.5, 0.12, 0.6, 0.03, 0.3, noise);
        t.Hit(k * 0.5 + 0.11, 0.12, 0.5, 0.03, 0.3, noise);
    }
    return t.Finish("Train", 0.8);
}

// One second of a single-cylinder beat: each cycle fires a harmonic-rich pulse that dies away before
// the next. The cycle repeats exactly, so played faster (the source's pitch) it stays seamless.
engine::AudioClip BikeEngine() {
    Track t(1.0, true);
    const std::size_t cycle = static_cast<std::size_t>(std::lround(kRate / kEngineHz));
    std::vector<double> shape(cycle);
    Noise noise;
    for (std::size_t i = 0; i < cycle; ++i) {
        const double f = static_cast<double>(i) / static_cast<double>(cycle);
        double v = 0;
        for (int k = 1; k <= 10; ++k) v += std::sin(2 * kPi * k * f + k * 0.7) / k;
        // A quick rise at each firing, so that one cycle runs into the next without a step.
        const double env = std::min(1.0, f / 0.06) * std::exp(-f * 3.5);
        v = v * env + 0.15 * noise.Next() * env * std::exp(-f * 3);
        shape[i] = v;
    }
    for (std::size_t i = 0; i < t.s.size(); ++i) t.s[i] = shape[i % cycle];
    return t.Finish("BikeEngine", 0.8);
}

}  // namespace

std::vector<engine::AudioClip> Clips() {
    std::vector<engine::AudioClip> clips;
    // Music loops: the menu, the start stage, the ramp jump, the mission area, the end pages.
    for (const Song& s : {Song{"MenuMusic", 100, 60, {0, 9, 5, 7}, false, 1, Wave::Sine},
                          Song{"StageMusic", 112, 57, {0, 5, 3, 7}, true, 2, Wave::Triangle},
                          Song{"RampMusic", 140, 62, {0, 3, 5, 7}, true, 3, Wave::Square},
                          Song{"CityMusic", 128, 55, {0, 8, 3, 10}, true, 3, Wave::Saw},
                          Song{"EndMusic", 96, 65, {0, 5, 7, 5}, false, 0, Wave::Triangle}})
        clips.push_back(MakeSong(s));
    clips.push_back(LevelComplete());
    clips.push_back(LevelFail());
    clips.push_back(Click());
    clips.push_back(Coin());
    clips.push_back(Ring());
    clips.push_back(Crash());
    clips.push_back(Pickup());
    clips.push_back(Airliner());
    clips.push_back(Train());
    clips.push_back(BikeEngine());
    return clips;
}

}  // namespace sound_maker
