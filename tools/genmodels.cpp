// Writes the eighteen models of the tournament set, board, table and clock, and their textures,
// into the folder given on the command line. The output depends on nothing but this program.

#include "genmodels/genmodels.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: genmodels OUTPUT_FOLDER\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (error) {
        std::fprintf(stderr, "genmodels: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    Output out;
    addPieces(out);
    addFurniture(out);
    if (!writeOutput(out, argv[1])) {
        std::fprintf(stderr, "genmodels: cannot write the files into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
