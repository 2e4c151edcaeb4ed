/*
 * Compares the source with ICU's NFKC folding of the styled text; a missing normalizer or a failed
 * run counts as not readable.
 */
#include "textconv/Readable.h"

#include <string>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

namespace textconv {

bool ReadsAsPlain(std::string_view styled, std::string_view source) {
    UErrorCode error = U_ZERO_ERROR;
    // ICU owns this shared instance, so it is never deleted here.
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(error);
    if (U_FAILURE(error))
        return false;
    std::string normal;
    icu::StringByteSink<std::string> sink(&normal);
    nfkc->normalizeUTF8(0, icu::StringPiece(styled.data(), static_cast<int32_t>(styled.size())),
                        sink, nullptr, error);
    return U_SUCCESS(error) && normal == source;
}

} // namespace textconv
