#include "textconv/Case.h"

namespace textconv {
namespace {

// Branch-free so that the compiler vectorises the loops.
void Shift(std::string& text, char first, char shift) {
    for (char& c : text) {
        const bool letter = static_cast<unsigned char>(c - first) < 26;
        c = static_cast<char>(c + (letter ? shift : 0));
    }
}

} // namespace

void ToUpperAscii(std::string& text) {
    Shift(text, 'a', 'A' - 'a');
}

void ToLowerAscii(std::string& text) {
    Shift(text, 'A', 'a' - 'A');
}

} // namespace textconv
