// App services: open a URL, quit, and the facts about the running app that the
// game and the SDK read (platform, identifier, development build), plus the
// activity indicator and the screen sleep timeout.
#pragma once

#include <string>
#include <vector>

namespace gw {

class Log;

enum class RuntimePlatform { Android, IPhonePlayer, Other };

// How the platform's activity indicator (the spinning wheel) looks.
enum class ActivityIndicatorStyle { DontShow, Large, InversedLarge, Small, InversedSmall };

struct AppSettings {
    RuntimePlatform platform = RuntimePlatform::Android;
    std::string applicationIdentifier = "com.groundwork.construction";
    bool isDevelopmentBuild = false;
    bool headless = true; // a headless run records URLs and launches nothing
};

class App {
public:
    App(AppSettings settings, Log& log) : settings_(std::move(settings)), log_(log) {}

    // Opens an http or https URL in the desktop's browser (headless: records
    // it only). A store link of the platform's own stores (Android: market://,
    // amzn://; iOS: itms-apps://) goes to the store app, which a desktop does
    // not have: it is recorded only. Any other scheme is refused with an
    // error line.
    void OpenURL(const std::string& url);
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    RuntimePlatform platform() const { return settings_.platform; }
    const std::string& applicationIdentifier() const { return settings_.applicationIdentifier; }
    bool isDevelopmentBuild() const { return settings_.isDevelopmentBuild; }

    void setActivityIndicatorStyle(ActivityIndicatorStyle style) { indicatorStyle_ = style; }
    ActivityIndicatorStyle activityIndicatorStyle() const { return indicatorStyle_; }
    // Starting it shows the wheel unless the style is DontShow.
    void startActivityIndicator() { activityIndicator_ = true; }
    void stopActivityIndicator() { activityIndicator_ = false; }
    bool activityIndicatorShown() const {
        return activityIndicator_ && indicatorStyle_ != ActivityIndicatorStyle::DontShow;
    }

    // The year of today's date on the device's local calendar. A run that
    // fixed the date (tests, the console) reads that year instead, so what
    // depends on the date does not change at midnight on New Year's Eve.
    int localYear() const;
    void fixLocalYear(int year) { fixedYear_ = year; }

    static constexpr int NeverSleep = -1;
    int sleepTimeout = 0; // seconds; NeverSleep keeps the screen on

    // URLs accepted for opening since the last call.
    std::vector<std::string> takeOpenedUrls();

private:
    AppSettings settings_;
    Log& log_;
    bool quitRequested_ = false;
    bool activityIndicator_ = false;
    ActivityIndicatorStyle indicatorStyle_ = ActivityIndicatorStyle::DontShow;
    std::vector<std::string> opened_;
    int fixedYear_ = 0; // 0: read the device's clock
};

const char* platformName(RuntimePlatform platform);

} // namespace gw
