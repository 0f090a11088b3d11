// Web requests against a real loopback server: answers, every network fault,
// the bounds, picture decoding over PngSuite, and shutting down mid-transfer.
#include "platform/net/Net.h"
#include "platform/core/HandOver.h"
#include "platform/core/Log.h"
#include "platform/net/ImageDecoder.h"
#include "tests/platform/net/StudioServerProcess.h"
#include "tests/support/Loopback.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

namespace gw {
namespace {

using namespace std::chrono_literals;
using Kind = WebRequest::Kind;
namespace fs = std::filesystem;

// Runs Net against servers on the loopback interface and checks how each request ends. A test
// starts a StudioServerProcess or a RawServer, calls net.get, and then drains the hand-over as a
// frame loop would, since requests change only there. The fixture's drainUntilDone and fetch do
// that waiting, and expectFailed holds the rules for a failed request. The hand-over and log
// belong to the fixture, so they outlive the Net objects local to the tests. The decoder is also
// called directly on picture bytes, without a server.
const std::string siteDir = std::string(GW_SOURCE_DIR) + "/content/studio-web";
const std::string interstitialFeed = "/varuzurudivize/ts_android_interstitial.xml";

// A folder of files made for one test, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        // The process id and the clock together keep folders of separate runs, and of separate
        // tests in one run, apart.
        path =
            fs::temp_directory_path() / ("gw-net-test-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(path);
    }
    ~TempDir() {
        // With an error code, remove_all reports a failed removal through ec instead of throwing
        // out of a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    void write(const std::string& name, const std::string& content) const {
        // Binary mode keeps the byte count exact, which the size bounds rely on. The temporary
        // stream closes at the end of the statement, so the file is complete before a server reads
        // it.
        std::ofstream(path / name, std::ios::binary) << content;
    }
};

// A port on 127.0.0.1 where nothing listens (bound once, then released).
int closedPort() {
    // Filled in by listenOnLoopback, whose returned socket is closed at once; only the number is
    // kept.
    int port = 0;
    ::close(test::listenOnLoopback(1, port));
    return port;
}

class NetTest : public ::testing::Test {
protected:
    // Plays the frame loop: drains the hand-over until every request is done.
    bool drainUntilDone(const std::vector<std::shared_ptr<WebRequest>>& requests, std::chrono::seconds limit = 20s) {
        // A steady clock is not moved by changes to the system time. Past the limit the loop gives
        // up with false, so a request that never ends fails the test instead of hanging it.
        auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            // Draining comes before the check, so an answer already posted counts in this round.
            // An empty list of requests is done at once, which is why callers that collect
            // requests check that they have some.
            handOver.drain();
            bool all = std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->isDone(); });
            if (all) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(2ms);
        }
    }

    std::shared_ptr<WebRequest> fetch(Net& net, const std::string& url, Kind kind = Kind::Text) {
        auto request = net.get(url, kind);
        // This expectation does not stop the test, so after a timeout the caller still gets the
        // request and its own checks show what state it was left in.
        EXPECT_TRUE(drainUntilDone({request})) << "no end for " << url;
        return request;
    }

    // A failed request is done and has a reason, but offers neither text nor texture, and its
    // progress stays below 1 so that it cannot pass for a finished download. Only a part of the
    // error is matched, since some messages carry ports or byte counts that vary.
    static void expectFailed(const WebRequest& r, const std::string& errorPart) {
        EXPECT_TRUE(r.isDone()) << r.url();
        EXPECT_NE(r.error().find(errorPart), std::string::npos) << r.url() << " -> '" << r.error() << "'";
        EXPECT_TRUE(r.text().empty()) << r.url();
        EXPECT_EQ(r.texture(), nullptr) << r.url();
        EXPECT_LT(r.progress(), 1.0f) << r.url();
    }

    HandOver handOver;
    Log log;
};

TEST_F(NetTest, SampleSiteFeedAndItsPicturesArriveThroughTheHandOver) {
    test::StudioServerProcess server(siteDir);
    ASSERT_TRUE(server.running()) << server.failure();
    Net net(handOver, log);

    auto feed = net.get(server.url(interstitialFeed), Kind::Text);
    // The worker answers on its own thread, but the request only changes when
    // the frame loop drains the hand-over.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (handOver.empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    // An answer is waiting in the hand-over by now, yet the request must still look untouched:
    // nothing has drained it.
    EXPECT_FALSE(feed->isDone());
    EXPECT_EQ(feed->progress(), 0.0f);

    ASSERT_TRUE(drainUntilDone({feed}));
    ASSERT_EQ(feed->error(), "");
    EXPECT_EQ(feed->progress(), 1.0f);
    EXPECT_NE(feed->text().find("<games>"), std::string::npos);
    // No {{BASE}} marker may be left in the feed as served; the picture addresses below must start
    // with the server's own address instead.
    EXPECT_EQ(feed->text().find("{{BASE}}"), std::string::npos);

    // Every picture the feed names is served and decodes.
    std::vector<std::shared_ptr<WebRequest>> pictures;
    std::regex thumb("<thumbURL>([^<]*)</thumbURL>");
    // The matches point into the feed's text, so feed has to stay alive and unchanged while the
    // loop runs. Each address is copied into url before it is requested.
    for (std::sregex_iterator it(feed->text().begin(), feed->text().end(), thumb), end; it != end; ++it) {
        std::string url = (*it)[1];
        EXPECT_EQ(url.rfind(server.baseUrl() + "/", 0), 0u) << url;
        pictures.push_back(net.get(url, Kind::Image));
    }
    // Without this, a feed with no matches would pass: both the wait and the loop below accept an
    // empty list.
    ASSERT_FALSE(pictures.empty());
    ASSERT_TRUE(drainUntilDone(pictures));
    for (auto& picture : pictures) {
        ASSERT_EQ(picture->error(), "") << picture->url();
        ASSERT_NE(picture->texture(), nullptr);
        EXPECT_GT(picture->texture()->width, 0);
        // Decoded pictures hold four bytes a pixel, whatever the file stored: a 10x10 picture
        // would need 400.
        EXPECT_EQ(picture->texture()->rgba.size(),
                  std::size_t(picture->texture()->width) * std::size_t(picture->texture()->height) * 4);
        EXPECT_EQ(picture->progress(), 1.0f);
        // The shared pointer must lead to the very same texture, not to a second copy of the
        // pixels.
        EXPECT_EQ(picture->sharedTexture().get(), picture->texture());
    }
}

TEST_F(NetTest, HttpErrorStatusesEndAsErrors) {
    // This server fails chosen paths only, while the next one answers 503 to everything. A path
    // with no rule and no file gives the ordinary 404.
    test::StudioServerProcess site(siteDir, {"--route-status", "/gone.xml=404", "--route-status", "/broken.xml=500",
                                             "--route-status", interstitialFeed + "=403"});
    test::StudioServerProcess failing(siteDir, {"--status", "503"});
    ASSERT_TRUE(site.running()) << site.failure();
    ASSERT_TRUE(failing.running()) << failing.failure();
    Net net(handOver, log);

    struct Case {
        std::string url;
        Kind kind;
        std::string error;
    } cases[] = {
        {site.url("/gone.xml"), Kind::Text, "HTTP 404"},
        {site.url("/broken.xml"), Kind::Text, "HTTP 500"},
        {site.url(interstitialFeed), Kind::Text, "HTTP 403"},
        {site.url("/no-such-file.xml"), Kind::Text, "HTTP 404"},
        {site.url("/varuzurudivize/thumbs/no-such.png"), Kind::Image, "HTTP 404"},
        {failing.url(interstitialFeed), Kind::Text, "HTTP 503"},
        {failing.url("/varuzurudivize/thumbs/excavator.png"), Kind::Image, "HTTP 503"},
    };
    for (const auto& c : cases) {
        auto r = fetch(net, c.url, c.kind);
        // The whole message is compared here, so nothing may be added to the status; expectFailed
        // then checks the rest of the failed state.
        EXPECT_EQ(r->error(), c.error) << c.url;
        expectFailed(*r, c.error);
    }
}

TEST_F(NetTest, TransportFaultsEndAsErrors) {
    test::StudioServerProcess cutting(siteDir, {"--cut"});
    ASSERT_TRUE(cutting.running()) << cutting.failure();
    Net net(handOver, log);
    // Taken just before use, so that the connection attempt meets a port without a listener.
    int port = closedPort();

    struct Case {
        std::string url;
        Kind kind;
        std::string error;
    } cases[] = {
        {cutting.url(interstitialFeed), Kind::Text, "connection closed without an answer"},
        {cutting.url("/varuzurudivize/thumbs/excavator.png"), Kind::Image, "connection closed without an answer"},
        {"http://127.0.0.1:" + std::to_string(port) + "/feed.xml", Kind::Text,
         "cannot connect to 127.0.0.1:" + std::to_string(port)},
    };
    for (const auto& c : cases) expectFailed(*fetch(net, c.url, c.kind), c.error);
}

TEST_F(NetTest, OnlyHttpAndHttpsAreFetched) {
    test::StudioServerProcess site(siteDir);
    ASSERT_TRUE(site.running()) << site.failure();
    Net net(handOver, log);

    // Covers other schemes, empty and blank text, an address with no scheme at all, and a space
    // inside the host name. Each must be refused with an error that mentions the URL.
    const std::string refused[] = {
        "ftp://127.0.0.1/feed.xml",
        "file:///etc/passwd",
        "gopher://127.0.0.1/",
        "dict://127.0.0.1:11211/stat",
        "",
        "   ",
        "127.0.0.1" + interstitialFeed,
        "http://exa mple.com/feed.xml",
        "javascript:alert(1)",
    };
    for (const auto& url : refused) {
        auto r = net.get(url, Kind::Text);
        // Even a refusal is not visible straight after get; it goes through the hand-over like any
        // other result, so callers see one order of events.
        EXPECT_FALSE(r->isDone());
        handOver.drain(); // refused without a transfer: one drain settles it
        expectFailed(*r, "URL");
    }

    // Scheme case and surrounding white space (feeds keep element text
    // untrimmed) do not matter.
    std::string loud = "HTTP://" + site.baseUrl().substr(std::string("http://").size()) + interstitialFeed;
    for (const auto& url : {loud, "\n  " + site.url(interstitialFeed) + "  \n"}) {
        auto r = fetch(net, url);
        EXPECT_EQ(r->error(), "") << url;
        EXPECT_NE(r->text().find("<games>"), std::string::npos) << url;
    }
}

TEST_F(NetTest, RedirectsAreFollowedToHttpOnlyAndBounded) {
    // Port 9 on 127.0.0.2: nothing listens there.
    test::StudioServerProcess site(siteDir, {"--redirect", "/moved.xml=" + interstitialFeed, "--redirect",
                                             "/local=file:///etc/passwd", "--redirect", "/loop=/loop", "--redirect",
                                             "/away=http://127.0.0.2:9/x.xml"});
    ASSERT_TRUE(site.running()) << site.failure();
    Net net(handOver, log);

    auto moved = fetch(net, site.url("/moved.xml"));
    EXPECT_EQ(moved->error(), "");
    EXPECT_NE(moved->text().find("<games>"), std::string::npos);

    // The first address is plain HTTP, so the check made on it is not enough: the target of a
    // redirect has to pass the scheme rule too.
    expectFailed(*fetch(net, site.url("/local")), "unsupported");
    // This path redirects to itself, so only a limit on the number of redirects can end the
    // transfer.
    expectFailed(*fetch(net, site.url("/loop")), "too many redirects");
    // A failure after a redirect names the host the transfer was sent to.
    auto away = fetch(net, site.url("/away"));
    EXPECT_EQ(away->error(), "cannot connect to 127.0.0.2:9 (redirected from " + site.url("/away") + ")");
}

TEST_F(NetTest, OversizedAnswersEndInErrors) {
    TempDir dir;
    // The two sizes lie on either side of the 1000-byte bound set below: 5000 must be refused, 900
    // must arrive whole.
    dir.write("big.xml", std::string(5000, 'x'));
    dir.write("small.xml", std::string(900, 'y'));
    std::ifstream png(siteDir + "/varuzurudivize/thumbs/excavator.png", std::ios::binary);
    std::string pngBytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    // The picture has to exceed the same bound, or its refusal below would prove nothing.
    ASSERT_GT(pngBytes.size(), 1000u);
    dir.write("big.png", pngBytes);

    // With a Content-Length the size is refused up front; chunked answers
    // carry none and are cut off while arriving.
    for (auto mode : {std::vector<std::string>{}, std::vector<std::string>{"--chunked"}}) {
        test::StudioServerProcess server(dir.path.string(), mode);
        ASSERT_TRUE(server.running()) << server.failure();
        NetLimits limits;
        limits.maxTextBytes = 1000;
        limits.maxImageBytes = 1000;
        Net net(handOver, log, limits);
        SCOPED_TRACE(mode.empty() ? "with length" : "chunked");

        expectFailed(*fetch(net, server.url("/big.xml")), "larger than 1000 bytes");
        expectFailed(*fetch(net, server.url("/big.png"), Kind::Image), "larger than 1000 bytes");
        auto small = fetch(net, server.url("/small.xml"));
        EXPECT_EQ(small->error(), "");
        EXPECT_EQ(small->text(), std::string(900, 'y'));

        // A picture within the byte bound but above the pixel bound.
        limits.maxImageBytes = 8 * 1024 * 1024;
        // 64 * 64 allows 4096 pixels. The byte bound is now 8 MiB, so the same picture downloads
        // completely and is turned down only when it is decoded.
        limits.maxImagePixels = 64 * 64;
        // The new limits go to a Net that has already served requests and must hold for the next
        // one.
        net.setLimits(limits);
        expectFailed(*fetch(net, server.url("/big.png"), Kind::Image), "cannot decode image");
    }
}

TEST_F(NetTest, UnansweredConnectAndStalledTransferTimeOut) {
    // A listener whose accept queue is full: the kernel drops further
    // connection attempts, so a connect neither succeeds nor fails.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the kernel picks a free one at bind; getsockname then reads it back
    // into addr for the fillers and the URL.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::vector<int> fillers;
    // Nobody ever accepts on this listener, so these connections stay in its queue and keep it
    // full. They must remain open until both requests have ended.
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because a connect that finds the queue full would otherwise hold up the
        // test itself.
        fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        ::connect(fillers.back(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    test::StudioServerProcess slow(siteDir, {"--delay-ms", "20000"});
    ASSERT_TRUE(slow.running()) << slow.failure();

    NetLimits limits;
    // The two limits cover different phases: the first applies to the connect that is never
    // answered, the second to a connection that is made but stays silent. Both are far below the
    // slow server's 20 s delay, so neither request can end by being answered.
    limits.connectTimeout = 500ms;
    limits.stallTime = 1s;
    Net net(handOver, log, limits);
    // The kernel stores the port in network byte order; ntohs turns it into the number a URL
    // needs.
    auto unanswered = net.get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/feed.xml", Kind::Text);
    auto stalled = net.get(slow.url(interstitialFeed), Kind::Text);
    EXPECT_TRUE(drainUntilDone({unanswered, stalled}));
    expectFailed(*unanswered, "timed out connecting to 127.0.0.1:");
    expectFailed(*stalled, "timed out: nothing received for 1 s");

    for (int fd : fillers) ::close(fd);
    ::close(listener);
}

// A loopback server that answers every connection with `answer(fd, stop)`
// after reading the request: for answers no web server would give.
class RawServer {
public:
    using Answer = std::function<void(int fd, const std::atomic<bool>& stop)>;
    explicit RawServer(Answer answer) : answer_(std::move(answer)) {
        listener_ = test::listenOnLoopback(8, port_);
        // Started last, when the listener and port are set and every member is initialised, since
        // serve() uses them from the new thread at once.
        thread_ = std::thread([this] { serve(); });
    }
    ~RawServer() {
        // The order matters: the flag lets serve() return, join waits for that, and only then is
        // the listener closed. Closing it earlier would take the socket from a thread still using
        // it, and destroying a joinable thread would terminate the program.
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void serve() {
        test::acceptUntilStopped(listener_, stop_, [this](int fd) {
            std::string request;
            char buffer[1024];
            // A request head ends with an empty line, which may arrive split over several reads,
            // so the search runs over all that has been gathered. A read of 0 or less means the
            // client has closed or failed, and ends the wait.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, std::size_t(n));
            }
            // The answer gets the stop flag as well, so that a long one can end when the server is
            // being destroyed.
            answer_(fd, stop_);
        });
    }

    Answer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Sends `text`, then one byte of a 1000-byte body every `interval` until told to stop.
RawServer::Answer drip(std::chrono::milliseconds interval) {
    return [interval](int fd, const std::atomic<bool>& stop) {
        // The promised 1000 bytes are never reached in time: at one byte every 200 ms they would
        // take 200 s.
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
        ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        // The first byte is due at once. Later ones are timed from the previous due time rather
        // than from the moment of sending, so small delays do not add up and slow the drip.
        auto next = std::chrono::steady_clock::now();
        while (!stop) {
            if (std::chrono::steady_clock::now() >= next) {
                // Once the client has given up, sending fails and the drip ends. MSG_NOSIGNAL
                // turns that into a return value; a SIGPIPE would kill the test program.
                if (::send(fd, "x", 1, MSG_NOSIGNAL) != 1) return;
                next += interval;
            }
            // Short naps instead of one sleep per interval, so that stop is noticed within about
            // 10 ms even when bytes are 2 s apart.
            std::this_thread::sleep_for(10ms);
        }
    };
}

// Every transfer ends by its deadline however steadily a server drips, and
// the error says what happened: a drip too slow to finish, a trickle below a
// byte a second, an answer that is not HTTP at all.
TEST_F(NetTest, SlowDripsEndByTheDeadlineAndErrorsSayWhatHappened) {
    // Five bytes a second is above the stall limit of one byte a second, so only the deadline can
    // end these transfers, after roughly 25 of the 1000 bytes.
    RawServer fiveAsecond(drip(200ms));
    // One byte every two seconds is below the stall limit, though the connection is never silent
    // for the whole stall time.
    RawServer halfAsecond(drip(2000ms));
    RawServer garbage([](int fd, const std::atomic<bool>&) {
        const std::string text = "garbage\r\n\r\n";
        ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    });

    NetLimits limits;
    limits.stallTime = 3s;
    limits.textDeadline = 5s;
    // Different from the text deadline, so the seconds in the error show which of the two was
    // applied.
    limits.imageDeadline = 4s;
    Net net(handOver, log, limits);
    // The trickle must end by its stall limit alone: a deadline near it would
    // race it on a busy machine.
    NetLimits stallOnly = limits;
    stallOnly.textDeadline = 60s;
    Net stallNet(handOver, log, stallOnly);
    auto document = net.get(fiveAsecond.url("/feed.xml"), Kind::Text);
    auto picture = net.get(fiveAsecond.url("/thumb.png"), Kind::Image);
    auto trickle = stallNet.get(halfAsecond.url("/feed.xml"), Kind::Text);
    auto nonsense = net.get(garbage.url("/feed.xml"), Kind::Text);
    auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(drainUntilDone({document, picture, trickle, nonsense}, 15s));
    // The requests run side by side: the longest should take about 5 s. One after another, the
    // limits alone would add up to more than 10 s.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);

    expectFailed(*document, "not complete within 5 s (");
    expectFailed(*picture, "not complete within 4 s (");
    expectFailed(*trickle, "timed out: less than 1 byte a second for 3 s");
    expectFailed(*nonsense, "no HTTP answer from 127.0.0.1:");
    // No redirect took place, so the message must not speak of one.
    EXPECT_EQ(nonsense->error().find("redirect"), std::string::npos) << nonsense->error();
}

TEST_F(NetTest, PngSuiteValidPicturesDecodeAndCorruptOnesFailCleanly) {
    const fs::path corpus = fs::path(GW_CORPORA_DIR) / "pngsuite" / "png";
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    test::StudioServerProcess server(corpus.string());
    ASSERT_TRUE(server.running()) << server.failure();
    Net net(handOver, log);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(corpus))
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order; sorting makes every run request the pictures in the
    // same sequence.
    std::sort(names.begin(), names.end());
    // Guards against a folder that is there but nearly empty, which would let the loop below pass
    // without testing much.
    ASSERT_GT(names.size(), 100u);

    std::vector<std::shared_ptr<WebRequest>> requests;
    for (const auto& name : names) requests.push_back(net.get(server.url("/" + name), Kind::Image));
    ASSERT_TRUE(drainUntilDone(requests, 60s));

    // Requests were made in the order of names, so the same index finds both the file and its
    // result.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const WebRequest& r = *requests[i];
        // PngSuite marks its deliberately corrupt files with a leading x; all others must decode.
        if (name[0] == 'x') {
            expectFailed(r, "cannot decode image");
            // Told in an error line as well, once.
            auto lines = log.lines();
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const LogLine& l) { return l.error && l.text == r.error(); }),
                      1)
                << name;
            continue;
        }
        ASSERT_EQ(r.error(), "") << name;
        ASSERT_NE(r.texture(), nullptr) << name;
        const Texture& t = *r.texture();
        EXPECT_EQ(t.rgba.size(), std::size_t(t.width) * std::size_t(t.height) * 4) << name;
        // The size the file's header declares (big-endian at bytes 16 and 20).
        std::ifstream file(corpus / name, std::ios::binary);
        // A PNG starts with an 8-byte signature, then the header chunk's length and type in 4
        // bytes each, so the width starts at 16, the height at 20, and 24 bytes are enough.
        unsigned char header[24] = {};
        file.read(reinterpret_cast<char*>(header), sizeof header);
        auto at = [&](int i) {
            // The bytes are unsigned, so none is sign-extended when widened: 00 00 01 2c gives 256
            // + 44 = 300.
            return int(header[i]) << 24 | int(header[i + 1]) << 16 | int(header[i + 2]) << 8 | header[i + 3];
        };
        EXPECT_EQ(t.width, at(16)) << name;
        EXPECT_EQ(t.height, at(20)) << name;
    }
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Pictures from outside are PNG or JPEG only. JPEGs that broke the earlier
// decoder (undefined or oversized Huffman tables: reads of uninitialised
// memory, writes past its tables, an assertion that killed the game) and
// pictures of every other format end as a reason; a sound JPEG decodes.
TEST(ImageDecoder, HostileJpegsAndOtherFormatsEndAsAReason) {
    const fs::path regressions = fs::path(GW_CORPORA_DIR) / "regressions" / "images";
    ASSERT_TRUE(fs::is_directory(regressions)) << regressions;
    int jpegs = 0;
    for (const auto& entry : fs::directory_iterator(regressions)) {
        Texture t;
        std::string why = decodeImage(fileBytes(entry.path()), 4096 * 4096, t);
        // Finding the prefix at position 0 shows that the JPEG decoder itself gave the reason; the
        // picture was recognised and then rejected.
        EXPECT_EQ(why.rfind("JPEG: ", 0), 0u) << entry.path().filename() << " -> '" << why << "'";
        // A decoder that stops halfway must not leave partial pixels behind in the texture.
        EXPECT_TRUE(t.rgba.empty()) << entry.path().filename();
        ++jpegs;
    }
    // An empty folder would pass the loop without decoding anything.
    EXPECT_GT(jpegs, 10);

    using namespace std::string_literals;
    // The s suffix on the literals keeps their length, zero bytes included; as plain C strings
    // they would end at the first \0, and the TGA bytes would be empty.
    struct Case {
        const char* what;
        std::string bytes;
        std::string why;
    } cases[] = {
        {"0xff filler", std::string(16000, '\xff'), "not a PNG or JPEG picture"},
        {"JPEG start only", "\xff\xd8\xff"s, "JPEG: "},
        {"BMP",
         "BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x04\0\0\0"
         "\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0\x10\x20\x30\0"s,
         "not a PNG or JPEG picture"},
        {"GIF", "GIF89a\x01\0\x01\0\x80\0\0\xff\xff\xff\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02D\x01\0;"s,
         "not a PNG or JPEG picture"},
        {"TGA", "\0\0\x02\0\0\0\0\0\0\0\0\0\x01\0\x01\0\x18\0\x10\x20\x30"s, "not a PNG or JPEG picture"},
        {"PNM", "P6\n1 1\n255\n\x10\x20\x30"s, "not a PNG or JPEG picture"},
        {"HDR", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\x80\x80\x80\x80"s, "not a PNG or JPEG picture"},
    };
    for (const auto& c : cases) {
        Texture t;
        std::string why = decodeImage(c.bytes, 4096 * 4096, t);
        // Only the start is compared, because the JPEG case fixes just the prefix and leaves the
        // decoder's own words open.
        EXPECT_EQ(why.substr(0, c.why.size()), c.why) << c.what << " -> '" << why << "'";
        EXPECT_TRUE(t.rgba.empty()) << c.what;
    }

    const std::string jpeg = fileBytes(fs::path(GW_SOURCE_DIR) / "tests/fixtures/net/sample-24x16.jpg");
    Texture small;
    // 24 * 16 is 384 pixels, so a bound of 383 is exceeded by exactly one; the message names both
    // the size and the bound.
    EXPECT_EQ(decodeImage(jpeg, 24 * 16 - 1, small), "24x16 is more than 383 pixels");
    Texture t;
    ASSERT_EQ(decodeImage(jpeg, 4096 * 4096, t), "");
    ASSERT_EQ(t.width, 24);
    ASSERT_EQ(t.height, 16);
    ASSERT_EQ(t.rgba.size(), 24u * 16u * 4u);
    // The top left quarter is orange-yellow, opaque.
    EXPECT_NEAR(t.rgba[0], 230, 12);
    EXPECT_NEAR(t.rgba[1], 180, 12);
    EXPECT_NEAR(t.rgba[2], 40, 12);
    EXPECT_EQ(t.rgba[3], 255);
}

TEST_F(NetTest, DestroyingNetMidTransferIsPromptAndPostsNothingAfter) {
    test::StudioServerProcess slow(siteDir, {"--delay-ms", "20000"});
    test::StudioServerProcess site(siteDir);
    ASSERT_TRUE(slow.running()) << slow.failure();
    ASSERT_TRUE(site.running()) << site.failure();

    // Held by pointer so that it can be destroyed in the middle of the test while the requests and
    // the hand-over live on.
    auto net = std::make_unique<Net>(handOver, log);
    auto hanging = net->get(slow.url(interstitialFeed), Kind::Text);
    auto dropped = net->get(slow.url(interstitialFeed), Kind::Text);
    auto quick = net->get(site.url(interstitialFeed), Kind::Text);
    dropped.reset();                    // its transfer is cancelled; nothing may touch it
    std::this_thread::sleep_for(300ms); // let the transfers reach the servers

    // A liveness bound, far below the server's 20 s delay: the worker must
    // abort its transfer rather than wait for the answer.
    auto before = std::chrono::steady_clock::now();
    net.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);

    // Whatever was posted before the destruction drains safely afterwards.
    handOver.drain();
    EXPECT_TRUE(handOver.empty());
    // Its server was still waiting when Net went away, so nothing was posted for it, and
    // destruction does not mark it done either.
    EXPECT_FALSE(hanging->isDone());
    // The quick answer may or may not have been posted before the destruction; both are fine, but
    // if it ended without an error its text must be the real feed.
    if (quick->isDone() && quick->error().empty()) {
        EXPECT_NE(quick->text().find("<games>"), std::string::npos);
    }

    // Leaves time for a late post from a worker that outlived Net; the hand-over was seen empty
    // just before, so anything found now came after the destruction.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(handOver.empty()) << "posted after destruction";
}

} // namespace
} // namespace gw
