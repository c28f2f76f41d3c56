#pragma once
// The program's command line.
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    bool drive = false;
    bool driveWindow = false;  // --drive with --window given: a real window
    double driveSpeed = 1.0;   // game seconds shown a wall second in a driven window; 0: unpaced
    bool autoplay = false;
    std::vector<int> autoplayLevels;
    std::string dataDir;
    std::string assetsDir;
    std::string settingsFile;
    std::vector<std::string> overrides;  // --set key=value
    double dt = 1.0 / 60.0;
    long frames = -1;
    double seconds = -1;
    std::string screenshot;
    std::string clock;  // start the device clock at this local time ("2024-03-07T20:00:00")
    std::string window = "1280x720";
    bool noVsync = false;
    bool noShadows = false;
    bool fullscreen = false;
    std::string adsSim;          // --ads-sim SCRIPT
    std::string systemLanguage;  // the device language's English name; empty: from LANG
    long statsEvery = 0;         // in a window: log the frame figures every N frames (0: never)
};
