#pragma once
// Where the viewer finds what ships with it: the models and textures, and the configurator.
// Run in its own folder (the build folder, or any copy of it) everything stays in the working
// folder; installed, the programs sit in the prefix's bin/ and the data in its share folder.

#include <string>

// The folder of the running program, from the system's record of it, without a trailing slash;
// empty when that cannot be read.
std::string programFolder();

// The folder that holds "data/", as a prefix for the relative names under "data/": "" for the
// working folder, else a path ending in '/'. Tried in order: the program's own folder (given as
// "" when it is the working folder), then `shareFromProgram` taken from the program's folder
// (the install's share folder), then the working folder.
std::string findDataRoot(const std::string& programDir, const char* shareFromProgram);

// The configurator to start: "config" beside the program ("./config" when the program runs in
// its own folder, as it always did), else "./config" of the working folder.
std::string findConfigurator(const std::string& programDir);
