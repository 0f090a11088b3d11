// Test helper: a temporary folder of files served by studio-server on
// 127.0.0.1 for the lifetime of the object.
#pragma once

#include "tests/platform/net/StudioServerProcess.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace gw::test {

// Lets a test put files in a fresh folder and read them back over HTTP. The server starts on the
// first url() or running() call, so write() works before or after that, while failure() alone
// starts nothing.
class ServedFolder {
public:
    explicit ServedFolder(std::vector<std::string> serverArgs = {}) : args_(std::move(serverArgs)) {
        // mkdtemp fills in the X's in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/gw-sdk-test-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    ~ServedFolder() {
        // The server object goes before the folder it serves. The error code keeps a failed
        // removal from throwing out of the destructor.
        server_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void write(const std::string& relative, const std::string& content) {
        auto path = std::filesystem::path(dir_) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    // Starts the server on first use.
    std::string url(const std::string& path) {
        if (!server_) server_ = std::make_unique<StudioServerProcess>(dir_, args_);
        return server_->url(path);
    }
    bool running() {
        url("/");
        return server_->running();
    }
    std::string failure() const { return server_ ? server_->failure() : "not started"; }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    std::vector<std::string> args_;
    std::unique_ptr<StudioServerProcess> server_;
};

} // namespace gw::test
