/*
 * Gives each test fresh files on disk and the three state objects that the library functions work
 * on. SetUp points the library at paths in a new folder but writes and opens nothing, so a test
 * calls writeGameFile before openLibrary. TearDown closes the library and deletes the folder.
 */
#pragma once
// A private folder per test holding the game file, the log and the resume file.

#include "pgn/library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace pgnfiles {

class PgnFolder : public testing::Test {
  protected:
    void SetUp() override {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // Names of parameterised tests contain slashes, as in "Files/Scan", which would be read as
        // subfolders, so they become hyphens.
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        // The process number keeps test programs that run at the same time apart.
        folder = std::filesystem::temp_directory_path() /
                 ("pgn-" + std::to_string(getpid()) + "-" + name);
        // Clears what an interrupted run with the same process number may have left.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        library.fileName = (folder / "Korvana.pgn").string();
        library.logFileName = (folder / "lastgameplayed.txt").string();
        library.resumeFileName = (folder / "Korvana.rsm").string();
    }
    void TearDown() override {
        // Also runs after tests that closed the library themselves or never opened it.
        closeLibrary(library, board);
        std::filesystem::remove_all(folder);
    }

    void writeGameFile(const std::string& text) { writeFile(library.fileName, text); }

    static void writeFile(const std::string& path, const std::string& text) {
        // Binary mode keeps carriage returns and line feeds exactly as given.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    static std::string readFile(const std::string& path) {
        std::string out;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        // A missing file reads as an empty one, so tests for absence ask the file system instead.
        if (f == nullptr) return out;
        char chunk[4096];
        // Appending by count keeps zero bytes, which the resume file contains.
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) out.append(chunk, n);
        std::fclose(f);
        return out;
    }

    std::filesystem::path folder;
    GameLibrary library;
    GameRecord record;
    BoardState board;
};

// Seven standard tag lines and a blank line, then the move section on one line.
inline std::string game(const std::string& event, const std::string& moves,
                        const std::string& result = "*") {
    // The result argument fills only the tag, so the moves must bring their own result word.
    return "[Event \"" + event +
           "\"]\n[Site \"Here\"]\n[Date \"2001.02.03\"]\n[Round \"1\"]\n"
           "[White \"A\"]\n[Black \"B\"]\n[Result \"" +
           result + "\"]\n\n" + moves + "\n\n";
}

// Words per game: 4, 3 and 2.
inline const std::string THREE_GAMES = game("Game 1", "1. e4 e5 2. Nf3 1-0", "1-0") +
                                       game("Game 2", "1. d4 d5 0-1", "0-1") +
                                       game("Game 3", "1. c4 1/2-1/2", "1/2-1/2");

} // namespace pgnfiles
