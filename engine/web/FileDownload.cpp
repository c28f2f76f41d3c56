/*
 * Ties a WebRequest that writes into an open temporary file to the rename that puts the file in
 * place. Start opens the file and the request, the request calls OnRequestDone when it ends, and
 * that closes, checks and renames. file_ and temp_ record what is still to be cleaned up, and
 * Discard acts on them from completion, Abort and the destructor alike. The request writes through
 * the raw file pointer, so it has to have ended before the file is closed.
 */
#include "engine/web/FileDownload.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/web/WebRequest.h"
#include "engine/web/WebSystem.h"

namespace engine {

namespace {

// Unique per process and call, so two downloads to one target never share a temporary file, and
// hidden, so a folder listing of cached pictures does not show it.
std::filesystem::path TempPathFor(const std::filesystem::path& path) {
    static unsigned counter = 0;
    // For a.png in folder cache, process 42 and the first call this gives cache/.a.png.part-42-1;
    // staying in the target's folder keeps the later rename on one file system.
    std::string name = "." + path.filename().string() + ".part-" + std::to_string(::getpid()) + "-" +
                       std::to_string(++counter);
    return path.parent_path() / name;
}

}  // namespace

FileDownload::FileDownload(Key, std::string url, std::filesystem::path path, Completed onCompleted)
    : url_(std::move(url)), path_(std::move(path)), onCompleted_(std::move(onCompleted)) {}

FileDownload::~FileDownload() {
    request_.reset();
    Discard();
}

std::shared_ptr<FileDownload> FileDownload::Start(std::string url, std::filesystem::path path,
                                                  Completed onCompleted) {
    return Start(WebSystem::Instance(), std::move(url), std::move(path), std::move(onCompleted));
}

std::shared_ptr<FileDownload> FileDownload::Start(WebSystem& system, std::string url,
                                                  std::filesystem::path path, Completed onCompleted) {
    return Start(system, std::move(url), std::move(path), 0, std::move(onCompleted));
}

std::shared_ptr<FileDownload> FileDownload::Start(std::string url, std::filesystem::path path,
                                                  std::size_t maxBytes, Completed onCompleted) {
    return Start(WebSystem::Instance(), std::move(url), std::move(path), maxBytes, std::move(onCompleted));
}

std::shared_ptr<FileDownload> FileDownload::Start(WebSystem& system, std::string url,
                                                  std::filesystem::path path, std::size_t maxBytes,
                                                  Completed onCompleted) {
    auto download =
        std::make_shared<FileDownload>(Key{}, std::move(url), std::move(path), std::move(onCompleted));
    download->temp_ = TempPathFor(download->path_);
    download->file_ = std::fopen(download->temp_.c_str(), "wb");
    // Saved at once, because the calls inside GetToFile may change errno before the message is
    // built.
    const int openErrno = errno;
    download->request_ = WebRequest::GetToFile(system, download->url_, download->file_, maxBytes);
    if (!download->file_) {
        // Reported like every other completion, inside the next Update.
        download->error_ = download->path_.string() + ": cannot write: " + std::strerror(openErrno);
        download->temp_.clear();
        // Abort ends the request before OnDone is attached; attaching to a finished request queues
        // the completion, which is how this failure still reaches OnRequestDone.
        download->request_->Abort();
    }
    // The download owns the request, so a strong capture would make a cycle, and dropping the
    // handle would no longer end the transfer.
    std::weak_ptr<FileDownload> weak = download;
    download->request_->OnDone([weak](WebRequest& request) {
        if (auto self = weak.lock()) self->OnRequestDone(request);
    });
    return download;
}

void FileDownload::OnRequestDone(WebRequest& request) {
    // Taking the pointer out of file_ keeps the Discard below from closing the file a second time.
    std::FILE* file = std::exchange(file_, nullptr);
    bool written = false;
    if (file) {
        // On disk before the rename, so a power cut cannot leave an empty file under the old name.
        written = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
        // fclose stands first in the condition so that the file is closed even when flushing
        // failed.
        written = (std::fclose(file) == 0) && written;
    }

    if (!error_.empty()) {
        // the temporary file could not be opened; nothing was written
    } else if (request.Result() != WebResult::Success) {
        error_ = request.Error();
    } else if (!written) {
        error_ = path_.string() + ": could not finish writing the file";
    } else {
        std::error_code ec;
        std::filesystem::rename(temp_, path_, ec);
        if (ec) {
            error_ = path_.string() + ": could not replace the file: " + ec.message();
        } else {
            // After the rename the temporary name is gone, and an empty temp_ tells Discard that
            // there is nothing to remove.
            temp_.clear();
        }
    }
    Discard();
    done_ = true;
    request_.reset();
    if (onCompleted_) {
        Completed callback = std::move(onCompleted_);
        onCompleted_ = nullptr;
        auto keep = shared_from_this();  // the callback may drop the owner's handle
        callback(*this, error_);
    }
}

void FileDownload::Abort() {
    onCompleted_ = nullptr;
    if (done_) return;
    request_.reset();
    Discard();
    done_ = true;
    error_ = "aborted";
}

void FileDownload::Discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
        temp_.clear();
    }
}

}  // namespace engine
