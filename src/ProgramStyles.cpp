/*
 * Keeps the catalogue, its loader, its listener and the errors still to be said in one state that
 * the whole program shares. Load makes a catalogue and queues the errors that were not met before;
 * SayStyleErrors empties that queue. ProgramStyles loads only when there is no catalogue, while
 * ReloadProgramStyles loads each time and calls the listener last, so that it finds the new
 * styles.
 */
#include "ProgramStyles.h"

#include "platform/Forms.h"
#include "userstyles/UserStyles.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

struct Loaded {
    std::shared_ptr<const textconv::StyleCatalogue> catalogue;
    std::vector<std::string> errors; // not yet said
    userstyles::ShownOnce said;
    std::function<void()> changed;
    StyleLoader load = userstyles::LoadCatalogue;
};

Loaded& State() {
    static Loaded state;
    return state;
}

void Load(Loaded& state) {
    std::vector<std::string> errors;
    // The pointer changes only after the loader has returned, so a loader that throws leaves the
    // former catalogue in place.
    state.catalogue = std::make_shared<const textconv::StyleCatalogue>(state.load(errors));
    for (std::string& error : errors)
        if (state.said.First(error))
            state.errors.push_back(std::move(error));
}

// Menus show an ampersand as such only doubled.
std::string Escaped(const std::string& text) {
    // A&B becomes A&&B; a single ampersand would make the B the item's access key.
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

} // namespace

std::shared_ptr<const textconv::StyleCatalogue> ProgramStyles() {
    Loaded& state = State();
    if (!state.catalogue)
        Load(state);
    return state.catalogue;
}

void ReloadProgramStyles() {
    Loaded& state = State();
    Load(state);
    SayStyleErrors();
    if (state.changed)
        state.changed();
}

void SetStyleLoader(StyleLoader load) {
    Loaded& state = State();
    // An empty function puts the default loader back.
    state.load = load ? std::move(load) : StyleLoader(userstyles::LoadCatalogue);
    state.catalogue.reset();
    state.errors.clear();
    state.said = {};
}

void SetOnStylesChanged(std::function<void()> changed) {
    State().changed = std::move(changed);
}

void SayStyleErrors() {
    Loaded& state = State();
    // The errors are queued by loading, so the first load must have run before the queue is looked
    // at.
    ProgramStyles();
    if (state.errors.empty())
        return;
    std::vector<std::string> errors;
    // The queue is emptied before the box is shown, so that a call made while it is open finds
    // nothing to say again.
    errors.swap(state.errors);
    std::string text;
    for (const std::string& error : errors) {
        std::fprintf(stderr, "vadoduvo: %s\n", error.c_str());
        text += (text.empty() ? "" : "\n") + error;
    }
    if (platform::Application && platform::Application->MainForm())
        platform::Application->ShowException(text);
}

std::string StyleMenuCaption(const textconv::StyleCatalogue& catalogue,
                             const textconv::StyleInfo& style) {
    // Plain text's item is always the first, with its own key; its sample would be plain.
    if (style.kind == textconv::StyleKind::Plain)
        return "&Düz Metin";
    std::string caption = Escaped(style.caption);
    const std::string sample = catalogue.Sample(style.name);
    // After a tab the menu sets the sample apart, where it would show an item's keys.
    if (!sample.empty())
        caption += "\t" + Escaped(sample);
    return caption;
}
