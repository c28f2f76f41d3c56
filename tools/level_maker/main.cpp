// Writes the generated scene and prefab documents into an assets folder (default: ./assets).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/level_maker/LevelScene.h"

int main(int argc, char** argv) {
    const std::filesystem::path assets = argc > 1 ? argv[1] : "assets";
    for (const auto& [name, text] : level_maker::Files()) {
        const std::filesystem::path file = assets / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
