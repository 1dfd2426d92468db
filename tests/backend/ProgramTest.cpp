// The two programs over the built lime.ndll, as a player starts them: the
// window they open, how they end (a termination signal included, whatever
// holds the loop), how they fail without a usable library, without a
// display, with one that never answers or answers late, that a library planted where the
// game is started from never runs, that a picture which cannot be shown is
// named, and that a long tune holds none of it up.
#include <SDL.h>
#include <SDL_image.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/manifest/ManifestWriter.h"
#include "tests/backend/ChildProgram.h"
#include "tests/backend/DisplayRelay.h"
#include "tests/backend/FreshXServer.h"
#include "tests/backend/LibraryBytes.h"
#include "tests/backend/SilentDisplay.h"
#include "tests/backend/TestFiles.h"
#include "tests/backend/WavKinds.h"
#include "tests/backend/XServer.h"
#include "tests/tools/GameAssets.h"

using namespace backendtest;

namespace {

std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// The bytes of a file.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where a library's program headers end in its file, and where the last
// of the bytes its loadable segments take from the file ends.
struct LibraryExtents {
    size_t programHeadersEnd = 0;
    size_t loadableEnd = 0;
};

LibraryExtents extentsOf(const std::string& library) {
    ElfW(Ehdr) header;
    std::memcpy(&header, library.data(), sizeof header);
    LibraryExtents extents;
    extents.programHeadersEnd = header.e_phoff + size_t{header.e_phnum} * header.e_phentsize;
    for (size_t i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        std::memcpy(&segment, library.data() + header.e_phoff + i * header.e_phentsize, sizeof segment);
        if (segment.p_type == PT_LOAD) {
            extents.loadableEnd = std::max<size_t>(extents.loadableEnd, segment.p_offset + segment.p_filesz);
        }
    }
    return extents;
}

// The library with every byte from `from` on zeroed.
std::string zeroedFrom(std::string library, size_t from) {
    std::fill(library.begin() + static_cast<std::ptrdiff_t>(from), library.end(), '\0');
    return library;
}

// A display name with no X server behind it.
std::string unusedDisplay() {
    for (int number = 97;; ++number) {
        const std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) && !std::filesystem::exists("/tmp/.X" + n + "-lock")) {
            return ":" + n;
        }
    }
}

// The game's output folder through links, but for a folder "audio" of links
// that lacks the first level tune: a test writes its own there.
std::string gameWithoutItsTune(const std::string& name) {
    const std::filesystem::path out = folderOf(QUOLM_WINDOWED);
    const std::filesystem::path folder = tempFolder(name);
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        if (entry.path().filename() == "audio") continue;
        std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
    }
    std::filesystem::create_directory(folder / "audio");
    for (const auto& entry : std::filesystem::directory_iterator(out / "audio")) {
        if (entry.path().filename() == "levelb.wav") continue;
        std::filesystem::create_symlink(entry.path(), folder / "audio" / entry.path().filename());
    }
    return folder.string();
}

// Saves what the screen shows of a window, for a person to look at.
void saveScreenshot(const std::string& title, const std::string& path) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = grabWindow(title, &width, &height);
    ASSERT_GT(width, 0);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
}

// The lines of a text, sorted: lines written by several threads.
std::vector<std::string> sortedLines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A folder the game runs in, lime.ndll beside its manifest: every picture
// id names the file that `pictureFile` gives for it, every sound a tone.
std::string gameFolder(const std::string& name, const std::function<std::string(const std::string&)>& pictureFile) {
    const std::string folder = tempFolder(name);
    std::filesystem::create_symlink(LIME_LIBRARY_BASE ".ndll", folder + "/lime.ndll");
    writeWav(folder + "/tone.wav", 50);
    std::vector<quolm::ManifestEntry> manifest;
    for (const quolm::tooltest::GameAsset& asset : quolm::tooltest::gameAssets()) {
        if (asset.use == quolm::tooltest::Use::PICTURE) {
            manifest.push_back({asset.id, pictureFile(asset.id), "IMAGE"});
        } else {
            manifest.push_back({asset.id, "tone.wav", "SOUND"});
        }
    }
    writeText(folder + "/manifest", quolm::writeManifest(manifest));
    return folder;
}

// Runs the game there until the pictures it did not show yet are decoded.
ChildProgram& runBriefly(ChildProgram& program) {
    EXPECT_TRUE(findWindow("Quolm", 10000).found);
    SDL_Delay(1500);
    EXPECT_TRUE(closeWindow("Quolm"));
    EXPECT_EQ(program.wait(10000), 0);
    return program;
}

// The test's X server stopped for as long as the object lives.
class FrozenXServer {
public:
    FrozenXServer() : frozen_(freezeXServer(true)) {}
    ~FrozenXServer() {
        if (frozen_) freezeXServer(false);
    }
    FrozenXServer(const FrozenXServer&) = delete;
    FrozenXServer& operator=(const FrozenXServer&) = delete;
    bool frozen() const { return frozen_; }

private:
    bool frozen_;
};

}  // namespace

TEST(Program, WithoutAUsableLibraryItSaysNullFunctionPointerAndWhy) {
    // The program alone in a folder, or beside a lime.ndll that is not one;
    // started from that folder, with no library path of the user's. The
    // line on standard error tells a missing file from a broken one. A
    // library cut short is refused before the dynamic loader maps it (it
    // would die of a bus error in there); one damaged where only the loader
    // looks kills it in there, and the program still says so.
    using Plant = std::function<void(const std::string& folder)>;
    struct Case {
        std::string name;
        Plant plant;
        std::string reason;  // "@" stands for the folder
    };
    const std::string lime = contentOf(LIME_LIBRARY_BASE ".ndll");
    const LibraryExtents extents = extentsOf(lime);
    const auto cut = [&](size_t size) {
        return Case{
            "cut to " + std::to_string(size),
            [&lime, size](const std::string& folder) { writeText(folder + "/lime.ndll", lime.substr(0, size)); },
            "@/lime.ndll: cut short: its loadable segments need " + std::to_string(extents.loadableEnd) +
                " bytes, the file has " + std::to_string(size)};
    };
    // Damage that only the dynamic loader finds out, most of it by dying of it.
    const auto damaged = [&](const std::string& name, std::function<void(LibraryBytes&)> damage,
                             const std::string& reason = "@/lime.ndll: damaged: the loader crashed reading it") {
        return Case{name,
                    [&lime, damage](const std::string& folder) {
                        LibraryBytes damagedLime(lime);
                        damage(damagedLime);
                        writeText(folder + "/lime.ndll", damagedLime.bytes());
                    },
                    reason};
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {},
         "no lime.dso, lime.ndll or lime beside the program in @ nor in the system's library search"},
        {"junk", [](const std::string& folder) { writeText(folder + "/lime.ndll", std::string(4096, 'x')); },
         "@/lime.ndll: invalid ELF header"},
        {"empty", [](const std::string& folder) { writeText(folder + "/lime.ndll", ""); },
         "@/lime.ndll: file too short"},
        {"other", [](const std::string& folder) { std::filesystem::copy_file(PLANTED_LIBRARY, folder + "/lime.ndll"); },
         "@/lime.ndll has no lime_version: it is not the lime library"},
        {"version only",
         [](const std::string& folder) { std::filesystem::copy_file(VERSION_ONLY_LIBRARY, folder + "/lime.ndll"); },
         "@/lime.ndll has no lime_set_package"},
        cut(4096),
        cut(65536),
        cut(196 * 1024),
        cut(extents.loadableEnd - 1),
        {"zeroed behind its ELF header",
         [&lime](const std::string& folder) { writeText(folder + "/lime.ndll", zeroedFrom(lime, sizeof(ElfW(Ehdr)))); },
         "@/lime.ndll: no loadable segment"},
        {"zeroed behind its program headers",
         [&lime, &extents](const std::string& folder) {
             writeText(folder + "/lime.ndll", zeroedFrom(lime, extents.programHeadersEnd));
         },
         "@/lime.ndll: damaged: the loader crashed reading it"},
        damaged("a program", [](LibraryBytes& bytes) { bytes.header()->e_type = ET_EXEC; },
                "@/lime.ndll: cannot dynamically load executable"),
        // DT_LOOS: a tag the loader knows nothing of, in the place of the one it replaces.
        damaged("its version table gone, its version needs kept",
                [](LibraryBytes& bytes) { bytes.dynamicEntry(DT_VERSYM)->d_tag = DT_LOOS; }),
        damaged("no size for the calls' relocations",
                [](LibraryBytes& bytes) { bytes.dynamicEntry(DT_PLTRELSZ)->d_tag = DT_LOOS; }),
        damaged("its dynamic section moved away",
                [](LibraryBytes& bytes) { bytes.segmentOfType(PT_DYNAMIC)->p_vaddr = 1ull << 40; }),
        damaged("zeroed symbols", [](LibraryBytes& bytes) { bytes.zero(".dynsym"); }),
        damaged("a symbol of a version never named",
                [](LibraryBytes& bytes) { bytes.at<ElfW(Versym)>(bytes.section(".gnu.version")->sh_offset)[1] = 0x7000; }),
        damaged("a relocation far away",
                [](LibraryBytes& bytes) {
                    bytes.at<ElfW(Rela)>(bytes.section(".rela.dyn")->sh_offset)->r_offset = 1ull << 40;
                }),
        damaged("its first relative relocation into its read-only segment",
                [](LibraryBytes& bytes) {
                    bytes.at<ElfW(Rela)>(bytes.section(".rela.dyn")->sh_offset)->r_offset =
                        bytes.section(".rodata")->sh_addr;
                }),
        damaged("its first initialiser's page zeroed",
                [](LibraryBytes& bytes) {
                    const size_t page = bytes.fileOffset(bytes.dynamicEntry(DT_INIT)->d_un.d_ptr) & ~size_t{4095};
                    std::memset(bytes.at<char>(page), 0, 4096);
                }),
        damaged("its first initialiser in its read-only data",
                [](LibraryBytes& bytes) { bytes.dynamicEntry(DT_INIT)->d_un.d_ptr = bytes.section(".rodata")->sh_addr; }),
        // Opened as a file, it would wait for a writer for ever.
        {"a FIFO", [](const std::string& folder) { mkfifo((folder + "/lime.ndll").c_str(), 0600); },
         "@/lime.ndll: not a regular file"},
    };
    // The cuts lie inside the loadable segments.
    ASSERT_LT(196u * 1024, extents.loadableEnd);
    // The relocations start with the relative ones; the first initialiser is DT_INIT's.
    ASSERT_NE(LibraryBytes(lime).dynamicEntry(DT_RELACOUNT), nullptr);
    ASSERT_NE(LibraryBytes(lime).dynamicEntry(DT_INIT), nullptr);
    int number = 0;
    for (const Case& c : cases) {
        const std::string folder = tempFolder("unusable-" + std::to_string(number++));
        std::filesystem::copy_file(QUOLM_WINDOWED, folder + "/quolm-windowed");
        c.plant(folder);
        ChildProgram program(folder + "/quolm-windowed", folder, {{"LD_LIBRARY_PATH", ""}});
        EXPECT_EQ(program.wait(10000), 255) << c.name << ", ended by signal " << program.endingSignal();
        EXPECT_EQ(program.output(), "Error : Null Function Pointer\n") << c.name;
        std::string reason = c.reason;
        reason.replace(reason.find('@'), 1, folder);
        EXPECT_EQ(program.errors(), "Could not load lime: " + reason + "\n") << c.name;
    }
}

TEST(Program, ABackEndSwappedBetweenItsCheckAndItsLoadIsNeverLoaded) {
    // The moment the dynamic loader is asked for the back end, another
    // library takes lime.ndll's place: the loader still gets the file that
    // was looked at, which runs as far as the missing display.
    const std::string folder = tempFolder("swapped");
    std::filesystem::copy_file(QUOLM_WINDOWED, folder + "/quolm-windowed");
    std::filesystem::create_symlink(LIME_LIBRARY_BASE ".ndll", folder + "/lime.ndll");
    std::filesystem::copy_file(PLANTED_LIBRARY, folder + "/planted.so");
    ChildProgram program(folder + "/quolm-windowed", folder,
                         {{"LD_LIBRARY_PATH", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""},
                          {"LD_AUDIT", SWAP_AUDIT}, {"QUOLM_SWAP_OVER", folder + "/lime.ndll"},
                          {"QUOLM_SWAP_IN", folder + "/planted.so"}});
    EXPECT_EQ(program.wait(10000), 255);
    // Swapped, and never run.
    EXPECT_FALSE(std::filesystem::exists(folder + "/planted.so"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/planted-library-ran"));
    EXPECT_EQ(program.output(), "Error : Could not open the window: no display (DISPLAY is not set)\n");
    EXPECT_EQ(program.errors(), "");
}

TEST(Program, ALibraryPlantedInTheWorkingFolderNeverRuns) {
    // A player starts the game from a folder that holds a library under one
    // of lime's names: the game still runs on the lime.ndll beside it.
    ASSERT_TRUE(startXServer());
    const std::string out = folderOf(QUOLM_WINDOWED);
    for (const std::string name : {"lime", "lime.dso", "lime.ndll"}) {
        const std::string folder = tempFolder("planted");
        std::filesystem::copy_file(PLANTED_LIBRARY, folder + "/" + name);
        // lime.ndll in the working folder keeps the game's data looked for
        // there: give it the game's own.
        if (name == "lime.ndll") {
            for (const char* data : {"manifest", "img", "audio"}) {
                std::filesystem::create_symlink(out + "/" + data, folder + "/" + data);
            }
        }
        ChildProgram program(QUOLM_WINDOWED, folder, {{"SDL_AUDIODRIVER", "dummy"}, {"PLATFORM_LOAD_DEBUG", "1"}});
        const bool started = findWindow("Quolm", 10000).found;
        EXPECT_TRUE(started) << name;
        if (started) {
            EXPECT_TRUE(closeWindow("Quolm"));
        }
        EXPECT_EQ(program.wait(10000), started ? 0 : 255) << name;
        EXPECT_FALSE(std::filesystem::exists(folder + "/planted-library-ran")) << name;
        EXPECT_NE(program.output().find("Loaded : " + out + "/lime.ndll\n"), std::string::npos) << program.output();
        EXPECT_EQ(program.errors(), "") << name;
    }
    // Nor when the program has no back end beside it: then it has none.
    const std::string alone = tempFolder("planted-alone");
    std::filesystem::copy_file(QUOLM_WINDOWED, alone + "/quolm-windowed");
    const std::string start = tempFolder("planted-start");
    for (const char* name : {"lime", "lime.dso", "lime.ndll"}) {
        std::filesystem::copy_file(PLANTED_LIBRARY, start + "/" + name);
    }
    ChildProgram program(alone + "/quolm-windowed", start, {{"LD_LIBRARY_PATH", ""}});
    EXPECT_EQ(program.wait(10000), 255);
    EXPECT_FALSE(std::filesystem::exists(start + "/planted-library-ran"));
    EXPECT_EQ(program.output(), "Error : Null Function Pointer\n");
}

TEST(Program, AnEmptyEntryOrADotInTheLibraryPathRunsNoLibraryFromTheWorkingFolder) {
    // To the system's library search an empty entry or "." in the user's
    // LD_LIBRARY_PATH means the working folder: with no back end beside the
    // program, a library planted there under one of lime's names would be
    // the one found. An empty LD_LIBRARY_PATH (removed here) means nothing.
    const std::string alone = tempFolder("relative-alone");
    std::filesystem::copy_file(QUOLM_WINDOWED, alone + "/quolm-windowed");
    const std::string missing = "Could not load lime: no lime.dso, lime.ndll or lime beside the program in " + alone +
                                " nor in the system's library search\n";
    for (const char* path : {"", ":", "/usr/lib:", ".", ":/usr/lib"}) {
        for (const char* name : {"lime.dso", "lime.ndll", "lime"}) {
            const std::string what = std::string("LD_LIBRARY_PATH=\"") + path + "\", " + name;
            const std::string start = tempFolder("relative-start");
            std::filesystem::copy_file(PLANTED_LIBRARY, start + "/" + name);
            ChildProgram program(alone + "/quolm-windowed", start, {{"LD_LIBRARY_PATH", path}});
            EXPECT_EQ(program.wait(10000), 255) << what;
            EXPECT_FALSE(std::filesystem::exists(start + "/planted-library-ran")) << what;
            EXPECT_EQ(program.output(), "Error : Null Function Pointer\n") << what;
            EXPECT_EQ(program.errors(), missing) << what;
        }
    }
}

TEST(Program, EachProgramHandsItsOwnWindowFlagsToTheBackEnd) {
    // A copy of the program beside a stand-in lime.ndll that prints the
    // request and opens no window.
    const std::string expected = "package \"Strandik\" \"Quolm\" \"org.strandik.quolm\" \"1.0.0\"\n";
    for (const auto& [program, flags] : {std::pair{QUOLM_WINDOWED, 14}, std::pair{QUOLM_FULLSCREEN, 15}}) {
        const std::string folder = tempFolder("probe");
        const std::string copy = folder + "/" + std::filesystem::path(program).filename().string();
        std::filesystem::copy_file(program, copy);
        std::filesystem::copy_file(LIME_PROBE_DIR "/lime.ndll", folder + "/lime.ndll");
        ChildProgram child(copy, folder, {});
        EXPECT_EQ(child.wait(10000), 255) << program;
        EXPECT_EQ(child.output(), expected + "window 810x520 flags " + std::to_string(flags) +
                                      " \"Quolm\"\nError : the probe opens no window\n")
            << program;
    }
}

TEST(Program, WithoutADisplayItSaysSoAndExits255) {
    // As a player would start it: no video driver named, none for sound. No
    // display at all, or one that names no server.
    const std::string none = unusedDisplay();
    struct Case {
        std::string display;
        std::string line;
    };
    for (const auto& [program, name] : {std::pair{QUOLM_WINDOWED, "windowed"}, std::pair{QUOLM_FULLSCREEN, "fullscreen"}}) {
        for (const Case& c : {Case{"", "Error : Could not open the window: no display (DISPLAY is not set)\n"},
                              Case{none, "Error : Could not open the window: no display at \"" + none + "\"\n"}}) {
            ChildProgram child(program, folderOf(program),
                               {{"DISPLAY", c.display}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", ""},
                                {"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", ""}});
            EXPECT_EQ(child.wait(10000), 255) << name << " " << c.display;
            EXPECT_EQ(child.output(), c.line) << name;
            EXPECT_EQ(child.errors(), "") << name;
        }
    }
}

TEST(Program, ADisplayIsGivenUpOnlyWhenItNeverAnswersAndAnyFailureToOpenIsSaid) {
    // As a player would start it, on displays that behave apart: one that
    // takes the connection and says nothing (a stopped server); one over a
    // slow link, every answer 80 ms late, where SDL's own start takes
    // seconds; one whose link drops after a dozen answers, while SDL's
    // video starts (a display's first answer takes one); one that refuses
    // the program, saying why (which the server's words must not reach
    // standard error).
    ASSERT_TRUE(startXServer());
    enum class Behaviour { NEVER_ANSWERS, ANSWERS_LATE, HANGS_UP, REFUSES };
    struct Case {
        const char* what;
        Behaviour behaviour;
        const char* line;  // the failure's line, "@" for the display's name; none: it opens
    };
    for (const Case& c :
         {Case{"never answers", Behaviour::NEVER_ANSWERS, "the display \"@\" does not answer"},
          Case{"answers 80 ms late", Behaviour::ANSWERS_LATE, nullptr},
          Case{"hangs up", Behaviour::HANGS_UP, "the display \"@\" hung up while the window opened"},
          Case{"refuses", Behaviour::REFUSES, "no display at \"@\""}}) {
        SilentDisplay silent;
        std::optional<DisplayRelay> relay;
        if (c.behaviour == Behaviour::ANSWERS_LATE) relay.emplace(DisplayRelay::Behaviour{std::chrono::milliseconds(80)});
        if (c.behaviour == Behaviour::HANGS_UP) relay.emplace(DisplayRelay::Behaviour{std::chrono::milliseconds(0), 12});
        if (c.behaviour == Behaviour::REFUSES) relay.emplace(DisplayRelay::Behaviour{.refuse = true});
        const std::string display = relay ? relay->name() : silent.name();
        ASSERT_FALSE(display.empty()) << c.what;
        const auto start = std::chrono::steady_clock::now();
        ChildProgram child(QUOLM_WINDOWED, folderOf(QUOLM_WINDOWED),
                           {{"DISPLAY", display}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", ""},
                            {"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}});
        if (c.line == nullptr) {
            // The window shows on the server behind the link, and the game runs in it.
            const bool opened = findWindow("Quolm", 60000).found;
            EXPECT_TRUE(opened) << c.what;
            if (opened) {
                SDL_Delay(1000);
                EXPECT_TRUE(closeWindow("Quolm")) << c.what;
            }
            EXPECT_EQ(child.wait(30000), 0) << c.what;
            EXPECT_EQ(child.output(), "") << c.what;
        } else {
            EXPECT_EQ(child.wait(15000), 255) << c.what;
            std::string line = c.line;
            line.replace(line.find('@'), 1, display);
            EXPECT_EQ(child.output(), "Error : Could not open the window: " + line + "\n") << c.what;
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.what;
        }
        EXPECT_EQ(child.errors(), "") << c.what;
    }
}

TEST(Program, AsAFreshServersFirstClientItsWindowOpensEveryTime) {
    // As under xvfb-run or in CI: a server started for the game alone, which
    // resets when its last client leaves, or with -terminate ends, or with
    // -noreset goes on. Started time after time, each on a server of its
    // own. The test looks at the window only once the server holds two of
    // the game's connections at once: a client of its own any earlier would
    // keep the server from resetting or ending under the game. A reset
    // meets the game's connecting only by chance, more often on a busy
    // machine: that server gets the most starts.
    struct Case {
        const char* what;
        std::vector<std::string> flags;
        int starts;
    };
    for (const Case& c : {Case{"default", {}, 40}, Case{"-terminate", {"-terminate"}, 10},
                          Case{"-noreset", {"-noreset"}, 10}}) {
        int opened = 0;
        std::string firstFailure;
        for (int start = 0; start < c.starts; ++start) {
            FreshXServer server(c.flags);
            ASSERT_FALSE(server.name().empty()) << c.what;
            ChildProgram program(QUOLM_WINDOWED, folderOf(QUOLM_WINDOWED), {{"SDL_AUDIODRIVER", "dummy"}});
            const bool shown = server.waitForClients(2, 10000) && findWindow("Quolm", 10000).found && closeWindow("Quolm");
            const int status = program.wait(10000);
            if (shown && status == 0) {
                ++opened;
            } else if (firstFailure.empty()) {
                firstFailure = "start " + std::to_string(start) + ": status " + std::to_string(status) + ", " +
                               program.output();
            }
        }
        EXPECT_EQ(opened, c.starts) << c.what << "; " << firstFailure;
    }
}

TEST(Program, ATerminationSignalEndsItWithinTwoSecondsWhateverItWaitsFor) {
    ASSERT_TRUE(startXServer());
    enum class Server { ANSWERS, STOPPED, SILENT };
    struct Case {
        const char* what;
        Server server;
        int signal;
    };
    // A loop that hears the signal closes as a quit does, with status 0; one
    // held by the display ends by the signal.
    for (const Case& c : {Case{"SIGTERM, server answers", Server::ANSWERS, SIGTERM},
                          Case{"SIGINT, server answers", Server::ANSWERS, SIGINT},
                          Case{"SIGTERM, server stopped in play", Server::STOPPED, SIGTERM},
                          Case{"SIGINT, server stopped in play", Server::STOPPED, SIGINT},
                          Case{"SIGTERM, display never answers", Server::SILENT, SIGTERM},
                          Case{"SIGINT, display never answers", Server::SILENT, SIGINT}}) {
        SilentDisplay silent;
        std::vector<std::pair<std::string, std::string>> environment = {{"SDL_AUDIODRIVER", "dummy"}};
        if (c.server == Server::SILENT) environment.emplace_back("DISPLAY", silent.name());
        ChildProgram program(QUOLM_WINDOWED, folderOf(QUOLM_WINDOWED), environment);
        if (c.server == Server::SILENT) {
            ASSERT_TRUE(silent.waitForConnection(10000)) << c.what;
        } else {
            ASSERT_TRUE(findWindow("Quolm", 10000).found) << c.what;
        }
        std::optional<FrozenXServer> frozen;
        if (c.server == Server::STOPPED) {
            frozen.emplace();
            ASSERT_TRUE(frozen->frozen());
            // A few frames later every image the loop draws into waits for the server.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        program.signal(c.signal);
        const int status = program.wait(2000);
        frozen.reset();
        if (c.server == Server::ANSWERS) {
            EXPECT_EQ(status, 0) << c.what;
        } else {
            EXPECT_EQ(status, -2) << c.what;
            EXPECT_EQ(program.endingSignal(), c.signal) << c.what;
        }
    }
}

TEST(Program, ARunWritesNothingOnStandardError) {
    ASSERT_TRUE(startXServer());
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> environment;
    };
    // The sound libraries' notes on a machine without a sound card, made
    // sure of by naming a card that no machine has.
    for (const Case& c : {Case{"as started by a player", {}},
                          Case{"ALSA without its card", {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CARD", "QuolmNoSuchCard"}}}}) {
        ChildProgram program(QUOLM_WINDOWED, folderOf(QUOLM_WINDOWED), c.environment);
        ASSERT_TRUE(findWindow("Quolm", 10000).found) << c.what;
        EXPECT_TRUE(closeWindow("Quolm"));
        EXPECT_EQ(program.wait(10000), 0) << c.what;
        EXPECT_EQ(program.output(), "") << c.what;
        EXPECT_EQ(program.errors(), "") << c.what;
    }
}

TEST(Program, TheWindowedProgramOpensItsWindowAndEndsCleanlyWhenClosed) {
    ASSERT_TRUE(startXServer());
    ChildProgram program(QUOLM_WINDOWED, folderOf(QUOLM_WINDOWED), {{"SDL_AUDIODRIVER", "dummy"}});
    const XWindowInfo window = findWindow("Quolm", 10000);
    ASSERT_TRUE(window.found);
    EXPECT_EQ(window.width, 810);
    EXPECT_EQ(window.height, 520);
    EXPECT_TRUE(window.borderless);
    EXPECT_TRUE(window.resizable);
    SDL_Delay(500);
    saveScreenshot("Quolm", "quolm-windowed.png");
    // Its close button: the loop ends and the program returns.
    EXPECT_TRUE(closeWindow("Quolm"));
    EXPECT_EQ(program.wait(10000), 0);
}

TEST(Program, FromAnotherFolderTheLibraryIsFoundBesideTheProgram) {
    ASSERT_TRUE(startXServer());
    const std::string folder = tempFolder("elsewhere");
    ChildProgram program(QUOLM_WINDOWED, folder, {{"SDL_AUDIODRIVER", "dummy"}, {"PLATFORM_LOAD_DEBUG", "1"}});
    ASSERT_TRUE(findWindow("Quolm", 10000).found);
    EXPECT_TRUE(closeWindow("Quolm"));
    EXPECT_EQ(program.wait(10000), 0);
    // Looked for beside the program first, where lime.dso is not.
    const std::string out = folderOf(QUOLM_WINDOWED);
    EXPECT_EQ(program.output().find("Try " + out + "/lime.dso\n - failed"), 0u) << program.output();
    EXPECT_NE(program.output().find("Loaded : " + out + "/lime.ndll\n"), std::string::npos) << program.output();
}

TEST(Program, ItsAssetsSayWhatTheySayInTheOrderTheGameAsksForThem) {
    // Pictures and sounds load from their headers and decode later, some on
    // other threads: the lines a start prints, and their order, must stay
    // those of loads that read every file whole, one after the other.
    ASSERT_TRUE(startXServer());
    const std::string folder = tempFolder("lines");
    // lime.ndll beside the manifest: the working folder stays here.
    std::filesystem::create_symlink(LIME_LIBRARY_BASE ".ndll", folder + "/lime.ndll");
    writePicture(folder + "/tiny.png", 4, 4, std::vector<uint32_t>(16, 0x80FF8000));
    writePicture(folder + "/tiny.jpg", 4, 4, std::vector<uint32_t>(16, 0xFF2040C0), true);
    const auto variants = wavVariants();
    for (const auto& [name, bytes] : variants) writeText(folder + "/" + name + ".wav", bytes);
    std::vector<quolm::ManifestEntry> manifest;
    std::string expected;
    size_t nextVariant = 0;
    for (const quolm::tooltest::GameAsset& asset : quolm::tooltest::gameAssets()) {
        const bool picture = asset.use == quolm::tooltest::Use::PICTURE;
        // Two ids the manifest does not know: the registry says so.
        if (asset.id == "img/tr.png" || asset.id == "audio/jump07.wav") {
            expected += std::string("Assets:") + (picture ? "146" : "499") +
                        ": [platform.Assets] There is no " + (picture ? "BitmapData" : "Sound") +
                        " asset with an ID of \"" + asset.id + "\"\n";
            continue;
        }
        if (picture) {
            // A missing picture says nothing here: the back end names it on
            // standard error.
            const std::string path = asset.id == "img/menu.png" ? "none.png"
                                     : asset.id.ends_with(".jpg")   ? "tiny.jpg"
                                                                    : "tiny.png";
            manifest.push_back({asset.id, path, "IMAGE"});
            continue;
        }
        std::string path = asset.id == "audio/levela.wav" ? "none.wav"
                                                          : variants[nextVariant++ % variants.size()].first + ".wav";
        manifest.push_back({asset.id, path, asset.use == quolm::tooltest::Use::TUNE ? "MUSIC" : "SOUND"});
        SDL_AudioSpec spec;
        Uint8* samples = nullptr;
        Uint32 length = 0;
        if (SDL_LoadWAV((folder + "/" + path).c_str(), &spec, &samples, &length) != nullptr) {
            SDL_FreeWAV(samples);
        } else {
            expected += "Sound:100: Error: Could not load \"" + path + "\"\n";
        }
    }
    writeText(folder + "/manifest", quolm::writeManifest(manifest));
    // Lines of both kinds are due.
    ASSERT_NE(expected.find("Assets:146"), std::string::npos);
    ASSERT_NE(expected.find("Sound:100"), std::string::npos);
    ChildProgram program(QUOLM_WINDOWED, folder, {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(findWindow("Quolm", 10000).found);
    // Long enough for the decoding left for later, and the sound device.
    SDL_Delay(1500);
    EXPECT_TRUE(closeWindow("Quolm"));
    EXPECT_EQ(program.wait(10000), 0);
    EXPECT_EQ(program.output(), expected);
    EXPECT_EQ(program.errors(), "lime: none.png: No such file or directory\n");
}

TEST(Program, APictureThatCannotBeShownIsNamedOnStandardErrorAsTheManifestNamesIt) {
    ASSERT_TRUE(startXServer());
    const std::string folder = gameFolder("unshown", [](const std::string& id) {
        if (id == "img/help.png") return std::string("img/empty.png");
        if (id == "img/menu.png") return std::string("img/spoilt.png");
        if (id == "img/bgt.jpg") return std::string("cut.jpg");
        return std::string(id.ends_with(".jpg") ? "tiny.jpg" : "tiny.png");
    });
    std::filesystem::create_directory(folder + "/img");
    writePicture(folder + "/tiny.png", 4, 4, std::vector<uint32_t>(16, 0x80FF8000));
    writePicture(folder + "/tiny.jpg", 4, 4, std::vector<uint32_t>(16, 0xFF2040C0), true);
    writeText(folder + "/img/empty.png", "");
    const auto contentOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Whole, but its pixels spoilt: found by the decoding of the pictures
    // the first frame does not show, on a thread of its own.
    std::vector<uint32_t> noise(64 * 64);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = 0xFF000000 | static_cast<uint32_t>(i * 2654435761u >> 8);
    writePicture(folder + "/whole.png", 64, 64, noise);
    writePicture(folder + "/whole.jpg", 64, 64, noise, true);
    std::string spoilt = contentOf(folder + "/whole.png");
    for (size_t i = spoilt.find("IDAT") + 4; i + 12 < spoilt.size(); i += 3) spoilt[i] ^= 0x5A;
    writeText(folder + "/img/spoilt.png", spoilt);
    const std::string jpeg = contentOf(folder + "/whole.jpg");
    writeText(folder + "/cut.jpg", jpeg.substr(0, jpeg.size() / 2));
    ChildProgram program(QUOLM_WINDOWED, folder, {{"SDL_AUDIODRIVER", "dummy"}});
    runBriefly(program);
    EXPECT_EQ(program.output(), "");
    const std::vector<std::string> lines = sortedLines(program.errors());
    ASSERT_EQ(lines.size(), 3u) << program.errors();
    EXPECT_EQ(lines[0], "lime: cut.jpg: cut short: no JPEG end marker");
    EXPECT_EQ(lines[1], "lime: img/empty.png: empty file");
    EXPECT_EQ(lines[2].rfind("lime: img/spoilt.png: cannot decode the PNG: ", 0), 0u) << lines[2];
}

TEST(Program, WithoutLibjpegTheBackEndIsNotLoadedAndTheLineNamesIt) {
    // lime.ndll decodes JPEGs with libjpeg, linked in: without it there is
    // no back end at all, rather than a game whose JPEGs fail one by one.
    const std::string folder = tempFolder("no-libjpeg");
    // The dynamic loader finds this one first, and cannot load it.
    std::filesystem::create_directory(folder + "/libraries");
    writeText(folder + "/libraries/libjpeg.so.62", "");
    ChildProgram program(QUOLM_WINDOWED, folder, {{"LD_LIBRARY_PATH", folder + "/libraries"}});
    EXPECT_EQ(program.wait(10000), 255);
    EXPECT_EQ(program.output(), "Error : Null Function Pointer\n");
    EXPECT_EQ(program.errors(), "Could not load lime: " + folder + "/libraries/libjpeg.so.62: file too short\n");
}

TEST(Program, TheFullScreenProgramFillsTheScreen) {
    ASSERT_TRUE(startXServer());
    ChildProgram program(QUOLM_FULLSCREEN, folderOf(QUOLM_FULLSCREEN), {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(findWindow("Quolm", 10000).found);
    // Under a window manager the window would map at its requested size and go full screen right after.
    SDL_Delay(500);
    const XWindowInfo window = findWindow("Quolm", 1000);
    ASSERT_TRUE(window.found);
    EXPECT_EQ(window.width, kScreenWidth);
    EXPECT_EQ(window.height, kScreenHeight);
    // SIGTERM is the system's quit: the loop ends and the program returns.
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(10000), 0);
}

TEST(Program, EscQuitsAtOnceWhateverTheLengthOfTheFirstTune) {
    ASSERT_TRUE(startXServer());
    // 8 kHz 8-bit mono in place of the tune the game starts with. 200 MB of
    // it would take 4.1 GiB in the device's format, far more than the
    // 128 MiB a sound may take there; 5.8 MB takes 122 MiB, and is
    // converted while the game goes on. 500 MB of IMA ADPCM at 44.1 kHz
    // (six hours) is refused from its header, without being decoded.
    struct Case {
        const char* name;
        WavKind kind;
        int rate;
        uint64_t blocks;
        std::string output;
    };
    const WavKind pcm8{"pcm-8", 1, 8, false}, ima{"ima-adpcm", 0x11, 4, false};
    const std::string refused = "Sound:100: Error: Could not load \"audio/levelb.wav\"\n";
    for (const Case& c : {Case{"tune-too-long", pcm8, 8000, 200000000, refused},
                          Case{"tune-long", pcm8, 8000, 5800000, ""},
                          Case{"ima-tune-too-long", ima, 44100, 500000000 / 1024, refused}}) {
        const std::string folder = gameWithoutItsTune(c.name);
        writeSparseWav(folder + "/audio/levelb.wav", c.kind, c.rate, 1, c.blocks);
        ChildProgram program(QUOLM_WINDOWED, folder, {{"SDL_AUDIODRIVER", "dummy"}});
        ASSERT_TRUE(findWindow("Quolm", 10000).found) << c.name;
        // Long enough for the sound device to open and the tune to be at work.
        SDL_Delay(1500);
        const auto pressed = std::chrono::steady_clock::now();
        ASSERT_TRUE(pressKey("Quolm", XK_Escape)) << c.name;
        EXPECT_EQ(program.wait(10000), 0) << c.name;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count(), 5) << c.name;
        EXPECT_EQ(program.output(), c.output) << c.name;
        EXPECT_EQ(program.errors(), "") << c.name;
    }
}
