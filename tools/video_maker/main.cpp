// hr_make_promo_video FOLDER: writes the content server's promotion clip into FOLDER (normally
// assets/server). The checked-in file is this program's output.
#include <cstdio>
#include <string>

#include "tools/video_maker/PromoVideo.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hr_make_promo_video FOLDER\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/" + tools::PromoClip::kPath;
    if (std::string error = tools::WritePromoVideo(path); !error.empty()) {
        std::fprintf(stderr, "hr_make_promo_video: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s %dx%d %d fps %d s\n", path.c_str(), tools::PromoClip::kWidth, tools::PromoClip::kHeight,
                tools::PromoClip::kFrameRate, tools::PromoClip::kSeconds);
    return 0;
}
