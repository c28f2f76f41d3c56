// Writes the generated models into an assets folder (default: ./assets) as models/<name>.glb.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/model_maker/ModelMaker.h"

// Takes the output folder from the first argument, then writes each pair from Files() as raw bytes
// under its own name. The first stream that reports failure ends the run with 1, keeping files
// already written.
int main(int argc, char** argv) {
    const std::filesystem::path models = std::filesystem::path(argc > 1 ? argv[1] : "assets") / "models";
    std::filesystem::create_directories(models);
    for (const auto& [name, bytes] : model_maker::Files()) {
        std::ofstream out(models / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (models / name).string().c_str());
            return 1;
        }
    }
    return 0;
}
