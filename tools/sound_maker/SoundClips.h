#pragma once
// Every sound the game plays, synthesised: a music loop per scene, the end-page stings, the small
// effects, the airliner and train loops and the bike's engine loop. assets/clips/ holds this output as
// WAV files; a test checks that they match. Loops are cut to whole bars (music) or whole cycles
// (engine, vehicles) so they repeat without a click.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace sound_maker {

constexpr int kSampleRate = 22050;

// Every generated clip, named as the scenes name them ("clip:CityMusic" is the clip "CityMusic").
std::vector<engine::AudioClip> Clips();

// The engine loop's fundamental in Hz at pitch 1 (the loop holds whole cycles of it).
constexpr float kEngineHz = 49.0f;

}  // namespace sound_maker
