/*
 * Runs HTTP downloads through libcurl's multi interface without blocking the caller. Begin sets up
 * an easy handle for a WebTransfer and keeps both in an Active record; Poll lets libcurl move the
 * transfers on, Receive gathers the body as it arrives, and Complete writes the outcome into the
 * shared WebTransfer. Progress depends on Poll, so a caller has to keep polling until the transfer
 * is marked done.
 */
#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"

namespace eng {
namespace {

// libcurl holds raw pointers into this record for the write callback, the error buffer and the
// private data, so it must stay at one address until Release has cleaned up the handle. The vector
// may move its unique_ptrs, but not the record itself.
struct Active {
    std::shared_ptr<WebTransfer> transfer;
    CURL* easy = nullptr;
    bool overCap = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* active = static_cast<Active*>(user);
    const std::size_t n = size * count;
    WebTransfer& t = *active->transfer;
    // The check comes before the append, so the body cannot grow past the cap: with maxBytes 100
    // and 90 bytes held, 10 more are taken and 11 end the transfer. overCap lets Complete tell
    // this from other write errors.
    if (t.body.size() + n > t.maxBytes) {
        active->overCap = true;
        t.body.clear();
        return 0;  // ends the transfer with a write error
    }
    t.body.insert(t.body.end(), reinterpret_cast<const std::uint8_t*>(data),
                  reinterpret_cast<const std::uint8_t*>(data) + n);
    return n;
}

class CurlWebTransport final : public WebTransport {
public:
    CurlWebTransport() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        _multi = curl_multi_init();
    }
    ~CurlWebTransport() override {
        for (auto& a : _active) Release(*a);
        _active.clear();
        if (_multi != nullptr) curl_multi_cleanup(_multi);
    }

    void Begin(const std::shared_ptr<WebTransfer>& transfer) override {
        auto active = std::make_unique<Active>();
        active->transfer = transfer;
        CURL* easy = curl_easy_init();
        // The transfer is marked done at once and does not enter _active, so the failure shows on
        // the transfer itself.
        if (easy == nullptr || _multi == nullptr) {
            transfer->done = true;
            transfer->error = "the transport could not start";
            if (easy != nullptr) curl_easy_cleanup(easy);
            return;
        }
        active->easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(transfer->maxRedirects));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(transfer->timeoutSeconds * 1000.0));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Stops a download early when the server announces a larger size; Receive enforces the cap
        // when no size is known beforehand.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->maxBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Receive);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, active.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, active->errorText);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, active.get());
        curl_multi_add_handle(_multi, easy);
        _active.push_back(std::move(active));
    }

    void Cancel(const std::shared_ptr<WebTransfer>& transfer) override {
        const auto it = std::find_if(_active.begin(), _active.end(), [&](const std::unique_ptr<Active>& a) {
            return a->transfer == transfer;
        });
        if (it == _active.end()) return;
        Release(**it);
        _active.erase(it);
    }

    void Poll() override {
        if (_active.empty()) return;
        int running = 0;
        curl_multi_perform(_multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(_multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Active* active = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &active);
            if (active == nullptr) continue;
            Complete(*active, msg->data.result);
            // The result has to be read before this, since removing the handle from the multi
            // handle invalidates msg.
            Release(*active);
            std::erase_if(_active, [&](const std::unique_ptr<Active>& a) { return a.get() == active; });
        }
    }

    int activeTransfers() const override { return static_cast<int>(_active.size()); }

private:
    static void Complete(Active& a, CURLcode result) {
        WebTransfer& t = *a.transfer;
        long code = 0;
        curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &code);
        t.responseCode = code;
        t.done = true;
        // overCap is tested first because libcurl reports the stopped callback as a plain write
        // error, which would hide the real cause.
        if (a.overCap || result == CURLE_FILESIZE_EXCEEDED) {
            t.error = "the download exceeds " + std::to_string(t.maxBytes) + " bytes";
        } else if (result != CURLE_OK) {
            t.error =
                a.errorText[0] != '\0' ? std::string(a.errorText) : std::string(curl_easy_strerror(result));
        } else if (code >= 400) {
            t.error = "HTTP status " + std::to_string(code);
        }
        // A failed transfer keeps its response code but no body, so a 404 page is not handed on as
        // data.
        if (!t.error.empty()) t.body.clear();
    }
    void Release(Active& a) {
        if (a.easy == nullptr) return;
        curl_multi_remove_handle(_multi, a.easy);
        curl_easy_cleanup(a.easy);
        a.easy = nullptr;
    }

    CURLM* _multi = nullptr;
    std::vector<std::unique_ptr<Active>> _active;
};

}  // namespace

std::unique_ptr<WebTransport> MakeCurlWebTransport() { return std::make_unique<CurlWebTransport>(); }

}  // namespace eng
