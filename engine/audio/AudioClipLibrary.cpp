#include "engine/audio/AudioClipLibrary.h"

#include "engine/NamedAssetFiles.h"
#include "engine/audio/WavCodec.h"

namespace engine {

namespace {

NamedAssetFiles<AudioClip>& Files() {
    static NamedAssetFiles<AudioClip> files(
        {"audio", "clip", "clip:", "clips", ".wav", WavCodec::kMaxBytes, /*spacesInNames=*/true},
        &WavCodec::Decode);
    return files;
}

}  // namespace

void AudioClipLibrary::SetRoot(std::string assetsRoot) {
    Files().SetRoot(std::move(assetsRoot));
}

void AudioClipLibrary::Add(AudioClip clip) {
    std::string name = clip.name;
    Files().Add(std::move(name), std::move(clip));
}

ClipPtr AudioClipLibrary::Find(std::string_view nameOrUri) {
    return Files().Find(nameOrUri);
}

void AudioClipLibrary::Clear() {
    Files().Clear();
}

}  // namespace engine
