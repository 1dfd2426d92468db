// PlantedLibrary.cpp — a shared object that must never run when planted
// under lime's names in the folder a game is started from: loading it runs
// its constructor, which leaves the file "planted-library-ran" in the
// working directory. It has none of lime's entries.
#include <cstdio>

__attribute__((constructor)) static void leaveMarker() {
    if (std::FILE* marker = std::fopen("planted-library-ran", "w")) std::fclose(marker);
}
