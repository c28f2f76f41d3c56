/*
 * Downloads from a loopback server into a temporary folder and checks that the target file is
 * either replaced whole or left as it was. A test sets routes or faults on the server, starts a
 * download and pumps the web system until the callback reports, then looks at the target's content
 * and the folder's listing. The listing counts as much as the content, because bytes go first to a
 * temporary file in the same folder, which must be gone at the end. An empty error in the callback
 * means success.
 */
#include "engine/web/FileDownload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/web/WebSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/WebPump.h"

using engine::FileDownload;
using engine::WebSystem;
using hr_test::LoopbackServer;
using hr_test::PumpUntil;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file has to be told apart
// through the listing.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FileDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = temp_.path();
        target_ = dir_ / "velmora_ad.jpg";
        server_.Route("/picture.jpg", 200, std::string(20000, 'P'), "image/jpeg");
    }

    // Names of everything in the folder, to show that no temporary file stays behind.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so sorting keeps the comparison stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    // An empty error could also mean that the callback has not run, so the call itself is recorded
    // separately.
    struct Outcome {
        bool called = false;
        std::string error;
        FileDownload* sender = nullptr;
    };

    // Pumps until the callback has run. The outcome is captured by reference and must outlive the
    // download. The handle is held here while pumping, since dropping it cancels the download;
    // afterwards callers may ignore the returned one.
    std::shared_ptr<FileDownload> Download(const std::string& url, Outcome& outcome) {
        auto download =
            FileDownload::Start(web_, url, target_, [&outcome](FileDownload& sender, const std::string& e) {
                outcome.called = true;
                outcome.error = e;
                outcome.sender = &sender;
            });
        EXPECT_TRUE(PumpUntil(web_, [&] { return outcome.called; })) << url;
        return download;
    }

    LoopbackServer server_;
    WebSystem web_;
    TempDir temp_{"hr-download"};
    std::filesystem::path dir_;
    std::filesystem::path target_;
};

TEST_F(FileDownloadTest, SuccessReplacesTheFileAndLeavesNothingElse) {
    // The unnamed stream closes at the end of this statement, so the old content is on disk before
    // the download starts.
    std::ofstream(target_) << "yesterday's picture";
    Outcome outcome;

    auto download = Download(server_.Url("/picture.jpg"), outcome);

    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.sender, download.get());
    EXPECT_TRUE(download->IsDone());
    EXPECT_EQ(ReadFile(target_), std::string(20000, 'P'));
    EXPECT_EQ(Listing(), std::vector<std::string>{"velmora_ad.jpg"});
}

struct FailureCase {
    const char* name;
    tools::Fault fault;
    const char* path;
    const char* errorPart;
};

class FileDownloadFailures : public FileDownloadTest, public ::testing::WithParamInterface<FailureCase> {};

// Whatever goes wrong, the picture from the last good download stays and no partial file appears.
TEST_P(FileDownloadFailures, KeepThePreviousFileAndLeaveNoPartialFile) {
    const FailureCase& c = GetParam();
    std::ofstream(target_) << "yesterday's picture";
    // The NotFound case sets no fault and relies on a path that has no route.
    server_.SetFault(c.path, c.fault);
    Outcome outcome;

    Download(server_.Url(c.path), outcome);

    EXPECT_NE(outcome.error.find(c.errorPart), std::string::npos) << outcome.error;
    EXPECT_EQ(ReadFile(target_), "yesterday's picture");
    EXPECT_EQ(Listing(), std::vector<std::string>{"velmora_ad.jpg"});
}

// Failures with an HTTP answer are reported by status, while a broken or dropped connection has
// none and is recognised by the request named in the message. The case names become part of the
// test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileDownloadFailures,
    ::testing::Values(FailureCase{"Truncated", tools::Fault::Truncate, "/picture.jpg", "GET "},
                      FailureCase{"NotFound", tools::Fault::None, "/missing.jpg", "HTTP 404"},
                      FailureCase{"ServerError", tools::Fault::Error500, "/picture.jpg", "HTTP 500"},
                      FailureCase{"Dropped", tools::Fault::Refuse, "/picture.jpg", "GET "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileDownloadTest, FirstDownloadThatFailsCreatesNoFile) {
    // Some of the body may arrive before the connection breaks, and with no older file to fall
    // back on the folder must end up empty.
    server_.SetFault("/picture.jpg", tools::Fault::Truncate);
    Outcome outcome;

    Download(server_.Url("/picture.jpg"), outcome);

    EXPECT_FALSE(outcome.error.empty());
    EXPECT_TRUE(Listing().empty());
}

TEST_F(FileDownloadTest, RefusedConnectionReportsAnError) {
    Outcome outcome;
    Download("http://127.0.0.1:" + std::to_string(hr_test::UnusedLoopbackPort()) + "/picture.jpg", outcome);
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_TRUE(Listing().empty());
}

TEST_F(FileDownloadTest, UnwritableFolderReportsAnErrorThroughTheCallback) {
    target_ = dir_ / "no such folder" / "velmora_ad.jpg";
    Outcome outcome;
    // Starts the download directly, because the helper pumps until the callback and would hide
    // whether it ran too early.
    auto download = FileDownload::Start(web_, server_.Url("/picture.jpg"), target_,
                                        [&](FileDownload&, const std::string& e) {
                                            outcome.called = true;
                                            outcome.error = e;
                                        });
    EXPECT_FALSE(outcome.called);  // never from inside Start

    ASSERT_TRUE(PumpUntil(web_, [&] { return outcome.called; }));
    EXPECT_NE(outcome.error.find("cannot write"), std::string::npos) << outcome.error;
    // With no hits on the server, the write problem was found before any request went out.
    EXPECT_EQ(server_.Hits("/picture.jpg"), 0);
}

TEST_F(FileDownloadTest, DroppingTheHandleMidDownloadRemovesTheTemporaryFile) {
    std::ofstream(target_) << "yesterday's picture";
    server_.SetFault("/slow.jpg", tools::Fault::Hang);
    bool called = false;
    auto download = FileDownload::Start(web_, server_.Url("/slow.jpg"), target_,
                                        [&](FileDownload&, const std::string&) { called = true; });
    // Waits for the server to see the request, so that the handle is dropped in the middle of a
    // transfer and not before it began.
    ASSERT_TRUE(PumpUntil(web_, [&] { return server_.Hits("/slow.jpg") == 1; }));
    EXPECT_EQ(Listing().size(), 2u);  // the target and the temporary file

    download.reset();
    // Pumping on gives a leftover callback the chance to run, which the check below would then
    // notice.
    hr_test::PumpFor(web_, 0.05);

    EXPECT_FALSE(called);
    EXPECT_EQ(Listing(), std::vector<std::string>{"velmora_ad.jpg"});
    EXPECT_EQ(ReadFile(target_), "yesterday's picture");
}

TEST_F(FileDownloadTest, TwoDownloadsToOneTargetDoNotMixTheirBytes) {
    server_.Route("/a.jpg", 200, std::string(30000, 'A'));
    server_.Route("/b.jpg", 200, std::string(30000, 'B'));
    int done = 0;
    auto a = FileDownload::Start(web_, server_.Url("/a.jpg"), target_,
                                 [&](FileDownload&, const std::string&) { ++done; });
    // Both downloads are under way before the first pump, so they overlap. Either may finish last
    // and win, so both contents are accepted, but a mixture of A and B matches neither.
    auto b = FileDownload::Start(web_, server_.Url("/b.jpg"), target_,
                                 [&](FileDownload&, const std::string&) { ++done; });

    ASSERT_TRUE(PumpUntil(web_, [&] { return done == 2; }));

    const std::string content = ReadFile(target_);
    EXPECT_TRUE(content == std::string(30000, 'A') || content == std::string(30000, 'B'));
    EXPECT_EQ(Listing(), std::vector<std::string>{"velmora_ad.jpg"});
}

TEST_F(FileDownloadTest, DownloadOverTheSizeLimitFails) {
    engine::WebSettings settings;
    // The picture is 20000 bytes, twenty times this limit.
    settings.maxDownloadBytes = 1000;
    web_.Configure(settings);
    Outcome outcome;

    Download(server_.Url("/picture.jpg"), outcome);

    EXPECT_NE(outcome.error.find("larger than 1000 bytes"), std::string::npos) << outcome.error;
    EXPECT_TRUE(Listing().empty());
}

}  // namespace
