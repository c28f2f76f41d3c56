#pragma once
// The heroes' animation clips as the model files carry them: idle, walk, run, punch and ride, each a
// loop of turns of the hero rig's joints (Torso, Head, ArmL/ArmR, LegL/LegR, ShinL/ShinR) about
// their own origins. The generator samples them into the files' animation channels; the game reads
// them back from there.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace model_maker {

struct HeroClip {
    std::string name;  // "Idle", "Walk", "Run", "Punch", "Ride"
    float duration;    // seconds of one loop
};

const std::vector<HeroClip>& HeroClips();

// The clip's turn of one joint at `time` seconds, on top of the joint's rest rotation (identity for
// joints the clip leaves alone).
engine::Quaternion HeroTurn(std::string_view clip, std::string_view joint, float time);

}  // namespace model_maker
