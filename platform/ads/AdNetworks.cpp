// The run's ad networks, their call record, and the console's scripted events.
#include "platform/ads/ScriptedClients.h"

#include "platform/core/Context.h"

#include <charconv>
#include <cmath>

namespace gw {

// Keeps the ad clients behind one lazily built Impl, records the calls made on them, and turns
// console words into client events. The scripted clients share one environment: it holds the call
// list, the overlay text, the random fills and, in Sim mode, a scheduler that answers after a
// delay. A command passes through deliver, which checks the words at once, builds a closure and
// posts it to the run's hand-over, so handlers run later and not inside the command. Closures
// check that their target still exists before they touch it, and teardown stops the scheduler
// before it ends the shared alive token.
const char* adsModeName(AdsMode mode) { return mode == AdsMode::Sim ? "sim" : "manual"; }

// ------------------------------------------------------------- environment

ScriptedEnv::ScriptedEnv(HandOver& handOver, const AdsSetup& s)
    : setup(s), rng(s.sim.seed ? s.sim.seed : std::random_device{}()) {
    // Manual mode leaves sim null, and that alone makes later and laterPrepared drop their work,
    // so nothing answers until a command scripts it.
    if (setup.mode == AdsMode::Sim) sim = std::make_unique<SimScheduler>(handOver);
}

// Appends one line to the list that takeCalls empties. A null unit leaves the fourth word out,
// while an empty one is written as a pair of quotes, so a call made with a blank unit can be told
// from a call that has none.
void ScriptedEnv::record(const std::string& network, const std::string& format, const std::string& call,
                         const std::string* unit) {
    std::string line = "adcall: " + network + " " + format + " " + call;
    if (unit) line += " " + (unit->empty() ? std::string("\"\"") : *unit);
    calls.push_back(std::move(line));
}

// Decides one simulated load. The test is written as !(rate > 0) so that NaN counts as no fill
// too. Rates at or beyond 0 and 1 return without a draw and leave the random sequence where it
// was; with 0.9, a draw of 0.42 fills and one of 0.95 does not.
bool ScriptedEnv::fill() {
    double rate = setup.sim.fillRate;
    if (!(rate > 0)) return false;
    if (rate >= 1) return true;
    return std::uniform_real_distribution<double>(0, 1)(rng) < rate;
}

// Two-stage form of later: prepare does the slow making of a result, and the function it returns
// delivers that result. Only the delivery is wrapped in the alive check, so prepare must not touch
// anything that belongs to the frame loop.
void ScriptedEnv::laterPrepared(double seconds, std::function<std::function<void()>()> prepare) {
    if (!sim) return;
    sim->afterPrepared(seconds, [token = alive.watch(), prepare = std::move(prepare)]() -> std::function<void()> {
        std::function<void()> work = prepare();
        // An empty result is passed on as empty. Wrapping it would give a callable that looks
        // valid but throws std::bad_function_call when run.
        if (!work) return nullptr;
        return [token, work = std::move(work)] {
            if (token) work();
        };
    });
}

// The watch is taken when the work is scheduled and tested when it runs, so work that comes due
// after the token has ended does nothing. Callers may therefore capture a reference to this
// environment.
void ScriptedEnv::later(double seconds, std::function<void()> work) {
    if (!sim) return;
    sim->after(seconds, [token = alive.watch(), work = std::move(work)] {
        if (token) work();
    });
}

// ------------------------------------------------------------------ facade

AdNetworks::AdNetworks(Context& ctx) : ctx_(ctx) {}

// Builds the clients on first use; impl_ is mutable so that const queries such as mode can do it
// too. Calling any client accessor therefore settles the mode for the run.
AdNetworks::Impl& AdNetworks::impl() const {
    if (!impl_) {
        impl_ = std::make_unique<Impl>(ctx_.handOver(), ctx_.get<AdsSetup>());
        impl_->handOver = &ctx_.handOver();
        impl_->ctx = &ctx_;
    }
    return *impl_;
}

// The worker stops before the clients go, so nothing is posted for them after.
AdNetworks::~AdNetworks() {
    // If no client was ever asked for, there is nothing to stop, and going through impl() here
    // would build everything just to destroy it.
    if (!impl_) return;
    impl_->net.reset();
    impl_->env.sim.reset();
    // Closures already handed over can still be waiting at this point. Ending the token turns them
    // into no-ops, which matters because several hold plain pointers into impl_.
    impl_->env.alive.end();
}

AdsMode AdNetworks::mode() const { return impl().env.setup.mode; }
AdMobClient& AdNetworks::admob() { return impl().admob; }
MobvistaClient& AdNetworks::mobvista() { return impl().mobvista; }
KinoraClient& AdNetworks::kinora() { return impl().kinora; }
Analytics& AdNetworks::analytics() { return impl().analytics; }
// Reads impl_ directly rather than through impl(), so a renderer asking every frame neither builds
// the clients nor fixes the setup too early.
std::string AdNetworks::overlay() const { return impl_ ? impl_->env.overlay : std::string(); }

bool AdNetworks::mobvistaConfiguredWithKey(const std::string& key) const {
    return impl_ && impl_->mobvista.configured() && impl_->mobvista.apiKeyIs(key);
}

// Swapping hands over the lines in call order and leaves the record empty, so a line is returned
// by one take only. Before the first client use the result is empty.
std::vector<std::string> AdNetworks::takeCalls() {
    std::vector<std::string> out;
    if (impl_) out.swap(impl_->env.calls);
    return out;
}

// ------------------------------------------------------- scripted events

namespace {

// Joins the words from index from onwards with single spaces: for admob banner failed No fill and
// from = 3 the result is "No fill". An index at or past the end gives an empty string, which
// deliver reads as no arguments.
std::string rest(const std::vector<std::string>& w, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < w.size(); ++i) out += (i > from ? " " : "") + w[i];
    return out;
}

bool parseDouble(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    // The whole text must be a number: "1.5x" stops at the x and fails, and empty text is an
    // error. from_chars also accepts "inf" and "nan", hence the isfinite test. On failure out may
    // already have been changed.
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

} // namespace

// Each branch either fills work or returns false with why set, in which case nothing is posted.
// Existence checks are made now, but the event itself fires later, so closures copy their
// arguments and look their target up again.
bool AdNetworks::deliver(const std::vector<std::string>& in, std::string& why) {
    std::vector<std::string> w = in;
    // Dropping the optional leading word first lets the later indexes hold for both spellings: 0
    // network, 1 format, 2 event, 3 onwards arguments.
    if (!w.empty() && w[0] == "ad") w.erase(w.begin());
    if (w.size() < 3) {
        why = "usage: ad NETWORK FORMAT EVENT [ARGS]";
        return false;
    }
    const std::string &network = w[0], &format = w[1], &event = w[2];
    const std::string args = rest(w, 3);
    Impl& im = impl();
    std::function<void()> work;
    auto unknown = [&] {
        why = "unknown event \"" + event + "\" for " + network + " " + format;
        return false;
    };

    if (network == "admob") {
        if (format == "banner") {
            ScriptedBanner* b = im.admob.banner();
            if (!b) return why = "admob banner: no banner has been requested", false;
            // Held weakly because the SDK may replace or release the banner before the closure
            // runs; the event is then dropped.
            std::weak_ptr<ScriptedBanner> ad = b->weak_from_this();
            // Takes a pointer to an event member and returns a closure that fires it, which serves
            // the events without arguments. The failed event carries a message and so needs its
            // own closure.
            auto on = [ad](auto member) {
                return [ad, member] {
                    if (auto a = ad.lock()) (a.get()->*member).fire();
                };
            };
            if (event == "loaded")
                work = on(&BannerView::OnAdLoaded);
            else if (event == "opening")
                work = on(&BannerView::OnAdOpening);
            else if (event == "closed")
                work = on(&BannerView::OnAdClosed);
            else if (event == "leftapp")
                work = on(&BannerView::OnAdLeavingApplication);
            else if (event == "failed")
                work = [ad, args] {
                    if (auto a = ad.lock()) a->OnAdFailedToLoad.fire(args);
                };
            else
                return unknown();
        } else if (format == "interstitial" || format == "house") {
            AdMobFormat slot = format == "house" ? AdMobFormat::House : AdMobFormat::Interstitial;
            bool screenEvent = event == "opening" || event == "closed" || event == "leftapp";
            // Screen events go to the ad on show, the others to the newest one. If A is on screen
            // while B has been created to load the next ad, closed reaches A and loaded reaches B.
            std::weak_ptr<ScriptedInterstitial> ad = im.admob.interstitial(slot, screenEvent);
            if (ad.expired()) return why = "admob " + format + ": no interstitial has been requested", false;
            if (event == "loaded")
                work = [ad] {
                    // Goes through loaded() instead of firing the event directly, because Show
                    // does nothing until that method has set the flag.
                    if (auto a = ad.lock()) a->loaded();
                };
            else if (event == "failed")
                work = [ad, args] {
                    if (auto a = ad.lock()) a->failed(args);
                };
            else if (event == "opening")
                work = [ad] {
                    if (auto a = ad.lock()) a->opening();
                };
            else if (event == "closed")
                work = [ad] {
                    if (auto a = ad.lock()) a->closed();
                };
            else if (event == "leftapp")
                work = [ad] {
                    if (auto a = ad.lock()) a->leftApplication();
                };
            else
                return unknown();
        } else if (format == "rewarded") {
            // There is a single rewarded object, owned by the client, so a plain pointer is
            // enough; the guard on the posted work covers its lifetime.
            ScriptedRewardedVideo* v = &im.admob.rewarded();
            if (event == "loaded")
                work = [v] { v->loaded(); };
            else if (event == "failed")
                work = [v, args] { v->failed(args); };
            else if (event == "opening")
                work = [v] { v->OnAdOpening.fire(); };
            else if (event == "started")
                work = [v] { v->OnAdStarted.fire(); };
            else if (event == "closed")
                work = [v] { v->closed(); };
            else if (event == "leftapp")
                work = [v] { v->OnAdLeavingApplication.fire(); };
            else if (event == "rewarded") {
                double amount = 0;
                // Exactly five words are needed, so TYPE is a single word: admob rewarded rewarded
                // coins 10 gives w[3] = "coins" and an amount of 10.
                if (w.size() != 5 || !parseDouble(w[4], amount))
                    return why = "usage: ad admob rewarded rewarded TYPE AMOUNT", false;
                std::string type = w[3];
                work = [v, type, amount] { v->OnAdRewarded.fire(type, amount); };
            } else
                return unknown();
        } else if (format == "native") {
            std::weak_ptr<ScriptedAdLoader> loader = im.admob.nativeLoader();
            if (loader.expired()) return why = "admob native: no native ad has been requested", false;
            // Each delivery takes the next sample of its kind.
            auto views = std::make_shared<ScriptedNativeViews>(im.env);
            // With arguments the event carries a JSON record, and its result is returned from
            // here; a bare event goes on to the built-in samples.
            if ((event == "appinstall" || event == "content") && !args.empty())
                return deliverNativeRecord(im, event == "content", args, why);
            // The index is taken as the closure is built, not when it runs, so two commands given
            // before the next frame deliver two successive samples.
            if (event == "appinstall")
                work = [loader, views, index = im.admob.nextAppInstallSample()] {
                    if (auto l = loader.lock()) l->OnAppInstallAdLoaded.fire(sampleAppInstallAd(index, views));
                };
            else if (event == "content")
                work = [loader, views, index = im.admob.nextContentSample()] {
                    if (auto l = loader.lock()) l->OnContentAdLoaded.fire(sampleContentAd(index, views));
                };
            else if (event == "failed")
                work = [loader, args] {
                    if (auto l = loader.lock()) l->OnAdFailedToLoad.fire(args);
                };
            else
                return unknown();
        } else {
            return why = "unknown admob format \"" + format + "\" (banner, interstitial, house, rewarded, native)",
                   false;
        }
    } else if (network == "mobvista") {
        ScriptedMobvista* m = &im.mobvista;
        bool inter = format == "interstitial";
        if (!inter && format != "rewarded")
            return why = "unknown mobvista format \"" + format + "\" (interstitial, rewarded)", false;
        if (event == "loaded") {
            // Resolved while the command is handled, so the closure carries a fixed unit.
            std::string unit = args.empty() ? (inter ? m->lastInterstitialUnit() : m->lastRewardedUnit()) : args;
            // The two lambdas have different types, so one is converted to std::function to give
            // the conditional a common type.
            work = inter ? std::function<void()>([m, unit] { m->interstitialLoaded(unit); })
                         : [m, unit] { m->rewardedLoaded(unit); };
        } else if (event == "failed") {
            work = inter ? std::function<void()>([m, args] { m->onInterstitialFailedEvent.fire(args); })
                         : [m, args] { m->onRewardedVideoFailedEvent.fire(args); };
        } else if (event == "shown") {
            work = inter ? std::function<void()>([m] { m->onInterstitialShownEvent.fire(); })
                         : [m] { m->onRewardedVideoShownEvent.fire(); };
        } else if (event == "showfailed") {
            if (args.empty()) return why = "usage: ad mobvista " + format + " showfailed UNIT", false;
            work = inter ? std::function<void()>([m, args] { m->onInterstitialShownFailedEvent.fire(args); })
                         : [m, args] { m->onRewardedVideoShownFailedEvent.fire(args); };
        } else if (event == "clicked") {
            // Only the rewarded event takes the optional text; for an interstitial it is ignored.
            work = inter ? std::function<void()>([m] { m->onInterstitialClickedEvent.fire(); })
                         : [m, args] { m->onRewardedVideoClickedEvent.fire(args); };
        } else if (event == "dismissed" && inter) {
            work = [m] { m->onInterstitialDismissedEvent.fire(); };
        } else if (event == "closed" && !inter) {
            if (args != "converted" && args != "notconverted")
                return why = "usage: ad mobvista rewarded closed converted|notconverted", false;
            // The name and amount are the same either way; notconverted differs only in the last
            // value, false.
            MobvistaRewardData data{"Virtual Item", 1, args == "converted"};
            work = [m, data] { m->onRewardedVideoClosedEvent.fire(data); };
        } else {
            return unknown();
        }
    } else if (network == "kinora") {
        if (format != "video" && format != "rewardedVideo")
            return why = "unknown kinora format \"" + format + "\" (video, rewardedVideo)", false;
        ScriptedKinora* k = &im.kinora;
        std::string placement = format;
        if (event == "ready") {
            if (args != "true" && args != "false")
                return why = "usage: ad kinora " + format + " ready true|false", false;
            bool ready = args == "true";
            work = [k, placement, ready] { k->setReady(placement, ready); };
        } else if (event == "finished" || event == "skipped" || event == "failed") {
            // A result needs a running show, so this is refused at once instead of being posted.
            if (!k->showing(placement)) return why = "kinora " + format + ": no show is running", false;
            // The last case can only be "failed", since the enclosing condition admits just three
            // words.
            KinoraShowResult result = event == "finished"  ? KinoraShowResult::Finished
                                      : event == "skipped" ? KinoraShowResult::Skipped
                                                           : KinoraShowResult::Failed;
            work = [k, placement, result] { k->finish(placement, result); };
        } else {
            return unknown();
        }
    } else {
        why = "unknown ad network \"" + network + "\" (admob, mobvista, kinora)";
        return false;
    }

    // Every branch that posts sampled or scripted work ends here. True means that the event was
    // accepted, not that a handler ran: the target may be gone by then.
    im.handOver->post(im.env.alive.guard(std::move(work)));
    return true;
}

bool runAdCommand(Context& ctx, const std::vector<std::string>& words, std::string& why) {
    return ctx.get<AdNetworks>().deliver(words, why);
}

std::vector<std::string> takeAdCalls(Context& ctx) { return ctx.get<AdNetworks>().takeCalls(); }

} // namespace gw
