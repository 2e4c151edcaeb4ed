// Case changes that know Turkish: ICU's full case mapping in the Turkish locale (i and İ, ı and
// I; ß to SS; a final sigma; marks stay with their letters), unlike the ASCII-only case of the
// window's own labels.
#pragma once

#include "textconv/Converter.h"

#include <memory>

namespace textconv {

enum class CaseChange {
    Upper,    // BÜYÜK HARF
    Lower,    // küçük harf
    Title,    // Her Kelimenin Baş Harfi Büyük
    Sentence, // Cümlenin ilk harfi büyük, gerisi küçük.
    Swap,     // bÜYÜĞÜ kÜÇÜK, kÜÇÜĞÜ bÜYÜK
};

// Holds each line until it ends; a sentence goes on across lines and slices.
std::unique_ptr<Converter> OpenCaseChange(CaseChange change);

} // namespace textconv
