// The in-game console: a panel of the kept objects, so it survives scene
// loads, over every canvas of the game.
#include "app/InGameConsole.h"

#include "app/AppHost.h"
#include "app/Console.h"
#include "app/ConsoleSetup.h"
#include "app/GameView.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"

namespace gw {

namespace {

// The panel: a dark band over the top of the screen, the log's last lines
// (command output among them) and the line being typed under them.
const char* const panelDocument = R"({"objects": [
  {"name": "InGameConsole", "components": [
     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
     {"type": "Canvas", "sortingOrder": 32000}],
   "children": [
     {"name": "Panel", "active": false, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0.55], "anchorMax": [1, 1], "size": [0, 0]},
        {"type": "Image", "color": [0.05, 0.06, 0.08, 0.82]}],
      "children": [
        {"name": "Tail", "components": [
           {"type": "RectTransform", "anchorMin": [0.01, 0.17], "anchorMax": [0.99, 0.98]},
           {"type": "Text", "color": [0.9, 0.92, 0.95, 1], "fontSize": 17, "alignment": "LowerLeft", "wrap": false},
           {"type": "LogTail", "lines": 12, "columns": 140}]},
        {"name": "Input", "components": [
           {"type": "RectTransform", "anchorMin": [0.01, 0.02], "anchorMax": [0.99, 0.15]},
           {"type": "Text", "text": "> ", "color": [1, 0.93, 0.55, 1], "fontSize": 20, "alignment": "MiddleLeft",
            "wrap": false}]}]}]}
]})";

} // namespace

InGameConsole::InGameConsole(AppHost& host, GameView* view)
    : host_(host), view_(view), console_(makeConsole(host, view, out_, err_)) {}

InGameConsole::~InGameConsole() = default;

void InGameConsole::build(Context& ctx) {
    builtFor_ = host_.runNumber();
    panel_ = input_ = nullptr;
    nlohmann::json document = nlohmann::json::parse(panelDocument);
    ctx.get<SceneManager>().reader().loadSceneDocument(ctx.keptScene(), document, "the in-game console");
    for (const auto& root : ctx.keptScene().roots())
        if (root->name == "InGameConsole") {
            panel_ = root->find("Panel");
            input_ = root->find("Panel/Input");
        }
}

void InGameConsole::beforeFrame() {
    if (builtFor_ != host_.runNumber()) build(host_.ctx());
    refresh();
}

void InGameConsole::refresh() {
    // After a `restart` the panel went with its run; the next frame makes it again.
    if (!panel_ || !input_ || builtFor_ != host_.runNumber()) return;
    if (panel_->activeSelf() != open_) panel_->SetActive(open_);
    if (auto* text = input_->getComponent<Text>()) text->text = "> " + line_ + "_";
}

void InGameConsole::show(const std::string&) {
    // The line is in the log already; the open panel shows it.
    open_ = true;
    refresh();
}

void InGameConsole::enter(const std::string& line) {
    Log& log = host_.log();
    log.info("> " + line);
    // The frames a command advances (`seconds`, `walkto`) are shown as they pass.
    std::function<void()> observer = host_.afterFrame;
    if (view_) host_.afterFrame = [this] { view_->present(host_.ctx()); };
    console_->runLine(line, ++number_);
    host_.afterFrame = std::move(observer);
    // What a --script run prints goes to the log, so that the panel shows it.
    auto pour = [&](std::ostringstream& stream, bool error) {
        std::istringstream lines(stream.str());
        for (std::string l; std::getline(lines, l);) error ? log.error(l) : log.info(l);
        stream.str("");
        stream.clear();
    };
    pour(out_, false);
    pour(err_, true);
}

bool InGameConsole::handle(const WindowEvent& e) {
    using Kind = WindowEvent::Kind;
    if (e.kind == Kind::KeyDown && e.underEscape) {
        open_ = !open_;
        dropTyped_ = true;
        refresh();
        return true;
    }
    if (!open_) return false;
    switch (e.kind) {
    case Kind::Text:
        if (dropTyped_) {
            dropTyped_ = false;
            if (e.text == "`" || e.text == "~" || e.text == "^" || e.text == "\xc2\xb2") return true;
        }
        line_ += e.text;
        break;
    case Kind::KeyDown:
        dropTyped_ = false;
        if (e.key == "Escape") {
            open_ = false;
        } else if (e.key == "Backspace") {
            // Drops the last character, however many bytes it takes in UTF-8.
            while (!line_.empty() && (static_cast<unsigned char>(line_.back()) & 0xc0) == 0x80) line_.pop_back();
            if (!line_.empty()) line_.pop_back();
        } else if (e.key == "Return" || e.key == "Keypad Enter") {
            const std::string line = line_;
            line_.clear();
            if (!line.empty()) enter(line);
        }
        break;
    default: return false; // released keys and the pointer still reach the game
    }
    refresh();
    return true;
}

} // namespace gw
