/*
 * Converts between WAV bytes and mono float clips. Decode walks the chunks in file order, needs
 * the format chunk before the data chunk and stops at the first data chunk; only then does it
 * build the clip. Encode writes one fixed layout, a 44-byte header followed by the samples. Both
 * go through the little-endian helpers, so the result does not depend on the machine's byte order.
 */
#include "engine/audio/WavCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

std::uint32_t U32(const std::uint8_t* p) {
    // Each byte is widened before its shift: p[3] << 24 as an int could run into the sign bit.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

Result<AudioClip> WavCodec::Decode(std::span<const std::uint8_t> bytes, std::string name) {
    auto fail = [&](const std::string& why) { return Fail(name + ": " + why); };
    if (bytes.size() > kMaxBytes) return fail("file too large");
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");
    // The RIFF size may be wrong (writers that never patch it); the real byte count bounds every chunk.
    std::size_t pos = 12;
    bool haveFormat = false;
    std::uint16_t channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        std::uint32_t size = U32(chunk + 4);
        std::size_t body = pos + 8;
        // Subtracting avoids the overflow that body + size could have; the loop condition keeps
        // body within the file.
        if (size > bytes.size() - body)
            return fail("chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                        "' runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return fail("format chunk too short");
            std::uint16_t format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            blockAlign = U16(chunk + 20);
            bits = U16(chunk + 22);
            // The first two bytes of the sub-format hold the plain format code, so the check below
            // serves both kinds of header.
            if (format == 0xFFFE && size >= 40) format = U16(chunk + 8 + 24);  // extensible: the sub-format
            if (format != 1) return fail("not PCM (format " + std::to_string(format) + ")");
            if (bits != 16) return fail("not 16-bit (" + std::to_string(bits) + " bits)");
            if (channels != 1 && channels != 2) return fail(std::to_string(channels) + " channels");
            if (rate < 1000 || rate > 192000) return fail("sample rate " + std::to_string(rate));
            // Also rules out a block size of 0, by which dataSize is divided later.
            if (blockAlign != channels * 2) return fail("block size does not match the channels");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail("data before the format chunk");
            data = chunk + 8;
            dataSize = size;
            break;
        }
        // Format and unknown chunks both get here; a 5-byte body at 20 puts the next header at 26.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) return fail("no format chunk");
    if (!data) return fail("no data chunk");
    AudioClip clip;
    // fail reads name by reference, so no failure may be reported after this move.
    clip.name = std::move(name);
    clip.sampleRate = static_cast<int>(rate);
    // For stereo, 7 bytes hold one whole 4-byte frame. The data size was checked against the file,
    // so the reads below stay inside it.
    std::size_t frames = dataSize / blockAlign;  // a trailing partial frame is dropped
    clip.samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::uint8_t* f = data + i * blockAlign;
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += static_cast<float>(static_cast<std::int16_t>(U16(f + 2 * c))) / 32768.0f;
        // Averaging, rather than adding, keeps two full-scale channels within -1..1.
        clip.samples[i] = sum / static_cast<float>(channels);
    }
    return clip;
}

std::vector<std::uint8_t> WavCodec::Encode(const AudioClip& clip) {
    std::vector<std::uint8_t> out;
    std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    out.reserve(44 + dataBytes + 1);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // Counts everything after the first 8 bytes: 100 samples give dataBytes 200 and a size of 236.
    Put32(out, 36 + dataBytes + (dataBytes & 1));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, static_cast<std::uint32_t>(clip.sampleRate));
    Put32(out, static_cast<std::uint32_t>(clip.sampleRate * 2));
    Put16(out, 2);
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (float s : clip.samples) {
        float v = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
        // Scaled by 32767 because 1.0 times 32768 would not fit in 16 bits; a decoded -32768 is
        // therefore written back as -32767.
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0f))));
    }
    return out;
}

}  // namespace engine
