/*
 * Synthesises clips sample by sample. Tone, Sweep and Click all go through Make, which adds up a
 * phase in cycles, asks Wave for the value there and scales it by the amplitude and the fade. The
 * noise state starts afresh in each Make call, and nothing is kept between calls.
 */
#include "engine/audio/ToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Math.h"

namespace engine {

namespace {

float Wave(Waveform w, double phase, std::uint32_t& noise) {
    double frac = phase - std::floor(phase);
    switch (w) {
        case Waveform::Sine:
            return static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * frac));
        case Waveform::Square:
            return frac < 0.5 ? 1.0f : -1.0f;
        case Waveform::Triangle:
            // Rises from -1 at frac 0 to 1 at 0.5, then falls back towards -1.
            return static_cast<float>(frac < 0.5 ? 4 * frac - 1 : 3 - 4 * frac);
        case Waveform::Noise:
            noise = noise * 1664525u + 1013904223u;  // fixed seed: the same clip every run
            // The upper 24 bits divided by 2^23 span 0 to just under 2; the subtraction centres
            // them on 0.
            return static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
    return 0;
}

AudioClip Make(std::string name, Waveform wave, float from, float to, float seconds, float amplitude) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = ToneGenerator::kSampleRate;
    std::size_t n = static_cast<std::size_t>(std::max(0.0f, seconds) * clip.sampleRate);
    clip.samples.resize(n);
    // 0.005 s is 110 samples here; n / 2 keeps the two fades from overlapping in a very short
    // clip.
    std::size_t fade = std::min<std::size_t>(n / 2, static_cast<std::size_t>(0.005 * clip.sampleRate));
    double phase = 0;
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        // Summing the steps keeps the wave continuous while the frequency changes; a sweep from
        // 440 to 880 passes 660 halfway.
        phase += Lerp(from, to, t) / clip.sampleRate;
        float env = 1;
        if (fade > 0)
            env = std::min({1.0f, static_cast<float>(i) / fade, static_cast<float>(n - 1 - i) / fade});
        clip.samples[i] = Wave(wave, phase, noise) * amplitude * env;
    }
    return clip;
}

}  // namespace

AudioClip ToneGenerator::Tone(std::string name, Waveform wave, float frequency, float seconds,
                              float amplitude) {
    return Make(std::move(name), wave, frequency, frequency, seconds, amplitude);
}

AudioClip ToneGenerator::Sweep(std::string name, Waveform wave, float from, float to, float seconds,
                               float amplitude) {
    return Make(std::move(name), wave, from, to, seconds, amplitude);
}

AudioClip ToneGenerator::Click(std::string name) {
    // Noise ignores the phase, so the frequencies can be 0.
    return Make(std::move(name), Waveform::Noise, 0, 0, 0.02f, 0.4f);
}

}  // namespace engine
