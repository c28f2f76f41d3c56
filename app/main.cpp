#include <CLI/CLI.hpp>

#include "engine/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"Hero Rider"};
    CLI11_PARSE(app, argc, argv);
    engine::Log::Info() << "Hero Rider";
    return 0;
}
