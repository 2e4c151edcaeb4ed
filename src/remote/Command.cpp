#include "remote/Command.h"

#include <array>
#include <utility>

namespace remote {
namespace {

constexpr std::array<std::pair<Command, std::string_view>, 8> Names{{
    {Command::Glyph, "glyph"},
    {Command::Digit, "digit"},
    {Command::Upper, "upper"},
    {Command::Lower, "lower"},
    {Command::Undo, "undo"},
    {Command::Show, "show"},
    {Command::Hide, "hide"},
    {Command::Quit, "quit"},
}};

} // namespace

std::string_view NameOf(Command command) {
    for (const auto& [c, name] : Names)
        if (c == command)
            return name;
    return {};
}

std::optional<Command> CommandNamed(std::string_view name) {
    for (const auto& [c, n] : Names)
        if (n == name)
            return c;
    return std::nullopt;
}

bool IsConversion(Command command) {
    return command == Command::Glyph || command == Command::Digit || command == Command::Upper ||
           command == Command::Lower;
}

} // namespace remote
