// RegenerationTest.cpp — two fresh runs of the generator write the same
// bytes as each other and as the build did: nothing depends on the time,
// the thread schedule or the machine's state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/tools/GeneratedFolder.h"

namespace quolm::tooltest {
namespace {

namespace fs = std::filesystem;

class Regeneration : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("quolm-regeneration-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path generate(const std::string& name) {
        const fs::path out = root_ / name;
        const std::string command = std::string("\"") + QUOLM_ASSETGEN + "\" \"" + out.string() + "\"";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return out;
    }

    fs::path root_;
};

// Every file below `folder` that the generator writes, relative to it.
std::vector<fs::path> generatedFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& sub : {"img", "audio"})
        for (const auto& entry : fs::recursive_directory_iterator(folder / sub))
            if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder));
    files.push_back("manifest");
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(Regeneration, TwoRunsWriteTheSameBytesAsTheBuild) {
    const fs::path first = generate("first");
    const fs::path second = generate("second");
    const std::vector<fs::path> files = generatedFiles(first);
    EXPECT_EQ(files, generatedFiles(second));
    EXPECT_EQ(files.size(), 53u) << "52 assets and the manifest";
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const auto bytes = readBytes(first / file);
        EXPECT_EQ(bytes, readBytes(second / file));
        EXPECT_EQ(bytes, readBytes(generatedFolder() / file)) << "differs from the build's copy";
    }
}

TEST_F(Regeneration, WithoutAnOutputFolderTheGeneratorFailsWithUsage) {
    const std::string command = std::string("\"") + QUOLM_ASSETGEN + "\" > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_NE(status, 0);
}

}  // namespace
}  // namespace quolm::tooltest
