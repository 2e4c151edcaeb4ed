// The one catalogue of styles of the running program: loaded at first use, and again when the
// user's styles change. A conversion holds the catalogue it opened its converter from, so that
// a reload meanwhile cannot pull the styles from under it.
#pragma once

#include "textconv/Styles.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

std::shared_ptr<const textconv::StyleCatalogue> ProgramStyles();

// How the catalogue is made: userstyles::LoadCatalogue unless told otherwise (a test). Setting it
// drops what was loaded, and what was said, so that the next use loads anew.
using StyleLoader = std::function<textconv::StyleCatalogue(std::vector<std::string>& errors)>;
void SetStyleLoader(StyleLoader load);

// Loads the styles again, says the errors that are new, then tells the one who listens (the
// menu, which lists them).
void ReloadProgramStyles();
void SetOnStylesChanged(std::function<void()> changed);

// Says each error of the user's files once over the program's run: on standard error, and in
// the program's error box once the application runs.
void SayStyleErrors();

// The menu's text of a style: its caption, with the sample of its look beside it.
std::string StyleMenuCaption(const textconv::StyleCatalogue& catalogue,
                             const textconv::StyleInfo& style);
