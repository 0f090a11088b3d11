// tools/studio-server over raw sockets: what it serves, that no request path
// leaves the served folder, its fault flags, and its clean stop.
#include "tests/platform/net/StudioServerProcess.h"
#include "tests/support/Loopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace gw {
namespace {

namespace fs = std::filesystem;

// Starts the studio server as a process on a small folder, sends it requests byte for byte and
// checks the raw replies. The fixture builds the folder afresh for each test, with a file beside
// it and links that lead out of it. rawGet opens one connection per request and gathers everything
// received in an Answer, which picks status, headers and body out of that text when asked. Each
// test first asserts that its server is running, because the port and base address are needed for
// the requests that follow.
struct Answer {
    bool connected = false;
    std::string raw; // everything received until the server closed
    // In "HTTP/1.1 200 OK" the code starts at offset 9, after eight characters and a space, and
    // atoi stops at the next space. An empty or very short reply gives 0, which equals no status
    // the tests expect.
    int status() const { return raw.size() > 12 ? std::atoi(raw.c_str() + 9) : 0; }
    // Everything after the first blank line, as received: a chunked reply still has its chunk
    // sizes in it. Without a blank line the body is empty.
    std::string body() const {
        auto end = raw.find("\r\n\r\n");
        return end == std::string::npos ? "" : raw.substr(end + 4);
    }
    std::string header(const std::string& name) const {
        // The leading line break ties the name to the start of a line. The match is
        // case-sensitive, and a missing header gives the same empty string as an empty one.
        auto at = raw.find("\r\n" + name + ": ");
        if (at == std::string::npos) return "";
        // Skips the line break and the ": " around the name, two characters each.
        at += name.size() + 4;
        return raw.substr(at, raw.find("\r\n", at) - at);
    }
};

// Sends `target` exactly as written (no client-side clean-up of dot
// segments or escapes, unlike a real client) and reads until the close.
Answer rawGet(int port, const std::string& target) {
    Answer answer;
    int fd = test::connectToLoopback(port);
    if (fd < 0) return answer;
    answer.connected = true;
    // "Connection: close" asks the server to end the connection after its reply; that end is what
    // the loop below waits for.
    std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // One limit of ten seconds for the whole reply. The time left is worked out again before each
    // wait, so a reply that trickles in cannot extend it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // On a timeout the bytes received so far are returned, just as after a normal close.
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[4096];
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        answer.raw.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return answer;
}

// The secret file lies directly above the served root, so a single ".." that got through would
// reach it.
class StudioServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Leftovers are removed
        // first, as creating a symlink fails when its name already exists.
        base = fs::temp_directory_path() / ("gw-studio-server-test-" + std::to_string(::getpid()));
        fs::remove_all(base);
        root = base / "site";
        fs::create_directories(root / "sub");
        write(base / "secret.txt", "TOP-SECRET");
        write(root / "inside.txt", "inside");
        // The placeholder stands here twice, so replacing only the first one would be noticed.
        write(root / "feed.xml", "<thumbURL>{{BASE}}/a.png</thumbURL>{{BASE}}");
        write(root / "doc.json", R"({"url":"{{BASE}}/x"})");
        write(root / "page.html", "<p>{{BASE}}</p>");
        write(root / "pic.png", "\x89PNG");
        write(root / "blob.bin", "{{BASE}}");
        write(root / "sub" / "index.html", "sub index");
        // Two links that lead out of the root, one to a file and one to a directory, and then one
        // that stays inside and must still be served.
        fs::create_symlink(base / "secret.txt", root / "out");
        fs::create_directory_symlink("/etc", root / "etc-link");
        fs::create_symlink(root / "inside.txt", root / "alias.txt");
    }
    // remove_all deletes the symlinks themselves and does not follow them, so /etc is untouched.
    void TearDown() override { fs::remove_all(base); }

    static void write(const fs::path& file, const std::string& content) {
        std::ofstream(file, std::ios::binary) << content;
    }

    fs::path base, root;
};

TEST_F(StudioServerTest, ServesFilesWithTheirTypesAndItsBaseUrl) {
    test::StudioServerProcess server(root.string());
    ASSERT_TRUE(server.running()) << server.failure();
    EXPECT_EQ(server.baseUrl().rfind("http://127.0.0.1:", 0), 0u);
    const std::string b = server.baseUrl();

    // The placeholder is replaced in XML and JSON only; the HTML page and the unknown .bin type
    // must arrive unchanged. "%69" is the letter i, so the last row asks for inside.txt.
    struct Case {
        std::string target, type, body;
    } cases[] = {
        {"/feed.xml", "application/xml; charset=utf-8", "<thumbURL>" + b + "/a.png</thumbURL>" + b},
        {"/doc.json", "application/json; charset=utf-8", R"({"url":")" + b + R"(/x"})"},
        {"/page.html", "text/html; charset=utf-8", "<p>{{BASE}}</p>"},
        {"/inside.txt", "text/plain; charset=utf-8", "inside"},
        {"/pic.png", "image/png", "\x89PNG"},
        {"/blob.bin", "application/octet-stream", "{{BASE}}"},
        {"/sub/", "text/html; charset=utf-8", "sub index"},
        {"/alias.txt", "text/plain; charset=utf-8", "inside"}, // a symlink that stays inside
        {"/%69nside.txt", "text/plain; charset=utf-8", "inside"},
    };
    for (const auto& c : cases) {
        Answer a = rawGet(server.port(), c.target);
        EXPECT_EQ(a.status(), 200) << c.target;
        EXPECT_EQ(a.header("Content-Type"), c.type) << c.target;
        EXPECT_EQ(a.body(), c.body) << c.target;
    }
    EXPECT_EQ(rawGet(server.port(), "/missing.txt").status(), 404);
}

TEST_F(StudioServerTest, NoRequestPathLeavesTheFolder) {
    test::StudioServerProcess server(root.string());
    ASSERT_TRUE(server.running()) << server.failure();

    // The dots, slashes and backslashes come plain, percent-encoded (%2e, %2f, %5c) and mixed. Two
    // rows name nothing outside the folder and still must not be answered with 200: "/sub/..",
    // which is the root itself, and the name with an encoded zero byte.
    const std::string attacks[] = {
        "/../secret.txt",
        "/sub/../../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E%2Fsecret.txt",
        "/..%2fsecret.txt",
        "/sub/%2e%2e/%2e%2e/secret.txt",
        "/out",
        "/etc-link/passwd",
        "//etc/passwd",
        "/..\\secret.txt",
        "/inside.txt%00.png",
        "/%2e%2e%5csecret.txt",
        "/./../secret.txt",
        "/sub/..",
        "http://127.0.0.1/../secret.txt",
    };
    for (const auto& target : attacks) {
        Answer a = rawGet(server.port(), target);
        // Without this an unreachable server would pass: an empty reply has status 0 and contains
        // none of the texts searched for.
        ASSERT_TRUE(a.connected);
        EXPECT_NE(a.status(), 200) << target;
        // Searches the whole reply, so headers and error pages are covered as well as bodies.
        EXPECT_EQ(a.raw.find("TOP-SECRET"), std::string::npos) << target;
        EXPECT_EQ(a.raw.find("root:"), std::string::npos) << target;
    }
}

TEST_F(StudioServerTest, FaultFlagsMakeTheirFaults) {
    {
        test::StudioServerProcess server(root.string(), {"--status", "500"});
        ASSERT_TRUE(server.running()) << server.failure();
        EXPECT_EQ(rawGet(server.port(), "/inside.txt").status(), 500);
        EXPECT_EQ(rawGet(server.port(), "/missing.txt").status(), 500);
    }
    {
        // A flag's value may follow as its own argument or after an equals sign. The value is
        // itself a pair split at "=", so "/x=418" answers 418 for a path that has no file.
        test::StudioServerProcess server(root.string(), {"--route-status", "/inside.txt=404", "--route-status=/x=418",
                                                         "--redirect", "/old.xml=/feed.xml"});
        ASSERT_TRUE(server.running()) << server.failure();
        EXPECT_EQ(rawGet(server.port(), "/inside.txt").status(), 404);
        EXPECT_EQ(rawGet(server.port(), "/x").status(), 418);
        EXPECT_EQ(rawGet(server.port(), "/doc.json").status(), 200);
        Answer moved = rawGet(server.port(), "/old.xml");
        EXPECT_EQ(moved.status(), 302);
        EXPECT_EQ(moved.header("Location"), "/feed.xml");
    }
    {
        test::StudioServerProcess server(root.string(), {"--cut"});
        ASSERT_TRUE(server.running()) << server.failure();
        Answer a = rawGet(server.port(), "/inside.txt");
        // Tells a connection that was accepted and then closed from one that was never made; both
        // leave the reply empty.
        EXPECT_TRUE(a.connected);
        EXPECT_EQ(a.raw, ""); // closed without a byte
    }
    {
        test::StudioServerProcess server(root.string(), {"--chunked", "--delay-ms", "100"});
        ASSERT_TRUE(server.running()) << server.failure();
        Answer a = rawGet(server.port(), "/inside.txt");
        EXPECT_EQ(a.status(), 200);
        EXPECT_EQ(a.header("Transfer-Encoding"), "chunked");
        EXPECT_EQ(a.header("Content-Length"), "");
        // Only searched for, since the chunk sizes are still part of the body.
        EXPECT_NE(a.body().find("inside"), std::string::npos);
    }
}

// --cors lets a page of another origin read every answer, errors too; --isolate serves the browser
// game's page cross-origin isolated. Neither header is sent without its flag.
TEST_F(StudioServerTest, HeaderFlagsAddTheirHeadersToEveryAnswer) {
    struct Case {
        std::vector<std::string> flags;
        std::string allowOrigin, opener, embedder;
    } cases[] = {
        {{}, "", "", ""},
        {{"--cors"}, "*", "", ""},
        {{"--isolate"}, "", "same-origin", "require-corp"},
        {{"--cors", "--isolate"}, "*", "same-origin", "require-corp"},
    };
    for (const auto& c : cases) {
        test::StudioServerProcess server(root.string(), c.flags);
        ASSERT_TRUE(server.running()) << server.failure();
        // One path that exists and one that gives an error, because the headers belong on both.
        for (const char* target : {"/feed.xml", "/missing.txt"}) {
            Answer a = rawGet(server.port(), target);
            EXPECT_EQ(a.header("Access-Control-Allow-Origin"), c.allowOrigin) << target;
            EXPECT_EQ(a.header("Cross-Origin-Opener-Policy"), c.opener) << target;
            EXPECT_EQ(a.header("Cross-Origin-Embedder-Policy"), c.embedder) << target;
        }
    }
    // The flag takes no value, and giving it one must keep the server from starting.
    test::StudioServerProcess valued(root.string(), {"--cors=yes"});
    EXPECT_FALSE(valued.running());
}

TEST_F(StudioServerTest, StopsCleanlyWhileAnswersAreDelayed) {
    // The delay of 60 seconds is far longer than the stop may take, so a server that waited for
    // its pending reply would fail. The second set does the same for a connection due to be cut.
    for (auto flags :
         {std::vector<std::string>{"--delay-ms", "60000"}, std::vector<std::string>{"--cut", "--delay-ms", "60000"}}) {
        test::StudioServerProcess server(root.string(), flags);
        ASSERT_TRUE(server.running()) << server.failure();
        // A client waiting on a delayed answer must not keep the server alive.
        int fd = test::connectToLoopback(server.port());
        ASSERT_GE(fd, 0);
        // Sent by hand, as rawGet would sit waiting for the reply. The socket stays open until
        // after stop, so the client is still connected when the server has to end.
        std::string request = "GET /inside.txt HTTP/1.1\r\nHost: x\r\n\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        ::usleep(200 * 1000);
        EXPECT_EQ(server.stop(), 0) << "not a clean exit within 5 s with " << flags[0];
        ::close(fd);
    }
}

TEST_F(StudioServerTest, RefusesBadCommandLines) {
    // 70000 is above the highest port, 65535, and 99 is below the three-digit status codes. The
    // route lacks its leading slash, the redirect has no target, and the last --port has no value.
    const std::vector<std::string> bad[] = {
        {"--port", "70000"},  {"--status", "abc"}, {"--status", "99"},    {"--route-status", "inside.txt=404"},
        {"--delay-ms", "-5"}, {"--bogus"},         {"--redirect", "/a="}, {"--port"},
    };
    for (const auto& args : bad) {
        // The folder is good here, so only the arguments can be the cause; the last check turns
        // this round, with no flags and a folder that does not exist.
        test::StudioServerProcess server(root.string(), args);
        EXPECT_FALSE(server.running()) << args[0];
    }
    test::StudioServerProcess missing((base / "no-such-folder").string());
    EXPECT_FALSE(missing.running());
}

} // namespace
} // namespace gw
