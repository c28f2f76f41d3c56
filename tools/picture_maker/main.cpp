// hr_make_server_pictures FOLDER: writes the content server's placeholder pictures into FOLDER
// (normally assets/server). The checked-in files are this program's output.
#include <cstdio>

#include "tools/picture_maker/ServerPictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hr_make_server_pictures FOLDER\n");
        return 2;
    }
    for (const auto& picture : tools::MakeServerPictures()) {
        if (!tools::WriteServerPicture(argv[1], picture)) {
            std::fprintf(stderr, "hr_make_server_pictures: cannot write %s/%s\n", argv[1],
                         picture.path.c_str());
            return 1;
        }
        std::printf("%s/%s %dx%d\n", argv[1], picture.path.c_str(), picture.width, picture.height);
    }
    return 0;
}
