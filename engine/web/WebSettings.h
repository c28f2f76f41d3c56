#pragma once
// Engine-wide limits for web requests. They exist so that no request can hang the game; a component
// that wants a shorter wait (the start-up probe, for one) keeps its own timer and aborts.
#include <cstddef>
#include <string>

namespace engine {

struct WebSettings {
    // Seconds to establish a connection (name lookup, TCP and TLS handshakes).
    double connectTimeoutSeconds = 15.0;
    // Seconds a connected transfer may go without receiving a single byte. A server that accepts and
    // then says nothing is given up on after this, long before the ceiling; a slow transfer that still
    // moves goes on. Whole seconds (curl's unit), at least 1.
    double stallSeconds = 30.0;
    // Seconds a whole transfer may take, connecting included. Generous: a promotion video over a slow
    // mobile link must still arrive.
    double ceilingSeconds = 180.0;
    // Certificates to trust instead of the system's store (a PEM file); empty: the system's store.
    // Verification itself is always on.
    std::string caFile;
    // Largest answer kept in memory; a larger one fails as a data-processing error.
    std::size_t maxBodyBytes = 64u << 20;
    // Largest file a download may write.
    std::size_t maxDownloadBytes = 512u << 20;
};

}  // namespace engine
