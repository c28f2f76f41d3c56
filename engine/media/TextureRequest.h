#pragma once
// Loads a picture through a web request and decodes it when the bytes are in: from a local file
// (the cached promotion pictures and icons) or from an address (profile pictures). Same lifetime
// rules as WebRequest: dropping the handle aborts, callbacks run inside WebSystem::Update.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/media/Texture.h"
#include "engine/web/WebRequest.h"

namespace engine {

class TextureRequest : public std::enable_shared_from_this<TextureRequest> {
public:
    using Callback = std::function<void(TextureRequest&)>;

    static std::shared_ptr<TextureRequest> LoadFile(const std::filesystem::path& path);
    static std::shared_ptr<TextureRequest> LoadFile(WebSystem& system, const std::filesystem::path& path);
    static std::shared_ptr<TextureRequest> Get(std::string url);
    static std::shared_ptr<TextureRequest> Get(WebSystem& system, std::string url);

    bool IsDone() const { return result_ != WebResult::InProgress; }
    // Success only with a decoded picture; a picture that does not decode is a DataProcessingError,
    // an HTTP error status a ProtocolError (its body is no picture either).
    WebResult Result() const { return result_; }
    const std::string& Error() const { return error_; }
    const std::shared_ptr<Texture>& Picture() const { return texture_; }  // null unless Success

    void OnDone(Callback callback);
    void Abort();

private:
    struct Key {};

public:
    TextureRequest(Key, WebSystem& system) : system_(&system) {}

private:
    static std::shared_ptr<TextureRequest> Start(WebSystem& system, std::shared_ptr<WebRequest> web,
                                                 std::string name);
    void Decode(WebRequest& request);
    void RunCallback();

    WebSystem* system_;

    std::string name_;
    std::shared_ptr<WebRequest> request_;
    WebResult result_ = WebResult::InProgress;
    std::string error_;
    std::shared_ptr<Texture> texture_;
    Callback callback_;
};

}  // namespace engine
