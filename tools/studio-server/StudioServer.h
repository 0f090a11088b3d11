// The studio web server: serves one folder on 127.0.0.1, substitutes its own
// base URL into feeds and documents, and makes network faults on request.
#pragma once

#include "tools/studio-server/ServerOptions.h"

#include <memory>
#include <string>

namespace gw::studio {

class StudioServer {
public:
    explicit StudioServer(ServerOptions options);
    ~StudioServer();
    StudioServer(const StudioServer&) = delete;
    StudioServer& operator=(const StudioServer&) = delete;

    // Binds 127.0.0.1 and starts answering on a thread of its own. False, with
    // a reason in `error`, when the folder or the port cannot be used.
    bool start(std::string& error);
    int port() const;
    std::string baseUrl() const;
    // Ends waits in progress, stops listening and joins every thread.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace gw::studio
