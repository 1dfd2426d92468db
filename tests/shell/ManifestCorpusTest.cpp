// Every input of the reader's fuzzing corpus, fed to the reader again: each
// must give a value or one of the reader's own failures, and entries read
// must survive a write and a second read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/manifest/fuzz/ManifestInputCheck.h"

namespace {

TEST(ManifestCorpus, EveryInputEndsInAValueOrAReaderFailure) {
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QUOLM_MANIFEST_CORPUS)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(quolm::checkManifestInput(bytes), "") << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << "no corpus at " << QUOLM_MANIFEST_CORPUS;
}

TEST(ManifestCorpus, TheCheckCatchesForeignFailures) {
    EXPECT_TRUE(quolm::isManifestReaderFailure("Invalid char x at position 12"));
    EXPECT_TRUE(quolm::isManifestReaderFailure("Invalid char  at position 0"));
    EXPECT_TRUE(quolm::isManifestReaderFailure("Invalid object key"));
    EXPECT_FALSE(quolm::isManifestReaderFailure("Invalid char xy at position 1"));
    EXPECT_FALSE(quolm::isManifestReaderFailure("Invalid char x at position "));
    EXPECT_FALSE(quolm::isManifestReaderFailure("bad_alloc"));
}

}  // namespace
