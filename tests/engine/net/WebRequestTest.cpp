/*
 * Checks web requests at three levels: parsing of addresses, real transfers through libcurl
 * against a local server, and scripted responses from a recording transport. Requests go out
 * through the WebRequests service of the current engine, whose transport can be replaced; the
 * loopback fixture installs the curl one. Completion is tied to the stepping of the world, so a
 * request that has been sent is normally reported done only after a later Step, while Dispose
 * finishes it at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/net/Uri.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/TestWorld.h"
#include "engine/testing/WebTesting.h"

namespace eng::test {
namespace {

// ---- addresses ----

TEST(Uri, ReadsAbsoluteHttpAddressesOnly) {
    // The fields after valid are compared only for rows that should parse.
    struct Row {
        const char* text;
        bool valid;
        const char* host;
        int port;
        const char* path;
        const char* query;
    };
    // Valid rows show the normalization: the scheme is matched without regard to case, a missing
    // port becomes 443 or 80 by scheme, an empty path becomes "/", and a fragment is dropped.
    // Refused are other schemes, an empty host, ports outside 1..65535, user information, spaces
    // and backslashes.
    for (const Row& row :
         {Row{"https://a.test/sfx/Boom.wav?x=1", true, "a.test", 443, "/sfx/Boom.wav", "x=1"},
          Row{"HTTP://127.0.0.1:8080", true, "127.0.0.1", 8080, "/", ""},
          Row{"http://a.test/p#frag", true, "a.test", 80, "/p", ""},
          Row{"not an address", false, "", 0, "", ""}, Row{"ftp://a.test/x.wav", false, "", 0, "", ""},
          Row{"file:///etc/passwd", false, "", 0, "", ""}, Row{"http://", false, "", 0, "", ""},
          Row{"http://a.test:0/", false, "", 0, "", ""}, Row{"http://a.test:99999/", false, "", 0, "", ""},
          Row{"http://user:pw@a.test/", false, "", 0, "", ""}, Row{"http://a test/", false, "", 0, "", ""},
          Row{"http://a.test/x\\y.wav", false, "", 0, "", ""},
          Row{"/relative/path.wav", false, "", 0, "", ""}}) {
        SCOPED_TRACE(row.text);
        Uri uri;
        ASSERT_EQ(Uri::TryCreate(row.text, uri), row.valid);
        if (!row.valid) continue;
        EXPECT_EQ(uri.host(), row.host);
        EXPECT_EQ(uri.port(), row.port);
        EXPECT_EQ(uri.path(), row.path);
        EXPECT_EQ(uri.query(), row.query);
    }
    Uri uri;
    ASSERT_TRUE(Uri::TryCreate("https://a.test/sfx/Boom.wav?x=1", uri));
    EXPECT_EQ(uri.LastSegmentWithoutExtension(), "Boom");
    // The last segment here is "..", and cutting it at its last dot leaves a single dot.
    ASSERT_TRUE(Uri::TryCreate("https://a.test/sfx/../..", uri));
    EXPECT_EQ(uri.LastSegmentWithoutExtension(), ".") << "a label only, never a path";
}

// ---- through libcurl against the loopback server ----

class LoopbackTest : public ::testing::Test {
protected:
    // The members are constructed before this body runs, so the world's engine already exists when
    // its transport is replaced.
    LoopbackTest() { web().SetTransport(MakeCurlWebTransport()); }
    static WebRequests& web() { return *Engine::current().Find<WebRequests>(); }
    // Sends a request and steps the world until it is done, since the result is delivered by
    // stepping. The size limit is set before sending so that it covers the whole transfer. The
    // check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<WebRequest> Fetch(const std::string& url, std::size_t maxBytes = 16u * 1024u * 1024u) {
        auto request = WebRequest::Get(url);
        request->maxBytes = maxBytes;
        request->SendWebRequest();
        EXPECT_TRUE(StepUntilDone(world, *request));
        return request;
    }
    // Declared before the server, so it is constructed first and destroyed last.
    TestWorld world;
    LoopbackHttpServer server;
};

TEST_F(LoopbackTest, AWavArrivesAsAClipAndAMissingPathIsAnError) {
    // 11025 samples at 22050 Hz make half a second of mono sound. The clip takes its name from the
    // last address segment without the extension.
    server.Serve("/sfx/Boom.wav", 200, MonoWav16(22050, 11025));
    auto ok = Fetch(server.Url("/sfx/Boom.wav"));
    EXPECT_EQ(ok->error(), "");
    EXPECT_EQ(ok->responseCode(), 200);
    const Ref<AudioClip> clip = ok->GetAudioClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), 11025);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->name(), "Boom");

    // Nothing was served under this path. An HTTP failure status counts as an error, yet the
    // response code stays readable.
    auto missing = Fetch(server.Url("/nothing.wav"));
    EXPECT_EQ(missing->responseCode(), 404);
    EXPECT_NE(missing->error().find("404"), std::string::npos);
    EXPECT_EQ(missing->GetAudioClip(), nullptr);

    // The transfer itself succeeds, so error() stays empty and only the decoding yields nothing.
    // Callers have to test the clip as well as the error.
    server.Serve("/noise.wav", 200, {1, 2, 3, 4, 5});
    auto noise = Fetch(server.Url("/noise.wav"));
    EXPECT_EQ(noise->error(), "");
    EXPECT_EQ(noise->GetAudioClip(), nullptr) << "bytes that do not decode give no clip";
}

TEST_F(LoopbackTest, RefusedAddressesAreReportedNotSent) {
    for (const char* url : {"not an address", "ftp://127.0.0.1/x.wav"}) {
        SCOPED_TRACE(url);
        auto request = WebRequest::Get(url);
        // A refused address neither throws nor finishes inside the call, so callers see the
        // failure in the same way as one from the network.
        EXPECT_NO_THROW(request->SendWebRequest());
        EXPECT_FALSE(request->isDone()) << "reported at the next phase 6";
        EXPECT_EQ(web().transport().activeTransfers(), 0) << "nothing sent";
        world.Step();
        EXPECT_TRUE(request->isDone());
        EXPECT_FALSE(request->error().empty());
    }
    // This count has to be read before the redirects below, which do reach the server.
    EXPECT_EQ(server.requestsServed(), 0);

    // The scheme rule also applies to redirect targets: a web address must not lead to the
    // contents of a local file.
    server.Redirect("/to-file", "file:///etc/hostname");
    auto toFile = Fetch(server.Url("/to-file"));
    EXPECT_FALSE(toFile->error().empty());
    EXPECT_TRUE(toFile->data().empty());

    // Builds the chain /r0 to /r6. Starting at /r0 takes 6 redirects and starting at /r1 takes 5,
    // which puts the limit between them.
    for (int i = 0; i < 6; ++i) server.Redirect("/r" + std::to_string(i), "/r" + std::to_string(i + 1));
    server.Serve("/r6", 200, {1, 2, 3});
    auto chain = Fetch(server.Url("/r0"));
    EXPECT_FALSE(chain->error().empty()) << "6 redirects are one too many";
    auto shorter = Fetch(server.Url("/r1"));
    EXPECT_EQ(shorter->error(), "") << "5 are allowed";
    EXPECT_EQ(shorter->downloadedBytes(), 3u);
}

TEST_F(LoopbackTest, OversizedDownloadsAndDisposalKeepNothing) {
    server.Serve("/big", 200, std::vector<std::uint8_t>(4096, 7));
    // A body of 4096 bytes against a limit of 1024 fails as a whole, and no truncated part is
    // kept. The limit is inclusive, as the same body passes at exactly 4096.
    auto big = Fetch(server.Url("/big"), 1024);
    EXPECT_FALSE(big->error().empty());
    EXPECT_EQ(big->downloadedBytes(), 0u);
    EXPECT_EQ(Fetch(server.Url("/big"), 4096)->downloadedBytes(), 4096u);

    // The world is not stepped after sending, so the transfer is still running when Dispose is
    // called. Dispose must finish the request by itself, without waiting for a frame.
    auto request = WebRequest::Get(server.Url("/big"));
    request->SendWebRequest();
    EXPECT_EQ(web().transport().activeTransfers(), 1);
    request->Dispose();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "aborted");
    EXPECT_TRUE(request->data().empty());
    EXPECT_EQ(web().transport().activeTransfers(), 0) << "no transfer left behind";
    {
        auto dropped = WebRequest::Get(server.Url("/big"));
        // Leaving the block drops the test's only reference, so the count below also shows that
        // nothing else keeps the request alive.
        dropped->SendWebRequest();
    }
    EXPECT_EQ(web().transport().activeTransfers(), 0) << "the destructor disposes";
}

// ---- the recording transport ----

class Downloader : public MonoBehaviour {
    ENG_COMPONENT(Downloader, MonoBehaviour)
public:
    // The initial 0 and Phase::None mean that the routine has not resumed yet.
    int resumedAt = 0;
    Phase resumedIn = Phase::None;
    std::string body;
    void Begin(std::string url) { StartCoroutine(Fetch(std::move(url))); }

private:
    // The address is taken by value because the coroutine outlives the call to Begin; a reference
    // could dangle after the first suspension. The request is a local of the coroutine and so
    // stays alive while it waits.
    Routine Fetch(std::string url) {
        auto request = WebRequest::Get(std::move(url));
        co_yield request->SendWebRequest();
        resumedAt = Time::frameCount();
        resumedIn = Engine::current().phase();
        body = request->text();
    }
};

TEST(RecordingWebTransport, AScriptedResponseResumesTheRoutineInPhase6OfItsFrame) {
    TestWorld world;
    RecordingWebTransport* transport = RecordingWebTransport::Current();
    ASSERT_NE(transport, nullptr) << "the test world's default";
    // The final 3 is the delay in frames between sending and completion.
    transport->Script("https://a.test/hello.txt", {200, {'h', 'i'}, "", 3});
    Ref<Downloader> downloader = world.Spawn("d")->AddComponent<Downloader>();
    world.Step();
    const int sentIn = Time::frameCount();
    downloader->Begin("https://a.test/hello.txt");
    // Checked without a step in between, so StartCoroutine must run the routine up to its first
    // co_yield at once.
    EXPECT_EQ(transport->requests(), (std::vector<std::string>{"https://a.test/hello.txt"}));
    // Two of the three frames pass and the routine must still be waiting; the next step resumes it
    // at sentIn + 3.
    world.Step(2);
    EXPECT_EQ(downloader->resumedAt, 0);
    world.Step();
    EXPECT_EQ(downloader->resumedAt, sentIn + 3);
    EXPECT_EQ(downloader->resumedIn, Phase::Routines);
    EXPECT_EQ(downloader->body, "hi");
}

}  // namespace
}  // namespace eng::test
