#pragma once
// The real program, started as a child process and talked to over its stdin/stdout.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class GameProcess {
public:
    // Starts `herorider --drive` with the given extra arguments and a fresh data folder.
    explicit GameProcess(std::vector<std::string> extraArgs = {}, std::string assetsDir = {});
    // The same on a data folder the caller owns and keeps (a second run on the first one's data).
    GameProcess(std::vector<std::string> extraArgs, std::string assetsDir, std::string dataDir);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;

    const nlohmann::json& ready() const { return ready_; }
    // Sends one line and reads one answer line ("" when the program has gone).
    std::string SendLine(const std::string& line);
    nlohmann::json Send(const nlohmann::json& request);
    // As a person presses a button: waits (running frames, up to `seconds` of game time) until the
    // driver's "where" says it can be seen and pressed, then clicks it. Answers the click, or the last
    // "where" as an error when it never became pressable.
    nlohmann::json Press(const std::string& path, double seconds = 3.0);
    // Every active button, hold button, stick or bar under `page` (but not under `scrolled`, a strip brought
    // into view by its scrollbar) that a person could not press: off screen, partly outside the window, not
    // drawn, or covered at its centre; each with the reason. Buttons switched off for now (not interactable)
    // are the page's choice and left out. `checked` counts the buttons looked at.
    std::vector<std::string> UnpressableButtons(const std::string& page, const std::string& scrolled = "",
                                                int* checked = nullptr);
    // Every label showing under `page` whose text, laid out as the window draws it, runs outside its
    // element's rectangle; each with its text and both rectangles. `checked` counts the labels looked at.
    std::vector<std::string> OverflowingLabels(const std::string& page, int* checked = nullptr);
    int Wait();   // exit code after the program ends
    void Kill();  // SIGKILL now: nothing of the program's own shutdown runs
    const std::string& dataDir() const { return dataDir_; }

private:
    void Launch(std::vector<std::string> extraArgs, std::string assetsDir);
    std::string ReadLine();
    int pid_ = -1;
    int in_ = -1;   // the child's stdin
    int out_ = -1;  // the child's stdout
    std::string buffer_;
    std::string dataDir_;
    bool ownsDataDir_ = true;
    nlohmann::json ready_;
};
