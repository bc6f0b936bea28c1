#pragma once
// The models and textures of the tournament set, table and clock.

#include "image.h"
#include "mesh.h"

#include <string>
#include <vector>

struct ModelFile {
    std::string name; // file name, e.g. "Tournament_w_Pawn.ms3d"
    ModelData model;
};

struct TextureFile {
    std::string name; // file name, e.g. "Tournament_Board.bmp"
    Image image;      // sides are powers of two
};

struct Output {
    std::vector<ModelFile> models;
    std::vector<TextureFile> textures;
};

// Heights shared by the models, in model units. Pieces stand with their origin at the surface
// they are placed on (the drawing puts them 0.2 above the board level), the board, table and
// clock are drawn 0.2 below the scene's origin.
inline constexpr float PIECE_FOOT = -1.2f; // lowest point of every piece
inline constexpr float BOARD_TOP = -0.7f;  // playing surface
inline constexpr float TABLE_TOP = -8.7f;  // table surface; the board and clock stand on it

// The twelve pieces.
void addPieces(Output& out);
// Board, table, clock body, plunger and the two hands.
void addFurniture(Output& out);
// Writes every model and texture into `folder`; false on the first file that fails.
bool writeOutput(const Output& out, const std::string& folder);
