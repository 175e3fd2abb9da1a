// The HTTP plug-in: the page's only road to the network. A request is
// prepared by "fetch" (which checks the address against the grant's URL
// scope), sent by "fetch_send" (answering with the response head) and its
// body taken by "fetch_read_body". Redirects are followed here, one hop at a
// time, and every hop must stay inside the scope too.
#include <curl/curl.h>

#include <atomic>
#include <map>
#include <mutex>

#include "plugin_args.h"
#include "plugins.h"
#include "url_scope.h"

namespace velmora::fw::plugins {

namespace {

// Used when the page sends no usable "maxRedirections". A limit of 10 allows ten redirects to be
// followed, so at most eleven transfers for one request.
constexpr int kDefaultMaxRedirects = 10;

// State of one request from "fetch" until its body is read, it is cancelled or it fails. The
// plug-in's map and the running transfer share ownership, so erasing the map entry doesn't destroy
// a request that is still being sent.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<Bytes> body;
    std::optional<long> connect_timeout_ms;
    int max_redirects = kDefaultMaxRedirects;
    // Copied from the grant at "fetch" time, because run() checks later redirect targets against
    // the same lists long after the invoke that carried them has ended.
    std::vector<json> scope_allow, scope_deny;

    // Atomic because cancel() sets it from one thread while curl's progress callback reads it on
    // the transfer's thread without taking the mutex.
    std::atomic<bool> cancelled{false};
    bool sent = false;      // guarded by the plug-in's mutex
    bool finished = false;  // guarded by the plug-in's mutex
    Bytes response_body;    // set before `finished`
};

// Result of a single hop. on_header and on_body fill it while curl runs, and perform() adds the
// status and the addresses afterwards.
struct Response {
    long status = 0;
    std::string status_text;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string url;
    // Absolute address of the next hop as curl worked it out, or empty when the answer names none;
    // run() treats an empty value as "not a redirect".
    std::string location;
    std::vector<std::uint8_t> body;
};

// Fallback for status lines that carry no text, as in HTTP/2, where a line such as "HTTP/2 200"
// ends after the number. Codes not listed give an empty text.
std::string reason_phrase(long status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        default:
            return "";
    }
}

// Strips line ends, blanks and tabs from the end, then blanks and tabs from the front: "
// text/html\r\n" becomes "text/html". A string of blanks becomes empty.
std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

// curl calls this once per header line. Returning any count other than the size received would
// make curl abort the transfer.
size_t on_header(char* data, size_t size, size_t n, void* user) {
    auto* r = static_cast<Response*>(user);
    const std::string line = trim(std::string(data, size * n));
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line (an interim 100 Continue, or the final one).
        r->headers.clear();
        // The text is what follows the second space. In "HTTP/1.1 404 Not Found" the spaces are at
        // 8 and 12, so it starts at 13 and keeps its own blank.
        const auto sp1 = line.find(' ');
        const auto sp2 = sp1 == std::string::npos ? std::string::npos : line.find(' ', sp1 + 1);
        r->status_text = sp2 == std::string::npos ? "" : line.substr(sp2 + 1);
    } else if (const auto colon = line.find(':'); colon != std::string::npos && colon > 0) {
        // Only the first colon separates name from value, so a value that holds an address with
        // colons stays whole. Repeated names are kept as separate entries, in order of arrival.
        r->headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
    }
    return size * n;
}

// Collects the body in memory, piece by piece; curl may call it many times for one answer.
size_t on_body(char* data, size_t size, size_t n, void* user) {
    auto* r = static_cast<Response*>(user);
    r->body.insert(r->body.end(), data, data + size * n);
    return size * n;
}

// A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which perform() reports as a
// cancelled request. This is how cancel() reaches a transfer already under way.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<HttpRequest*>(user)->cancelled.load() ? 1 : 0;
}

/// One hop: no redirect is followed by curl itself.
Result<Response> perform(HttpRequest& req, const std::string& method, const std::string& url, const Bytes* body) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return error("error sending request for url (" + url + "): cannot create a transfer");
    Response resp;
    // Starts empty so that the error path can tell whether curl wrote a detailed message; if not,
    // the general text for the code is used.
    char err[CURL_ERROR_SIZE] = {0};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Transfers run on worker threads, where curl must not use signals for its timeouts.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A redirect comes back as an ordinary answer, which lets run() check its target against the
    // scope before anything is sent there.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &resp);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &resp);
    // Progress reporting is off by default in curl; without this line on_progress would never run
    // and a cancel would go unnoticed during the transfer.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &req);
    if (req.connect_timeout_ms) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, *req.connect_timeout_ms);

    // Without NOBODY curl would wait for a body that a HEAD answer never has. This branch comes
    // first, so a body given with HEAD is not sent.
    if (method == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else if (body) {
        // curl keeps this pointer and does not copy the bytes, so the body must outlive
        // curl_easy_perform; run() holds it for the whole call.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(body->data()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        // POSTFIELDS switches curl to POST. For a PUT with a body the custom name replaces only
        // the word on the request line, and the body is still sent.
        if (method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method != "GET") {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    curl_slist* headers = nullptr;
    // curl_slist_append copies the text, so the temporary string may go at the end of the
    // statement.
    for (const auto& [k, v] : req.headers) headers = curl_slist_append(headers, (k + ": " + v).c_str());
    // A name with nothing after the colon tells curl to leave out its own Expect header, so a
    // large upload doesn't pause for a 100 Continue.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    const CURLcode rc = curl_easy_perform(c);
    // curl uses the list during the transfer without copying it, so it can be freed only after the
    // transfer has ended.
    curl_slist_free_all(headers);
    // The flag is tested as well as the code: a cancel that arrives just as the transfer completes
    // still ends as cancelled.
    if (rc == CURLE_ABORTED_BY_CALLBACK || req.cancelled) return error("Request cancelled");
    if (rc != CURLE_OK)
        return error("error sending request for url (" + url +
                     "): " + (err[0] ? std::string(err) : curl_easy_strerror(rc)));

    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resp.status);
    char* effective = nullptr;
    curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective);
    resp.url = effective ? effective : url;
    char* location = nullptr;
    // The string belongs to the curl handle and dies with it, hence the copy into the response.
    // curl has already resolved a relative Location against the current address.
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
    if (location) resp.location = location;
    if (resp.status_text.empty()) resp.status_text = reason_phrase(resp.status);
    return resp;
}

// Changes a to z only and ignores the locale, so the result is the same on each system.
std::string upper_ascii(std::string s) {
    for (auto& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return s;
}

// Expects a name already in upper case, since lower-case letters are refused. Blanks and control
// characters, which would break the request line, are refused too.
bool valid_method(const std::string& m) {
    if (m.empty() || m.size() > 32) return false;
    for (char ch : m)
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_')) return false;
    return true;
}

// A CR or LF would end the header line and begin another one, and a NUL would cut the text short
// when it is passed to curl as a C string.
bool valid_header(const std::string& s) {
    return s.find_first_of("\r\n") == std::string::npos && s.find('\0') == std::string::npos;
}

class HttpPlugin final : public Plugin {
public:
    std::string name() const override { return "http"; }

    Status initialize(AppHandle&) override {
        // Sets up libcurl's process-wide state, which must be ready before the first transfer.
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return error("libcurl failed to initialise");
        return ok_status();
    }

    void handle(AppHandle& app, const std::string& command, InvokeRequest request, Resolver resolver) override {
        if (command == "fetch") return fetch(request, resolver);
        if (command == "fetch_send") return send(app, request, resolver);
        if (command == "fetch_read_body") return read_body(request, resolver);
        if (command == "fetch_cancel") return cancel(request, resolver);
        if (command == "fetch_cancel_body") return cancel_body(request, resolver);
        Plugin::handle(app, command, std::move(request), std::move(resolver));
    }

private:
    // Validates and stores the request but sends nothing; the reply is the id that the other
    // commands take.
    void fetch(const InvokeRequest& req, const Resolver& r) {
        const std::string cmd = "fetch";
        const json* config = find_key(req.args, "clientConfig");
        if (!config || !config->is_object()) {
            r.reject(invalid_args("clientConfig", cmd,
                                  config ? "invalid type: " + json_kind(*config) + ", expected an object"
                                         : "command fetch missing required key clientConfig"));
            return;
        }
        auto url = string_arg(*config, "url", cmd);
        auto method = optional_string_arg(*config, "method", cmd);
        if (!url || !method) return r.reject(!url ? url.error_text() : method.error_text());

        auto h = std::make_shared<HttpRequest>();
        h->url = *url;
        // Upper case first, because perform() and run() compare with "HEAD", "GET" and "POST"
        // exactly; "post" would otherwise miss the redirect rule.
        h->method = upper_ascii(method->value_or("GET"));
        if (!valid_method(h->method)) return r.reject("invalid HTTP method: " + h->method);

        if (const json* headers = find_key(*config, "headers"); headers && !headers->is_null()) {
            // [[name, value], …] or {name: value}
            auto add = [&](const json& k, const json& v) {
                // Returning false makes the whole request fail, so a pair already appended when
                // its check fails is never sent.
                if (!k.is_string() || !v.is_string()) return false;
                h->headers.emplace_back(k.get<std::string>(), v.get<std::string>());
                return valid_header(h->headers.back().first) && valid_header(h->headers.back().second) &&
                       !h->headers.back().first.empty() && h->headers.back().first.find(':') == std::string::npos;
            };
            bool ok = headers->is_array() || headers->is_object();
            if (headers->is_array())
                for (const auto& pair : *headers)
                    ok = ok && pair.is_array() && pair.size() == 2 && add(pair[0], pair[1]);
            else if (headers->is_object())
                for (auto it = headers->begin(); it != headers->end(); ++it) ok = ok && add(json(it.key()), it.value());
            if (!ok) return r.reject(invalid_args("clientConfig", cmd, "invalid headers"));
        }
        // A missing, non-numeric, zero or negative value leaves curl's own default in place.
        // Fractions are dropped: 1500.7 becomes 1500 ms.
        if (const json* t = find_key(*config, "connectTimeout"); t && t->is_number() && t->get<double>() > 0)
            h->connect_timeout_ms = static_cast<long>(t->get<double>());
        // Zero is a valid choice and means that the first redirect is handed to the page as the
        // answer.
        if (const json* m = find_key(*config, "maxRedirections"); m && m->is_number_integer() && m->get<int>() >= 0)
            h->max_redirects = m->get<int>();
        if (const json* data = find_key(*config, "data"); data && !data->is_null()) {
            if (data->is_string()) {
                const auto s = data->get<std::string>();
                h->body = Bytes::from_vector(std::vector<std::uint8_t>(s.begin(), s.end()));
            } else {
                // bytes_arg looks up a named argument in an invoke, so the value is wrapped in a
                // small one under "data".
                InvokeRequest inner;
                inner.args = json{{"data", *data}};
                auto bytes = bytes_arg(inner, "data", cmd);
                if (!bytes) return r.reject(bytes.error_text());
                h->body = std::move(bytes).value();
            }
        }

        h->scope_allow = req.scope_allow;
        h->scope_deny = req.scope_deny;
        if (!url_in_scope(h->url, h->scope_allow, h->scope_deny))
            return r.reject("url not allowed on the configured scope: " + h->url);

        // Locked only after all checks have passed, so a refused request uses up no id.
        std::lock_guard lock(mu_);
        const auto rid = next_rid_++;
        requests_[rid] = std::move(h);
        r.reply_json(rid);
    }

    // Rejects the invoke itself when the id is missing or is not an unsigned number, such as -1 or
    // "1"; callers just return on an empty result.
    std::optional<std::uint32_t> rid_of(const InvokeRequest& req, const std::string& cmd, const Resolver& r) {
        const json* v = find_key(req.args, "rid");
        if (!v || !v->is_number_unsigned()) {
            r.reject(invalid_args("rid", cmd,
                                  v ? "invalid type: " + json_kind(*v) + ", expected a request id"
                                    : "command " + cmd + " missing required key rid"));
            return std::nullopt;
        }
        return v->get<std::uint32_t>();
    }

    // The returned pointer keeps the request alive after the lock is released, even if another
    // command erases the entry meanwhile.
    std::shared_ptr<HttpRequest> find(std::uint32_t rid) {
        std::lock_guard lock(mu_);
        auto it = requests_.find(rid);
        return it == requests_.end() ? nullptr : it->second;
    }

    void send(AppHandle& app, const InvokeRequest& req, const Resolver& r) {
        auto rid = rid_of(req, "fetch_send", r);
        if (!rid) return;
        auto h = find(*rid);
        if (!h) return r.reject("invalid request id: " + std::to_string(*rid));
        {
            // Test and set happen under one lock, so of two simultaneous sends for the same id
            // only one goes on.
            std::lock_guard lock(mu_);
            if (h->sent) return r.reject("request " + std::to_string(*rid) + " was already sent");
            h->sent = true;
        }
        // A body passed here replaces the one stored by "fetch"; without it the stored one is
        // used.
        if (req.bytes_key == std::string("body") || find_key(req.args, "body")) {
            auto body = bytes_arg(req, "body", "fetch_send");
            if (!body) return r.reject(body.error_text());
            h->body = std::move(body).value();
        }
        // The transfer blocks for as long as the network takes, so it runs on the runtime's
        // blocking workers. The captured pointer keeps the request alive there.
        app.runtime().spawn_blocking([this, h, rid = *rid, r] {
            auto result = run(*h);
            if (!result) {
                std::lock_guard lock(mu_);
                // After a failure or a cancel there is no body to read, so the id is dropped and
                // later reads report it as invalid.
                requests_.erase(rid);
                return r.reject(result.error_text());
            }
            // A list of pairs rather than an object, so repeated headers such as Set-Cookie all
            // reach the page.
            json headers = json::array();
            for (const auto& [k, v] : result->headers) headers.push_back({k, v});
            json head = {{"status", result->status},
                         {"statusText", result->status_text},
                         {"headers", std::move(headers)},
                         {"url", result->url},
                         {"rid", rid}};
            {
                std::lock_guard lock(mu_);
                // The body is stored and marked finished before the head is sent, because the page
                // may ask for the body as soon as it has the reply.
                h->response_body = Bytes::from_vector(std::move(result->body));
                h->finished = true;
            }
            r.reply_json(std::move(head));
        });
    }

    Result<Response> run(HttpRequest& h) {
        // Working copies: a redirect may change method, address and body without altering the
        // stored request.
        std::string method = h.method;
        std::string url = h.url;
        std::optional<Bytes> body = h.body;
        for (int hop = 0;; ++hop) {
            auto resp = perform(h, method, url, body ? &*body : nullptr);
            if (!resp) return resp;
            const long s = resp->status;
            const bool redirect = (s == 301 || s == 302 || s == 303 || s == 307 || s == 308) && !resp->location.empty();
            // At the limit the redirect answer itself is returned, not an error. With a limit of
            // 1, hop 0 is followed and a second redirect at hop 1 goes to the page.
            if (!redirect || hop >= h.max_redirects) return resp;
            if (!url_in_scope(resp->location, h.scope_allow, h.scope_deny))
                return error("url not allowed on the configured scope: " + resp->location);
            // Browsers turn a redirected POST into a GET (always for 303).
            if (s == 303 ? method != "HEAD" : ((s == 301 || s == 302) && method == "POST")) {
                // A PUT answered with 303 becomes a GET, but with 302 it stays a PUT with its
                // body. Codes 307 and 308 keep both method and body, and HEAD stays HEAD.
                method = "GET";
                body.reset();
            }
            url = resp->location;
        }
    }

    // The body can be taken once: the entry is erased under the same lock that finds it, so a
    // second read gets an invalid id.
    void read_body(const InvokeRequest& req, const Resolver& r) {
        auto rid = rid_of(req, "fetch_read_body", r);
        if (!rid) return;
        std::shared_ptr<HttpRequest> h;
        {
            std::lock_guard lock(mu_);
            auto it = requests_.find(*rid);
            if (it == requests_.end()) return r.reject("invalid request id: " + std::to_string(*rid));
            if (!it->second->finished) return r.reject("request " + std::to_string(*rid) + " has no response yet");
            h = it->second;
            requests_.erase(it);
        }
        if (req.accepts_bytes) return r.resolve(InvokeReply::raw(h->response_body));
        const auto& b = h->response_body;
        // Without byte support the body travels as a JSON array of numbers: "Hi" becomes [72,105].
        r.reply_json(json(std::vector<std::uint8_t>(b.data(), b.data() + b.size())));
    }

    // An unknown id still gets a normal reply, so cancelling a request that has already ended does
    // no harm.
    void cancel(const InvokeRequest& req, const Resolver& r) {
        auto rid = rid_of(req, "fetch_cancel", r);
        if (!rid) return;
        std::lock_guard lock(mu_);
        if (auto it = requests_.find(*rid); it != requests_.end()) {
            it->second->cancelled = true;
            // A request in flight is dropped when its transfer stops.
            if (!it->second->sent || it->second->finished) requests_.erase(it);
        }
        r.reply_json(nullptr);
    }

    // Gives up a response the page will not read and frees its memory. An unfinished request is
    // left untouched.
    void cancel_body(const InvokeRequest& req, const Resolver& r) {
        auto rid = rid_of(req, "fetch_cancel_body", r);
        if (!rid) return;
        std::lock_guard lock(mu_);
        if (auto it = requests_.find(*rid); it != requests_.end() && it->second->finished) requests_.erase(it);
        r.reply_json(nullptr);
    }

    // Guards the map, the id counter and the sent and finished flags. It is not held during a
    // transfer, so other commands go on meanwhile.
    std::mutex mu_;
    std::uint32_t next_rid_ = 1;
    std::map<std::uint32_t, std::shared_ptr<HttpRequest>> requests_;
};

}  // namespace

std::unique_ptr<Plugin> make_http_plugin() { return std::make_unique<HttpPlugin>(); }

}  // namespace velmora::fw::plugins
