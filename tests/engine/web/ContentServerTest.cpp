// The real hr_content_server program, started on a free loopback port, as the run script uses it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <ctime>
#include <filesystem>
#include <regex>

#include "engine/media/TextureRequest.h"
#include "engine/web/FileDownload.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebSystem.h"
#include "tests/support/ContentServerProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WebPump.h"
#include "tools/content_server/ContentServer.h"

using engine::WebRequest;
using engine::WebResult;
using hr_test::ContentServerProcess;
using hr_test::PumpUntil;

namespace {

// Runs the server as a separate process and fetches from it through the engine's own web system.
// The server is started by the test and not in SetUp, since tests differ in the command line they
// need.
class ContentServerTest : public ::testing::Test {
protected:
    // The fixture keeps ownership and the returned pointer is only borrowed. A failed start is
    // recorded with its error text and gives null, so callers assert the pointer before using it.
    ContentServerProcess* Launch(std::vector<std::string> args = {}) {
        std::string error;
        server_ = ContentServerProcess::Start(std::move(args), ContentServerProcess::DefaultFolder(), &error);
        EXPECT_TRUE(server_) << error;
        return server_.get();
    }
    // Pumps the web system until the request is done, so that result, status and text can be read
    // at once. If the wait runs out, the failure is recorded and the unfinished request is still
    // returned.
    std::shared_ptr<WebRequest> Get(const std::string& url) {
        auto request = WebRequest::Get(web_, url);
        EXPECT_TRUE(PumpUntil(web_, [&] { return request->IsDone(); })) << url;
        return request;
    }
    // Declared first so that it stops last: the web system's closed connections let it stop at once.
    std::unique_ptr<ContentServerProcess> server_;
    engine::WebSystem web_;
};

// The start-up code splits the answer at '#', '-' and ':' into decimal integers.
TEST_F(ContentServerTest, TimeEndpointAnswersTheCurrentTimeInTheServerForm) {
    auto server = Launch();
    ASSERT_TRUE(server);

    auto request = Get(server->Url("/time.php"));

    ASSERT_EQ(request->Result(), WebResult::Success) << request->Error();
    std::smatch m;
    // Kept in a named string because the match results point into it and are read further down.
    const std::string text = request->Text();
    ASSERT_TRUE(
        std::regex_match(text, m, std::regex(R"((\d{1,2})-(\d{1,2})-(\d{4})#(\d{2}):(\d{2}):(\d{2}))")))
        << text;
    std::tm t{};
    t.tm_mday = std::stoi(m[1]);
    // std::tm counts months from 0 and years from 1900, so 5-11-2023 becomes month 10 and year
    // 123.
    t.tm_mon = std::stoi(m[2]) - 1;
    t.tm_year = std::stoi(m[3]) - 1900;
    t.tm_hour = std::stoi(m[4]);
    t.tm_min = std::stoi(m[5]);
    t.tm_sec = std::stoi(m[6]);
    // Lets mktime work out whether daylight saving applies; a fixed 0 could put the result an hour
    // off in summer.
    t.tm_isdst = -1;
    // Both sides are compared as points in time, and two minutes leave room for a slow start or
    // answer.
    EXPECT_LT(std::abs(std::difftime(std::mktime(&t), std::time(nullptr))), 120.0) << text;
}

TEST(ServerTimeForm, DayAndMonthUnpaddedTimePadded) {
    std::tm t{};
    t.tm_mday = 5;
    t.tm_mon = 10;
    t.tm_year = 2023 - 1900;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    // Month 10 prints as 11 and day 5 stays a single digit, while minute 7 and second 9 get a
    // leading zero. Both mktime and the expected text are in local time, so the result does not
    // depend on the machine's time zone.
    EXPECT_EQ(tools::FormatServerTime(std::mktime(&t)), "5-11-2023#14:07:09");
}

TEST_F(ContentServerTest, FixedTimeAndOtherEndpointPathsAreOptions) {
    // The fixed time is given back as it was written, which lets a test or a run pin the clock to
    // a known text.
    auto server = Launch(
        {"--fixed-time", "1-1-2024#00:00:05", "--time-path", "/api/now", "--install-count-path", "/count"});
    ASSERT_TRUE(server);

    EXPECT_EQ(Get(server->Url("/api/now"))->Text(), "1-1-2024#00:00:05");
    EXPECT_EQ(Get(server->Url("/count?gamesid=com.example.rider"))->Text(), "1");
}

TEST_F(ContentServerTest, InstallCountCountsPerGameAndNeedsAnId) {
    auto server = Launch();
    ASSERT_TRUE(server);
    const std::string path = "/gamedownload/installcount.php?gamesid=";

    // The same id counts 1, then 2, while a different id starts again at 1: the counter is kept
    // per id, not per server.
    EXPECT_EQ(Get(server->Url(path + "com.example.rider"))->Text(), "1");
    EXPECT_EQ(Get(server->Url(path + "com.example.rider"))->Text(), "2");
    EXPECT_EQ(Get(server->Url(path + "com.example.other"))->Text(), "1");
    auto missing = Get(server->Url("/gamedownload/installcount.php"));
    EXPECT_EQ(missing->Status(), 400);
}

TEST_F(ContentServerTest, ServesThePromotionPictureForDownloadAndDecoding) {
    auto server = Launch();
    ASSERT_TRUE(server);
    TempDir temp("hr-cs");
    const std::filesystem::path dir = temp.path();
    // Starts as a non-empty text, so the later comparison with an empty string also proves that
    // the callback ran.
    std::string error = "not called";
    auto download =
        engine::FileDownload::Start(web_, server->Url("/promo/ad_portrait.jpg"), dir / "velmora_ad.jpg",
                                    [&](engine::FileDownload&, const std::string& e) { error = e; });
    ASSERT_TRUE(PumpUntil(web_, [&] { return download->IsDone(); }));
    ASSERT_EQ(error, "");

    // Loads the saved file back through the texture path, which shows that the bytes on disk are a
    // picture that decodes and not just a file of some kind.
    auto texture = engine::TextureRequest::LoadFile(web_, dir / "velmora_ad.jpg");
    ASSERT_TRUE(PumpUntil(web_, [&] { return texture->IsDone(); }));
    ASSERT_EQ(texture->Result(), WebResult::Success) << texture->Error();
    EXPECT_EQ(texture->Picture()->width, 338);
    EXPECT_EQ(texture->Picture()->height, 600);
}

TEST_F(ContentServerTest, PathsOutsideTheFolderAreNotServed) {
    auto server = Launch();
    ASSERT_TRUE(server);
    for (const char* path : {"/../CMakeLists.txt", "/%2e%2e/%2e%2e/CMakeLists.txt",
                             "/promo/..%2f..%2f..%2fCMakeLists.txt", "/promo", "/nothing.jpg"}) {
        auto request = Get(server->Url(path));
        // ProtocolError means that the server did answer, with an error status; a dropped
        // connection would be ConnectionError. The text check then makes sure that the error body
        // holds no part of the build file.
        EXPECT_EQ(request->Result(), WebResult::ProtocolError) << path;
        EXPECT_EQ(request->Text().find("cmake_minimum_required"), std::string::npos) << path;
    }
}

// Sent byte for byte as written (no client-side clean-up of the path), the way a hostile client would.
TEST_F(ContentServerTest, AbsoluteAndEncodedPathsDoNotReachTheMachinesFiles) {
    auto server = Launch();
    ASSERT_TRUE(server);
    // Uses the HTTP library directly, because the engine's client may tidy a path before sending
    // it.
    httplib::Client client("127.0.0.1", server->Port());
    for (const char* path : {"//etc/passwd", "/%2fetc/passwd", "/%2Fetc%2Fpasswd", "///etc/passwd",
                             "/promo//etc/passwd", "/./../../../../etc/passwd"}) {
        auto answer = client.Get(path);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 404) << path;
        EXPECT_EQ(answer->body.find("root:"), std::string::npos) << path;
    }
    // A control request: it shows that the refusals above come from the paths and not from a
    // server that answers 404 to everything.
    auto good = client.Get("/promo/ad_portrait.jpg");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->status, 200);
}

// The resolver itself, over a folder with a file inside and symbolic links pointing out of it.
class ServedFileTest : public ::testing::Test {
protected:
    // Builds a served folder with one picture and, beside it, a file that must stay out of reach.
    // One link leads to that file, one leads to the parent folder, and one stays within the served
    // folder.
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(root_ / "served/promo");
        WriteBytes(root_ / "served/promo/ad.jpg", "picture");
        WriteBytes(root_ / "secret.txt", "secret");
        fs::create_symlink(root_ / "secret.txt", root_ / "served/escape.txt");
        fs::create_directory_symlink(root_.path(), root_ / "served/up");
        // A relative link target is read from the folder that holds the link, so this leads to
        // served/promo/ad.jpg.
        fs::create_symlink("promo/ad.jpg", root_ / "served/inside.jpg");
    }
    TempDir root_{"hr-served"};
};

TEST_F(ServedFileTest, OnlyRegularFilesReallyBelowTheFolderResolve) {
    struct Case {
        const char* path;
        const char* served;  // file name expected, or null for refused
    };
    // The cases cover two separate rules. The path text must start with one slash and hold no
    // empty or dot segments and no backslash; what it names, after links are followed, must be a
    // regular file below the folder. The link inside.jpg is expected to come back as ad.jpg, so
    // the resolver returns the real file and not the link.
    const Case cases[] = {
        {"/promo/ad.jpg", "ad.jpg"},
        {"/inside.jpg", "ad.jpg"},  // a link that stays inside is fine
        {"/escape.txt", nullptr},
        {"/up/secret.txt", nullptr},
        {"/up/served/promo/ad.jpg", "ad.jpg"},  // leaves and comes back: still the same file inside
        {"/../secret.txt", nullptr},
        {"/promo/../../secret.txt", nullptr},
        {"//etc/passwd", nullptr},
        {"/promo//ad.jpg", nullptr},
        {"/./promo/ad.jpg", nullptr},
        {"/promo", nullptr},
        {"/", nullptr},
        {"", nullptr},
        {"promo/ad.jpg", nullptr},
        {"/promo\\ad.jpg", nullptr},
        {"/missing.jpg", nullptr},
    };
    const std::filesystem::path folder = root_ / "served";
    for (const Case& c : cases) {
        const auto file = tools::ResolveServedFile(folder, c.path);
        if (c.served) {
            ASSERT_TRUE(file) << c.path;
            EXPECT_EQ(file->filename(), c.served) << c.path;
        } else {
            EXPECT_FALSE(file) << c.path << " resolved to " << file.value_or(std::filesystem::path());
        }
    }
    // The length is given so that the null byte and the x after it become part of the path: 13
    // characters, the null and the x make 15. Read as a C string it would end after 13 and look
    // like the valid picture path. The table above cannot hold this case, since its paths are C
    // strings.
    EXPECT_FALSE(tools::ResolveServedFile(folder, std::string("/promo/ad.jpg\0x", 15)));
}

TEST_F(ContentServerTest, FaultOptionsApplyPerPath) {
    // A truncated body and a refused request both reach the client as a connection error, while
    // the 500 is a complete answer with a status and a body. The landscape picture has no fault
    // and shows that the others are not affected.
    auto server = Launch({"--fault", "/promo/ad_portrait.jpg=truncate", "--fault", "/time.php=refuse",
                          "--fault", "/BaseData.txt=500"});
    ASSERT_TRUE(server);

    EXPECT_EQ(Get(server->Url("/promo/ad_portrait.jpg"))->Result(), WebResult::ConnectionError);
    EXPECT_EQ(Get(server->Url("/time.php"))->Result(), WebResult::ConnectionError);
    auto config = Get(server->Url("/BaseData.txt"));
    EXPECT_EQ(config->Status(), 500);
    EXPECT_FALSE(config->Text().empty());
    EXPECT_EQ(Get(server->Url("/promo/ad_landscape.jpg"))->Result(), WebResult::Success);
}

// Latency is added before every answer: longer than the engine's ceiling it times the request out,
// and with the normal ceiling the answer still arrives.
TEST_F(ContentServerTest, LatencyDelaysEveryAnswer) {
    auto server = Launch({"--latency-ms", "400"});
    ASSERT_TRUE(server);
    engine::WebSettings impatient;
    // A ceiling of 0.1 s runs out well before the 0.4 s delay, so the request ends without an
    // answer.
    impatient.ceilingSeconds = 0.1;
    web_.Configure(impatient);
    EXPECT_EQ(Get(server->Url("/time.php"))->Result(), WebResult::ConnectionError);

    web_.Configure(engine::WebSettings{});
    EXPECT_EQ(Get(server->Url("/time.php"))->Result(), WebResult::Success);
}

TEST_F(ContentServerTest, HangingPathDoesNotStopTheServerFromShuttingDown) {
    auto server = Launch({"--fault", "/time.php=hang"});
    ASSERT_TRUE(server);
    auto request = WebRequest::Get(web_, server->Url("/time.php"));
    // Gives the request time to reach the server, so that it is being held there when the stop
    // comes.
    hr_test::PumpFor(web_, 0.2);
    EXPECT_FALSE(request->IsDone());

    // Stop gives the process's wait status, or -1 if it did not end. Exit code 0 below means that
    // the server left on its own, and not that a signal ended it.
    const int status = server->Stop();

    ASSERT_NE(status, -1) << "did not stop on SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The held request must end too once its server has gone, instead of waiting for ever.
    ASSERT_TRUE(PumpUntil(web_, [&] { return request->IsDone(); }));
    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
}

TEST_F(ContentServerTest, BadFaultOptionIsRefusedAtStart) {
    std::string error;
    // Calls Start directly, because Launch would record the expected refusal as a test failure.
    auto server =
        ContentServerProcess::Start({"--fault", "/x=explode"}, ContentServerProcess::DefaultFolder(), &error);
    EXPECT_FALSE(server);
}

}  // namespace

namespace {

// The request log says what the client saw: a dropped connection is no 503.
TEST(ContentServerLog, DroppedRequestsAreLoggedAsDropped) {
    tools::ContentServerOptions options;
    options.folder = ContentServerProcess::DefaultFolder();
    options.logRequests = true;
    // Runs inside the test process, where faults can be set on the object and its error output can
    // be captured.
    tools::ContentServer server(options);
    server.Faults().Set("/time.php", tools::Fault::Refuse);
    server.Faults().Set("/BaseData.txt", tools::Fault::Error500);
    const int port = server.Start();
    ASSERT_GT(port, 0);
    ::testing::internal::CaptureStderr();
    {
        httplib::Client client("127.0.0.1", port);
        // A dropped connection gives no answer at all, so the result tests as false; the 500 below
        // is a real answer with a status.
        EXPECT_FALSE(client.Get("/time.php"));
        EXPECT_EQ(client.Get("/BaseData.txt")->status, 500);
        EXPECT_EQ(client.Get("/promo/ad_portrait.jpg")->status, 200);
    }
    // Stopped before the capture ends, so that log lines written late are still part of it.
    server.Stop();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("GET /time.php dropped (refuse)"), std::string::npos) << log;
    EXPECT_EQ(log.find("/time.php 503"), std::string::npos) << log;
    EXPECT_NE(log.find("GET /BaseData.txt 500"), std::string::npos) << log;
    EXPECT_NE(log.find("GET /promo/ad_portrait.jpg 200"), std::string::npos) << log;
}

}  // namespace

namespace {

// The Graph answers go only to a bearer token in a header, and their links point back at the server.
TEST_F(ContentServerTest, GraphAnswersNeedABearerTokenInAHeader) {
    auto server = Launch();
    ASSERT_TRUE(server);
    // In each case, holds is a text that the body must contain, for refusals as well as for good
    // answers, so a refusal is also checked for its reason.
    struct Case {
        const char* what;
        std::string path;
        std::vector<std::string> headers;
        long status;
        const char* holds;
    };
    // The order of the refusals shows in the numbers: without a bearer header the answer is 401,
    // but a token in the address gives 400 even when the header is correct. An unknown path is
    // reported as 404 to a caller with a token.
    const Case cases[] = {
        {"name", "/graph/me?fields=name", {"Authorization: Bearer EAAHabc"}, 200, "\"name\":\"Asha Verma\""},
        {"picture, its link on this server",
         "/graph/me/picture?g&width=128&height=128&redirect=false",
         {"Authorization: Bearer EAAHabc"},
         200,
         "/moregames/citypatrol_I.png"},
        {"no token", "/graph/me", {}, 401, "OAuthException"},
        {"not a bearer token", "/graph/me", {"Authorization: Basic dXNlcjpwdw=="}, 401, "OAuthException"},
        {"the token in the address",
         "/graph/me?access_token=EAAHabc",
         {"Authorization: Bearer EAAHabc"},
         400,
         "Authorization header"},
        {"unknown path", "/graph/me/likes", {"Authorization: Bearer EAAHabc"}, 404, "Unknown path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto request = WebRequest::Get(web_, server->Url(c.path), c.headers);
        ASSERT_TRUE(PumpUntil(web_, [&] { return request->IsDone(); }));
        EXPECT_EQ(request->Status(), c.status);
        EXPECT_NE(request->Text().find(c.holds), std::string::npos) << request->Text();
        // The stored answers carry this placeholder for the server's own address; it must be
        // filled in before they are sent.
        EXPECT_EQ(request->Text().find("{server_url}"), std::string::npos);
    }
    // Checks the whole link, host and port included. The table could only name the path, as the
    // port is known once the server runs. The different token here is accepted too, so the cases
    // turn on how a token is sent and not on its value.
    auto picture = WebRequest::Get(web_, server->Url("/graph/me/picture"), {"Authorization: Bearer x1"});
    ASSERT_TRUE(PumpUntil(web_, [&] { return picture->IsDone(); }));
    EXPECT_NE(picture->Text().find(server->Url("/moregames/")), std::string::npos) << picture->Text();
}

}  // namespace
