// The executable's folder from any path bytes: everything before the last backslash that is
// a character of its own, never the 0x5C second byte of a double-byte character.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "settings/settings.h"
#include "tests/support/gbk_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace deskclock;
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    const Text directory = directoryOfPath(path, deskclock::testing::gbkLeadBytes());

    fuzz::require(path.starts_with(directory), "the folder is a prefix of the path");

    const auto characters = fuzz::gbkCharacters(path);
    std::size_t expectedSize = 0;
    bool anyBackslash = false;
    for (const auto& character : characters) {
        if (character.bytes == "\\") {
            expectedSize = character.offset;
            anyBackslash = true;
        }
    }
    if (!directory.empty()) {
        fuzz::require(directory.size() < path.size() && path[directory.size()] == '\\',
                      "the folder ends before a backslash");
    }
    fuzz::require(directory.size() == (anyBackslash ? expectedSize : 0),
                  "the folder ends before the last real backslash");
    if (deskclock::testing::isWellFormedGbk(path)) {
        fuzz::require(deskclock::testing::isWellFormedGbk(directory),
                      "a well-formed path gives a well-formed folder");
    }
    return 0;
}
