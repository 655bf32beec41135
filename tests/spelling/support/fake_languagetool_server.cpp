/*
 * Serves HTTP on loopback one connection at a time: run() waits on the listening socket and the
 * stop pipe, accepts, and hands each connection to serve(). serve() reads until the headers and
 * Content-Length bytes of body are in, records the request under mutex_, asks the handler for a
 * response, and writes it in the shape its Kind asks for. stop() writes one byte to the pipe that
 * every poll in run() and serve() also watches. BackgroundServer runs this loop on its own thread,
 * so tests read requests() from another thread and get a copy taken under the lock.
 */
#include "fake_languagetool_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvelin::testing {

namespace {

// Gives -1 for a non-hex character, which makes url_decode keep a malformed escape as literal
// text.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One pass, no temporaries: a poem's form is mostly %XX escapes, and the
// benchmarks time this server's side of the exchange too.
std::string url_decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // '+' stands for a space in form encoding, so a literal plus only survives as %2B.
        if (s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
            // One byte per escape, e.g. "%D0" gives 13*16+0 = 208; multibyte UTF-8 is thus rebuilt
            // byte by byte.
            out.push_back(static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2])));
            // Skips the two digits; the loop's ++i then moves past the last of them.
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

std::map<std::string, std::string> decode_form(const std::string& body) {
    std::map<std::string, std::string> form;
    std::size_t begin = 0;
    // Runs while begin <= size so a last pair without a trailing '&' is read; "a=1&b" gives {a:
    // "1"} because "b" has no '=', and a repeated key keeps its last value.
    while (begin <= body.size()) {
        std::size_t end = body.find('&', begin);
        if (end == std::string::npos) end = body.size();
        const std::string_view pair = std::string_view(body).substr(begin, end - begin);
        const std::size_t eq = pair.find('=');
        if (eq != std::string::npos) form[url_decode(pair.substr(0, eq))] = url_decode(pair.substr(eq + 1));
        begin = end + 1;
    }
    return form;
}

// send may write only part of the data, so it loops; on error or a closed peer it gives up
// silently, and MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE in the test process.
void send_all(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace

FakeLanguageToolServer::FakeLanguageToolServer(Handler handler, int port) : handler_(std::move(handler)) {
    // SO_REUSEADDR lets a fixed port be bound again right after an earlier server on it closed.
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error(std::string("fake server: ") + std::strerror(errno));
    // getsockname reads back the real port, which differs from the argument when port 0 let the
    // kernel choose.
    port_ = ntohs(address.sin_port);
    if (::pipe(stop_pipe_) != 0) throw std::runtime_error("fake server: pipe");
}

FakeLanguageToolServer::~FakeLanguageToolServer() {
    ::close(listener_);
    ::close(stop_pipe_[0]);
    ::close(stop_pipe_[1]);
}

std::string FakeLanguageToolServer::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<FakeRequest> FakeLanguageToolServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void FakeLanguageToolServer::stop() {
    const char byte = 'x';
    // The byte is never read, so the read end stays readable and every later poll on it also
    // wakes, in run() as well as in a serve() in progress.
    [[maybe_unused]] const ssize_t n = ::write(stop_pipe_[1], &byte, 1);
}

void FakeLanguageToolServer::run() {
    while (true) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        // A failed poll, such as one interrupted by a signal, is simply retried.
        if (::poll(fds, 2, -1) < 0) continue;
        // Stop is checked before accept, so a pending connection is not served once stop() was
        // called.
        if (fds[1].revents) return;
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        // Only one connection is handled at a time; the next accept waits until serve returns.
        serve(connection);
        ::close(connection);
    }
}

void FakeLanguageToolServer::serve(int connection) {
    std::string data;
    std::size_t header_end = std::string::npos;
    std::size_t content_length = 0;
    char buffer[65536];
    while (true) {
        // The +4 skips the blank line "\r\n\r\n"; the request is complete once the body's
        // announced length has arrived.
        if (header_end != std::string::npos && data.size() >= header_end + 4 + content_length) break;
        pollfd fds[2] = {{connection, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        // Ten seconds without data, or a stop, drops the connection without recording a request.
        if (::poll(fds, 2, 10'000) <= 0 || fds[1].revents) return;
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        data.append(buffer, static_cast<std::size_t>(n));
        if (header_end == std::string::npos && (header_end = data.find("\r\n\r\n")) != std::string::npos) {
            std::string headers = data.substr(0, header_end);
            // HTTP header names ignore case, so the header block is lowercased before searching
            // for the length.
            for (char& c : headers) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const std::size_t at = headers.find("content-length:");
            // 15 is the length of "content-length:"; stoul skips the leading space, so
            // "Content-Length: 12" gives 12.
            if (at != std::string::npos) content_length = std::stoul(headers.substr(at + 15));
        }
    }
    FakeRequest request;
    std::istringstream first_line(data.substr(0, data.find("\r\n")));
    // The first two words of a line like "POST /v2/check HTTP/1.1" become method and path.
    first_line >> request.method >> request.path;
    // Exactly content_length bytes form the body; any bytes received past it are dropped.
    request.body = data.substr(header_end + 4, content_length);
    if (request.method == "POST") request.form = decode_form(request.body);
    {
        // The request is recorded before the handler runs, so a test sees it even when the
        // response hangs.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    const FakeResponse response = handler_(request);
    switch (response.kind) {
    // Waits only for stop; with a single serving loop, no other connection is accepted meanwhile.
    case FakeResponse::Kind::hang: {
        pollfd stop_fd{stop_pipe_[0], POLLIN, 0};
        ::poll(&stop_fd, 1, -1);
        return;
    }
    case FakeResponse::Kind::close_only:
        return;
    case FakeResponse::Kind::cut_short:
        // Announces 1000 more bytes than it sends and then closes, so the client gets a truncated
        // body.
        send_all(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                 std::to_string(response.body.size() + 1000) + "\r\n\r\n" + response.body);
        return;
    case FakeResponse::Kind::normal:
        // The reason phrase is arbitrary; "Connection: close" matches run() closing the socket
        // after each request.
        send_all(connection, "HTTP/1.1 " + std::to_string(response.status) +
                                 " Whatever\r\nContent-Type: application/json\r\nConnection: close\r\n"
                                 "Content-Length: " +
                                 std::to_string(response.body.size()) + "\r\n\r\n" + response.body);
        return;
    }
}

// server_ is declared before thread_, so it is fully built before the thread calls run().
BackgroundServer::BackgroundServer(FakeLanguageToolServer::Handler handler)
    : server_(std::move(handler)), thread_([this] { server_.run(); }) {}

BackgroundServer::~BackgroundServer() {
    // stop must come first, or run() never returns and join blocks forever.
    server_.stop();
    thread_.join();
}

std::string languages_with_russian() {
    return R"json([{"name":"English (US)","code":"en","longCode":"en-US"},)json"
           R"json({"name":"Russian","code":"ru","longCode":"ru-RU"}])json";
}

FakeLanguageToolServer::Handler languagetool_handler(FakeResponse check, std::string languages) {
    // Every POST to /v2/check gets the same captured response; any other method or path gets a
    // 404.
    return [check = std::move(check), languages = std::move(languages)](const FakeRequest& r) {
        if (r.method == "GET" && r.path == "/v2/languages") return FakeResponse{200, languages};
        if (r.method == "POST" && r.path == "/v2/check") return check;
        return FakeResponse{404, "Error: unknown path"};
    };
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

int unused_loopback_port() {
    // The probe binds port 0 to learn a free port and releases it when destroyed, so nothing
    // listens there until another process takes it.
    FakeLanguageToolServer probe([](const FakeRequest&) { return FakeResponse{}; });
    return probe.port();
}

}  // namespace tarvelin::testing
