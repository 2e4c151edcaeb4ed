/*
 * Hands back a freshly default-constructed catalogue and leaves the error list untouched.
 */
#include "StyleLoading.h"

textconv::StyleCatalogue LoadStyleCatalogue(std::vector<std::string>& /*errors*/) {
    return textconv::StyleCatalogue();
}
