#pragma once
// Static meshes read from MilkShape 3D files, in the flat form the drawing walks.

#include <cstdint>
#include <string>

struct TextureSet;

struct Vertex {
    std::int8_t boneId = 0; // from the file; kept, never used
    float location[3] = {}; // x, y, z in model units
};

struct Triangle {
    float normals[3][3] = {};           // one normal per corner, corners in file order
    float s[3] = {};                    // texture s per corner, as in the file
    float t[3] = {};                    // texture t per corner, 1 minus the file's value
    std::int32_t vertexIndices[3] = {}; // below Model::vertexCount (checked at load)
};

struct Mesh {
    std::int32_t materialIndex = -1;         // below Model::materialCount; negative: no material
    std::int32_t triangleCount = 0;          // entries in triangleIndices
    std::int32_t* triangleIndices = nullptr; // owned; each below Model::triangleCount
    std::uint32_t displayList = 0; // GL list of the triangles (compileMeshes); 0: sent one by one
    bool shadowOnly = false;       // a group named "shadow": the outline the shadows are drawn from
};

struct Material {
    float ambient[4] = {};       // RGBA
    float diffuse[4] = {};       // RGBA
    float specular[4] = {};      // RGBA
    float emissive[4] = {};      // RGBA
    float shininess = 0;         // specular exponent
    std::uint32_t texture = 0;   // GL texture name; 0 = none; set by reloadTextures
    char* textureFile = nullptr; // owned, NUL-terminated; file name under "data/", may be empty
};

class Model {
  public:
    Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    virtual ~Model();
    virtual bool load(const char* fileName) = 0;

    // Drawing; need a current GL context. Each leaves GL_TEXTURE_2D enabled or not as it found it.
    // The lit drawing leaves out the shadow-only meshes; the shadow drawings take only those
    // when the model has any (a coarse outline is enough for a flat dark shape), else all.
    void draw();
    void drawShadowOpaque();
    void drawShadowBlended();
    // Gives every material that a mesh uses the texture of its file, shared through `textures`
    // with every other material, here or in other models, that names the same file; a material
    // no mesh uses keeps 0. The form with a root shares within this model only; textures are
    // the files root + "data/" + textureFile, root "" being the working folder.
    void reloadTextures(TextureSet& textures);
    void reloadTextures(const std::string& root = "");
    // Records each mesh's triangles, as the arrays hold them now, in a display list that the
    // three drawings call instead of sending every corner again; the material and texture calls
    // stay outside the lists. Once per model, with the context current; the lists live as long
    // as the context.
    void compileMeshes();

    std::int32_t meshCount = 0;
    Mesh* meshes = nullptr;
    std::int32_t materialCount = 0;
    Material* materials = nullptr;
    std::int32_t triangleCount = 0;
    Triangle* triangles = nullptr;
    std::int32_t vertexCount = 0;
    Vertex* vertices = nullptr;

  protected:
    void release(); // frees every array and sets the counts to 0
};

class Ms3dModel : public Model {
  public:
    ~Ms3dModel() override;
    // Reads a version 3 or 4 file. On false the model keeps its earlier content.
    bool load(const char* fileName) override;
    // The same from bytes already in memory (the file read does one read into a buffer).
    bool loadFromMemory(const unsigned char* data, std::size_t size);
};

// The eighteen models of the scene, in load order.
enum SceneModelIndex {
    WHITE_PAWN,
    WHITE_KNIGHT,
    WHITE_ROOK,
    WHITE_BISHOP,
    WHITE_KING,
    WHITE_QUEEN,
    BLACK_PAWN,
    BLACK_KNIGHT,
    BLACK_ROOK,
    BLACK_BISHOP,
    BLACK_KING,
    BLACK_QUEEN,
    BOARD_MODEL,
    TABLE_MODEL,
    CLOCK_MODEL,
    PLUNGER_MODEL,
    SECOND_HAND_MODEL,
    MINUTE_HAND_MODEL,
    SCENE_MODEL_COUNT
};

inline constexpr const char* sceneModelFiles[SCENE_MODEL_COUNT] = {
    "data/Tournament_w_Pawn.ms3d",
    "data/Tournament_w_Knight.ms3d",
    "data/Tournament_w_Rook.ms3d",
    "data/Tournament_w_Bishop.ms3d",
    "data/Tournament_w_King.ms3d",
    "data/Tournament_w_Queen.ms3d",
    "data/Tournament_b_Pawn.ms3d",
    "data/Tournament_b_Knight.ms3d",
    "data/Tournament_b_Rook.ms3d",
    "data/Tournament_b_Bishop.ms3d",
    "data/Tournament_b_King.ms3d",
    "data/Tournament_b_Queen.ms3d",
    "data/Tournament_TournamentBoard.ms3d",
    "data/Tournament_Table.ms3d",
    "data/Tournament_Clock.ms3d",
    "data/Tournament_Clock_Plunger.ms3d",
    "data/Tournament_Clock_Secondhand.ms3d",
    "data/Tournament_Clock_Minutehand.ms3d",
};

// Created and loaded once at start-up; never freed before exit.
struct SceneModels {
    Ms3dModel model[SCENE_MODEL_COUNT];
    std::string dataRoot; // prefix of sceneModelFiles and the textures; "" (the working folder)
};
