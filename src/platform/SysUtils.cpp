/*
 * Formats numbers and strings and turns exceptions into text. FormatFloat reads its picture into
 * tokens while counting the placeholders, has Decimal round the value to that many decimals, and
 * then walks the tokens again to place the digits. The two separators are shared globals, filled
 * at start-up and refilled by GetFormatSettings; FormatFloat reads them at each call. Format goes
 * through its pattern once and takes the arguments in order.
 */
#include "platform/SysUtils.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <new>
#include <vector>

namespace platform {

namespace {

// A locale object of its own, so reading the user's signs never touches the process's
// locale (Qt and the C library both read that one).
std::string LocaleSign(nl_item item, const char* fallback) {
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        return fallback;
    // The returned text belongs to the locale object, so it is copied before freelocale.
    std::string sign = nl_langinfo_l(item, user);
    freelocale(user);
    return sign.empty() ? fallback : sign;
}

// A number split at its decimal point; the fraction holds exactly as many digits as were asked
// for.
struct Digits {
    std::string integer; // no leading zeros; empty for 0
    std::string fraction;
};

// The decimal digits of a finite value >= 0, rounded half away from zero at the given number
// of decimals. Rounding works on the value's first 15 significant digits, so a value that
// prints as 2.675 rounds as 2.675 does and not as its binary neighbour.
Digits Decimal(double value, int decimals) {
    char buf[64];
    // Gives one digit, the point, 14 digits and 'e', so the exponent with its sign starts at index
    // 17.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    int exponent = std::atoi(buf + 17);
    if (exponent >= 15) {
        // No fraction left at this size; print the integer exactly.
        std::snprintf(buf, sizeof buf, "%.0f", std::round(value));
        return {buf, std::string(static_cast<std::size_t>(decimals), '0')};
    }
    std::string d(1, buf[0]);
    d.append(buf + 2, 14);
    // The number of digits in front of the decimal point: 1 for 2.675, whose exponent is 0.
    int point = exponent + 1;
    // A value below 0.1 needs zeros ahead of its digits: 0.05 has exponent -2, so point is -1, one
    // zero goes in front and the fraction begins with "05".
    if (point < 0) {
        d.insert(0, static_cast<std::size_t>(-point), '0');
        point = 0;
    }
    // Digits to keep in all. For 2.675 at 2 decimals that is 3 of "2675...": the next digit, 5,
    // rounds "267" up to "268", which gives 2.68.
    const std::size_t keep = static_cast<std::size_t>(point) + static_cast<std::size_t>(decimals);
    if (keep < d.size()) {
        bool up = d[keep] >= '5';
        d.resize(keep);
        if (up) {
            std::size_t i = keep;
            // The carry turns trailing nines into zeros. For 9.99 at 1 decimal the kept "99"
            // becomes "00", then "100" with point 2, which reads 10.0.
            while (i > 0 && d[i - 1] == '9')
                d[--i] = '0';
            if (i > 0) {
                ++d[i - 1];
            } else {
                d.insert(0, 1, '1');
                ++point;
            }
        }
    } else {
        d.append(keep - d.size(), '0');
    }
    Digits r{d.substr(0, static_cast<std::size_t>(point)),
             d.substr(static_cast<std::size_t>(point))};
    // For a value below 1 nothing but zeros is left here; find_first_not_of then returns npos and
    // the whole part is erased.
    r.integer.erase(0, r.integer.find_first_not_of('0'));
    return r;
}

enum class Part { IntDigit, Point, FracDigit, Text };

struct Token {
    Part part;
    bool zero = false; // a '0' placeholder
    std::string text;
};

} // namespace

std::string ThousandSeparator = LocaleSign(THOUSEP, ",");
std::string DecimalSeparator = LocaleSign(RADIXCHAR, ".");

void GetFormatSettings() {
    ThousandSeparator = LocaleSign(THOUSEP, ",");
    DecimalSeparator = LocaleSign(RADIXCHAR, ".");
}

std::string IntToStr(std::int64_t value) {
    return std::to_string(value);
}

std::string FormatFloat(std::string_view pattern, double value) {
    // Handled first, because Decimal needs a finite value.
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";

    std::vector<Token> tokens;
    bool grouping = false;
    bool seenPoint = false;
    int intCount = 0, fracCount = 0, minInt = 0, minFrac = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '"' || c == '\'') {
            std::size_t end = pattern.find(c, i + 1);
            // A quote that is not closed runs to the end of the pattern.
            if (end == std::string_view::npos)
                end = pattern.size();
            tokens.push_back({Part::Text, false, std::string(pattern.substr(i + 1, end - i - 1))});
            i = end;
        } else if (c == '#' || c == '0') {
            if (seenPoint) {
                tokens.push_back({Part::FracDigit, c == '0', {}});
                ++fracCount;
                // Holds the place of the last '0', so a '#' in front of it is shown as well:
                // "0.#0" always has two decimals.
                if (c == '0')
                    minFrac = fracCount;
            } else {
                tokens.push_back({Part::IntDigit, c == '0', {}});
                ++intCount;
                if (c == '0' && minInt == 0)
                    minInt = -intCount; // counted from the first '0' once the total is known
            }
        } else if (c == '.') {
            if (!seenPoint)
                tokens.push_back({Part::Point, false, {}});
            seenPoint = true;
        } else if (c == ',') {
            grouping = true;
        } else {
            tokens.push_back({Part::Text, false, std::string(1, c)});
        }
    }
    // Integer digits from the first '0' to the last placeholder: "#00" stored -2 with 3
    // placeholders, so 3 - 2 + 1 = 2 digits are the least shown.
    if (minInt < 0)
        minInt = intCount + minInt + 1;

    // The sign is left out of the rounding, which makes negative values round away from zero too.
    Digits digits = Decimal(std::fabs(value), fracCount);
    std::string& integer = digits.integer;
    if (static_cast<int>(integer.size()) < minInt)
        integer.insert(0, static_cast<std::size_t>(minInt) - integer.size(), '0');
    int shownFrac = minFrac;
    // Looks from the right for the last optional decimal that is not zero: 1.25 in "0.0##" has the
    // fraction "250" and shows two digits.
    for (int j = fracCount; j > minFrac; --j)
        if (digits.fraction[static_cast<std::size_t>(j - 1)] != '0') {
            shownFrac = j;
            break;
        }
    // Tested on the rounded digits, so -0.001 in "0.00" gives "0.00" without a minus sign.
    bool negative = value < 0 && (digits.integer.find_first_not_of('0') != std::string::npos ||
                                  digits.fraction.find_first_not_of('0') != std::string::npos);

    std::string out;
    const int len = static_cast<int>(integer.size());
    auto emitInt = [&](int k) {
        out += integer[static_cast<std::size_t>(k)];
        int rest = len - 1 - k;
        // A separator follows a digit when the count of digits still to come is a multiple of
        // three: in 1234567 after the 1 and after the 4.
        if (grouping && rest > 0 && rest % 3 == 0)
            out += ThousandSeparator;
    };
    bool signDone = false;
    // The minus sign is written once, at the first digit or point placeholder, so text ahead of it
    // stays in front: -5 in "$0" gives "$-5".
    auto sign = [&] {
        if (!signDone && negative)
            out += '-';
        signDone = true;
    };
    int intIndex = 0, fracIndex = 0;
    for (const Token& t : tokens) {
        switch (t.part) {
        case Part::IntDigit:
            sign();
            if (intIndex == 0) {
                // The first placeholder also takes the digits that have no place of their own:
                // 1234 in "00" writes 123 here and leaves the 4 to the second.
                for (int k = 0; k < len - (intCount - 1); ++k)
                    emitInt(k);
            } else if (int k = len - (intCount - intIndex); k >= 0) {
                // Placeholders line up with the digits from the right; k is negative where the
                // number is too short, and such a '#' shows nothing.
                emitInt(k);
            }
            ++intIndex;
            break;
        case Part::Point:
            sign();
            // Without integer placeholders the whole integer part goes here: 12.5 in ".00" gives
            // "12.50".
            if (intCount == 0)
                for (int k = 0; k < len; ++k)
                    emitInt(k);
            // With no decimal to show the sign is dropped too, so 3 in "0.##" gives "3".
            if (shownFrac > 0)
                out += DecimalSeparator;
            break;
        case Part::FracDigit:
            if (fracIndex < shownFrac)
                out += digits.fraction[static_cast<std::size_t>(fracIndex)];
            ++fracIndex;
            break;
        case Part::Text:
            out += t.text;
            break;
        }
    }
    return out;
}

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args) {
    auto fail = [&] {
        throw EConvertError("Format '" + std::string(pattern) +
                            "' invalid or incompatible with argument");
    };
    auto next = args.begin();
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        if (++i == pattern.size())
            fail();
        if (pattern[i] == '%') {
            out += '%';
            continue;
        }
        bool left = pattern[i] == '-';
        if (left)
            ++i;
        std::size_t width = 0;
        while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9')
            width = width * 10 + static_cast<std::size_t>(pattern[i++] - '0');
        // Covers a pattern that ends after '-' or the width as well as a missing argument, before
        // either is read. Arguments left over at the end are ignored.
        if (i == pattern.size() || next == args.end())
            fail();
        const FormatArg& arg = *next++;
        std::string piece;
        char type = pattern[i];
        if ((type == 'd' || type == 'D') && std::holds_alternative<std::int64_t>(arg))
            piece = std::to_string(std::get<std::int64_t>(arg));
        else if ((type == 's' || type == 'S') && std::holds_alternative<std::string>(arg))
            piece = std::get<std::string>(arg);
        else
            fail();
        // The width counts bytes and never shortens a piece: 42 gets three spaces in front with
        // "%5d" and behind with "%-5d".
        if (piece.size() < width)
            piece.insert(left ? piece.size() : 0, width - piece.size(), ' ');
        out += piece;
    }
    return out;
}

std::string ExceptionText(const std::exception_ptr& error) {
    // Naming a lack of memory takes none: the text fits the string's own buffer.
    std::string text;
    try {
        // Rethrowing is the way to reach the error's type; the pointer must not be null.
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        // This handler has to stand before the one for std::exception, the base of bad_alloc,
        // which would otherwise catch it.
        text = "Out of memory";
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "Unknown error";
    }
    return text;
}

} // namespace platform
