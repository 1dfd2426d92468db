// Generator.cpp — runs the renderers side by side (each asset is
// independent, so threads share nothing but the finished background
// pictures the menu shows in its tiles) and writes the manifest last.
#include "tools/assetgen/Generator.h"

#include <array>
#include <functional>
#include <future>
#include <stdexcept>

#include "tools/assetgen/OutputFile.h"
#include "tools/assetgen/picture/Backgrounds.h"
#include "tools/assetgen/picture/HelpPicture.h"
#include "tools/assetgen/picture/JpegEncoder.h"
#include "tools/assetgen/picture/Levels.h"
#include "tools/assetgen/picture/MenuPicture.h"
#include "tools/assetgen/picture/StartPicture.h"
#include "tools/assetgen/picture/TextLayout.h"
#include "tools/assetgen/sound/Effects.h"
#include "tools/assetgen/sound/Tunes.h"
#include "tools/assetgen/sound/WavFile.h"

namespace quolm::assetgen {

namespace {

constexpr int kJpegQuality = 92;

struct SoundJob {
    std::string id;
    std::string kind;
    std::function<Signal()> render;
};

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The long tunes first: they take longest, so they start first.
std::vector<SoundJob> soundJobs() {
    // The tunes are music: the game never plays two of them at once (a
    // game over stops the level tune before the menu tune starts, a new
    // run stops all three), so a back end may stream them one at a time.
    std::vector<SoundJob> jobs = {
        {"audio/levela.wav", "MUSIC", levelTuneA},
        {"audio/levelb.wav", "MUSIC", levelTuneB},
        {"audio/menu.wav", "MUSIC", menuTune},
        // The jingle plays over the menu tune: an ordinary sound.
        {"audio/gameover.wav", "SOUND", gameOverJingle},
        {"audio/error.wav", "SOUND", hurtSound},
    };
    for (int n = 1; n <= kJumpSounds; ++n)
        jobs.push_back({"audio/jump" + twoDigits(n) + ".wav", "SOUND", [n] { return jumpSound(n); }});
    for (int n = 1; n <= kLandingSounds; ++n)
        jobs.push_back({"audio/hit" + twoDigits(n) + ".wav", "SOUND", [n] { return landingSound(n); }});
    for (int n = 1; n <= kSpringSounds; ++n)
        jobs.push_back({"audio/w" + std::to_string(n) + ".wav", "SOUND", [n] { return springSound(n); }});
    for (int n = 1; n <= kChimeSounds; ++n)
        jobs.push_back({"audio/p" + std::to_string(n) + ".wav", "SOUND", [n] { return chimeSound(n); }});
    return jobs;
}

}  // namespace

std::vector<ManifestEntry> plannedAssets() {
    std::vector<ManifestEntry> entries;
    for (const char* id : {"img/menu.png", "img/tr.png", "img/help.png"}) entries.push_back({id, id, "IMAGE"});
    for (int level = 0; level <= kLevelCount; ++level) {
        const std::string id = backgroundId(level);
        entries.push_back({id, id, "IMAGE"});
    }
    for (const SoundJob& job : soundJobs()) entries.push_back({job.id, job.id, job.kind});
    return entries;
}

void generateAssets(const std::filesystem::path& out) {
    std::vector<std::future<void>> work;
    for (const SoundJob& job : soundJobs()) {
        work.push_back(std::async(std::launch::async, [job, &out] {
            writeOutputFile(out / job.id, encodeWav(job.render()));
        }));
    }
    std::array<std::future<FloatImage>, kLevelCount + 1> backgrounds;
    for (int level = 0; level <= kLevelCount; ++level) {
        backgrounds[level] = std::async(std::launch::async, [level, &out] {
            FloatImage image = renderBackground(level);
            writeOutputFile(out / backgroundId(level),
                            encodeJpeg(image.toRgb8(static_cast<std::uint32_t>(level) + 1U), image.width(),
                                       image.height(), kJpegQuality));
            return image;
        });
    }

    // Text goes through Pango and fontconfig: keep all of it on this thread.
    requireFonts();
    writeOutputFile(out / "img/help.png", renderHelpPicture());
    writeOutputFile(out / "img/tr.png", renderStartPicture());
    std::vector<FloatImage> levels;
    for (int level = 0; level <= kLevelCount; ++level) levels.push_back(backgrounds[level].get());
    writeOutputFile(out / "img/menu.png", renderMenuPicture(levels));

    // Wait for every job, so the first failure surfaces here.
    for (auto& job : work) job.get();

    const std::string manifest = writeManifest(plannedAssets());
    writeOutputFile(out / "manifest", std::vector<std::uint8_t>(manifest.begin(), manifest.end()));
}

}  // namespace quolm::assetgen
