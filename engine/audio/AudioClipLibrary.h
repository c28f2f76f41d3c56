#pragma once
// Clips by name. A name is looked up among the clips added at run time (the generated ones) and then
// as <root>/clips/<name>.wav, read once and kept. A clip that cannot be had logs one error line the
// first time it is asked for, and reads as null after that without more lines.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/Refs.h"
#include "engine/audio/AudioClip.h"

namespace engine {

using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioClipLibrary {
public:
    static void SetRoot(std::string assetsRoot);  // the assets folder
    static void Add(AudioClip clip);              // replaces a clip of the same name
    // By name ("click") or URI ("clip:click"); null when there is none.
    static ClipPtr Find(std::string_view nameOrUri);
    static ClipPtr Find(const AssetRef& ref) { return Find(ref.uri); }
    static void Clear();  // clips, failures and root
};

}  // namespace engine
