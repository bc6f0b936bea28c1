// The scene on a real GL context with box models: set-up state, where each thing is drawn, the
// three shadow styles, the hidden table, the piece in flight, the captured rows and the clock.

#include "playback/restart.h"
#include "tests/render/scene_support.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

const std::string TWO_GAMES = sevenTags("First", "1-0") +
                              "\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n\n" +
                              sevenTags("Second", "1/2-1/2") + "\n1. d4 d5 1/2-1/2\n\n";

class SceneTest : public ::testing::Test {
  protected:
    std::unique_ptr<Playback> playback = std::make_unique<Playback>();
    std::unique_ptr<SceneModels> models = std::make_unique<SceneModels>();
    std::unique_ptr<TempGameFolder> folder;

    void SetUp() override {
        REQUIRE_GL();
        folder = std::make_unique<TempGameFolder>(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        loadBoxScene(*models);
        if (HasFatalFailure()) return;
        useGameFile(*playback, *folder, folder->write("games.pgn", TWO_GAMES));
        playback->clock.manual = true;
        playback->clock.manualMs = 1000;
        setSceneProjection(GL_TEST_WIDTH, GL_TEST_HEIGHT);
        ASSERT_TRUE(setUpScene(*playback, *models));
    }
    void TearDown() override {
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
    }

    Frame draw() {
        EXPECT_TRUE(drawScene(*playback, *models));
        return grabFrame();
    }
    // Nothing on the board, no piece in flight.
    void clearBoard() {
        std::memset(playback->board.squares, ' ', sizeof playback->board.squares);
        playback->board.gameOver = 2;
    }
    // Straight down on the board.
    void viewFromAbove() {
        playback->view.tilt = 90;
        playback->view.distance = 200;
    }
};

TEST_F(SceneTest, SetUpLeavesTheStateTheFrameReliesOn) {
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
    EXPECT_EQ(value, GL_NICEST);
    GLfloat v[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, v);
    EXPECT_FLOAT_EQ(v[3], 0.5f);
    EXPECT_FLOAT_EQ(v[0], 0);
    glGetLightfv(GL_LIGHT1, GL_POSITION, v); // eye coordinates: given at identity
    EXPECT_FLOAT_EQ(v[0], 20);
    EXPECT_FLOAT_EQ(v[1], 15);
    EXPECT_FLOAT_EQ(v[2], 25);
    EXPECT_FLOAT_EQ(v[3], 0);
    glGetLightfv(GL_LIGHT1, GL_AMBIENT, v);
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, v);
    EXPECT_FLOAT_EQ(v[1], 1);
    glGetLightfv(GL_LIGHT1, GL_SPECULAR, v);
    EXPECT_FLOAT_EQ(v[0], 0);

    const ViewState& view = playback->view;
    EXPECT_EQ(view.distance, 200);
    EXPECT_EQ(view.tilt, 32);
    EXPECT_EQ(view.height, 0);
    EXPECT_EQ(view.spinning, 0);
    EXPECT_EQ(view.showTable, 1);
    EXPECT_EQ(view.shadowMode, 2);
    EXPECT_DOUBLE_EQ(playback->animation.travelDivisor, 20000.0);
    EXPECT_DOUBLE_EQ(playback->animation.timeScale, 1.0);
    EXPECT_EQ(playback->record.gameNumber, 1);
    EXPECT_EQ(playback->animation.settleMs, 1200);
    EXPECT_FLOAT_EQ(playback->chessClock.whiteMinutes, 20);
    EXPECT_EQ(playback->chessClock.lastTick, 1000);
    EXPECT_NE(playback->library.fileName.find("games.pgn"), std::string::npos);
}

TEST_F(SceneTest, StartFrameShowsEveryPieceOnItsSquare) {
    const Frame f = draw();
    // The top of each piece: the box of its own colour. e2's pawn is the one about to move,
    // drawn at its origin while it waits.
    for (const char* name :
         {"a1", "b1", "c1", "d1", "e1", "h1", "b2", "e2", "a8", "d8", "e8", "g8", "c7", "h7"}) {
        const int i = squareNamed(name);
        const char letter = i == squareNamed("e2") ? 'p' : playback->board.squares[i];
        ASSERT_TRUE(isPiece(letter)) << name;
        EXPECT_THAT(pixelOf(f, squareX(i), 0.2 + PIECE_HEIGHT, squareZ(i)),
                    NearPixel(pieceColour(letter), 3))
            << name << " " << letter;
    }
    for (const char* name : {"d4", "e5", "a3", "h6"}) {
        const int i = squareNamed(name);
        EXPECT_THAT(pixelOf(f, squareX(i), 0, squareZ(i)), NearPixel(BOARD_COLOUR, 3)) << name;
    }
    // Table beside the board, the clock body to the right.
    EXPECT_THAT(pixelOf(f, -100, -8, 0), NearPixel(TABLE_COLOUR, 3));
    EXPECT_THAT(pixelOf(f, 92, 7.8, 0), NearPixel(CLOCK_COLOUR, 3));
}

TEST_F(SceneTest, ShadowStyles) {
    clearBoard();
    viewFromAbove();
    const int e4 = squareNamed("e4");
    // The shadow of the piece's upper part falls h/2 left and h/2 further away at most.
    const double sx = squareX(e4) - 4, sz = squareZ(e4) - 4;
    playback->view.shadowMode = 0;
    const Pixel bare = pixelOf(draw(), sx, 0, sz);
    EXPECT_THAT(bare, NearPixel(BOARD_COLOUR, 3));
    playback->board.squares[e4] = 'q';
    // Style 0: no shadow copy at all.
    const Frame none = draw();
    EXPECT_EQ(pixelOf(none, sx, 0, sz), bare);
    EXPECT_THAT(pixelOf(none, squareX(e4), 10.2, squareZ(e4)), NearPixel(pieceColour('q'), 3));
    playback->view.shadowMode = 1;
    EXPECT_THAT(pixelOf(draw(), sx, 0, sz), NearPixel(Pixel({0, 0, 0}), 2));
    playback->view.shadowMode = 2;
    const Frame half = draw();
    EXPECT_THAT(pixelOf(half, sx, 0, sz), NearPixel(Pixel({0, 80, 0}), 3));
    // Nothing falls to the right of the piece, away from the light's side.
    EXPECT_EQ(pixelOf(half, squareX(e4) + 4, 0, squareZ(e4) + 4), bare);
    // The shadow keeps its direction on screen while the board turns.
    playback->view.spinAngle = 90;
    const Frame turned = draw();
    glPushMatrix();
    glRotatef(-90, 0, 1, 0); // back to axes fixed to the screen; e4 now lies at (7, -7)
    EXPECT_THAT(pixelOf(turned, 7 - 4, 0, -7 - 4), NearPixel(Pixel({0, 80, 0}), 3));
    EXPECT_THAT(pixelOf(turned, 7 + 4, 0, -7 - 4), NearPixel(BOARD_COLOUR, 3));
    glPopMatrix();
}

TEST_F(SceneTest, HiddenTableHidesTheClockAndStopsIt) {
    BoardState& board = playback->board;
    board.moveNumber = 3; // well into the game: the clock runs
    board.sideToMove = 0;
    board.gameOver = 0;
    board.whiteRunning = 1;
    ChessClock& clock = playback->chessClock;
    playback->clock.manualMs = 6000;
    playback->view.showTable = 0;
    const Frame hidden = draw();
    EXPECT_FLOAT_EQ(clock.whiteMillis, 0);
    EXPECT_FLOAT_EQ(clock.blackMillis, 0);
    EXPECT_EQ(clock.lastTick, 1000);
    EXPECT_THAT(pixelOf(hidden, 92, 7.8, 0), NearPixel(Pixel({0, 0, 0}), 1));
    EXPECT_THAT(pixelOf(hidden, -100, -8, 0), NearPixel(Pixel({0, 0, 0}), 1));
    // Shown again: the whole hidden time goes to the running face at once.
    playback->view.showTable = 1;
    const Frame shown = draw();
    EXPECT_FLOAT_EQ(clock.whiteMillis, 5000);
    EXPECT_EQ(clock.lastTick, 6000);
    EXPECT_THAT(pixelOf(shown, 92, 7.8, 0), NearPixel(CLOCK_COLOUR, 3));
}

TEST_F(SceneTest, PieceInFlightIsDrawnWhereTheAnimationIsAndNeverBelowTheBoard) {
    clearBoard();
    BoardState& board = playback->board;
    board.gameOver = 0;
    board.moverLetter = 'N';
    PieceAnimation& a = playback->animation;
    a.x = 3.5f;
    a.z = -10;
    a.height = 0;
    const Frame resting = draw();
    EXPECT_THAT(pixelOf(resting, 3.5, 10.2, -10), NearPixel(pieceColour('N'), 3));
    a.height = -6;
    EXPECT_EQ(draw().rgb, resting.rgb);
    a.height = 12;
    const Frame lifted = draw();
    EXPECT_THAT(pixelOf(lifted, 3.5, 22.2, -10), NearPixel(pieceColour('N'), 3));
    EXPECT_THAT(pixelOf(resting, 3.5, 22.2, -10), testing::Not(NearPixel(pieceColour('N'), 30)));
    // Once the game is over the piece in flight is gone.
    board.gameOver = 2;
    EXPECT_THAT(pixelOf(draw(), 3.5, 22.2, -10), testing::Not(NearPixel(pieceColour('N'), 30)));
}

TEST_F(SceneTest, CapturedPiecesStandInRowsBesideTheBoard) {
    clearBoard();
    BoardState& board = playback->board;
    for (int k = 0; k < 15; ++k) board.capturedWhite[k] = k % 2 ? 'n' : 'p';
    board.capturedBlack[0] = 'R';
    board.capturedBlack[2] = 'Q'; // a gap: every entry is tested
    const Frame f = draw();
    for (int k = 0; k < 15; ++k) {
        EXPECT_THAT(pixelOf(f, 67 - 10 * k, -8 + PIECE_HEIGHT, -85),
                    NearPixel(pieceColour(k % 2 ? 'n' : 'p'), 3))
            << "white " << k;
    }
    EXPECT_THAT(pixelOf(f, -67, -8 + PIECE_HEIGHT, 85), NearPixel(pieceColour('R'), 3));
    EXPECT_THAT(pixelOf(f, -57, -8 + PIECE_HEIGHT + 0.5, 85), NearPixel(TABLE_COLOUR, 3));
    EXPECT_THAT(pixelOf(f, -47, -8 + PIECE_HEIGHT, 85), NearPixel(pieceColour('Q'), 3));
}

TEST_F(SceneTest, LettersThatAreNoPiecesDrawNothing) {
    clearBoard();
    const Frame empty = draw();
    playback->board.squares[27] = 'x';
    playback->board.squares[36] = '\0';
    playback->board.squares[0] = 'Z';
    EXPECT_EQ(draw().rgb, empty.rgb);
}

// The model-view matrix as a flat array.
std::array<GLfloat, 16> modelView() {
    std::array<GLfloat, 16> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

void expectSameMatrix(const std::array<GLfloat, 16>& a, const std::array<GLfloat, 16>& b) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-3) << "element " << i;
}

// The frame copies what it draws under the playback lock and draws without it, so a timer step
// that takes the lock and moves on meanwhile neither waits for the drawing nor shows in it.
TEST_F(SceneTest, TheFrameDrawsFromItsCopyWhileTheTimerHoldsTheLock) {
    const Frame before = draw();
    SceneFrame frame;
    takeSceneFrame(*playback, frame);

    std::mutex gate;
    std::condition_variable changed;
    bool locked = false, drawn = false, drawnInTime = false;
    std::thread timerStep([&] {
        std::lock_guard<std::mutex> step(playback->lock);
        std::memset(playback->board.squares, ' ', sizeof playback->board.squares);
        playback->view.spinAngle = 90;
        std::unique_lock<std::mutex> hold(gate);
        locked = true;
        changed.notify_all();
        // A frame that needed the lock would never finish; give up after a long while.
        drawnInTime = changed.wait_for(hold, std::chrono::seconds(20), [&] { return drawn; });
    });
    {
        std::unique_lock<std::mutex> hold(gate);
        changed.wait(hold, [&] { return locked; });
    }
    EXPECT_TRUE(drawSceneFrame(frame, *models));
    const Frame during = grabFrame();
    {
        std::lock_guard<std::mutex> hold(gate);
        drawn = true;
    }
    changed.notify_all();
    timerStep.join();
    EXPECT_TRUE(drawnInTime);
    EXPECT_EQ(during.rgb, before.rgb);
    EXPECT_NE(draw().rgb, before.rgb); // the next frame takes the new state
}

// The hidden time is charged at once when the table is shown again.
TEST_F(SceneTest, TheClockAdvancesOnlyWhileTheTableIsShown) {
    // White's first move has landed: black's face runs.
    playback->board.moveNumber = 1;
    playback->board.sideToMove = 1;
    playback->board.whiteRunning = 0;
    SceneFrame frame;
    takeSceneFrame(*playback, frame);
    playback->board.sideToMove = 0;
    playback->board.moveNumber = 2;
    playback->clock.manualMs = playback->clock.manualMs + 700;
    playback->view.showTable = 0;
    takeSceneFrame(*playback, frame);
    EXPECT_EQ(frame.chessClock.blackMillis, 0);
    EXPECT_EQ(playback->chessClock.blackMillis, 0);
    playback->view.showTable = 1;
    playback->clock.manualMs = playback->clock.manualMs + 300;
    takeSceneFrame(*playback, frame);
    EXPECT_EQ(frame.chessClock.blackMillis, 1000);
    EXPECT_EQ(playback->chessClock.blackMillis, 1000);
}

TEST_F(SceneTest, FrameEndsInTheSceneFrameAndPiecesAndClockLeaveItAlone) {
    playback->view.spinAngle = 33;
    playback->view.height = 7;
    draw();
    const auto afterFrame = modelView();
    glLoadIdentity();
    gluLookAt(0, 0, 200, 0, 0, 0, 0, 1, 0);
    glRotatef(32, 1, 0, 0);
    glTranslatef(0, -7, 0);
    glRotatef(33, 0, 1, 0);
    expectSameMatrix(afterFrame, modelView());
    for (int shadow : {0, 1, 2}) {
        playback->view.shadowMode = static_cast<int16>(shadow);
        const auto before = modelView();
        drawPiece(playback->view, *models, 12.5f, 3.25f, -40, 'k');
        expectSameMatrix(before, modelView());
        drawPiece(playback->view, *models, 12.5f, 3.25f, -40, '?');
        expectSameMatrix(before, modelView());
    }
    for (int16 running : {0, 1}) {
        playback->board.whiteRunning = running;
        const auto before = modelView();
        SceneFrame frame;
        takeSceneFrame(*playback, frame);
        drawClock(frame, *models);
        expectSameMatrix(before, modelView());
    }
}

TEST_F(SceneTest, ClockShowsTwentyMinutesAfterARestartAndPressesTheMoverPlunger) {
    clearBoard();
    viewFromAbove();
    const Frame f = draw();
    // Both faces: twenty minutes before the flag falls the minute hand stands at 8 o'clock
    // (12 lies away from the player, at -z), the second hand still at 12.
    for (double faceZ : {-8.0, 8.0}) {
        EXPECT_THAT(pixelOf(f, 84.5 - 3.5 * 0.866, 9.4, faceZ + 3.5 * 0.5),
                    NearPixel(MINUTE_HAND_COLOUR, 3))
            << faceZ;
        EXPECT_THAT(pixelOf(f, 84.5, 9.0, faceZ - 5), NearPixel(SECOND_HAND_COLOUR, 3)) << faceZ;
    }
    // From the front: the plunger of the side that has just moved is pressed down 2 units.
    playback->view.tilt = 0;
    playback->board.whiteRunning = 1; // white's face runs: black's plunger (far side) is down
    const Frame whiteRuns = draw();
    playback->board.whiteRunning = 0;
    const Frame blackRuns = draw();
    // Seen past the clock body's near end, 1 unit below the top of a raised plunger.
    const double top = 12 - 0.2 - 1;
    EXPECT_THAT(pixelOf(whiteRuns, 84.5, top, 17.25), NearPixel(PLUNGER_COLOUR, 3));
    EXPECT_THAT(pixelOf(blackRuns, 84.5, top, 17.25), testing::Not(NearPixel(PLUNGER_COLOUR, 3)));
}

// --game N: the set-up starts with game N, and past the end with the first, through the one game
// selection that Enter uses.
TEST(SceneSetUp, StartsWithTheGameAskedForAndWithTheFirstPastTheEnd) {
    REQUIRE_GL();
    for (const auto& [asked, played] : {std::pair{1, 1}, {2, 2}, {3, 1}, {INT32_MAX, 1}}) {
        auto playback = std::make_unique<Playback>();
        auto models = std::make_unique<SceneModels>();
        TempGameFolder folder("first_game_" + std::to_string(asked));
        loadBoxScene(*models);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        useGameFile(*playback, folder, folder.write("games.pgn", TWO_GAMES));
        playback->clock.manual = true;
        playback->library.firstGame = asked;
        setSceneProjection(GL_TEST_WIDTH, GL_TEST_HEIGHT);
        ASSERT_TRUE(setUpScene(*playback, *models));
        EXPECT_EQ(playback->record.gameNumber, played) << asked;
        std::ifstream log(playback->library.logFileName, std::ios::binary);
        std::string line;
        std::getline(log, line);
        EXPECT_NE(line.find("Game " + std::to_string(played) + " of 2 "), std::string::npos)
            << line;
        EXPECT_FALSE(std::getline(log, line)) << "one game loaded";
    }
}

// Two boxes as one model: a wide low foot and a tall column to one side, whose flattened
// copies overlap the way a piece's head and foot do.
Ms3dDesc footAndColumn(Pixel colour) {
    Ms3dDesc desc = flatBox(-2.5f, STANDING_FOOT, -2.5f, 2.5f, 1.5f, 2.5f, colour);
    const Ms3dDesc column = flatBox(0.5f, 1.5f, -1, 2.5f, PIECE_HEIGHT, 1, colour);
    const auto firstVertex = static_cast<std::uint16_t>(desc.vertices.size());
    const auto firstTriangle = static_cast<std::uint16_t>(desc.triangles.size());
    desc.vertices.insert(desc.vertices.end(), column.vertices.begin(), column.vertices.end());
    for (Ms3dTriangleDesc t : column.triangles) {
        for (std::uint16_t& v : t.vertices) v = static_cast<std::uint16_t>(v + firstVertex);
        desc.triangles.push_back(t);
    }
    for (std::uint16_t t : column.groups[0].triangles)
        desc.groups[0].triangles.push_back(static_cast<std::uint16_t>(t + firstTriangle));
    return desc;
}

bool near(const Pixel& a, const Pixel& b, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

struct View {
    int16 distance, tilt;
    float spin;
};

// Every distance and tilt the keys allow, and some spins.
const View VIEWS[] = {{90, 0, 0},     {90, 10, 0},  {90, 60, 30}, {200, 32, 0},  {200, 90, 0},
                      {350, 20, 200}, {500, 5, 90}, {500, 45, 0}, {500, 90, 315}};

TEST_F(SceneTest, ShadowsDarkenOnlyTheBoardAndTableAndEachPixelOnce) {
    loadStandingBoxScene(*models);
    loadDesc(models->model[WHITE_KNIGHT], footAndColumn(pieceColour('n')));
    clearBoard();
    BoardState& board = playback->board;
    board.squares[squareNamed("e4")] = 'q';
    board.squares[squareNamed("c6")] = 'n';
    board.squares[squareNamed("a1")] = 'K';
    // The piece in flight, close enough to the queen to stand in its shadow and cast its own
    // over the queen's.
    board.gameOver = 0;
    board.moverLetter = 'R';
    playback->animation.x = 1;
    playback->animation.z = 1;
    playback->animation.height = 0;
    board.capturedWhite[0] = board.capturedWhite[1] = 'p';
    board.capturedBlack[0] = 'B';
    for (const View& v : VIEWS) {
        playback->view.distance = v.distance;
        playback->view.tilt = v.tilt;
        playback->view.spinAngle = v.spin;
        playback->view.shadowMode = 0;
        const Frame bare = draw();
        for (int16 mode : {1, 2}) {
            playback->view.shadowMode = mode;
            const Frame shaded = draw();
            int darkened = 0, elsewhere = 0, wrongShade = 0;
            for (int y = 0; y < bare.height; ++y) {
                for (int x = 0; x < bare.width; ++x) {
                    const Pixel was = bare.at(x, y), is = shaded.at(x, y);
                    if (was == is) continue;
                    ++darkened;
                    if (!near(was, BOARD_COLOUR, 3) && !near(was, TABLE_COLOUR, 3)) ++elsewhere;
                    const Pixel want =
                        mode == 1 ? Pixel{0, 0, 0} : Pixel{was[0] / 2, was[1] / 2, was[2] / 2};
                    if (!near(is, want, 2)) ++wrongShade;
                }
            }
            SCOPED_TRACE(testing::Message() << "distance " << v.distance << ", tilt " << v.tilt
                                            << ", spin " << v.spin << ", shadow " << mode);
            if (v.tilt >= 10) {
                EXPECT_GT(darkened, 0);
            }
            EXPECT_EQ(elsewhere, 0) << "pixels of pieces or the clock darkened";
            EXPECT_EQ(wrongShade, 0) << "pixels darkened more or less than once";
        }
    }
}

TEST_F(SceneTest, AShadowIsWholeOnTheBoardAtEveryDistanceAndTilt) {
    loadStandingBoxScene(*models);
    clearBoard();
    playback->board.squares[squareNamed("e4")] = 'q';
    for (int16 distance : {90, 150, 250, 350, 500}) {
        for (int16 tilt : {5, 20, 45, 70, 90}) {
            playback->view.distance = distance;
            playback->view.tilt = tilt;
            playback->view.shadowMode = 0;
            const Frame bare = draw();
            playback->view.shadowMode = 2;
            const Frame shaded = draw();
            // The box's shadow on the plane and the box itself are convex: along every row the
            // shadow is one run, broken at most by the box standing in it.
            int gaps = 0;
            for (int y = 0; y < bare.height; ++y) {
                int first = -1, last = -1;
                for (int x = 0; x < bare.width; ++x) {
                    if (bare.at(x, y) == shaded.at(x, y)) continue;
                    if (first < 0) first = x;
                    last = x;
                }
                for (int x = first + 1; x < last; ++x)
                    if (bare.at(x, y) == shaded.at(x, y) &&
                        !near(bare.at(x, y), pieceColour('q'), 3))
                        ++gaps;
            }
            EXPECT_EQ(gaps, 0) << "the board shows through the shadow at distance " << distance
                               << ", tilt " << tilt;
        }
    }
}

// Where a hand points on a dial seen from above, as a clock face is read: 0 at 12 (away from the
// player, -z), growing clockwise, 90 at 3 o'clock (+x).
struct HandCase {
    float millis, minutes;  // the face's fields
    double secondClockwise; // degrees from 12
    double minuteClockwise; // degrees from 12
};

TEST_F(SceneTest, HandsTurnClockwiseAndTheMinuteHandReaches12AsTheTimeRunsOut) {
    clearBoard(); // game over: the faces stay as set
    viewFromAbove();
    const HandCase cases[] = {
        {15000, 20, 90, 240},  // a quarter of a minute run: the second hand at 3
        {30000, 15, 180, 270}, // fifteen minutes left: the minute hand at 9
        {45000, 5, 270, 330},  // five minutes left: at 11
        {10000, 1, 60, 354},   // one minute left: just before 12
        {50000, -1, 300, 0},   // run out: at 12, where the flag falls
    };
    for (const HandCase& c : cases) {
        playback->chessClock.whiteMillis = playback->chessClock.blackMillis = c.millis;
        playback->chessClock.whiteMinutes = playback->chessClock.blackMinutes = c.minutes;
        const Frame f = draw();
        const double s = c.secondClockwise * 3.14159265 / 180;
        const double m = c.minuteClockwise * 3.14159265 / 180;
        for (double faceZ : {-8.0, 8.0}) {
            // The second hand alone reaches past the minute hand's tip.
            EXPECT_THAT(pixelOf(f, 84.5 + 5.6 * std::sin(s), 9.2, faceZ - 5.6 * std::cos(s)),
                        NearPixel(SECOND_HAND_COLOUR, 3))
                << c.millis << " ms, face " << faceZ;
            EXPECT_THAT(pixelOf(f, 84.5 + 3.5 * std::sin(m), 9.6, faceZ - 3.5 * std::cos(m)),
                        NearPixel(MINUTE_HAND_COLOUR, 3))
                << c.minutes << " min, face " << faceZ;
        }
    }
}

} // namespace
