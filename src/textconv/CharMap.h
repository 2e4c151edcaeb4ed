// A mapping of characters, or of short strings, to strings, and the converter that streams a
// text through it: the styles' engine. An ASCII character costs one table look-up and one
// fixed-size store; other characters a hash look-up; keys of several characters are tried
// longest first wherever their first character stands.
#pragma once

#include "textconv/Converter.h"
#include "textconv/Kernels.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace textconv {

// Appends the UTF-8 form of a code point (up to U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

class CharMap {
public:
    CharMap();

    // `key` is one character or several; an empty key is ignored. A later key replaces an
    // earlier equal one.
    void Set(std::string_view key, std::string_view value);
    void Set(char32_t key, char32_t value);
    // Writes `mark` after every letter and digit that the map leaves as it is.
    void SetMarkAfterLetters(char32_t mark);

    // The value for one character, or null when the map leaves it as it is.
    const std::string* Find(char32_t c) const;
    char32_t MarkAfterLetters() const { return FMark; }
    bool Empty() const;
    // Bytes of the longest key: how much must be seen before a key can be chosen.
    std::size_t LongestKey() const { return FLongestKey; }

    // Converts the bytes at `in` into `out`; gives how many were consumed: all of them when
    // `final`, else all but a tail that could still begin a character or a longer key.
    std::size_t Convert(const unsigned char* in, std::size_t n, bool final, std::string& out,
                        Counts& counts) const;

private:
    struct Ascii {
        std::array<char, 8> bytes{};
        std::uint8_t size = 1;
        std::uint8_t changed = 0;
        std::uint8_t slow = 0; // longer keys begin here, or the value is too long to store
    };
    struct LongKey {
        std::string key; // the whole key, its first character included
        std::size_t characters = 0;
        std::string value;
    };

    void Rebuild(char32_t c);
    // The longest key at `in`; `need` is set when the input ends inside a key that could match.
    const LongKey* Longest(const unsigned char* in, std::size_t n, char32_t first, bool final,
                           bool& need) const;

    std::array<Ascii, 128> FAscii = InitialAscii();
    // The same for the block loop: no ASCII character is slow.
    bool FAsciiFast = true;
    std::array<std::uint64_t, 128> FAsciiWords{};
    std::array<std::uint8_t, 128> FAsciiSizes{};
    std::array<std::uint8_t, 128> FAsciiChanged{};
    // When every ASCII value fits in four bytes: the bytes, the size in bits 32 to 39 and
    // whether it changed in bit 40, so that one load serves a character.
    bool FAsciiNarrow = true;
    detail::NarrowAscii FNarrow;
    std::unordered_map<char32_t, std::string> FSingle;
    std::unordered_map<char32_t, std::vector<LongKey>> FLong; // longest first
    std::size_t FLongestKey = 4;
    char32_t FMark = 0;
    // No key begins beyond ASCII (nor does a longer key begin anywhere).
    bool FBeyondAsciiKept = true;
    std::string FMarkBytes;

    static std::array<Ascii, 128> InitialAscii();
};

// A text through a CharMap, in slices cut anywhere. Invalid UTF-8 passes unchanged and counts
// as kept, as in HackStream.
class CharMapConverter final : public Converter {
public:
    explicit CharMapConverter(const CharMap& map) : FMap(&map) {}
    Counts Feed(std::string_view chunk, std::string& out) override;
    Counts Finish(std::string& out) override;

private:
    const CharMap* FMap;
    std::string FHeld;
};

// Holds each line until it ends, maps it and writes it backwards by characters, each combining
// mark staying after its base; a line break ("\n", "\r\n") stays at the line's end.
class LineReversingConverter final : public Converter {
public:
    explicit LineReversingConverter(const CharMap& map) : FMap(&map) {}
    Counts Feed(std::string_view chunk, std::string& out) override;
    Counts Finish(std::string& out) override;

private:
    // Whole lines, or the text's last one; the map must keep line breaks as they are.
    Counts Lines(std::string_view lines, std::string& out);
    Counts Piece(std::string_view lines, std::string& out);
    Counts MapThenReverse(std::string_view lines, std::string& out);

    const CharMap* FMap;
    std::string FHeld, FMapped; // FMapped: the piece mapped, or backwards
};

// Whether a code point is a combining mark (general category M).
bool IsMark(char32_t c);

// Writes a line's characters in reverse order, marks after their base; invalid bytes are
// characters of their own.
void ReverseCharacters(std::string_view line, std::string& out);

} // namespace textconv
