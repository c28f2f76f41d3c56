#pragma once
// The placeholder pictures of the local content server (promotion pictures, more-games pictures and
// icons, the exit-page picture). Generated rather than drawn, so they carry no outside artwork and can
// be rebuilt: hr_make_server_pictures writes them into assets/server/.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct ServerPicture {
    std::string path;  // relative to the server folder; .jpg or .png decides the format
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
};

std::vector<ServerPicture> MakeServerPictures();

// Writes one picture below `folder`; false when the file cannot be written.
bool WriteServerPicture(const std::string& folder, const ServerPicture& picture);

}  // namespace tools
