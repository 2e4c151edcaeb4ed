// Number formatting of the run-time library, and the text of an error.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

struct EConvertError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The user's number signs (UTF-8, so one sign may take several bytes), read from the numeric
// locale at start-up. A locale without a grouping sign gets ",", one without a decimal sign
// ".".
extern std::string ThousandSeparator;
extern std::string DecimalSeparator;

// Reads the two signs anew from the environment's numeric locale, leaving the process's own
// locale alone.
void GetFormatSettings();

std::string IntToStr(std::int64_t value);

// Formats a number by a picture: '0' is a digit that is always shown, '#' a digit shown only
// when significant, the first '.' the place of the decimal sign, and a ',' anywhere groups the
// integer digits by threes with ThousandSeparator. Text in double or single quotes, and any
// other character, is copied as it stands. The number is rounded half away from zero at the
// last decimal placeholder; digits beyond the integer placeholders all go to the first one.
// One section only; no exponent forms.
std::string FormatFloat(std::string_view pattern, double value);

// printf-style formatting: "%d" takes an integer, "%s" a string, each with an optional '-'
// (left-justify) and width; "%%" is a percent sign. A conversion that does not fit its
// argument, or a missing argument, throws EConvertError.
using FormatArg = std::variant<std::int64_t, std::string>;
std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);

// What an error says, as the program tells it: "Out of memory" for a lack of memory, the
// error's own text for any other standard error, "Unknown error" for the rest.
std::string ExceptionText(const std::exception_ptr& error);

} // namespace platform
