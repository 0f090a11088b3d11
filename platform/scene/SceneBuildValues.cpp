// The field values of a load, written in order field by field, and its
// references, resolved once every object of the load exists.
#include "platform/scene/SceneBuild.h"

#include "platform/core/Context.h"
#include "platform/core/NearestName.h"

#include <algorithm>
#include <stdexcept>

namespace gw::sceneload {

// "; keeps 2" after the line of a value that does not fit: what the field
// holds instead (its default, or the template's value).
std::string keeps(const Json& value) {
    if (value.is_null()) return "; keeps none";
    std::string text = value.dump();
    return text.size() <= 60 ? "; keeps " + text : "; keeps its value";
}

GameObject* Build::lookup(const std::string& path) const {
    std::size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    // References are resolved once every root exists: the roots are indexed
    // by name at the first, so a scene of many references is not searched
    // from the front for each.
    if (indexed_ != roots.size()) {
        rootsByName_.clear();
        for (std::size_t i = 0; i < roots.size(); ++i) rootsByName_.emplace(roots[i]->name, i);
        indexed_ = roots.size();
    }
    auto [first, last] = rootsByName_.equal_range(head);
    std::vector<std::size_t> same;
    for (auto it = first; it != last; ++it) same.push_back(it->second);
    std::sort(same.begin(), same.end()); // roots of the same name are tried in order
    for (std::size_t i : same) {
        GameObject* r = roots[i].get();
        if (r->name != head) continue;
        if (slash == std::string::npos) return r;
        if (GameObject* found = r->find(path.substr(slash + 1))) return found;
    }
    return ctx_.findByPath(path);
}

std::vector<const GameObject*> Build::rootObjects() const {
    std::vector<const GameObject*> all;
    for (const auto& r : roots) all.push_back(r.get());
    for (const auto& scene : ctx_.scenes())
        for (const auto& r : scene->roots()) all.push_back(r.get());
    for (const auto& r : ctx_.keptScene().roots()) all.push_back(r.get());
    return all;
}

void Build::assign(Component& c, const FieldInfo& f, const Json& value, const Location* at, std::string where) {
    writes_.push_back({&c, &f, &value, at, std::move(where), writes_.size()});
}

// Every write of one field of one component, in order, field after field in
// the order each was first written. Each write gets its own reader: a later
// write replaces the field (an instance over its template, an override) and
// the earlier write's pending references, which point into the field's old
// storage, are dropped with its reader.
void Build::writeFields() {
    // Group the writes by field, keeping their order within each field, then
    // order the groups by their first write: no lookup structure per field.
    // Kept between calls: a streamed load writes root after root.
    std::vector<std::size_t>& order = order_;
    order.resize(writes_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        const Write &x = writes_[a], &y = writes_[b];
        if (x.component != y.component) return std::less<Component*>()(x.component, y.component);
        if (x.field != y.field) return std::less<const FieldInfo*>()(x.field, y.field);
        return x.seq < y.seq;
    });
    std::vector<Group>& groups = groups_;
    groups.clear();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Write& w = writes_[order[i]];
        if (i == 0 || writes_[order[i - 1]].component != w.component || writes_[order[i - 1]].field != w.field)
            groups.push_back({i, i + 1});
        else
            groups.back().end = i + 1;
    }
    std::sort(groups.begin(), groups.end(),
              [&](const Group& a, const Group& b) { return order[a.begin] < order[b.begin]; });

    // A reader that may be left holding references lives on the heap, with its
    // location, until they are resolved; a plain value needs neither.
    auto mayRefer = [](const Write& w) { return w.field->isReference || w.value->is_structured(); };
    auto newReader = [this](const Write& w) {
        auto refs = std::make_unique<RefReader>([this](const std::string& p) { return lookup(p); },
                                                [this](const std::string& m) { error(m); }, true);
        refs->base = &w.component->gameObject();
        refs->where = w.location();
        refs->roots = [this] { return rootObjects(); };
        return refs;
    };
    RefReader plain([this](const std::string& p) { return lookup(p); }, [this](const std::string& m) { error(m); },
                    true);
    plain.roots = [this] { return rootObjects(); };
    auto write = [&](const Write& w, std::string& why, std::unique_ptr<RefReader>& refs) {
        RefReader* reader = &plain;
        if (mayRefer(w)) {
            refs = newReader(w);
            reader = refs.get();
        } else {
            refs.reset();
            plain.base = &w.component->gameObject();
        }
        bool ok = false;
        try {
            ok = w.field->set(w.component, *w.value, *reader, why);
        } catch (const std::exception& e) {
            why = e.what();
        }
        return ok;
    };
    for (const Group& g : groups) {
        const Write* kept = nullptr; // the write whose value the field holds
        std::unique_ptr<RefReader> keptRefs;
        for (std::size_t i = g.begin; i < g.end; ++i) {
            const Write& w = writes_[order[i]];
            std::unique_ptr<RefReader> refs;
            std::string why;
            bool ok = write(w, why, refs);
            if (ok || (refs && refs->hasPending()) || !kept || !w.field->isReference) {
                // A plain value that does not fit leaves the field as it was,
                // which the line tells; a reference field keeps what it read.
                if (!ok)
                    error(w.location() + ": " + why + (w.field->isReference ? "" : keeps(w.field->get(w.component))));
                keptRefs = std::move(refs);
                kept = &w;
                continue;
            }
            // A value of the wrong kind for a reference field (an instance over
            // its template, an override): the field keeps the earlier value.
            // The failed write may have emptied the field's storage, so that
            // value is written again, with its references read afresh.
            error(w.location() + ": " + why + "; keeps the earlier value");
            std::string ignored;
            write(*kept, ignored, keptRefs);
        }
        if (keptRefs && keptRefs->hasPending())
            held_.emplace_back(std::move(keptRefs), writes_[order[g.end - 1]].location());
    }
    writes_.clear();
    locations_.clear();
    templates_.clear();
    templateFiles_.clear();
}

void Build::resolveReferences() {
    for (auto& [refs, last] : held_) {
        try {
            refs->resolveDeferred();
        } catch (const std::exception& e) {
            error(last + ": " + e.what());
        }
    }
    held_.clear();
}

} // namespace gw::sceneload
