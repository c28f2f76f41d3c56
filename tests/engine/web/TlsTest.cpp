// Certificate verification against a real TLS server on loopback with a certificate made for the test.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <thread>

#include "engine/web/WebRequest.h"
#include "engine/web/WebSystem.h"
#include "tests/support/WebPump.h"

using engine::WebRequest;
using engine::WebResult;

namespace {

// A self-signed certificate for 127.0.0.1, valid for a day.
struct TestCertificate {
    // Both objects are owned here and released in the destructor, so the struct must stay in one
    // place: a copy would release them a second time.
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    TestCertificate() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        // X.509 counts versions from zero, so 2 means version 3, the one that allows the
        // extensions added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Starting a minute in the past makes the certificate valid at the moment the test uses
        // it.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, which together with signing by its own key makes
        // the certificate self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // The client connects to an IP address, so the address must be listed as an alternative
        // name. CA:TRUE lets the same certificate act as the authority that vouches for it.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(cert, ext, -1);
            // X509_add_ext stores a copy, so the extension made here is still ours to free.
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers the fields and extensions set above. A
        // later change would make it invalid.
        X509_sign(cert, key, EVP_sha256());
    }
    ~TestCertificate() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    // Writes the certificate without the private key, which is what a client needs in order to
    // trust it.
    void WritePem(const std::filesystem::path& path) const {
        FILE* f = std::fopen(path.c_str(), "w");
        PEM_write_X509(f, cert);
        std::fclose(f);
    }
};

class TlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<httplib::SSLServer>(certificate_.cert, certificate_.key);
        ASSERT_TRUE(server_->is_valid());
        server_->Get("/doc", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secret", "text/plain");
        });
        // Binding before the thread starts makes the port known to the test. The loop after the
        // thread's start holds the test back until the server is running, so neither a request nor
        // stop() can come too early.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::yield();
    }
    void TearDown() override {
        // stop() makes the listening call return, and only then can join() finish. Destroying a
        // thread that is not joined would end the process.
        server_->stop();
        thread_.join();
    }
    std::shared_ptr<WebRequest> Get(engine::WebSystem& web) {
        auto request = WebRequest::Get(web, "https://127.0.0.1:" + std::to_string(port_) + "/doc");
        EXPECT_TRUE(hr_test::PumpUntil(web, [&] { return request->IsDone(); }));
        return request;
    }

    TestCertificate certificate_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(TlsTest, UntrustedCertificateIsRefused) {
    engine::WebSystem web;
    auto request = Get(web);
    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
    EXPECT_NE(request->Error().find("certificate"), std::string::npos) << request->Error();
    // Refusal has to come before any content is handed over, so the served text must not show up
    // in the request.
    EXPECT_EQ(request->Text(), "");
}

// The same server passes once its certificate is trusted, so the refusal above is verification at
// work and not a broken server.
TEST_F(TlsTest, TrustedCertificateIsAccepted) {
    const auto pem =
        std::filesystem::temp_directory_path() / ("hr_tls_" + std::to_string(::getpid()) + ".pem");
    certificate_.WritePem(pem);
    engine::WebSystem web;
    engine::WebSettings settings;
    // Set before the request starts, and the only setting that differs from the refused case.
    settings.caFile = pem.string();
    web.Configure(settings);

    auto request = Get(web);

    EXPECT_EQ(request->Result(), WebResult::Success) << request->Error();
    EXPECT_EQ(request->Text(), "secret");
    std::filesystem::remove(pem);
}

}  // namespace
