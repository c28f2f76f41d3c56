// hr_content_server: the local stand-in for the game's content servers. Prints one line
// "listening on 127.0.0.1:PORT" when it is ready, then serves until SIGINT or SIGTERM.
#include <CLI/CLI.hpp>

#include <pthread.h>
#include <csignal>
#include <iostream>

#include "tools/content_server/ContentServer.h"

int main(int argc, char** argv) {
    CLI::App app{"Serves the game's server documents and endpoints on loopback"};
    tools::ContentServerOptions options;
    std::vector<std::string> faults;
    app.add_option("--port", options.port, "Port on 127.0.0.1; 0 picks a free one")
        ->check(CLI::Range(0, 65535));
    app.add_option("--folder", options.folder, "Folder of server documents")->check(CLI::ExistingDirectory);
    app.add_option("--latency-ms", options.latencyMs, "Delay before every answer")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--time-path", options.timePath, "Path of the date-time endpoint");
    app.add_option("--install-count-path", options.installCountPath, "Path of the install-count endpoint");
    app.add_option("--fixed-time", options.fixedTime,
                   "Answer of the date-time endpoint instead of the clock");
    app.add_option("--fault", faults, "PATH=MODE with MODE one of refuse, hang, 500, truncate (repeatable)");
    app.add_flag("--log-requests", options.logRequests, "One line per request on stderr");
    CLI11_PARSE(app, argc, argv);

    // Signals are taken by a thread of our own with sigwait, so stopping the server never runs inside
    // a signal handler. Blocked before any thread starts, so every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    tools::ContentServer server(options);
    for (const std::string& option : faults) {
        const auto eq = option.rfind('=');
        const auto fault = eq == std::string::npos ? std::nullopt : tools::ParseFault(option.substr(eq + 1));
        if (!fault || eq == 0 || option[0] != '/') {
            std::cerr << "hr_content_server: --fault " << option
                      << ": expected /PATH=refuse|hang|500|truncate\n";
            return 2;
        }
        server.Faults().Set(option.substr(0, eq), *fault);
    }
    const int port = server.Start();
    if (port == 0) {
        std::cerr << "hr_content_server: cannot listen on 127.0.0.1:" << options.port << "\n";
        return 1;
    }
    std::cout << "listening on 127.0.0.1:" << port << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    return 0;
}
