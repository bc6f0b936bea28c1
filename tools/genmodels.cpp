// Writes the eighteen models of the tournament set, board, table and clock, and their textures,
// into the folder given on the command line. The output depends on nothing but this program.
// --first writes the set as it was first made (every profile point, 48 segments, no shadow
// outlines), which the benchmarks draw beside the budgeted one.

#include "genmodels/genmodels.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    const bool first = argc == 3 && std::strcmp(argv[1], "--first") == 0;
    if (argc != 2 + (first ? 1 : 0)) {
        std::fprintf(stderr, "usage: genmodels [--first] OUTPUT_FOLDER\n");
        return 2;
    }
    const char* folder = argv[argc - 1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "genmodels: cannot create %s: %s\n", folder, error.message().c_str());
        return 1;
    }
    const Detail detail = first ? firstDetail() : Detail{};
    Output out;
    addPieces(out, detail);
    addFurniture(out, detail);
    if (!writeOutput(out, folder)) {
        std::fprintf(stderr, "genmodels: cannot write the files into %s\n", folder);
        return 1;
    }
    return 0;
}
