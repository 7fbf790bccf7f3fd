/*
 * Supplies canned answers to web requests, either in-process or over a real socket. The recording
 * transport lists each begun transfer with a copy of its scripted answer and completes it from
 * Poll after the set number of polls. The loopback server listens from its constructor and answers
 * one client at a time on its own thread, sharing the route map with callers under a mutex.
 * StepUntilDone runs frames until a request finishes or real time runs out.
 */
#include "engine/testing/WebTesting.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {

// ---- the recording transport ----

RecordingWebTransport* RecordingWebTransport::Current() {
    Engine* engine = Engine::currentOrNull();
    WebRequests* module = engine != nullptr ? engine->Find<WebRequests>() : nullptr;
    return module != nullptr ? dynamic_cast<RecordingWebTransport*>(&module->transport()) : nullptr;
}

void RecordingWebTransport::Begin(const std::shared_ptr<WebTransfer>& transfer) {
    _requests.push_back(transfer->url);
    InFlight entry;
    entry.transfer = transfer;
    // The answer is copied here, so a later Script call doesn't reach this transfer, and counting
    // down afterFrames leaves the script intact for the next request to the same URL.
    if (const auto it = _scripts.find(transfer->url); it != _scripts.end()) {
        entry.response = it->second;
        entry.scripted = true;
    }
    _inFlight.push_back(std::move(entry));
}

void RecordingWebTransport::Cancel(const std::shared_ptr<WebTransfer>& transfer) {
    std::erase_if(_inFlight, [&](const InFlight& f) { return f.transfer == transfer; });
}

void RecordingWebTransport::Poll() {
    for (InFlight& f : _inFlight) {
        // The countdown happens before the comparison: afterFrames 1 completes on the first poll
        // and 3 on the third. Unscripted entries short-circuit and are never counted down.
        if (!f.scripted || --f.response.afterFrames > 0) continue;
        WebTransfer& t = *f.transfer;
        t.done = true;
        // A scripted error means no response arrived, so the code is 0. A status of 400 or more
        // stays readable beside its error text, and the body is copied only if no check failed.
        t.responseCode = f.response.error.empty() ? f.response.status : 0;
        t.error = f.response.error;
        if (t.error.empty() && f.response.status >= 400)
            t.error = "HTTP status " + std::to_string(f.response.status);
        if (t.error.empty() && f.response.body.size() > t.maxBytes)
            t.error = "the download exceeds " + std::to_string(t.maxBytes) + " bytes";
        if (t.error.empty()) t.body = f.response.body;
    }
    std::erase_if(_inFlight, [](const InFlight& f) { return f.transfer->done; });
}

std::vector<std::uint8_t> MonoWav16(int frequency, int frames) {
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // Two bytes per frame. The RIFF size adds the 36 header bytes that follow its own field: for
    // 10 frames data is 20, the size reads 56 and the file is 64 bytes long.
    const auto data = static_cast<std::uint32_t>(frames * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    u32(36 + data);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(frequency));
    u32(static_cast<std::uint32_t>(frequency * 2));
    u16(2);
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(data);
    // The ramp climbs from 0 to 63 * 256 = 16128, then restarts every 64 frames.
    for (int i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>((i % 64) * 256));
    return out;
}

// ---- the loopback server ----

LoopbackHttpServer::LoopbackHttpServer(int maxRequests, double lifetimeSeconds)
    : _maxRequests(maxRequests), _lifetime(lifetimeSeconds) {
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_listener < 0) throw std::runtime_error("LoopbackHttpServer: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system pick a free port; getsockname below reads it back for Url.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(_listener, 16) != 0 ||
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(_listener);
        throw std::runtime_error("LoopbackHttpServer: cannot listen on 127.0.0.1");
    }
    _port = ntohs(address.sin_port);
    // Started last, because Run and Answer use the listening socket and _port.
    _thread = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The thread must end before the listener closes, as Run still polls it. An idle Run notices
    // the flag within about 20 ms; a client being answered is finished first.
    _stop = true;
    if (_thread.joinable()) _thread.join();
    if (_listener >= 0) ::close(_listener);
}

void LoopbackHttpServer::Serve(const std::string& path, int status, std::vector<std::uint8_t> body) {
    const std::lock_guard<std::mutex> lock(_mutex);
    _routes[path] = Route{status, std::move(body), {}};
}

void LoopbackHttpServer::Redirect(const std::string& path, const std::string& location) {
    const std::lock_guard<std::mutex> lock(_mutex);
    _routes[path] = Route{302, {}, location};
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void LoopbackHttpServer::Run() {
    const auto start = std::chrono::steady_clock::now();
    while (!_stop && _served < _maxRequests) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > _lifetime) break;
        pollfd fd{_listener, POLLIN, 0};
        if (::poll(&fd, 1, 20) <= 0) continue;
        const int client = ::accept(_listener, nullptr, nullptr);
        if (client < 0) continue;
        Answer(client);
        ::close(client);
        ++_served;
    }
}

void LoopbackHttpServer::Answer(int client) {
    // The request head, bounded, read with a short wait per part.
    std::string head;
    char buffer[1024];
    // The blank line may be split between reads, so the whole head is searched again after each
    // part. Two seconds of silence or a closed connection ends the call with nothing sent.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
        pollfd fd{client, POLLIN, 0};
        if (::poll(&fd, 1, 2000) <= 0) return;
        const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0) return;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t space = head.find(' ');
    // For "GET /a.wav?x=1 HTTP/1.1" the text between the two spaces is /a.wav?x=1, and cutting the
    // query leaves /a.wav. Without two spaces the path is empty.
    const std::size_t space2 = space == std::string::npos ? std::string::npos : head.find(' ', space + 1);
    std::string path =
        space2 == std::string::npos ? std::string() : head.substr(space + 1, space2 - space - 1);
    if (const std::size_t q = path.find('?'); q != std::string::npos) path.resize(q);
    Route route{404, {}, {}};
    {
        // The route is copied under the lock, so a slow send doesn't hold up Serve or Redirect.
        const std::lock_guard<std::mutex> lock(_mutex);
        if (const auto it = _routes.find(path); it != _routes.end()) route = it->second;
    }
    std::string response = "HTTP/1.1 " + std::to_string(route.status) + " Status\r\n";
    if (!route.location.empty()) {
        const std::string location = route.location.front() == '/' ? Url(route.location) : route.location;
        response += "Location: " + location + "\r\n";
    }
    response += "Content-Length: " + std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n";
    response.append(route.body.begin(), route.body.end());
    std::size_t sent = 0;
    while (sent < response.size()) {
        // send may take only part of the data, so the loop resumes at the unsent rest.
        // MSG_NOSIGNAL makes a closed connection an error return instead of a SIGPIPE.
        const ssize_t n = ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// ---- stepping ----

bool StepUntilDone(TestWorld& world, const WebRequest& request, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    while (!request.isDone()) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
            return false;
        world.Step();
        if (!request.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace eng::test
