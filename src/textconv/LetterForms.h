// Unicode's letter forms as styles: for each, what an ASCII character becomes. The tables are
// built at compile time from the blocks' offsets and a short list of holes, so that a style and
// its way back (`plain`) come from the same data.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace textconv {

// What each ASCII character becomes; 0 keeps it.
using AsciiForms = std::array<char32_t, 128>;

struct LetterForm {
    std::string_view name;
    std::string_view caption;
    AsciiForms forms{};
    // Written after every letter and digit, whatever its script (strike-through, underline).
    char32_t markAfter = 0;
    // Each line is written backwards too, by characters, marks staying with their base.
    bool reversesLines = false;
};

namespace forms {

struct Hole {
    char ascii;
    char32_t form;
};

// One of the mathematical alphabets: 52 letters from `letters` (capitals first), ten digits from
// `digits` when it has them, and the letters that Unicode had encoded earlier in Letterlike
// Symbols in place of the reserved ones.
constexpr AsciiForms Mathematical(char32_t letters, char32_t digits,
                                  std::span<const Hole> holes = {}) {
    AsciiForms f{};
    for (int i = 0; i < 26; ++i) {
        f['A' + i] = letters + static_cast<char32_t>(i);
        f['a' + i] = letters + 26 + static_cast<char32_t>(i);
    }
    for (int i = 0; digits != 0 && i < 10; ++i)
        f['0' + i] = digits + static_cast<char32_t>(i);
    for (const Hole& h : holes)
        f[static_cast<unsigned char>(h.ascii)] = h.form;
    return f;
}

// An alphabet of capitals, small letters and digits each in a row of its own; 0 leaves a row out.
// `zero` is the digit 0, which such blocks keep apart from 1 to 9.
constexpr AsciiForms Rows(char32_t capitals, char32_t smalls, char32_t zero, char32_t oneToNine) {
    AsciiForms f{};
    for (int i = 0; i < 26; ++i) {
        if (capitals != 0)
            f['A' + i] = capitals + static_cast<char32_t>(i);
        if (smalls != 0)
            f['a' + i] = smalls + static_cast<char32_t>(i);
    }
    if (zero != 0)
        f['0'] = zero;
    for (int i = 0; oneToNine != 0 && i < 9; ++i)
        f['1' + i] = oneToNine + static_cast<char32_t>(i);
    return f;
}

// Unicode has some of these letters only as capitals: the small letter takes the capital's form,
// so the way back gives capitals.
constexpr AsciiForms SmallAsCapital(AsciiForms f) {
    for (int i = 0; i < 26; ++i)
        f['a' + i] = f['A' + i];
    return f;
}

constexpr AsciiForms FromList(std::span<const Hole> list) {
    AsciiForms f{};
    for (const Hole& h : list)
        f[static_cast<unsigned char>(h.ascii)] = h.form;
    return f;
}

constexpr AsciiForms FullWidth() {
    AsciiForms f{};
    for (char32_t c = 0x21; c < 0x7F; ++c)
        f[c] = c - 0x21 + 0xFF01;
    return f;
}

inline constexpr Hole kItalicHoles[] = {{'h', 0x210E}};
inline constexpr Hole kScriptHoles[] = {{'B', 0x212C}, {'E', 0x2130}, {'F', 0x2131}, {'H', 0x210B},
                                        {'I', 0x2110}, {'L', 0x2112}, {'M', 0x2133}, {'R', 0x211B},
                                        {'e', 0x212F}, {'g', 0x210A}, {'o', 0x2134}};
inline constexpr Hole kFrakturHoles[] = {
    {'C', 0x212D}, {'H', 0x210C}, {'I', 0x2111}, {'R', 0x211C}, {'Z', 0x2128}};
inline constexpr Hole kDoubleStruckHoles[] = {{'C', 0x2102}, {'H', 0x210D}, {'N', 0x2115},
                                              {'P', 0x2119}, {'Q', 0x211A}, {'R', 0x211D},
                                              {'Z', 0x2124}};

// x has no small capital.
inline constexpr Hole kSmallCapitals[] = {
    {'a', 0x1D00}, {'b', 0x0299}, {'c', 0x1D04}, {'d', 0x1D05}, {'e', 0x1D07},
    {'f', 0xA730}, {'g', 0x0262}, {'h', 0x029C}, {'i', 0x026A}, {'j', 0x1D0A},
    {'k', 0x1D0B}, {'l', 0x029F}, {'m', 0x1D0D}, {'n', 0x0274}, {'o', 0x1D0F},
    {'p', 0x1D18}, {'q', 0xA7AF}, {'r', 0x0280}, {'s', 0xA731}, {'t', 0x1D1B},
    {'u', 0x1D1C}, {'v', 0x1D20}, {'w', 0x1D21}, {'y', 0x028F}, {'z', 0x1D22}};

// Modifier letters: every small letter but q, most capitals, the digits and a few signs.
inline constexpr Hole kSuperscript[] = {
    {'a', 0x1D43}, {'b', 0x1D47}, {'c', 0x1D9C}, {'d', 0x1D48}, {'e', 0x1D49}, {'f', 0x1DA0},
    {'g', 0x1D4D}, {'h', 0x02B0}, {'i', 0x2071}, {'j', 0x02B2}, {'k', 0x1D4F}, {'l', 0x02E1},
    {'m', 0x1D50}, {'n', 0x207F}, {'o', 0x1D52}, {'p', 0x1D56}, {'r', 0x02B3}, {'s', 0x02E2},
    {'t', 0x1D57}, {'u', 0x1D58}, {'v', 0x1D5B}, {'w', 0x02B7}, {'x', 0x02E3}, {'y', 0x02B8},
    {'z', 0x1DBB}, {'A', 0x1D2C}, {'B', 0x1D2E}, {'D', 0x1D30}, {'E', 0x1D31}, {'G', 0x1D33},
    {'H', 0x1D34}, {'I', 0x1D35}, {'J', 0x1D36}, {'K', 0x1D37}, {'L', 0x1D38}, {'M', 0x1D39},
    {'N', 0x1D3A}, {'O', 0x1D3C}, {'P', 0x1D3E}, {'R', 0x1D3F}, {'T', 0x1D40}, {'U', 0x1D41},
    {'V', 0x2C7D}, {'W', 0x1D42}, {'0', 0x2070}, {'1', 0x00B9}, {'2', 0x00B2}, {'3', 0x00B3},
    {'4', 0x2074}, {'5', 0x2075}, {'6', 0x2076}, {'7', 0x2077}, {'8', 0x2078}, {'9', 0x2079},
    {'+', 0x207A}, {'-', 0x207B}, {'=', 0x207C}, {'(', 0x207D}, {')', 0x207E}};

// Turned forms, non-ASCII wherever Unicode has one, so that few words come out in ASCII alone
// and a line can be told upside-down. Letters without a turned form (o s x z H I N O S X Z Q)
// stay, and b/q, d/p, n/u, 6/9, M/W and the brackets trade places.
inline constexpr Hole kUpsideDown[] = {
    {'a', 0x0250}, {'b', 'q'},    {'c', 0x0254}, {'d', 'p'},    {'e', 0x01DD}, {'f', 0x025F},
    {'g', 0x0183}, {'h', 0x0265}, {'i', 0x1D09}, {'j', 0x027E}, {'k', 0x029E}, {'l', 0xA781},
    {'m', 0x026F}, {'n', 'u'},    {'p', 'd'},    {'q', 'b'},    {'r', 0x0279}, {'t', 0x0287},
    {'u', 'n'},    {'v', 0x028C}, {'w', 0x028D}, {'y', 0x028E}, {'A', 0x2200}, {'B', 0xA4ED},
    {'C', 0x0186}, {'D', 0xA4F7}, {'E', 0x018E}, {'F', 0x2132}, {'G', 0x2141}, {'J', 0x017F},
    {'K', 0xA4D8}, {'L', 0x2142}, {'M', 'W'},    {'P', 0x0500}, {'R', 0xA4E4}, {'T', 0x22A5},
    {'U', 0x2229}, {'V', 0x039B}, {'W', 'M'},    {'Y', 0x2144}, {'1', 0x0196}, {'2', 0x218A},
    {'3', 0x218B}, {'4', 0x3123}, {'5', 0x03DB}, {'6', '9'},    {'7', 0x3125}, {'9', '6'},
    {'.', 0x02D9}, {',', '\''},   {'\'', ','},   {'!', 0x00A1}, {'?', 0x00BF}, {'(', ')'},
    {')', '('},    {'[', ']'},    {']', '['},    {'{', '}'},    {'}', '{'},    {'<', '>'},
    {'>', '<'},    {'_', 0x203E}, {'&', 0x214B}, {'"', 0x201E}};

} // namespace forms

// In the order menus list them.
inline constexpr std::array<LetterForm, 23> kLetterForms{{
    {"bold", "Kalın", forms::Mathematical(0x1D400, 0x1D7CE)},
    {"italic", "İtalik", forms::Mathematical(0x1D434, 0, forms::kItalicHoles)},
    {"bold-italic", "Kalın İtalik", forms::Mathematical(0x1D468, 0)},
    {"script", "El Yazısı", forms::Mathematical(0x1D49C, 0, forms::kScriptHoles)},
    {"bold-script", "Kalın El Yazısı", forms::Mathematical(0x1D4D0, 0)},
    {"fraktur", "Fraktur", forms::Mathematical(0x1D504, 0, forms::kFrakturHoles)},
    {"double-struck", "Çift Çizgili",
     forms::Mathematical(0x1D538, 0x1D7D8, forms::kDoubleStruckHoles)},
    {"sans", "Sans", forms::Mathematical(0x1D5A0, 0x1D7E2)},
    {"sans-bold", "Sans Kalın", forms::Mathematical(0x1D5D4, 0x1D7EC)},
    {"sans-italic", "Sans İtalik", forms::Mathematical(0x1D608, 0)},
    {"sans-bold-italic", "Sans Kalın İtalik", forms::Mathematical(0x1D63C, 0)},
    {"monospace", "Daktilo", forms::Mathematical(0x1D670, 0x1D7F6)},
    {"full-width", "Tam Genişlik", forms::FullWidth()},
    {"circled", "Daire İçinde", forms::Rows(0x24B6, 0x24D0, 0x24EA, 0x2460)},
    {"negative-circled", "Siyah Daire",
     forms::SmallAsCapital(forms::Rows(0x1F150, 0, 0x24FF, 0x2776))},
    {"parenthesized", "Parantez İçinde", forms::Rows(0x1F110, 0x249C, 0, 0x2474)},
    {"squared", "Kare İçinde", forms::SmallAsCapital(forms::Rows(0x1F130, 0, 0, 0))},
    {"negative-squared", "Siyah Kare", forms::SmallAsCapital(forms::Rows(0x1F170, 0, 0, 0))},
    {"small-caps", "Küçük Büyük Harf", forms::FromList(forms::kSmallCapitals)},
    {"superscript", "Üst Simge", forms::FromList(forms::kSuperscript)},
    {"upside-down", "Baş Aşağı", forms::FromList(forms::kUpsideDown), 0, true},
    {"strike-through", "Üstü Çizili", {}, 0x0336},
    {"underline", "Altı Çizili", {}, 0x0332},
}};

// The styles whose small letters take the capital's form: their way back gives capitals.
constexpr bool CapitalsOnly(const LetterForm& style) {
    return style.forms['a'] != 0 && style.forms['a'] == style.forms['A'];
}

} // namespace textconv
