// Writes the generated clips into an assets folder (default: ./assets) as clips/<name>.wav.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/audio/WavCodec.h"
#include "tools/sound_maker/SoundClips.h"

int main(int argc, char** argv) {
    const std::filesystem::path clips = std::filesystem::path(argc > 1 ? argv[1] : "assets") / "clips";
    // Creates missing parent folders too and accepts one that exists; opening a file below would
    // not create its folder.
    std::filesystem::create_directories(clips);
    for (const engine::AudioClip& clip : sound_maker::Clips()) {
        const std::filesystem::path file = clips / (clip.name + ".wav");
        const std::vector<std::uint8_t> bytes = engine::WavCodec::Encode(clip);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A stream that failed to open stays failed and ignores the write, so this one test covers
        // both cases. Clips written before the failure stay on disk.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
