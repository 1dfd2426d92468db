// ManifestReaderFuzz.cpp — libFuzzer target for the manifest reader, the
// program's one parser of outside data. Any input must end in a value or
// one of the reader's own failures; a crash, a sanitizer report, a leak or
// another failure text is a finding.
//
// The limits are the program's, scaled down so that the fuzzer's inputs
// (at most 600 bytes, see the Makefile) reach and pass every one of them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "shell/manifest/fuzz/ManifestInputCheck.h"

namespace {

const quolm::ManifestLimits kFuzzLimits{512, quolm::ManifestLimits{}.maxDepth, 2048};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem =
        quolm::checkManifestInput(std::string_view(reinterpret_cast<const char*>(data), size), kFuzzLimits);
    if (!problem.empty()) {
        std::fprintf(stderr, "manifest reader: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
