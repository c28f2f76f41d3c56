#pragma once
// Downloads a URL to a file. The bytes go to a temporary file beside the target, which replaces the
// target only when the whole answer arrived with a success status; on any failure the previous file
// stays as it was and the temporary file is removed. An HTTP error status is a failure here: its body
// is an error page, not the file. Dropping the handle mid-download aborts it without a callback.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class WebRequest;
class WebSystem;

class FileDownload : public std::enable_shared_from_this<FileDownload> {
public:
    // error is empty on success. Runs inside WebSystem::Update on the main thread.
    using Completed = std::function<void(FileDownload& sender, const std::string& error)>;

    static std::shared_ptr<FileDownload> Start(std::string url, std::filesystem::path path,
                                               Completed onCompleted);
    static std::shared_ptr<FileDownload> Start(WebSystem& system, std::string url, std::filesystem::path path,
                                               Completed onCompleted);
    // The same with a size ceiling of its own (bytes): a longer answer fails and replaces nothing.
    static std::shared_ptr<FileDownload> Start(std::string url, std::filesystem::path path,
                                               std::size_t maxBytes, Completed onCompleted);
    static std::shared_ptr<FileDownload> Start(WebSystem& system, std::string url, std::filesystem::path path,
                                               std::size_t maxBytes, Completed onCompleted);

    ~FileDownload();
    FileDownload(const FileDownload&) = delete;
    FileDownload& operator=(const FileDownload&) = delete;

    bool IsDone() const { return done_; }
    const std::string& Error() const { return error_; }  // empty on success
    const std::string& Url() const { return url_; }
    const std::filesystem::path& Path() const { return path_; }

    // Stops the download; the callback does not run and the target is untouched.
    void Abort();

private:
    struct Key {};

public:
    FileDownload(Key, std::string url, std::filesystem::path path, Completed onCompleted);

private:
    void OnRequestDone(WebRequest& request);
    void Discard();  // closes and removes the temporary file

    std::string url_;
    std::filesystem::path path_;
    std::filesystem::path temp_;
    std::FILE* file_ = nullptr;
    std::shared_ptr<WebRequest> request_;
    Completed onCompleted_;
    bool done_ = false;
    std::string error_;
};

}  // namespace engine
