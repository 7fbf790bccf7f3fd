/*
 * Carries a GET request from script code to the transport and back. SendWebRequest checks the
 * address, hands a WebTransfer to the transport and registers the request's State with the
 * WebRequests module, whose Poll later copies the outcome into that State. The request and its
 * operations share the State, while the module holds it weakly, so a forgotten request is not kept
 * alive by being pending. Dispose and SetTransport end requests early with the error "aborted".
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/decode/AudioDecoder.h"
#include "engine/core/Engine.h"
#include "engine/net/Uri.h"

namespace eng {

struct WebRequest::State {
    std::shared_ptr<WebTransfer> transfer;
    WebTransport* transport = nullptr;
    bool sent = false;
    bool done = false;
    // A refusal found at send time, reported at the next phase 6.
    std::string refusal;
    std::string error;
    long responseCode = 0;
    std::vector<std::uint8_t> body;
};

namespace {

class Operation final : public AsyncOperationBase {
public:
    explicit Operation(std::shared_ptr<WebRequest::State> state) : _state(std::move(state)) {}
    bool isDone() const override { return _state->done; }

private:
    std::shared_ptr<WebRequest::State> _state;
};

WebRequests* Module() {
    Engine* engine = Engine::currentOrNull();
    return engine != nullptr ? engine->Find<WebRequests>() : nullptr;
}

void Finish(WebRequest::State& s) {
    WebTransfer& t = *s.transfer;
    s.done = true;
    s.error = t.error;
    s.responseCode = t.responseCode;
    // The body is moved rather than copied, and only on success, so a failed request exposes its
    // error and response code but no data.
    if (s.error.empty()) s.body = std::move(t.body);
    t.body.clear();
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

WebRequest::WebRequest(std::string url) : _url(std::move(url)), _state(std::make_shared<State>()) {}

WebRequest::~WebRequest() { Dispose(); }

std::shared_ptr<AsyncOperationBase> WebRequest::SendWebRequest() {
    auto op = std::make_shared<Operation>(_state);
    // A repeated call starts nothing; it returns another operation watching the same state. A
    // request disposed before it was sent also ends up here, already done.
    if (_state->sent || _state->done) return op;
    _state->sent = true;
    WebRequests* module = Module();
    Uri uri;
    if (module == nullptr) {
        _state->refusal = "no web request module in this engine";
    } else if (!Uri::TryCreate(_url, uri)) {
        _state->refusal =
            "not an http or https address: " + std::string(std::string_view(_url).substr(0, 200));
    }
    // Without a module no Poll would come to report the refusal, so the request ends right here.
    if (module == nullptr) {
        _state->done = true;
        _state->error = _state->refusal;
        return op;
    }
    if (_state->refusal.empty()) {
        _state->transfer = std::make_shared<WebTransfer>();
        _state->transfer->url = uri.text();
        _state->transfer->maxBytes = maxBytes;
        _state->transfer->timeoutSeconds = timeoutSeconds;
        _state->transport = &module->transport();
        // Begin may mark the transfer done at once when it cannot start. The request itself still
        // waits for Poll to notice that.
        _state->transport->Begin(_state->transfer);
    }
    module->Track(_state);
    return op;
}

bool WebRequest::isDone() const { return _state->done; }
const std::string& WebRequest::error() const { return _state->error; }
long WebRequest::responseCode() const { return _state->responseCode; }
std::size_t WebRequest::downloadedBytes() const { return _state->body.size(); }
const std::vector<std::uint8_t>& WebRequest::data() const { return _state->body; }
std::string WebRequest::text() const { return std::string(_state->body.begin(), _state->body.end()); }

Ref<AudioClip> WebRequest::GetAudioClip() const {
    // An unfinished, failed or empty download gives a null clip before any decoding is tried.
    if (!_state->done || !_state->error.empty() || _state->body.empty()) return {};
    DecodedAudio audio;
    std::string why;
    if (!AudioDecoder::Decode(_state->body, audio, why) || audio.frames() <= 0) return {};
    Uri uri;
    const std::string name = Uri::TryCreate(_url, uri) ? uri.LastSegmentWithoutExtension() : std::string();
    Ref<AudioClip> clip = AudioClip::Create(name, audio.frames(), audio.channels, audio.frequency);
    if (clip == nullptr || !clip->SetData(audio.samples, 0)) return {};
    return clip;
}

void WebRequest::Dispose() {
    State& s = *_state;
    // A finished request keeps its data and error. One not yet done becomes "aborted", even if it
    // was never sent, and a later SendWebRequest then starts nothing.
    if (s.done) return;
    // The transport pointer is raw, so it is used only while the current engine's module still
    // owns that same transport.
    if (s.transfer != nullptr && s.transport != nullptr && Module() != nullptr &&
        &Module()->transport() == s.transport) {
        s.transport->Cancel(s.transfer);
    }
    s.transfer.reset();
    s.done = true;
    s.error = "aborted";
    s.body.clear();
    s.responseCode = 0;
}

// ---- the module ----

WebRequests::WebRequests(Engine& engine) : _transport(MakeCurlWebTransport()) {
    engine.AddSystem(
        Phase::Routines, "web requests", [this] { Poll(); }, Engine::SystemOrder::Before);
}

WebRequests::~WebRequests() {
    for (const auto& weak : _pending) {
        if (auto state = weak.lock(); state != nullptr && state->transfer != nullptr && !state->done)
            _transport->Cancel(state->transfer);
    }
}

void WebRequests::SetTransport(std::unique_ptr<WebTransport> transport) {
    // Pending transfers belong to the old transport, so they are cancelled there before it is
    // replaced. Their requests end at once instead of at the next Poll.
    for (const auto& weak : _pending) {
        auto state = weak.lock();
        if (state == nullptr || state->done) continue;
        if (state->transfer != nullptr) _transport->Cancel(state->transfer);
        state->done = true;
        state->error = "aborted";
    }
    _pending.clear();
    _transport = std::move(transport);
}

void WebRequests::Track(const std::shared_ptr<WebRequest::State>& state) { _pending.push_back(state); }

void WebRequests::Poll() {
    // The transport goes first, so a transfer that finishes in this call also completes its
    // request in this call.
    _transport->Poll();
    for (const auto& weak : _pending) {
        auto state = weak.lock();
        if (state == nullptr || state->done) continue;
        if (!state->refusal.empty()) {
            state->done = true;
            state->error = state->refusal;
        } else if (state->transfer != nullptr && state->transfer->done) {
            Finish(*state);
        }
    }
    // Entries are removed after the loop, since erasing inside it would invalidate the iteration.
    // This also drops requests ended by Dispose and those whose state nobody holds any more.
    std::erase_if(_pending, [](const std::weak_ptr<WebRequest::State>& weak) {
        auto state = weak.lock();
        return state == nullptr || state->done;
    });
}

}  // namespace eng
