// hr_make_ui_atlas ASSETS: writes the UI's sprite atlas into ASSETS/ui (UiAtlas.png and UiAtlas.json),
// taking its colours from ASSETS/ui/Theme.json. The checked-in files are this program's output.
#include <cstdio>
#include <string>

#include "tools/picture_maker/UiAtlas.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hr_make_ui_atlas ASSETS\n");
        return 2;
    }
    const std::string ui = std::string(argv[1]) + "/ui";
    auto atlas = tools::MakeUiAtlas(ui + "/Theme.json");
    if (!atlas) {
        std::fprintf(stderr, "hr_make_ui_atlas: %s\n", atlas.error().c_str());
        return 1;
    }
    if (auto written = tools::WriteUiAtlas(ui, *atlas); !written) {
        std::fprintf(stderr, "hr_make_ui_atlas: %s\n", written.error().c_str());
        return 1;
    }
    std::printf("%s/UiAtlas.png %dx%d\n", ui.c_str(), atlas->width, atlas->height);
    return 0;
}
