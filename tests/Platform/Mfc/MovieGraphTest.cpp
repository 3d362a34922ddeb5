// The movie window's media engine: a small video made here opens with its length and picture size, seeks and runs,
// and files it cannot play (a text, a damaged copy) are refused or opened without harm.

#include "WindowTestSupport.h"

#include "Platform/Mfc/MovieGraph.h"

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Opens a short fixture clip in MovieGraph and checks its length, size, state and position as it
// is sought, run, paused, stopped and closed. Each test has its own graph, and a file must be open
// before the position calls mean anything. The last test writes broken files to the temporary
// directory, tries them one after another on a single graph and removes them at the end.
class MovieGraphTest : public WindowTest {
protected:
    static std::filesystem::path Scratch(const char* name) {
        return std::filesystem::temp_directory_path() / (std::string("scv-movie-") + name);
    }
    // Gives an empty vector if the clip cannot be read; the size check in the damage test catches
    // that.
    static std::vector<char> FixtureBytes() {
        std::ifstream in(SCV_MOVIE_FIXTURE, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(MovieGraphTest, TheClipOpensWithItsLengthAndPictureSize) {
    MovieGraph graph;
    ASSERT_TRUE(graph.Open(SCV_MOVIE_FIXTURE));
    EXPECT_TRUE(graph.IsOpen());
    EXPECT_EQ(graph.DurationMs(), 20000);
    EXPECT_EQ(graph.VideoWidth(), 160);
    EXPECT_EQ(graph.VideoHeight(), 120);
    EXPECT_EQ(graph.GetState(), MovieGraph::State::Stopped);
    EXPECT_EQ(graph.PositionMs(), 0);
    graph.Close();
    EXPECT_FALSE(graph.IsOpen());
    EXPECT_EQ(graph.DurationMs(), 0);
}

TEST_F(MovieGraphTest, SeeksStayInsideTheMovie) {
    MovieGraph graph;
    ASSERT_TRUE(graph.Open(SCV_MOVIE_FIXTURE));
    // Pairs of the time asked for and the time reached: -40 is raised to 0 and 25000 lowered to
    // the clip's length, 20000.
    const struct { int64_t seek, position; } cases[] = {{1500, 1500}, {0, 0}, {-40, 0}, {25000, 20000}, {19999, 19999}};
    for (const auto& c : cases) {
        graph.SeekMs(c.seek);
        EXPECT_EQ(graph.PositionMs(), c.position) << "seek to " << c.seek;
    }
}

TEST_F(MovieGraphTest, ARunMovesTheClockOnAndAPauseHoldsIt) {
    MovieGraph graph;
    ASSERT_TRUE(graph.Open(SCV_MOVIE_FIXTURE));
    graph.SeekMs(2000);
    graph.RunFromAnyThread();
    EXPECT_EQ(graph.GetState(), MovieGraph::State::Running);
    // Not strictly greater, as the clock may not have moved yet so soon after the start.
    EXPECT_GE(graph.PositionMs(), 2000);
    graph.Pause();
    EXPECT_EQ(graph.GetState(), MovieGraph::State::Paused);
    const int64_t held = graph.PositionMs();
    // Lets waiting events run, so a clock still moving behind the pause would have its chance to
    // show.
    QCoreApplication::processEvents();
    EXPECT_EQ(graph.PositionMs(), held);
    graph.Stop();
    EXPECT_EQ(graph.PositionMs(), 0);
}

TEST_F(MovieGraphTest, FilesItCannotPlayAreRefusedAndDamagedOnesDoNoHarm) {
    const std::filesystem::path text = Scratch("text.avi");
    // The temporary stream closes at the end of the statement, so the text is on disk before Open
    // reads it.
    std::ofstream(text) << "not a movie at all\n";
    MovieGraph graph;
    EXPECT_FALSE(graph.Open(text.string()));
    EXPECT_FALSE(graph.IsOpen());
    EXPECT_FALSE(graph.Open(Scratch("missing.avi").string()));
    // The clip cut short, and with its middle overwritten: whatever opens has no length beyond the whole clip's.
    std::vector<char> bytes = FixtureBytes();
    // Makes sure that the 2048 bytes kept below are less than half of the clip.
    ASSERT_GT(bytes.size(), 4096u);
    const std::filesystem::path cut = Scratch("cut.avi"), scrambled = Scratch("scrambled.avi");
    std::ofstream(cut, std::ios::binary).write(bytes.data(), 2048);
    // Overwrites from a third to half of the file and leaves both ends whole; in 6000 bytes that
    // would be 2000 to 2999.
    for (size_t i = bytes.size() / 3; i < bytes.size() / 2; ++i)
        bytes[i] = static_cast<char>(i * 7);
    std::ofstream(scrambled, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    for (const auto& damaged : {cut, scrambled}) {
        // Either answer is accepted; only a file that does open has its length and picture
        // checked.
        if (graph.Open(damaged.string())) {
            EXPECT_LE(graph.DurationMs(), 20000) << damaged;
            std::vector<uint32_t> pixels;
            int w = 0, h = 0;
            graph.LatestFrame(pixels, w, h);
            // Holds without a picture too: if the sizes stay 0, the pixel list must be empty.
            EXPECT_EQ(pixels.size(), static_cast<size_t>(w) * static_cast<size_t>(h)) << damaged;
        }
        graph.Close();
    }
    for (const auto& file : {text, cut, scrambled})
        std::filesystem::remove(file);
}

} // namespace
