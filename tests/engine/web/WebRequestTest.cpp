/*
 * Pins down how a WebRequest ends: its result, status, body and error text, and when its callback
 * runs. The tests start requests on a WebSystem, mostly against a loopback server with a prepared
 * route or fault, and update the system until the requests are done. Timeouts, the stall time and
 * the body limit are configured before the request they apply to. Further tests abort, drop or
 * outlive requests and check that no late callback runs and nothing stays pending. Where a test
 * has a server, it is declared before the system, so the system is destroyed first.
 */
#include "engine/web/WebRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "engine/Log.h"
#include "engine/web/FileUrl.h"
#include "engine/web/WebSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/WebPump.h"

using engine::WebRequest;
using engine::WebResult;
using engine::WebSystem;
using hr_test::LoopbackServer;
using hr_test::PumpUntil;

namespace {

// Keeps the handle while it updates the system, because dropping the last one aborts the request.
// If the time runs out the check fails but the unfinished request is still returned, so the
// caller's checks run as well.
std::shared_ptr<WebRequest> Finish(WebSystem& web, const std::string& url, double seconds = 10.0) {
    auto request = WebRequest::Get(web, url);
    EXPECT_TRUE(PumpUntil(
        web, [&] { return request->IsDone(); }, seconds))
        << url;
    return request;
}

// Goes through GetFile, the way to read a local path. Get refuses file addresses, so Finish can't
// be used for this.
std::shared_ptr<WebRequest> FinishFile(WebSystem& web, const std::filesystem::path& path) {
    auto request = WebRequest::GetFile(web, path);
    EXPECT_TRUE(PumpUntil(web, [&] { return request->IsDone(); })) << path;
    return request;
}

// What the server is told to do, then what the client must report. The two statuses can differ:
// the ServerError case has a route that answers 200, but its fault turns that into a 500.
struct AnswerCase {
    const char* name;
    tools::Fault fault;
    int routeStatus;
    WebResult result;
    long status;
    // True only when a whole answer arrived. The Truncated case has status 200 and still no
    // response, so a status alone doesn't prove that the body is usable.
    bool hasResponse;
    const char* body;  // nullptr: not checked
};

class WebRequestAnswers : public ::testing::TestWithParam<AnswerCase> {};

// An HTTP error status is a completed request that still carries its body: the configuration loader
// parses it. Only a transfer that delivered no whole answer is a connection error.
TEST_P(WebRequestAnswers, ResultStatusAndBodyFollowTheServer) {
    const AnswerCase& c = GetParam();
    LoopbackServer server;
    server.Route("/doc", c.routeStatus, "the body of the answer");
    server.SetFault("/doc", c.fault);
    WebSystem web;

    auto request = Finish(web, server.Url("/doc"));

    EXPECT_EQ(request->Result(), c.result) << request->Error();
    EXPECT_EQ(request->Status(), c.status);
    EXPECT_EQ(request->HasResponse(), c.hasResponse);
    // The error text is empty exactly when the result is Success, so a 404 carries a message
    // beside its body.
    EXPECT_EQ(request->Error().empty(), c.result == WebResult::Success) << request->Error();
    if (c.body) {
        EXPECT_EQ(request->Text(), c.body);
    }
}

// Truncated and DroppedBeforeAnswer are both connection errors, but differ in how far they got: a
// status line had arrived in the first, hence 200, and nothing in the second, hence 0. A cut-off
// body is left unchecked.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebRequestAnswers,
    ::testing::Values(
        AnswerCase{"Ok", tools::Fault::None, 200, WebResult::Success, 200, true, "the body of the answer"},
        AnswerCase{"NotFoundWithBody", tools::Fault::None, 404, WebResult::ProtocolError, 404, true,
                   "the body of the answer"},
        AnswerCase{"ServerError", tools::Fault::Error500, 200, WebResult::ProtocolError, 500, true,
                   "Internal Server Error: /doc\n"},
        AnswerCase{"Truncated", tools::Fault::Truncate, 200, WebResult::ConnectionError, 200, false, nullptr},
        AnswerCase{"DroppedBeforeAnswer", tools::Fault::Refuse, 200, WebResult::ConnectionError, 0, false,
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebRequest, RefusedConnectionFailsWithoutWaitingForTheConnectTimeout) {
    WebSystem web;
    engine::WebSettings settings;
    // Both limits lie far above the 5 seconds that Finish is given, so a request ended only by a
    // timeout would fail here.
    settings.connectTimeoutSeconds = 60;
    settings.ceilingSeconds = 60;
    web.Configure(settings);

    // Well inside the timeouts: a refusal is reported as soon as it arrives.
    auto request =
        Finish(web, "http://127.0.0.1:" + std::to_string(hr_test::UnusedLoopbackPort()) + "/x", 5.0);

    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
    EXPECT_FALSE(request->HasResponse());
    EXPECT_NE(request->Error().find("GET http://127.0.0.1:"), std::string::npos) << request->Error();
}

TEST(WebRequest, HangingServerIsCutOffByTheEngineCeiling) {
    LoopbackServer server;
    server.SetFault("/slow", tools::Fault::Hang);
    WebSystem web;
    engine::WebSettings settings;
    // Half a second against the 10 that Finish waits, so the ceiling has to be what ends the
    // request.
    settings.ceilingSeconds = 0.5;
    web.Configure(settings);

    auto request = Finish(web, server.Url("/slow"), 10.0);

    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
    EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
    // One hit shows that the request did reach the server and was not sent again after the
    // cut-off.
    EXPECT_EQ(server.Hits("/slow"), 1);
}

TEST(WebRequest, ServerThatGoesSilentIsGivenUpOnAfterTheStallTime) {
    LoopbackServer server;
    server.SetFault("/slow", tools::Fault::Hang);
    WebSystem web;
    engine::WebSettings settings;
    // The ceiling is 60 seconds and Finish waits 10, so only the stall time can end this in time.
    // The message says "too slow" where the ceiling says "timed out", which tells the two limits
    // apart.
    settings.stallSeconds = 1;
    settings.ceilingSeconds = 60;
    web.Configure(settings);

    auto request = Finish(web, server.Url("/slow"), 10.0);

    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
    EXPECT_NE(request->Error().find("too slow"), std::string::npos) << request->Error();
}

TEST(WebRequest, AnswerOverTheBodyLimitIsADataProcessingError) {
    LoopbackServer server;
    server.Route("/big", 200, std::string(5000, 'x'));
    WebSystem web;
    engine::WebSettings settings;
    // The body has 5000 bytes against a limit of 1000. The server answered properly, so the result
    // is a processing error and not a connection error.
    settings.maxBodyBytes = 1000;
    web.Configure(settings);

    auto request = Finish(web, server.Url("/big"));

    EXPECT_EQ(request->Result(), WebResult::DataProcessingError);
    EXPECT_NE(request->Error().find("larger than 1000 bytes"), std::string::npos) << request->Error();
}

TEST(WebRequest, ErrorTextLeavesOutTheQuery) {
    WebSystem web;
    auto request = Finish(web, "http://127.0.0.1:" + std::to_string(hr_test::UnusedLoopbackPort()) +
                                   "/me/picture?access_token=SECRET123");
    // A query can carry an access token, and error texts tend to end up in logs. The path stays in
    // the message so that the failing request can still be found.
    EXPECT_EQ(request->Error().find("SECRET123"), std::string::npos) << request->Error();
    EXPECT_NE(request->Error().find("/me/picture"), std::string::npos) << request->Error();
}

TEST(WebRequest, RedirectToALocalFileIsRefused) {
    LoopbackServer server;
    const auto secret = std::filesystem::temp_directory_path() / "hr_redirect_target.txt";
    // The file really exists with known text, so a client that followed the redirect would bring
    // that text back and fail the check on the body.
    std::ofstream(secret) << "local only";
    server.Route("/jump", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", engine::FileUrl(secret));
    });
    WebSystem web;

    auto request = Finish(web, server.Url("/jump"));

    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
    EXPECT_EQ(request->Text().find("local only"), std::string::npos);
    std::filesystem::remove(secret);
}

// Counterpart to the refused redirect: here the target is another web address, and the caller gets
// the final answer without seeing the 301.
TEST(WebRequest, RedirectsBetweenWebAddressesAreFollowed) {
    LoopbackServer server;
    server.Route("/old", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 301;
        res.set_header("Location", server.Url("/new"));
    });
    server.Route("/new", 200, "moved here");
    WebSystem web;

    auto request = Finish(web, server.Url("/old"));

    EXPECT_EQ(request->Result(), WebResult::Success);
    EXPECT_EQ(request->Text(), "moved here");
}

class WebRequestFiles : public ::testing::Test {
protected:
    std::filesystem::path dir() const { return temp_.path(); }
    TempDir temp_{"hr-web-files"};
};

// The built-in configuration copy is read as a local file; names with spaces, '#' or '%' must
// survive the trip through the file address.
TEST_F(WebRequestFiles, LocalFileIsRead) {
    // Put into an address as it is, the '#' would end the path after "Base Data " and start a
    // fragment, and the '%' would begin an escape sequence.
    const auto file = dir() / "Base Data #1 100%.txt";
    std::ofstream(file, std::ios::binary) << "{\"version\":1}\n";
    WebSystem web;

    auto request = FinishFile(web, file);

    EXPECT_EQ(request->Result(), WebResult::Success) << request->Error();
    EXPECT_EQ(request->Text(), "{\"version\":1}\n");
    // A file has no HTTP status. Code that handles both kinds of request must look at Result and
    // not compare Status with 200.
    EXPECT_EQ(request->Status(), 0);
}

TEST_F(WebRequestFiles, WhatIsNoRegularFileOrTooLargeIsRefusedBeforeReading) {
    // An ASSERT, because without the pipe its case would become a missing file and expect the
    // wrong result.
    ASSERT_EQ(::mkfifo((dir() / "pipe").c_str(), 0600), 0);
    std::ofstream(dir() / "big.bin", std::ios::binary) << std::string(2048, 'x');
    struct Case {
        const char* name;
        std::filesystem::path path;
        WebResult result;
    };
    // Something absent is a connection error; something present that can't be accepted is a
    // processing error. /dev/zero reports a size of 0, so a check of the size alone would let it
    // through. big.bin has 2048 bytes against the limit of 1024 set below.
    const Case cases[] = {
        {"missing", dir() / "absent.txt", WebResult::ConnectionError},
        {"folder", dir(), WebResult::DataProcessingError},
        {"fifo", dir() / "pipe", WebResult::DataProcessingError},  // would block for ever
        {"endless device", "/dev/zero", WebResult::DataProcessingError},
        {"over the limit", dir() / "big.bin", WebResult::DataProcessingError},
    };
    WebSystem web;
    engine::WebSettings small;
    small.maxBodyBytes = 1024;
    web.Configure(small);
    for (const Case& c : cases) {
        auto request = FinishFile(web, c.path);
        EXPECT_EQ(request->Result(), c.result) << c.name << ": " << request->Error();
        EXPECT_TRUE(request->Text().empty()) << c.name;
        EXPECT_FALSE(request->Error().empty()) << c.name;
    }
}

// An address from a server never reads the local disk, however it is spelled.
TEST_F(WebRequestFiles, FileAddressesThroughGetAreRefused) {
    const auto file = dir() / "secret.txt";
    std::ofstream(file) << "local only";
    WebSystem web;
    for (const std::string& url :
         {engine::FileUrl(file), std::string("file:///etc/passwd"), std::string("FILE:///dev/zero"),
          std::string("file://localhost/etc/passwd")}) {
        auto request = Finish(web, url);
        EXPECT_EQ(request->Result(), WebResult::ConnectionError) << url;
        EXPECT_TRUE(request->Text().empty()) << url;
    }
}

TEST(WebRequest, MalformedAddressCompletesWithAnError) {
    WebSystem web;
    // Even an empty address or an unsupported scheme yields a request that finishes in the usual
    // way, so callers need no separate path for a bad address.
    for (const char* url : {"", "not a url", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        auto request = Finish(web, url);
        EXPECT_EQ(request->Result(), WebResult::ConnectionError) << url;
    }
}

TEST(WebRequestCallbacks, OnDoneRunsOnceInsideUpdate) {
    LoopbackServer server;
    server.Route("/a", 200, "A");
    WebSystem web;
    int calls = 0;
    std::string seen;
    auto request = WebRequest::Get(web, server.Url("/a"));
    request->OnDone([&](WebRequest& r) {
        ++calls;
        seen = r.Text();
    });

    // Waits for the callback and not for IsDone, since the call is what is being tested.
    ASSERT_TRUE(PumpUntil(web, [&] { return calls > 0; }));
    // Keeps updating for a while after the first call, so that a second one would be counted.
    hr_test::PumpFor(web, 0.05);

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "A");
    EXPECT_EQ(web.PendingCount(), 0u);
}

TEST(WebRequestCallbacks, OnDoneAfterCompletionRunsAtTheNextUpdateNotAtOnce) {
    LoopbackServer server;
    server.Route("/a", 200, "A");
    WebSystem web;
    auto request = Finish(web, server.Url("/a"));
    int calls = 0;

    request->OnDone([&](WebRequest&) { ++calls; });
    // Nothing may run inside OnDone itself, even though the result is already known. The single
    // update that follows must deliver the call.
    EXPECT_EQ(calls, 0);
    web.Update();

    EXPECT_EQ(calls, 1);
}

TEST(WebRequestCallbacks, AbortStopsTheTransferAndDropsTheCallback) {
    LoopbackServer server;
    server.SetFault("/slow", tools::Fault::Hang);
    WebSystem web;
    bool called = false;
    auto request = WebRequest::Get(web, server.Url("/slow"));
    request->OnDone([&](WebRequest&) { called = true; });
    // Waiting until the server has seen the request makes sure that Abort meets a transfer under
    // way and not one that has yet to start.
    ASSERT_TRUE(PumpUntil(web, [&] { return server.Hits("/slow") == 1; }));

    // Abort finishes the request as a connection error but drops its callback, so whoever aborts
    // must do any follow-up work itself. The updates afterwards give a late call the chance to
    // show.
    request->Abort();
    hr_test::PumpFor(web, 0.05);

    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
    EXPECT_FALSE(called);
    EXPECT_EQ(web.PendingCount(), 0u);
}

// A component destroyed mid-request drops its handle; its callback (which would reach a dead
// object) must never run, and the system must forget the transfer.
TEST(WebRequestCallbacks, DroppingTheHandleAbortsWithoutCallback) {
    LoopbackServer server;
    server.SetFault("/slow", tools::Fault::Hang);
    server.Route("/fast", 200, "done");
    WebSystem web;
    bool called = false;
    {
        auto request = WebRequest::Get(web, server.Url("/slow"));
        request->OnDone([&](WebRequest&) { called = true; });
        ASSERT_TRUE(PumpUntil(web, [&] { return server.Hits("/slow") == 1; }));
    }
    // Checked without an update in between: the release of the last handle alone has to take the
    // transfer out of the system.
    EXPECT_EQ(web.PendingCount(), 0u);

    // The system keeps working for the next request.
    auto next = Finish(web, server.Url("/fast"));
    EXPECT_EQ(next->Text(), "done");
    EXPECT_FALSE(called);
}

// The owner often keeps the only handle and lets it go from inside the callback.
TEST(WebRequestCallbacks, CallbackMayReleaseTheLastHandleAndStartAnotherRequest) {
    LoopbackServer server;
    server.Route("/first", 200, "1");
    server.Route("/second", 200, "2");
    WebSystem web;
    std::shared_ptr<WebRequest> held = WebRequest::Get(web, server.Url("/first"));
    std::shared_ptr<WebRequest> second;
    std::string firstText;
    // Captures the handle by reference. A copy stored in the request's own callback would keep the
    // request alive and there would be no last handle to release.
    held->OnDone([&](WebRequest& r) {
        // The text is copied out before the handle is released. The system must still keep the
        // request and its running callback alive until the callback returns.
        firstText = r.Text();
        held.reset();
        // Adds a request while the system is inside Update, so the system has to cope with its
        // collection changing during the delivery of callbacks.
        second = WebRequest::Get(web, server.Url("/second"));
    });

    // second stays null until the first callback has run, so it is tested before it is used.
    ASSERT_TRUE(PumpUntil(web, [&] { return second && second->IsDone(); }));

    EXPECT_EQ(firstText, "1");
    EXPECT_EQ(second->Text(), "2");
}

TEST(WebRequestCallbacks, CallbackMayAbortAnotherRequestThatFinishedInTheSameUpdate) {
    LoopbackServer server;
    server.Route("/a", 200, "a");
    WebSystem web;
    auto a = WebRequest::Get(web, server.Url("/a"));
    auto b = WebRequest::Get(web, server.Url("/a"));
    int calls = 0;
    // Each callback aborts the other request, which may be finished already and only waiting for
    // its own callback. Both handles are captured by reference, because copies would make the two
    // requests keep each other alive.
    a->OnDone([&](WebRequest&) {
        ++calls;
        b->Abort();
    });
    b->OnDone([&](WebRequest&) {
        ++calls;
        a->Abort();
    });

    ASSERT_TRUE(PumpUntil(web, [&] { return a->IsDone() && b->IsDone() && web.PendingCount() == 0; }));

    // Which request finishes first is not fixed, so one call or two are both accepted. What must
    // hold is that at least one callback runs and that nothing stays pending.
    EXPECT_LE(calls, 2);
    EXPECT_GE(calls, 1);
}

TEST(WebRequestCallbacks, ManyRequestsInFlightAllComplete) {
    LoopbackServer server;
    // Each route answers with its own number squared, /r5 with 25 for example, so an answer
    // delivered to the wrong request would be noticed.
    for (int i = 0; i < 24; ++i) server.Route("/r" + std::to_string(i), 200, std::to_string(i * i));
    WebSystem web;
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 24; ++i)
        requests.push_back(WebRequest::Get(web, server.Url("/r" + std::to_string(i))));

    // One loop of updates drives all 24 requests, and they may finish in any order. The texts are
    // compared only after the last is done.
    ASSERT_TRUE(PumpUntil(web, [&] {
        return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->IsDone(); });
    }));

    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(requests[i]->Text(), std::to_string(i * i)) << requests[i]->Error();
}

TEST(WebRequestCallbacks, ExceptionFromACallbackIsLoggedAndTheFrameGoesOn) {
    LoopbackServer server;
    server.Route("/a", 200, "a");
    WebSystem web;
    auto a = WebRequest::Get(web, server.Url("/a"));
    auto b = WebRequest::Get(web, server.Url("/a"));
    bool bRan = false;
    // The exception must be caught inside Update: it may neither reach the caller nor keep the
    // other callback from running. The failed request also has to leave the pending count.
    a->OnDone([](WebRequest&) { throw std::runtime_error("boom"); });
    b->OnDone([&](WebRequest&) { bRan = true; });

    ASSERT_TRUE(PumpUntil(web, [&] { return bRan && web.PendingCount() == 0; }));
    // The logged line includes the exception's own text, which is what lets a reader trace the
    // failure.
    EXPECT_TRUE(engine::Log::Contains("completion callback failed: boom"));
}

TEST(WebSystemLifetime, RequestOutlivingItsSystemIsSafeToDrop) {
    LoopbackServer server;
    server.SetFault("/slow", tools::Fault::Hang);
    std::shared_ptr<WebRequest> request;
    {
        // The inner scope destroys the system while the server is still holding back its answer,
        // and the handle outside survives.
        WebSystem web;
        request = WebRequest::Get(web, server.Url("/slow"));
        ASSERT_TRUE(PumpUntil(web, [&] { return server.Hits("/slow") == 1; }));
    }
    // The system's end has to finish its open requests, or an owner polling IsDone would wait for
    // ever. Abort and the release below then act on a request whose system is gone, so they must
    // not reach for it.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
    request->Abort();
    request.reset();
}

}  // namespace

namespace {

// What the server was sent as Authorization ("-" when none) and whether a made-up header arrived.
struct SeenHeaders {
    // One entry for each request that reaches a recording route, in order of arrival.
    std::vector<std::string> authorization;
    bool injected = false;
};

}  // namespace

TEST(WebRequest, HeadersGoToTheFirstHostOnlyAndALineBreakAddsNone) {
    LoopbackServer server;
    SeenHeaders seen;
    auto record = [&](const httplib::Request& req, httplib::Response& res) {
        seen.authorization.push_back(req.has_header("Authorization") ? req.get_header_value("Authorization")
                                                                     : "-");
        // Once set it stays set, so a later request without the header can't hide an earlier one
        // that had it.
        seen.injected |= req.has_header("X-Injected");
        res.set_content("ok", "text/plain");
    };
    server.Route("/graph/me", record);
    server.Route("/elsewhere", record);
    // The same server under another host name: to the client, another host.
    server.Route("/jump", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", "http://localhost:" + std::to_string(server.Port()) + "/elsewhere");
    });
    WebSystem web;
    auto wait = [&](const std::shared_ptr<WebRequest>& r) {
        EXPECT_TRUE(PumpUntil(web, [&] { return r->IsDone(); }));
        EXPECT_EQ(r->Result(), WebResult::Success) << r->Error();
    };

    // The second header's value contains a line break. Sent as it is, it would end that header and
    // make the server read X-Injected as one of its own.
    wait(WebRequest::Get(web, server.Url("/graph/me"),
                         {"Authorization: Bearer TOKEN1", "X-Note: a\r\nX-Injected: 1"}));
    wait(WebRequest::Get(web, server.Url("/jump"), {"Authorization: Bearer TOKEN2"}));

    // Two entries for three requests at the server, because /jump doesn't record. The first is the
    // direct call with its token, the second is /elsewhere after the redirect, where TOKEN2 must
    // be gone.
    EXPECT_EQ(seen.authorization, (std::vector<std::string>{"Bearer TOKEN1", "-"}));
    EXPECT_FALSE(seen.injected);
}
