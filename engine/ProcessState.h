#pragma once
// The engine keeps some state for the whole process, as a device runtime does: the clock, the screen,
// input, the log's memory, the application's record, the audio listener, the asset libraries (clips,
// models, textures, materials), the render settings, the pointer's pressed set and the immediate-mode
// GUI's draw list. A program starts with all of it fresh; a test that builds world after world in one
// process puts it back here, in one place, so no case sees what an earlier one left.
namespace engine {

void ResetProcessState();

}  // namespace engine
