/*
 * Turns each command into a call on the main form and answers with the counts that the form has
 * afterwards. Conversions with options go through ConvertWithOptions instead, with the form's
 * ConvertText as the converting step. RunShortcut finds the command behind an id with
 * BoundShortcut and runs it without options; the bus functions describe the styles from
 * ProgramStyles.
 */
#include "RemoteCommands.h"

#include "PasteBack.h"
#include "ProgramStyles.h"
#include "Shortcuts.h"
#include "Unit1.h"
#include "platform/WinApi.h"

using namespace platform;
using remote::Command;

remote::Outcome RunRemoteCommand(Command command, const std::string& style,
                                 const remote::ConversionOptions& options) {
    remote::Outcome outcome;
    if (!Form1)
        return outcome;
    // Options that come with any other command are left aside, and it runs through the switch.
    if (options.given && remote::IsConversion(command))
        return ConvertWithOptions(Application->Native(), options, [&](std::string text) {
            Form1->ConvertText(command, style, std::move(text));
            return remote::Outcome{Form1->Counters(), false};
        });
    switch (command) {
    case Command::Glyph:
    case Command::Digit:
    case Command::Upper:
    case Command::Lower:
        Form1->ConversionButton(command)->Click();
        break;
    case Command::Style:
        Form1->ConvertStyle(style);
        break;
    case Command::Undo:
        outcome.restored = Form1->Undo();
        break;
    case Command::Show:
        // A shown window is already where "Göster" would leave it: it comes to the front.
        Form1->Gster1->Click();
        SetForegroundWindow(Form1->Handle());
        break;
    case Command::Hide:
        Form1->Sakla1->Click();
        break;
    case Command::Quit:
        Application->Terminate();
        break;
    case Command::Pick:
        // For Pick, style carries the source's name. Anything but SelectionSource means the
        // clipboard, and so does the empty style of the Pick shortcut.
        outcome.picked = Form1->OpenPicker(
            style == remote::SelectionSource ? TextSource::Selection : TextSource::Clipboard);
        break;
    }
    outcome.counts = Form1->Counters();
    return outcome;
}

void RunShortcut(int id) {
    if (const auto command = BoundShortcut(id))
        RunRemoteCommand(command->command, command->style);
}

remote::StyleNames BusStyleNames() {
    // Both functions ask ProgramStyles at each call instead of keeping a catalogue, so that the
    // names follow a reload.
    return {[](std::string_view name) {
                return std::holds_alternative<std::unique_ptr<textconv::Converter>>(
                    ProgramStyles()->Open(name));
            },
            [] { return textconv::NameList(*ProgramStyles()); }};
}

std::vector<remote::StyleListing> BusStyleListing() {
    // Held for the whole loop, since the styles walked below belong to this catalogue.
    const auto catalogue = ProgramStyles();
    std::vector<remote::StyleListing> list;
    for (const textconv::StyleInfo& style : catalogue->Styles())
        list.push_back({style.name, style.caption, catalogue->Sample(style.name)});
    return list;
}
