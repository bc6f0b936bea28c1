// Writing the generated files.

#include "genmodels.h"

// Stops at the first failed write and leaves the files already written in place; models go before
// textures.
bool writeOutput(const Output& out, const std::string& folder) {
    for (const ModelFile& m : out.models)
        if (!writeMs3d(m.model, folder + "/" + m.name)) return false;
    for (const TextureFile& t : out.textures)
        if (!writeBmp(t.image, folder + "/" + t.name)) return false;
    return true;
}
