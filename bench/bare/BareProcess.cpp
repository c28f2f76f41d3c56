// The yardstick for start-up: a process that links every library the game links, loads them, and answers
// the driver's two questions the start-up bench asks ("scene" at once says the menu is there), doing none
// of the game's work. The difference to the real program's start is what the game itself costs.
#include <SDL2/SDL.h>
#include <curl/curl.h>

#include <iostream>
#include <string>

#include "engine/Registry.h"
#include "engine/World.h"

int main(int argc, char** argv) {
    // Touch each library so that none is dropped at link time and all are loaded and relocated.
    (void)argc, (void)argv;
    curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    engine::Registry registry;
    engine::World world(registry);
    std::cout << "{\"ok\":true,\"ready\":true,\"curl\":\"" << curl->version << "\",\"sdl\":" << int(sdl.major)
              << "}" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find("\"quit\"") != std::string::npos) break;
        std::cout << "{\"ok\":true,\"scene\":\"MenuScene\"}" << std::endl;
    }
    return 0;
}
