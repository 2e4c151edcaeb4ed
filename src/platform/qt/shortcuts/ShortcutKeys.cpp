/*
 * Turns a stored key text into a Qt key combination with its X keysym, and writes that pair out
 * again as the portal's trigger text. Parsing goes through QKeySequence and then KeysymOf, which
 * gives nothing for a key it cannot express as a keysym; writing goes through KeysymName, which
 * leads from the keysym back to a name. Both directions search the same tables of named keys and
 * Turkish letters, so an entry added there serves both. Nothing is kept between calls.
 */
#include "platform/qt/shortcuts/ShortcutKeys.h"

#include <QChar>
#include <QKeySequence>
#include <QString>
#include <X11/keysym.h>
#include <cstdio>

namespace platform::qt {
namespace {

// KeysymOf searches these by key and KeysymName by keysym, and the first match wins. Two keys may
// share a keysym, as Tab and Backtab do, as long as their names agree, since the keysym alone
// cannot tell them apart.
struct NamedKey {
    Qt::Key key;
    std::uint32_t keysym;
    const char* name;
};

// The keys without a character that a key sequence's text names.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Escape, XK_Escape, "Escape"},
    {Qt::Key_Tab, XK_Tab, "Tab"},
    {Qt::Key_Backtab, XK_Tab, "Tab"}, // Qt's name for Shift+Tab
    {Qt::Key_Backspace, XK_BackSpace, "BackSpace"},
    {Qt::Key_Return, XK_Return, "Return"},
    {Qt::Key_Enter, XK_KP_Enter, "KP_Enter"},
    {Qt::Key_Insert, XK_Insert, "Insert"},
    {Qt::Key_Delete, XK_Delete, "Delete"},
    {Qt::Key_Pause, XK_Pause, "Pause"},
    {Qt::Key_Print, XK_Print, "Print"},
    {Qt::Key_SysReq, XK_Sys_Req, "Sys_Req"},
    {Qt::Key_Home, XK_Home, "Home"},
    {Qt::Key_End, XK_End, "End"},
    {Qt::Key_Left, XK_Left, "Left"},
    {Qt::Key_Up, XK_Up, "Up"},
    {Qt::Key_Right, XK_Right, "Right"},
    {Qt::Key_Down, XK_Down, "Down"},
    {Qt::Key_PageUp, XK_Prior, "Prior"},
    {Qt::Key_PageDown, XK_Next, "Next"},
    {Qt::Key_Menu, XK_Menu, "Menu"},
};

// Keysym names of the printable ASCII characters that are not letters or digits, from space.
constexpr const char* kPunctuationNames[] = {
    "space",     "exclam",       "quotedbl",    "numbersign", "dollar",   "percent",
    "ampersand", "apostrophe",   "parenleft",   "parenright", "asterisk", "plus",
    "comma",     "minus",        "period",      "slash",      "colon",    "semicolon",
    "less",      "equal",        "greater",     "question",   "at",       "bracketleft",
    "backslash", "bracketright", "asciicircum", "underscore", "grave",    "braceleft",
    "bar",       "braceright",   "asciitilde"};

// The letters of a Turkish keyboard outside ASCII, whose keymaps give them by their older
// keysyms rather than by their code points.
struct Letter {
    char16_t character;
    std::uint32_t keysym;
    const char* name;
};
constexpr Letter kLetters[] = {
    {u'ç', XK_ccedilla, "ccedilla"},     {u'ö', XK_odiaeresis, "odiaeresis"},
    {u'ü', XK_udiaeresis, "udiaeresis"}, {u'ğ', XK_gbreve, "gbreve"},
    {u'ş', XK_scedilla, "scedilla"},     {u'ı', XK_idotless, "idotless"},
};

constexpr std::uint32_t kUnicodeKeysym = 0x01000000; // keysyms of code points without another

std::optional<std::uint32_t> KeysymOf(Qt::Key key) {
    // Looked up before the range check below, because Qt numbers these keys from 0x01000000 up and
    // that check refuses such codes.
    for (const NamedKey& named : kNamedKeys)
        if (named.key == key)
            return named.keysym;
    // Both numberings run without a gap, so the offset carries over: Qt::Key_F5 gives XK_F1 + 4,
    // which is XK_F5.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + static_cast<std::uint32_t>(key - Qt::Key_F1);
    // A character's key is its upper case code point; the key itself gives the lower case.
    const auto code = static_cast<std::uint32_t>(key);
    // Leaves out the control characters and everything from 0x10000 up: Qt's codes for keys
    // without a character, the modifier keys among them, and code points that would not fit the
    // char16_t below.
    if (code < 0x20 || code >= 0x10000 || (code >= 0x7F && code < 0xA0))
        return std::nullopt;
    // QChar lowers without regard to the locale, so Qt::Key_G (0x47) gives g (0x67), and Qt::Key_I
    // gives a dotted i on a Turkish system too.
    const char16_t lower = QChar(static_cast<char16_t>(code)).toLower().unicode();
    // Has to come before the general rule at the end, by which ş (U+015F) would become 0x0100015F
    // instead of XK_scedilla.
    for (const Letter& letter : kLetters)
        if (letter.character == lower)
            return letter.keysym;
    if (lower < 0x100)
        return lower; // Latin-1 keysyms are their code points
    return kUnicodeKeysym | lower;
}

std::string KeysymName(std::uint32_t keysym) {
    for (const NamedKey& named : kNamedKeys)
        if (named.keysym == keysym)
            return named.name;
    if (keysym >= XK_F1 && keysym <= XK_F35)
        return "F" + std::to_string(keysym - XK_F1 + 1);
    // Digits and letters are their own names. They must be dealt with before the index below is
    // worked out, which counts on none of them arriving.
    if ((keysym >= '0' && keysym <= '9') || (keysym >= 'A' && keysym <= 'Z') ||
        (keysym >= 'a' && keysym <= 'z'))
        return std::string(1, static_cast<char>(keysym));
    if (keysym >= ' ' && keysym < 0x7F) {
        // For [ (0x5B) the distance from space is 59; less 10 digits and 26 capitals that leaves
        // 23, the place of bracketleft. For ~ (0x7E) it is 94 - 10 - 26 - 26 = 32, the last entry.
        std::size_t index = keysym - ' ';
        // the table leaves out the digits, the upper case letters and the lower case letters
        if (keysym > '9')
            index -= 10;
        if (keysym > 'Z')
            index -= 26;
        if (keysym > 'z')
            index -= 26;
        return kPunctuationNames[index];
    }
    for (const Letter& letter : kLetters)
        if (letter.keysym == keysym)
            return letter.name;
    char name[16];
    // Takes the marker bit off a code point's keysym; a Latin-1 keysym has none and passes
    // unchanged. So 0x01000439 is written U0439, and é (0xE9) U00E9.
    const std::uint32_t code = keysym & ~kUnicodeKeysym;
    std::snprintf(name, sizeof name, "U%04X", code);
    return name;
}

} // namespace

std::optional<ShortcutKey> ParseShortcutKey(std::string_view portableText) {
    const QKeySequence sequence = QKeySequence::fromString(
        QString::fromUtf8(portableText.data(), static_cast<qsizetype>(portableText.size())),
        QKeySequence::PortableText);
    // An empty text counts 0 and "Ctrl+K, Ctrl+C" counts 2. The check also keeps the index below
    // in range.
    if (sequence.count() != 1)
        return std::nullopt;
    const QKeyCombination combination = sequence[0];
    constexpr Qt::KeyboardModifiers kHeld =
        Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
    // Refused rather than dropped: without its keypad modifier, Num+5 would be held as the
    // ordinary 5.
    if (combination.keyboardModifiers() & ~kHeld)
        return std::nullopt;
    const std::optional<std::uint32_t> keysym = KeysymOf(combination.key());
    if (!keysym)
        return std::nullopt;
    return ShortcutKey{combination, *keysym};
}

std::string TriggerText(const ShortcutKey& key) {
    const Qt::KeyboardModifiers modifiers = key.combination.keyboardModifiers();
    std::string text;
    if (modifiers & Qt::ControlModifier)
        text += "CTRL+";
    if (modifiers & Qt::AltModifier)
        text += "ALT+";
    // Backtab has Tab's keysym, so the Shift it implies must be written out: Ctrl+Backtab gives
    // CTRL+SHIFT+Tab. One test for both cases keeps SHIFT from appearing twice.
    if ((modifiers & Qt::ShiftModifier) || key.combination.key() == Qt::Key_Backtab)
        text += "SHIFT+";
    if (modifiers & Qt::MetaModifier)
        text += "LOGO+";
    return text + KeysymName(key.keysym);
}

} // namespace platform::qt
