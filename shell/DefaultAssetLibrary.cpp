// DefaultAssetLibrary.cpp — lookups, the manifest load and the live reload.
#include "shell/DefaultAssetLibrary.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/Error.h"
#include "platform/media/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/media/URLRequest.h"
#include "platform/system/System.h"
#include "platform/text/Font.h"
#include "platform/utils/ByteArray.h"
#include "platform/utils/Trace.h"
#include "shell/manifest/ManifestEntries.h"
#include "shell/manifest/ManifestReader.h"

namespace quolm {

using namespace platform;

namespace {

constexpr double kReloadPeriodMs = 2000.0;

// A load operation handed no handler fails only after its lookup ran.
template <class Handler>
void requireHandler(const Handler& handler) {
    if (!handler) throw Error("Null Function Pointer");
}

}  // namespace

// Integer division drops sub-millisecond parts: 12 s and 345678901 ns give 12345 ms. A failed stat
// gives 0, which never counts as newer.
double manifestModificationTime(const std::string& fullPath) {
    struct stat status {};
    if (::stat(fullPath.c_str(), &status) != 0) return 0.0;
    // Milliseconds, so that two saves within one second still count as two.
    return static_cast<double>(status.st_mtim.tv_sec) * 1000.0 +
           static_cast<double>(status.st_mtim.tv_nsec / 1000000);
}

DefaultAssetLibrary::DefaultAssetLibrary() {
    loadManifest();

    const auto& args = System::args();
    // Only an argument exactly equal to -livereload turns the reload on.
    if (std::find(args.begin(), args.end(), "-livereload") == args.end()) return;

    // Taken once: the reload keeps looking at this file even if the working
    // directory moves. A manifest that does not exist yet has time 0 and is
    // read once it appears.
    const std::string manifestPath = std::filesystem::absolute("manifest").string();
    lastModified = manifestModificationTime(manifestPath);
    // Constructing the Timer registers it, so polling starts with no further call.
    timer = std::make_shared<Timer>(kReloadPeriodMs);
    // The timer lives and dies with the catalogue, so `this` outlives it.
    timer->setRun([this, manifestPath] { pollManifest(manifestPath); });
}

void DefaultAssetLibrary::pollManifest(const std::string& manifestPath) {
    const double modified = manifestModificationTime(manifestPath);
    // An unchanged or older time does nothing, e.g. 12345 after 12345.
    if (modified <= lastModified) return;
    // Set before reading: a broken save is not retried until the next one.
    lastModified = modified;
    loadManifest();
    // Sent after every reload attempt, also when loadManifest only warned.
    if (eventCallback) eventCallback(*this, "change");
}

void DefaultAssetLibrary::loadManifest() {
    try {
        // Read no further than the limit allows, however large the file.
        const ManifestLimits limits;
        // A file over limits.maxBytes makes readFile throw an Error, which ends below as one
        // warning line.
        const auto bytes = ByteArray::readFile("manifest", static_cast<int>(limits.maxBytes));
        if (!bytes) {
            trace("Warning: Could not load asset manifest (bytes was null)", "DefaultAssetLibrary", 931);
            return;
        }
        // An empty manifest is silently left as it is: no entries change and no warning is
        // written.
        if (bytes->length() == 0) return;
        // The bytes are the text, unchanged: read where they lie.
        const auto& data = bytes->bytes();
        // The view points into `bytes`, which stays alive until the entries are read.
        const ManifestReader reader(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), limits);
        ManifestEntryTargets targets;
        // Ids present in className are skipped, so the file never replaces them.
        targets.skip = [this](const std::string& id) { return className.count(id) != 0; };
        targets.setPath = [this](const std::string& id, const std::optional<std::string>& file) {
            path[id] = file;
        };
        targets.setType = [this](const std::string& id, const std::optional<std::string>& name) {
            type[id] = assetTypeFromName(name);
        };
        // The setters write straight into `path` and `type`, so entries stored before a failure
        // partway through stay.
        readManifestEntries(reader, targets, limits.maxEntryTextBytes);
    } catch (const std::exception& failure) {
        trace(std::string("Warning: Could not load asset manifest (") + failureText(failure) + ")",
              "DefaultAssetLibrary", 937);
    } catch (...) {
        trace("Warning: Could not load asset manifest ()", "DefaultAssetLibrary", 937);
    }
}

// An unknown id and an id stored without a path both give the empty text.
std::string DefaultAssetLibrary::pathOf(const std::string& id) const {
    const auto found = path.find(id);
    return found == path.end() ? std::string() : found->second.value_or(std::string());
}

// True when the requested and stored kinds match exactly, or are both SOUND or MUSIC, or the
// request is none or BINARY, or TEXT is asked of a BINARY. E.g. TEXT against a stored SOUND is
// false, and an uncatalogued id always is.
bool DefaultAssetLibrary::exists(const std::string& id, std::optional<AssetType> requested) {
    const auto found = type.find(id);
    if (found == type.end()) return false;
    const AssetType stored = found->second;
    if (requested == stored) return true;
    const auto isSound = [](AssetType kind) { return kind == AssetType::SOUND || kind == AssetType::MUSIC; };
    if (requested && isSound(*requested) && isSound(stored)) return true;
    if (!requested || requested == AssetType::BINARY) return true;
    return requested == AssetType::TEXT && stored == AssetType::BINARY;
}

std::shared_ptr<BitmapData> DefaultAssetLibrary::getBitmapData(const std::string& id) {
    return BitmapData::load(pathOf(id), 0);
}

std::shared_ptr<ByteArray> DefaultAssetLibrary::getBytes(const std::string& id) {
    return ByteArray::readFile(pathOf(id));
}

std::shared_ptr<Font> DefaultAssetLibrary::getFont(const std::string& id) {
    return std::make_shared<Font>(pathOf(id));
}

std::shared_ptr<Sound> DefaultAssetLibrary::getMusic(const std::string& id) {
    // Always asks for music, whatever kind the catalogue stores; getSound below decides by the
    // stored kind.
    return std::make_shared<Sound>(std::make_shared<URLRequest>(pathOf(id)), nullptr, true);
}

std::optional<std::string> DefaultAssetLibrary::getPath(const std::string& id) {
    const auto found = path.find(id);
    return found == path.end() ? std::nullopt : found->second;
}

std::shared_ptr<Sound> DefaultAssetLibrary::getSound(const std::string& id) {
    auto request = std::make_shared<URLRequest>(pathOf(id));
    const auto kind = type.find(id);
    // A missing id, or one stored as another kind, plays as a plain sound.
    const bool music = kind != type.end() && kind->second == AssetType::MUSIC;
    return std::make_shared<Sound>(std::move(request), nullptr, music);
}

std::optional<std::string> DefaultAssetLibrary::getText(const std::string& id) {
    const auto bytes = getBytes(id);
    if (!bytes) return std::nullopt;
    // The array is fresh at position 0, so its full length is exactly what is available and
    // readUTFBytes does not throw.
    return bytes->readUTFBytes(bytes->length());
}

bool DefaultAssetLibrary::isLocal(const std::string&, std::optional<AssetType>) { return true; }

std::vector<std::string> DefaultAssetLibrary::list(std::optional<AssetType> kind) {
    std::vector<std::string> ids;
    for (const auto& entry : type) {
        // With a kind given, exists decides, so list(BINARY) returns every catalogued id and
        // list(SOUND) includes MUSIC ids.
        if (!kind || exists(entry.first, kind)) ids.push_back(entry.first);
    }
    return ids;
}

void DefaultAssetLibrary::loadBitmapData(const std::string& id,
                                         Handler<std::shared_ptr<BitmapData>> handler) {
    // The lookup runs before the handler check, so with a null handler the file is read and then
    // Error is thrown. A valid handler is called before this returns.
    auto picture = getBitmapData(id);
    requireHandler(handler);
    handler(std::move(picture));
}

void DefaultAssetLibrary::loadBytes(const std::string& id, Handler<std::shared_ptr<ByteArray>> handler) {
    auto bytes = getBytes(id);
    requireHandler(handler);
    handler(std::move(bytes));
}

void DefaultAssetLibrary::loadFont(const std::string& id, Handler<std::shared_ptr<Font>> handler) {
    auto font = getFont(id);
    requireHandler(handler);
    handler(std::move(font));
}

void DefaultAssetLibrary::loadMusic(const std::string& id, Handler<std::shared_ptr<Sound>> handler) {
    auto sound = getMusic(id);
    requireHandler(handler);
    handler(std::move(sound));
}

void DefaultAssetLibrary::loadSound(const std::string& id, Handler<std::shared_ptr<Sound>> handler) {
    auto sound = getSound(id);
    requireHandler(handler);
    handler(std::move(sound));
}

void DefaultAssetLibrary::loadText(const std::string& id, Handler<std::optional<std::string>> handler) {
    // loadBytes receives this lambda, never null. The caller's handler is checked inside it, after
    // the file was read.
    loadBytes(id, [handler](std::shared_ptr<ByteArray> bytes) {
        requireHandler(handler);
        if (!bytes) {
            handler(std::nullopt);
            return;
        }
        handler(bytes->readUTFBytes(bytes->length()));
    });
}

}  // namespace quolm
