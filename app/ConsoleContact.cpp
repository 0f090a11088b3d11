// What the console's player touches: `press` a button, `contact` a trigger,
// and the notes and errors that say why either did nothing.
#include "app/Console.h"

#include "platform/core/Reflection.h"
#include "platform/ui/Widgets.h"

namespace gw {

void Console::cmdContact(const std::vector<std::string>& w) {
    if (w.size() != 4) fail("usage: contact enter|stay|exit OBJ OTHER");
    ContactKind kind;
    if (w[1] == "enter")
        kind = ContactKind::Enter;
    else if (w[1] == "stay")
        kind = ContactKind::Stay;
    else if (w[1] == "exit")
        kind = ContactKind::Exit;
    else
        fail("contact kind must be enter, stay or exit, not " + w[1]);
    GameObject& object = *resolveOrFail(w[2]);
    GameObject& other = *resolveOrFail(w[3]);
    ctx().contact(kind, object, other);
    note_ = contactNote(kind, object, other);
}

namespace {

// Why a player could not press `button` on `object` now.
std::string whyNotPressable(const GameObject& object, const Button& button) {
    if (!object.activeSelf()) return "it is inactive";
    if (!object.activeInHierarchy()) {
        const GameObject* off = object.parent();
        while (off && off->activeSelf()) off = off->parent();
        return "it is under " + (off ? off->path() : std::string("an object")) + ", which is inactive";
    }
    if (!button.enabled()) return "its Button is disabled";
    return "it is not interactable";
}

constexpr Moment contactMoment(ContactKind kind) {
    return kind == ContactKind::Enter  ? Moment::ContactEnter
           : kind == ContactKind::Stay ? Moment::ContactStay
                                       : Moment::ContactExit;
}

// "DigGround hears stay and exit" for each component of `object` that hears
// some contact moment, or empty.
std::string contactHearers(const GameObject& object) {
    std::string out;
    for (const auto& c : object.components()) {
        std::vector<std::string> heard;
        for (ContactKind k : {ContactKind::Enter, ContactKind::Stay, ContactKind::Exit})
            if (c->type().contactMoments & momentBit(contactMoment(k)))
                heard.push_back(k == ContactKind::Enter ? "enter" : k == ContactKind::Stay ? "stay" : "exit");
        if (heard.empty()) continue;
        std::string list;
        for (std::size_t i = 0; i < heard.size(); ++i)
            list += (i == 0 ? "" : i + 1 == heard.size() ? " and " : ", ") + heard[i];
        out += (out.empty() ? "" : "; ") + c->type().name + " hears " + list;
    }
    return out;
}

bool hears(const GameObject& object, ContactKind kind) {
    for (const auto& c : object.components())
        if (c->type().contactMoments & momentBit(contactMoment(kind))) return true;
    return false;
}

} // namespace

// A contact with an inactive object, or one that no component of OBJ hears,
// does nothing at all; the likely slips are a level not started yet, the
// wrong moment (a dig spot is offered on stay, not on enter) or the two sides
// swapped (the task sits on the worker, not on the spot).
std::string Console::contactNote(ContactKind kind, const GameObject& object, const GameObject& other) {
    for (const GameObject* side : {&object, &other}) {
        if (side->activeInHierarchy()) continue;
        const GameObject* off = side;
        while (off->parent() && off->activeSelf()) off = off->parent();
        return side->path() + (off == side ? " is inactive" : " is under " + off->path() + ", which is inactive") +
               ", so there is no contact" +
               (off->parent() ? std::string()
                              : std::string(" (a level's root comes on when the level manager starts it, in the "
                                            "first frame: `frames 1` first)"));
    }
    if (hears(object, kind)) {
        // What hears it answers only an object with its tag: a different one
        // (or one that differs only in case) is the likely slip.
        std::string mismatched;
        for (const auto& c : object.components()) {
            if (!(c->type().contactMoments & momentBit(contactMoment(kind)))) continue;
            const FieldInfo* f = c->type().field("Tag");
            if (!f) continue;
            const nlohmann::json tag = f->get(c.get());
            if (!tag.is_string() || tag.get<std::string>() == other.tag) return {};
            mismatched = c->type().name + ".Tag is " + tag.dump() + ", and " + other.path() + " is tagged " +
                         nlohmann::json(other.tag).dump() + "; it answers only objects tagged " + tag.dump();
        }
        return mismatched;
    }
    const char* moment = kind == ContactKind::Enter ? "enter" : kind == ContactKind::Stay ? "stay" : "exit";
    const std::string own = contactHearers(object), theirs = contactHearers(other);
    std::string note = "no component of " + object.path() + " hears a contact " + moment;
    if (!own.empty()) return note + " (" + own + "); nothing happened";
    if (hears(other, kind))
        return note + "; " + other.path() + " has what hears it: contact " + moment + " " + other.path() + " " +
               object.path();
    if (!theirs.empty()) return note + "; on " + other.path() + ": " + theirs;
    return {};
}

void Console::cmdPress(const std::string& designator) {
    GameObject* o = resolveOrFail(designator);
    auto* button = o->getComponent<Button>();
    if (!button) fail(designator + " has no Button");
    if (!button->press()) fail(designator + " cannot be pressed: " + whyNotPressable(*o, *button));
}

} // namespace gw
