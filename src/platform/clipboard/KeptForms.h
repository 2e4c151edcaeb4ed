// The forms of a clipboard given back that the keeper serves beside the text, as the program
// writes them to the keeper after its claim's line. Header only: the keeper links no more of the
// program's clipboard than this.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace platform::clipboard {

// A form of the clipboard that the keeper serves beside the text: a target (X11) or MIME type
// (Wayland), the type its bytes are sent as (X11), and the bytes.
struct KeptForm {
    std::string target;
    std::string type;
    std::string bytes;
    friend bool operator==(const KeptForm&, const KeptForm&) = default;
};

// The claim's line that the keeper reads first: the claim (which holds no space), then with
// forms " forms N"; then each form as a line "TARGET<tab>TYPE<tab>SIZE" and its bytes; then
// the text.
inline std::string WrittenClaim(const std::string& claim, const std::vector<KeptForm>& forms) {
    std::string out = claim;
    if (!forms.empty())
        out += " forms " + std::to_string(forms.size());
    out += '\n';
    for (const KeptForm& form : forms) {
        out += form.target + '\t' + form.type + '\t' + std::to_string(form.bytes.size()) + '\n';
        out += form.bytes;
    }
    return out;
}

// Reads what WrittenClaim wrote from the front of `input`, leaving the text in it; nullopt when
// it is garbled.
struct ReadClaim {
    std::string claim;
    std::vector<KeptForm> forms;
};
inline std::optional<ReadClaim> ReadClaimAndForms(std::string& input) {
    std::size_t at = 0;
    auto line = [&]() -> std::optional<std::string> {
        const std::size_t end = input.find('\n', at);
        if (end == std::string::npos)
            return std::nullopt;
        std::string text = input.substr(at, end - at);
        at = end + 1;
        return text;
    };
    std::optional<std::string> head = line();
    if (!head)
        return std::nullopt;
    ReadClaim read;
    unsigned long count = 0;
    if (const std::size_t space = head->find(' '); space != std::string::npos) {
        if (head->compare(space, 7, " forms ") != 0)
            return std::nullopt;
        count = std::strtoul(head->c_str() + space + 7, nullptr, 10);
        head->resize(space);
    }
    read.claim = std::move(*head);
    for (unsigned long i = 0; i < count; ++i) {
        const std::optional<std::string> fields = line();
        if (!fields)
            return std::nullopt;
        const std::size_t tab1 = fields->find('\t');
        const std::size_t tab2 = tab1 == std::string::npos ? tab1 : fields->find('\t', tab1 + 1);
        if (tab2 == std::string::npos)
            return std::nullopt;
        const std::size_t size = std::strtoull(fields->c_str() + tab2 + 1, nullptr, 10);
        if (size > input.size() - at)
            return std::nullopt;
        read.forms.push_back({fields->substr(0, tab1), fields->substr(tab1 + 1, tab2 - tab1 - 1),
                              input.substr(at, size)});
        at += size;
    }
    input.erase(0, at);
    return read;
}

} // namespace platform::clipboard
