/*
 * Carries a picture from a web or file request to a decoded texture and a completion callback.
 * Both LoadFile and Get end in Start, which hooks Decode to the WebRequest; Decode stores a
 * texture or an error, drops the request and calls RunCallback. The functions handed to the web
 * system hold weak pointers, so a request whose owner lets go is simply not delivered.
 */
#include "engine/media/TextureRequest.h"

#include <utility>

#include "engine/web/WebSystem.h"

namespace engine {

std::shared_ptr<TextureRequest> TextureRequest::LoadFile(const std::filesystem::path& path) {
    return LoadFile(WebSystem::Instance(), path);
}

std::shared_ptr<TextureRequest> TextureRequest::LoadFile(WebSystem& system,
                                                         const std::filesystem::path& path) {
    return Start(system, WebRequest::GetFile(system, path), path.string());
}

std::shared_ptr<TextureRequest> TextureRequest::Get(std::string url) {
    return Get(WebSystem::Instance(), std::move(url));
}

std::shared_ptr<TextureRequest> TextureRequest::Get(WebSystem& system, std::string url) {
    // Cut before url is moved: "pic.png?w=2" is named "pic.png", and a url with neither mark keeps
    // its whole length.
    std::string name = url.substr(0, url.find_first_of("?#"));
    auto web = WebRequest::Get(system, std::move(url));
    return Start(system, std::move(web), std::move(name));
}

std::shared_ptr<TextureRequest> TextureRequest::Start(WebSystem& system, std::shared_ptr<WebRequest> web,
                                                      std::string name) {
    auto request = std::make_shared<TextureRequest>(Key{}, system);
    request->name_ = std::move(name);
    request->request_ = std::move(web);
    // A strong pointer here could form a cycle, as the request owns the WebRequest that is given
    // this callback.
    std::weak_ptr<TextureRequest> weak = request;
    request->request_->OnDone([weak](WebRequest& web) {
        if (auto self = weak.lock()) self->Decode(web);
    });
    return request;
}

void TextureRequest::Decode(WebRequest& request) {
    // One picture decodes per frame: ten arriving together (the slider's pages) take ten frames of
    // about 1 ms each instead of one frame of 10 ms.
    if (request.Result() == WebResult::Success && !system_->TakeHeavyTurn()) {
        std::weak_ptr<TextureRequest> weak = shared_from_this();
        system_->Post([weak] {
            // Abort may have reset request_ while this waited for its turn.
            if (auto self = weak.lock(); self && self->request_) self->Decode(*self->request_);
        });
        return;
    }
    if (request.Result() != WebResult::Success) {
        result_ = request.Result();
        error_ = request.Error();
    } else if (auto decoded = DecodePicture(request.Bytes(), name_)) {
        texture_ = std::make_shared<Texture>(std::move(decoded).value());
        result_ = WebResult::Success;
    } else {
        result_ = WebResult::DataProcessingError;
        error_ = decoded.error();
    }
    // The request parameter may refer to a destroyed object after this line.
    request_.reset();  // the bytes are no longer needed
    RunCallback();
}

void TextureRequest::RunCallback() {
    if (!IsDone() || !callback_) return;
    // Taken out before the call, so it runs once and the callback may set another through OnDone.
    Callback callback = std::move(callback_);
    callback_ = nullptr;
    auto keep = shared_from_this();  // the callback may drop the owner's handle
    callback(*this);
}

void TextureRequest::OnDone(Callback callback) {
    callback_ = std::move(callback);
    if (!IsDone()) return;
    // Already decoded: delivered inside the next Update like every other completion.
    std::weak_ptr<TextureRequest> weak = shared_from_this();
    system_->Post([weak] {
        if (auto self = weak.lock()) self->RunCallback();
    });
}

void TextureRequest::Abort() {
    // Cleared even when the result is in, so a delivery already posted finds nothing to call.
    callback_ = nullptr;
    if (IsDone()) return;
    request_.reset();
    result_ = WebResult::ConnectionError;
    error_ = name_ + ": aborted";
}

}  // namespace engine
