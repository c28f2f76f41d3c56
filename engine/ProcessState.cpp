/*
 * Puts process-wide engine state back by calling each owner's own reset or clear in turn; nothing
 * is held here, so new global state needs a line of its own.
 */
#include "engine/ProcessState.h"

#include "engine/Application.h"
#include "engine/DiskSync.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/media/TextureLibrary.h"
#include "engine/model/ModelLibrary.h"
#include "engine/scene/MaterialLibrary.h"
#include "engine/scene/RenderSettings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Input.h"

namespace engine {

void ResetProcessState() {
    Time::Reset();
    Screen::Reset();
    Input::Reset();
    EventSystem::Reset();
    GUI::Reset();
    Log::Clear();
    Application::Reset();
    AudioListener::Reset();
    AudioClipLibrary::Clear();
    ModelLibrary::Clear();
    TextureLibrary::Clear();
    MaterialLibrary::Clear();
    RenderSettings::Reset();
    // Saves go back to being synced, whatever setting an earlier case in the process left behind.
    SetSyncSaves(true);
}

}  // namespace engine
