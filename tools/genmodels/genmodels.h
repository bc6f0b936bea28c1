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

// How finely the models are built: the triangle budget. A piece's look lives in its silhouette
// and its shading; the segments round the axis set how round the silhouette is (at 24 a piece of
// radius 5 stays within 0.05 units of the circle, a fifth of a pixel at the start view), the
// tolerance keeps rings only where the profile curves, and normals come from the true curve.
// Shadows are flat dark shapes, so they get an outline mesh of their own, coarser still.
struct Detail {
    int segments = 20;            // round a turned body
    int queenSegments = 32;       // a multiple of the coronet's 8 points
    float tolerance = 0.05f;      // units a profile may move where rings are dropped; 0: none
    float roundness = 0.05f;      // units a ring may fall inside its circle; 0: all segments
    int ballSegments = 10;        // the queen's coronet balls
    int ballSteps = 4;            // profile steps of a ball's quarter
    int merlonSteps = 3;          // steps along each merlon of the rook
    int edgeSteps = 2;            // rounding steps of the knight's head; one fewer on its ears
                                  // and on the king's cross
    int outlineSteps = 4;         // points per span of the knight's head outline (its profile)
    int shadowSegments = 12;      // 0: no shadow outline (the shadow draws the model itself)
    float shadowTolerance = 0.3f; // units, for the shadow outline's profile
    int furnitureSegments = 24;   // the largest round parts of the clock and table (bezels)
};
// The set as it was first made: every profile point, 48 segments, no shadow outline (bench/run
// draws it beside the budgeted set).
Detail firstDetail();

// The twelve pieces.
void addPieces(Output& out, const Detail& detail);
// Board, table, clock body, plunger and the two hands.
void addFurniture(Output& out, const Detail& detail);
// Writes every model and texture into `folder`; false on the first file that fails.
bool writeOutput(const Output& out, const std::string& folder);
