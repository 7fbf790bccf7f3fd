#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperationBase.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"

namespace eng {

class AudioClip;
class Engine;

/// One download as a transport sees it: what to fetch, within which limits, and how it ended.
struct WebTransfer {
    std::string url;
    int maxRedirects = 5;
    std::size_t maxBytes = 16u * 1024u * 1024u;
    double timeoutSeconds = 30.0;
    // Set by the transport.
    bool done = false;
    std::string error;  // empty on success
    long responseCode = 0;
    std::vector<std::uint8_t> body;
};

/// What moves the bytes. Polled once a frame in phase 6 on the main thread, never blocking.
class WebTransport {
public:
    virtual ~WebTransport() = default;
    virtual void Begin(const std::shared_ptr<WebTransfer>& transfer) = 0;
    /// Ends a transfer in flight; it reports nothing more.
    virtual void Cancel(const std::shared_ptr<WebTransfer>& transfer) = 0;
    /// Moves the transfers on and marks the finished ones done.
    virtual void Poll() = 0;
    virtual int activeTransfers() const = 0;
};

/// The engine's transport: libcurl's multi interface, http and https only (redirects too), TLS
/// verification on.
std::unique_ptr<WebTransport> MakeCurlWebTransport();

/// An HTTP GET. The address is used as given; an invalid one, a scheme other than http(s) or a
/// redirect to one is reported as the error at the next phase 6, never thrown and never sent.
class WebRequest {
public:
    static std::shared_ptr<WebRequest> Get(std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    /// Starts the request; the operation is done (a routine yielding it resumes) in phase 6 of the
    /// frame the request ends in.
    std::shared_ptr<AsyncOperationBase> SendWebRequest();

    const std::string& url() const { return _url; }
    std::size_t maxBytes = 16u * 1024u * 1024u;
    double timeoutSeconds = 30.0;

    bool isDone() const;
    const std::string& error() const;
    long responseCode() const;
    std::size_t downloadedBytes() const;
    const std::vector<std::uint8_t>& data() const;
    std::string text() const;
    /// The body decoded as audio by the bounded decoder, named after the address's last segment; null
    /// after an error or for bytes that do not decode.
    Ref<AudioClip> GetAudioClip() const;
    /// Cancels a transfer in flight: done, error "aborted", no data.
    void Dispose();

    struct State;

private:
    explicit WebRequest(std::string url);
    std::string _url;
    std::shared_ptr<State> _state;
};

/// The web requests of one engine: the transport and the completions in phase 6, before the routines.
/// Installed by the engine host (with libcurl) and replaced by tests (RecordingWebTransport).
class WebRequests final : public EngineModule {
public:
    explicit WebRequests(Engine& engine);
    ~WebRequests() override;
    void SetTransport(std::unique_ptr<WebTransport> transport);
    WebTransport& transport() { return *_transport; }

    // Internal.
    void Track(const std::shared_ptr<WebRequest::State>& state);
    void Poll();

private:
    std::unique_ptr<WebTransport> _transport;
    std::vector<std::weak_ptr<WebRequest::State>> _pending;
};

}  // namespace eng
