// The handle of an asynchronous scene load: how far it is, whether it is
// done, and whether the loaded scene may replace the current one yet.
#pragma once

namespace gw {

class AsyncOperation {
public:
    // While false, the load stops at progress 0.9 and the current scene stays.
    bool allowSceneActivation = true;

    // 0 when requested, 0.9 once the scene is read, 1 once it has replaced
    // the current scene. A double, so that a ready load reads as at least 0.9
    // whichever way the caller writes 0.9 (0.9f widened is a little less than 0.9).
    double progress() const { return progress_; }
    bool isDone() const { return isDone_; }
    // The request could not be served (the scene is not in the build, or its
    // file cannot be read or is not valid JSON); such an operation never
    // progresses past where it was and never replaces the current scene.
    bool failed() const { return failed_; }

private:
    friend class SceneManager;
    double progress_ = 0;
    bool isDone_ = false;
    bool failed_ = false;
};

} // namespace gw
