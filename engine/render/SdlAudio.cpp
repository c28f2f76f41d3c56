#include "engine/render/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"
#include "engine/audio/AudioMixer.h"

namespace engine::render {

namespace {

// ALSA prints a page of errors to stderr when it is opened on a machine without a sound card (a CI
// runner, a container). Skip opening when there is plainly nothing to play to.
bool NoSoundOutput() {
    if (std::getenv("PULSE_SERVER") || std::getenv("SDL_AUDIODRIVER")) return false;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
        if (std::filesystem::exists(std::filesystem::path(run) / "pulse" / "native") ||
            std::filesystem::exists(std::filesystem::path(run) / "pipewire-0"))
            return false;
    std::ifstream cards("/proc/asound/cards");
    if (!cards) return true;
    std::string first;
    std::getline(cards, first);
    return first.find("no soundcards") != std::string::npos || first.empty();
}

}  // namespace

SdlAudio::~SdlAudio() {
    Close();
}

bool SdlAudio::Open() {
    if (NoSoundOutput()) {
        Log::Info("audio") << "no sound card or sound server; playing silently";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn("audio") << "no audio output (" << SDL_GetError() << "); playing silently";
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // ~23 ms: short enough for a click to feel immediate
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        Log::Warn("audio") << "no audio device (" << SDL_GetError() << "); playing silently";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rate_ = have.freq;
    channels_ = have.channels;
    mono_.resize(static_cast<std::size_t>(have.samples) * 2);
    AudioMixer::Instance().SetDeviceClock(true);
    SDL_PauseAudioDevice(device_, 0);
    Log::Info("audio") << "audio " << SDL_GetCurrentAudioDriver() << " " << rate_ << " Hz, " << channels_
                       << " channels";
    return true;
}

void SdlAudio::Close() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    AudioMixer::Instance().SetDeviceClock(false);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Callback(void* userdata, std::uint8_t* stream, int bytes) {
    auto* self = static_cast<SdlAudio*>(userdata);
    const int channels = std::max(self->channels_, 1);
    const int frames = bytes / static_cast<int>(sizeof(float)) / channels;
    if (static_cast<int>(self->mono_.size()) < frames) {
        // Should not happen (SDL keeps its buffer size); silence rather than allocate on this thread.
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    AudioMixer::Instance().Mix(self->mono_.data(), frames, self->rate_);
    auto* out = reinterpret_cast<float*>(stream);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) out[i * channels + c] = self->mono_[i];
}

}  // namespace engine::render
