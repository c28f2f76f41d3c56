/*
 * Forwards text and language queries to two installed functions and falls back to English without
 * them.
 */
#include "sdk/LanguageText.h"

#include "engine/ByName.h"

namespace sdk {
namespace {
// A function-local static is built on first use, so Install works even during static
// initialisation.
LanguageText::Lookup& InstalledLookup() {
    static LanguageText::Lookup f;
    return f;
}
LanguageText::Index& InstalledIndex() {
    static LanguageText::Index f;
    return f;
}
}  // namespace

void LanguageText::Install(Lookup lookup, Index currentLanguageIndex) {
    InstalledLookup() = std::move(lookup);
    InstalledIndex() = std::move(currentLanguageIndex);
}

void LanguageText::Uninstall() {
    InstalledLookup() = nullptr;
    InstalledIndex() = nullptr;
}

bool LanguageText::Available() {
    return InstalledLookup() && engine::ByName::FindAny("LanguageHandler") != nullptr;
}

std::string LanguageText::Get(const std::string& englishKey) {
    return Available() ? InstalledLookup()(englishKey) : englishKey;
}

// The index function is tested separately, since Install may be given a look-up alone.
int LanguageText::CurrentLanguageIndex() {
    return Available() && InstalledIndex() ? InstalledIndex()() : 0;
}

}  // namespace sdk
