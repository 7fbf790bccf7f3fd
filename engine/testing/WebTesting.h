#pragma once

// Test support for web requests: a recording transport (the TestWorld default), a loopback HTTP server
// on 127.0.0.1 and a helper that steps frames until a request is done. Tests never leave the machine.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/WebRequest.h"

namespace eng::test {

class TestWorld;

/// Records every request begun and answers the scripted ones a number of frames (polls) later.
/// Unscripted requests stay in flight.
class RecordingWebTransport final : public WebTransport {
public:
    struct Response {
        long status = 200;
        std::vector<std::uint8_t> body;
        std::string error;  // a transport failure instead of a response
        int afterFrames = 1;
    };
    /// The transport of the current engine's web requests when it is a recording one, else null.
    static RecordingWebTransport* Current();

    void Script(const std::string& url, Response response) { _scripts[url] = std::move(response); }
    const std::vector<std::string>& requests() const { return _requests; }

    void Begin(const std::shared_ptr<WebTransfer>& transfer) override;
    void Cancel(const std::shared_ptr<WebTransfer>& transfer) override;
    void Poll() override;
    int activeTransfers() const override { return static_cast<int>(_inFlight.size()); }

private:
    struct InFlight {
        std::shared_ptr<WebTransfer> transfer;
        Response response;
        bool scripted = false;
    };
    std::map<std::string, Response> _scripts;
    std::vector<std::string> _requests;
    std::vector<InFlight> _inFlight;
};

/// An HTTP/1.1 server on 127.0.0.1 at an ephemeral port, serving registered paths (status, bytes, a
/// redirect). It answers at most `maxRequests` and stops after `lifetimeSeconds` of real time; its
/// thread belongs to the test support only. Register the paths before the first request.
class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(int maxRequests = 64, double lifetimeSeconds = 20.0);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Serve(const std::string& path, int status, std::vector<std::uint8_t> body);
    /// A 302 to `location` (absolute, or a path on this server).
    void Redirect(const std::string& path, const std::string& location);
    /// "http://127.0.0.1:<port><path>".
    std::string Url(const std::string& path) const;
    int port() const { return _port; }
    int requestsServed() const { return _served.load(); }

private:
    struct Route {
        int status = 200;
        std::vector<std::uint8_t> body;
        std::string location;
    };
    void Run();
    void Answer(int client);

    int _listener = -1;
    int _port = 0;
    int _maxRequests;
    double _lifetime;
    std::atomic<bool> _stop{false};
    std::atomic<int> _served{0};
    std::mutex _mutex;
    std::map<std::string, Route> _routes;
    std::thread _thread;
};

/// The bytes of a 16-bit mono WAV file of `frames` frames (a sawtooth), as a server would send them.
std::vector<std::uint8_t> MonoWav16(int frequency, int frames);

/// Steps the world a frame at a time until the request is done or `seconds` of real time have passed;
/// true when done.
bool StepUntilDone(TestWorld& world, const WebRequest& request, double seconds = 5.0);

}  // namespace eng::test
