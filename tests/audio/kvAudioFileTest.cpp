/*
 * Checks audio files end to end: a test creates a file in a scratch folder, writes blocks of
 * frames, closes it and opens it again to compare frames, counts, offsets or whole files. Closing
 * comes before reading because the header and any buffered frames have to be in the file by then.
 * The cases cover WAVE, AIFF, raw and MP3 files, the choice of format on opening, conversion to
 * the block's rate, buffering, seeking, copying and appending. File kinds appear as numbers in the
 * older style of call: 0 raw, 1 WAVE, 2 AIFF and 3 MP3.
 */
#include "audio/kvAudioFile.h"
#include "Tutorio/kvAudioFileFormatMpeg.h"

#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

class kvAudioFileTest : public CleanStateTest {
protected:
    // A 441 Hz tone of amplitude 0.8, which has a period of 100 frames at 44100 Hz. Each channel
    // runs 7 frames ahead of the one before, so swapped or duplicated channels show up, and
    // channel 1 does not start at zero: its first sample is about 0.34.
    static kvLib::kvAudioBuffer Sine(int frames, int channels, float rate) {
        kvLib::kvAudioBuffer b(frames, channels, rate);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                b.Channel(c)[i] = float(0.8 * std::sin(2 * std::numbers::pi * 441.0 * (i + 7 * c) / rate));
        return b;
    }
    ScratchFolder folder;
};

TEST_F(kvAudioFileTest, WaveAndAiffRoundTripsFrameByFrame) {
    // The tolerance is one step of the stored sample, such as 1/128 for 8 bits; float samples must
    // come back exactly.
    struct Case {
        const char* name;
        int kind;
        int format;
        float tolerance;
    } cases[] = {
        {"pcm16.wav", 1, 0x1002, 1.0f / 32768},   {"float.wav", 1, 0x0204, 0.0f},
        {"pcm8.wav", 1, 0x0001, 1.0f / 128},      {"pcm32.wav", 1, 0x1004, 1e-7f},
        {"pcm16.aif", 2, 0x0002, 1.0f / 32768},   {"pcm8.aiff", 2, 0x0001, 1.0f / 128},
        {"samples.raw", 0, 0x1002, 1.0f / 32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvLib::kvAudioBuffer out = Sine(3000, 2, 44100);
        {
            kvAudioFile f(folder.File(c.name).c_str());
            ASSERT_TRUE(f.Create(c.kind, 2, 44100, c.format));
            // Frame by frame, in uneven pieces.
            kvLib::kvAudioBuffer piece(1000, 2, 44100);
            int done = 0;
            // The pieces add up to the 3000 frames of the tone. The single frame at the start
            // makes every later write begin at an odd place.
            for (int n : {1, 999, 1000, 1000}) {
                for (int ch = 0; ch < 2; ++ch)
                    std::copy_n(out.Channel(ch) + done, n, piece.Channel(ch));
                EXPECT_EQ(f.WriteFrames(piece, n), n);
                done += n;
            }
            EXPECT_TRUE(f.Close());
        }
        kvAudioFile in(folder.File(c.name).c_str());
        if (c.kind == 0) {
            ASSERT_TRUE(in.OpenRead()); // raw files read as 16-bit stereo at 44100 Hz
        } else {
            ASSERT_TRUE(in.OpenRead());
            EXPECT_EQ(in.Kind(), c.kind);
        }
        EXPECT_EQ(in.Channels(), 2);
        EXPECT_EQ(in.FrameCount(), 3000);
        kvLib::kvAudioBuffer back(3000, 2, 44100);
        EXPECT_EQ(in.ReadFrames(back, 1234), 1234);
        // Only 1766 frames are left, so a request for 3000 returns a short count and not an error.
        EXPECT_EQ(in.ReadFrames(back, 3000) + 1234, 3000) << "a second read goes on where the first stopped";
        // The second read put frames 1234.. at the block's start.
        for (int i = 0; i < 3000 - 1234; i += 97)
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR(back.Channel(ch)[i], out.Channel(ch)[i + 1234], c.tolerance) << i;
        EXPECT_EQ(in.ReadFrames(back), 0) << "at the end";
    }
}

TEST_F(kvAudioFileTest, ReadingConvertsToTheBlocksRate) {
    kvAudioFile f("mem://ramp.wav");
    ASSERT_TRUE(f.Create(1, 1, 22050, 0x0204));
    kvLib::kvAudioBuffer ramp(100, 1, 22050);
    for (int i = 0; i < 100; ++i)
        ramp.Channel(0)[i] = float(i) / 100.0f;
    f.WriteFrames(ramp);
    f.Close();
    ASSERT_TRUE(f.OpenRead());
    EXPECT_EQ(f.SampleRate(), 22050.0f);
    kvLib::kvAudioBuffer twice(400, 2, 44100);
    // The 100 source frames last as long as 200 frames at 44100 Hz, so half of the 400-frame block
    // stays unused.
    EXPECT_EQ(f.ReadFrames(twice), 200) << "every source frame and the point after each";
    // Output frame 10 falls on source frame 5, which holds 0.05. Frame 11 falls at 5.5, half-way
    // between 0.05 and 0.06.
    EXPECT_FLOAT_EQ(twice.Channel(0)[10], 0.05f);
    EXPECT_FLOAT_EQ(twice.Channel(0)[11], 0.055f);
    EXPECT_FLOAT_EQ(twice.Channel(1)[11], 0.055f) << "extra block channels get channel 0";
}

TEST_F(kvAudioFileTest, CreateWithAnUnknownKindMakesTheFileButNoFormat) {
    kvAudioFile f(folder.File("seven.dat").c_str());
    // A failed Create() still leaves a file on disk, so a caller cannot take the file's existence
    // as a sign of success. Without a format object, writing, buffering and closing all report
    // failure through their return values.
    EXPECT_FALSE(f.Create(7, 2, 44100, 0x1002));
    EXPECT_EQ(f.Format(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder.File("seven.dat")));
    EXPECT_EQ(f.File().GetChunkCode(), kvLib::kvFourCC('?', '?', '?', '?'));
    kvLib::kvAudioBuffer b(10, 2, 44100);
    EXPECT_EQ(f.WriteFrames(b), 0);
    EXPECT_FALSE(f.EnableBuffering(true, 4096));
    EXPECT_FALSE(f.Close());

    kvAudioFile w(folder.File("w.wav").c_str());
    ASSERT_TRUE(w.Create(1, 2, 44100, 0x1002));
    EXPECT_EQ(w.File().GetChunkCode(), kvLib::kvFourCC('W', 'A', 'V', 'E'));
    EXPECT_EQ(w.File().GetFormCode(), kvLib::kvFourCC('?', '?', '?', '?'));
}

TEST_F(kvAudioFileTest, OpenReadChoosesTheFormatByTheFilesHeaderBeforeItsName) {
    for (const char* made : {"x.aif", "x.wav"}) {
        kvAudioFile a(folder.File(made).c_str());
        // The third character tells the names apart: 'a' in x.aif selects kind 2, and 'w' in x.wav
        // kind 1.
        ASSERT_TRUE(a.Create(made[2] == 'a' ? 2 : 1, 1, 44100, 0x0002));
        kvLib::kvAudioBuffer b(10, 1, 44100);
        a.WriteFrames(b);
    } // closed by the destructor
    folder.Write("text.bin", "neither a RIFF nor a FORM file");
    // A recognised header wins over the extension, so a.wav copied from an AIFF file opens as kind
    // 2. Text without such a header opens only under .raw, as kind 0; under .wav it is refused,
    // since the extension alone does not make it a WAVE file.
    struct Case {
        const char* name;
        const char* from; // copied from this file
        int kind;         // -1: no format reads it
    } cases[] = {{"x.aif", nullptr, 2},     {"a.bin", "x.aif", 2},        {"a.wav", "x.aif", 2},
                 {"w.raw", "x.wav", 1},     {"w.aif", "x.wav", 1},        {"text.raw", "text.bin", 0},
                 {"text.bin", nullptr, -1}, {"text.wav", "text.bin", -1}, {"missing.wav", nullptr, -1}};
    for (const Case& c : cases) {
        // Rows with a source are made just before they are opened, so the sources themselves must
        // exist already. The row for missing.wav has none and stays absent.
        if (c.from)
            std::filesystem::copy_file(folder.File(c.from), folder.File(c.name));
        kvAudioFile a(folder.File(c.name).c_str());
        EXPECT_EQ(a.OpenRead(), c.kind >= 0) << c.name;
        EXPECT_EQ(a.Format() ? a.Kind() : -1, c.kind) << c.name;
        // The raw case is 30 bytes of text and not the ten frames written above, so its count is
        // left out.
        if (c.kind > 0) {
            EXPECT_EQ(a.FrameCount(), 10) << c.name;
        }
    }

    kvAudioFile other(folder.File("text.bin").c_str());
    EXPECT_FALSE(other.OpenRead());
    EXPECT_TRUE(other.File().IsOpen()) << "left open without a format object";
    EXPECT_EQ(other.File().Tell(), 0) << "the probes leave the file where it was";
    // False means that there was no format to finish, not that the file stayed open: the next
    // check finds it closed.
    EXPECT_FALSE(other.Close());
    EXPECT_FALSE(other.File().IsOpen());
    EXPECT_FALSE(other.Close()) << "the second close only closes the closed file";
}

TEST_F(kvAudioFileTest, BufferedWritingWritesTheSameFile) {
    kvLib::kvAudioBuffer out = Sine(5000, 2, 44100);
    for (bool buffered : {false, true}) {
        kvAudioFile f(folder.File(buffered ? "b.wav" : "u.wav").c_str());
        ASSERT_TRUE(f.Create(1, 2, 44100, 0x1002));
        // The result says whether buffering is now on, so false is the right answer when it is
        // switched off.
        EXPECT_EQ(f.EnableBuffering(buffered, 65536), buffered);
        EXPECT_EQ(f.WriteFrames(out), 5000);
        f.Close();
    }
    // Compared byte for byte after both files are closed, so the header has to agree as well as
    // the samples.
    EXPECT_EQ(folder.Read("b.wav"), folder.Read("u.wav"));
    // The header takes 46 bytes, and 5000 frames of two 16-bit channels take 5000 * 4 = 20000.
    EXPECT_EQ(folder.Read("b.wav").size(), 46u + 20000u);
}

// Read ahead by the stream's worker, the frames come as read directly: at the file's rate and resampled (where
// the frame beside the last one read is still needed), to the last frame.
TEST_F(kvAudioFileTest, BufferedReadingReadsTheSameFrames) {
    const float rate = 44100;
    kvLib::kvAudioBuffer out = Sine(20000, 2, 22050);
    {
        kvAudioFile w(folder.File("in.aif").c_str());
        ASSERT_TRUE(w.Create(2, 2, 22050, 0x0002));
        ASSERT_TRUE(w.EnableBuffering(true, 4096));
        ASSERT_EQ(w.WriteFrames(out), 20000);
        ASSERT_TRUE(w.Close());
    }
    // The first rate is the file's own and reads without conversion; the second doubles the frames
    // and so needs a neighbour for every in-between point.
    for (float blockRate : {22050.0f, rate}) {
        SCOPED_TRACE(blockRate);
        std::vector<float> heard[2];
        // The flag also picks the list: heard[0] collects the direct read and heard[1] the
        // buffered one.
        for (bool buffered : {false, true}) {
            kvAudioFile f(folder.File("in.aif").c_str());
            ASSERT_TRUE(f.OpenRead());
            ASSERT_EQ(f.FrameCount(), 20000);
            EXPECT_EQ(f.EnableReadBuffering(buffered, 4096), buffered);
            // 700 divides neither 20000 nor 40000, so the last read of each pass is a short one,
            // and the reads do not line up with the 4096 given for the buffer.
            kvLib::kvAudioBuffer block(700, 2, blockRate);
            for (int32_t got; (got = f.ReadFrames(block)) > 0;)
                heard[buffered].insert(heard[buffered].end(), block.Channel(1), block.Channel(1) + got);
            EXPECT_TRUE(f.Close());
        }
        EXPECT_EQ(heard[1].size(), blockRate == rate ? 40000u : 20000u);
        // Exact equality is intended: read-ahead may change when the bytes arrive but not a single
        // computed sample.
        EXPECT_EQ(heard[1], heard[0]);
    }
}

TEST_F(kvAudioFileTest, CloseAndDeleteRemovesTheFile) {
    kvAudioFile f(folder.File("gone.wav").c_str());
    ASSERT_TRUE(f.Create(1, 1, 8000, 0x1002));
    EXPECT_TRUE(f.CloseAndDelete());
    EXPECT_FALSE(std::filesystem::exists(folder.File("gone.wav")));
    // After the deletion the same object can be given a new path and create a file of another
    // kind.
    f.SetPath(folder.File("next.aiff").c_str());
    EXPECT_TRUE(f.Create(2, 1, 8000, 0x1002));
}

namespace {

// The frequency of a steady tone from its upward swings through zero (from below -0.1 to above 0.1, so that the
// coding noise of the silence around it counts for nothing) between the first and the last.
double CrossingFrequency(const float* samples, int32_t count, float rate) {
    int32_t first = -1, last = -1, crossings = 0;
    bool below = false;
    for (int32_t i = 0; i < count; ++i) {
        // A dip below -0.1 arms the detector and the next rise above 0.1 counts once and disarms
        // it. Wobbling around zero between the two levels therefore changes nothing.
        if (samples[i] < -0.1f) {
            below = true;
        } else if (below && samples[i] > 0.1f) {
            below = false;
            if (first < 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    // A number of crossings encloses one period fewer. At 100 samples a period, 441 crossings span
    // 440 periods or 44000 samples, and 440 * 44100 / 44000 gives 441 Hz. With fewer than two
    // crossings there is no period to measure, and the result is 0.
    return crossings > 1 ? double(crossings - 1) * rate / double(last - first) : 0.0;
}

} // namespace

TEST_F(kvAudioFileTest, Mp3FilesReadBackTheirToneLengthAndChannels) {
    // The MPEG format is registered before the first file of kind 3 is created or opened; the
    // other MP3 test does the same.
    kvLib::RegisterMpegFormat();
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const std::string name = "tone" + std::to_string(channels) + ".mp3";
        {
            kvAudioFile f(folder.File(name).c_str());
            ASSERT_TRUE(f.Create(3, channels, 44100, 0x1002));
            EXPECT_EQ(f.WriteFrames(Sine(44100, channels, 44100)), 44100);
            ASSERT_TRUE(f.Close());
        }
        kvAudioFile f(folder.File(name).c_str());
        ASSERT_TRUE(f.OpenRead());
        EXPECT_EQ(f.Kind(), 3);
        EXPECT_EQ(f.Format()->GetChannels(), channels);
        EXPECT_EQ(f.SampleRate(), 44100.0f);
        // The stream's length from its info frame: the frames written, the encoder's delay and the last frame's
        // padding.
        EXPECT_GE(f.FrameCount(), 44100);
        // An MPEG-1 Layer III frame holds 1152 samples, so the delay and padding may add at most
        // 3456 frames to those written.
        EXPECT_LE(f.FrameCount(), 44100 + 3 * 1152);
        // The block has two channels even for the mono file, so that the filling of the second one
        // can be checked.
        kvLib::kvAudioBuffer in(1000, 2, 44100);
        int32_t total = 0;
        std::vector<float> left, right;
        for (int32_t got; (got = f.ReadFrames(in)) > 0; total += got) {
            left.insert(left.end(), in.Channel(0), in.Channel(0) + got);
            right.insert(right.end(), in.Channel(1), in.Channel(1) + got);
        }
        // The count promised on opening must be the count that reading delivers, up to the read
        // that returns 0.
        EXPECT_EQ(total, f.FrameCount());
        EXPECT_NEAR(CrossingFrequency(left.data(), total, 44100), 441.0, 441.0 * 0.01);
        if (channels == 1) {
            EXPECT_EQ(left, right) << "a mono stream fills both channels of the block";
        }
        float peak = 0;
        for (float v : left)
            peak = std::max(peak, std::fabs(v));
        // The coding is lossy, so the peak is only expected near the 0.8 that was written, and the
        // frequency above within one percent.
        EXPECT_NEAR(peak, 0.8f, 0.05f);
    }
}

TEST_F(kvAudioFileTest, Mp3ScanSkipsATagAndRefusesStreamsWithoutLayerThreeFrames) {
    kvLib::RegisterMpegFormat();
    {
        kvAudioFile f(folder.File("plain.mp3").c_str());
        ASSERT_TRUE(f.Create(3, 1, 44100, 0x1002));
        f.WriteFrames(Sine(20000, 1, 44100));
        ASSERT_TRUE(f.Close());
    }
    const std::string stream = folder.Read("plain.mp3");
    // An ID3v2 tag of 2048 bytes of body (size bytes of seven bits each).
    std::string tag = std::string("ID3\x03\x00\x00", 6) + std::string("\x00\x00\x10\x00", 4) + std::string(2048, 'x');
    // The tag is 6 + 4 + 2048 = 2058 bytes long. Its size field holds 0x10 in the second lowest
    // byte, which at seven bits a byte is 16 * 128 = 2048.
    folder.Write("tagged.mp3", tag + stream);
    // Layer II frame headers only, then nothing.
    std::string layer2;
    for (int i = 0; i < 200; ++i)
        layer2 += std::string("\xFF\xFD\x90\x00", 4) + std::string(400, '\0');
    folder.Write("layer2.mp3", layer2);
    folder.Write("empty.mp3", "");
    // Four bytes only: the file ends inside the ten-byte header of an ID3v2 tag, before any size
    // can be read.
    folder.Write("short.mp3", "ID3\x03");

    kvAudioFile plain(folder.File("plain.mp3").c_str());
    ASSERT_TRUE(plain.OpenRead());
    kvAudioFile tagged(folder.File("tagged.mp3").c_str());
    ASSERT_TRUE(tagged.OpenRead());
    EXPECT_EQ(tagged.FrameCount(), plain.FrameCount());
    // The tag may shift where the audio starts, by exactly its own length, but must not change the
    // frame count.
    EXPECT_EQ(tagged.Format()->GetDataOffset(), plain.Format()->GetDataOffset() + int32_t(tag.size()));
    for (const char* name : {"layer2.mp3", "empty.mp3", "short.mp3"}) {
        kvAudioFile refused(folder.File(name).c_str());
        EXPECT_FALSE(refused.OpenRead()) << name;
        // The .mp3 extension alone is not enough to get a format object.
        EXPECT_EQ(refused.Format(), nullptr) << name;
    }
}

TEST_F(kvAudioFileTest, LengthsAndPlacesInMillisecondsAndRawSamples) {
    ScratchFolder scratch;
    const std::string path = scratch.File("half.wav");
    {
        kvAudioFile out(path.c_str());
        ASSERT_TRUE(out.CreateAudio(kvLib::kvAudioKindWave, 2, 44100, 0x1002));
        kvLib::kvAudioBuffer block(22050, 2, 44100);
        ASSERT_EQ(out.WriteFrames(block), 22050);
        ASSERT_TRUE(out.CloseAudio());
    }
    kvAudioFile in(path.c_str());
    ASSERT_TRUE(in.OpenAudio());
    EXPECT_EQ(in.DurationMs(), 500);
    // A rate of 0 asks for the file's own count. Other rates scale it by rate / 44100, so 48000
    // gives 22050 * 48000 / 44100 = 24000.
    struct Case {
        float rate;
        int32_t frames;
    } cases[] = {{0, 22050}, {22050, 11025}, {48000, 24000}, {8000, 4000}};
    for (const Case& c : cases)
        EXPECT_EQ(in.FrameCount(c.rate), c.frames) << c.rate;
    // The exact value is 5512.5, and the half frame is dropped.
    EXPECT_EQ(in.FramesAtRateOf(kvLib::kvAudioBuffer(1, 1, 11025)), 5512);
    // 46 header bytes, then 4 bytes a frame.
    ASSERT_TRUE(in.SeekToMs(100));
    EXPECT_EQ(in.File().Tell(), 46 + 4410 * 4);
    // SeekMs() moves from the current place, unlike SeekToMs(): 100 ms back by 50 ms is frame
    // 2205.
    ASSERT_TRUE(in.SeekMs(-50));
    EXPECT_EQ(in.File().Tell(), 46 + 2205 * 4);
    in.CloseAudio();
    // The same bytes read as raw mono 8-bit samples at 8000 Hz.
    ASSERT_TRUE(in.OpenRawAudio(1, 8000, 0x1101));
    EXPECT_EQ(in.Kind(), kvLib::kvAudioKindRaw);
    EXPECT_EQ(in.FrameCount(0), 46 + 22050 * 4);
    in.CloseAudio();
    kvAudioFile copy(scratch.File("copy.wav").c_str());
    kvLib::kvFile source(path.c_str());
    EXPECT_TRUE(copy.CopyFileFrom(source));
    EXPECT_EQ(std::filesystem::file_size(scratch.File("copy.wav")), 46u + 22050u * 4u);
    kvLib::kvFile missing(scratch.File("missing.wav").c_str());
    EXPECT_FALSE(copy.CopyFileFrom(missing));
    EXPECT_TRUE(copy.DeleteAudio());
    EXPECT_FALSE(std::filesystem::exists(scratch.File("copy.wav")));
}

TEST_F(kvAudioFileTest, AppendedFramesFollowTheFilesOwnAndTheHeaderCountsThemAll) {
    for (int kind : {kvLib::kvAudioKindWave, kvLib::kvAudioKindAiff}) {
        const std::string ext = kind == kvLib::kvAudioKindWave ? ".wav" : ".aif";
        const std::string target = folder.File("take" + ext), more = folder.File("more" + ext);
        const kvLib::kvAudioBuffer first = Sine(300, 2, 44100), second = Sine(5000, 2, 44100);
        // Writes the two source files of this kind; the append below then joins them on disk.
        for (const auto& [path, block] : {std::pair{target, &first}, std::pair{more, &second}}) {
            kvAudioFile out(path.c_str());
            ASSERT_TRUE(out.CreateAudio(kind, 2, 44100, 0x1002));
            ASSERT_EQ(out.WriteFrames(*block), block->frameCount);
            ASSERT_TRUE(out.CloseAudio());
        }
        std::vector<int> percents;
        kvAudioFile into(target.c_str()), from(more.c_str());
        // Both files are handed over unopened. The target is read back through a separate object,
        // so its header must be complete on disk when the call returns.
        ASSERT_TRUE(into.AppendAudioFrom(
            from,
            [](int percent, void* user) {
                static_cast<std::vector<int>*>(user)->push_back(percent);
                return 1;
            },
            &percents))
            << kind;
        EXPECT_EQ(percents, (std::vector<int>{1})) << "after the second step of 4096 frames";
        kvAudioFile back(target.c_str());
        ASSERT_TRUE(back.OpenAudio());
        ASSERT_EQ(back.FrameCount(), 5300) << kind;
        kvLib::kvAudioBuffer heard(5300, 2, 44100);
        ASSERT_EQ(back.ReadFrames(heard), 5300);
        // These three checks cover the seam and the end: the last frame of the first file, the
        // first of the second right after it, and the last of all. The tolerance of 1e-4 leaves
        // room for about three 16-bit steps.
        EXPECT_NEAR(heard.Channel(1)[299], first.Channel(1)[299], 1e-4) << kind;
        EXPECT_NEAR(heard.Channel(1)[300], second.Channel(1)[0], 1e-4) << kind;
        EXPECT_NEAR(heard.Channel(0)[5299], second.Channel(0)[4999], 1e-4) << kind;
    }
    // A progress answer of 0 stops the copy; a source that cannot be read adds nothing.
    kvAudioFile into(folder.File("take.wav").c_str()), from(folder.File("more.wav").c_str());
    // Both files are left over from the WAVE round of the loop, so take.wav already holds 5300
    // frames here.
    EXPECT_FALSE(into.AppendAudioFrom(
        from, [](int, void*) { return 0; }, nullptr));
    kvAudioFile missing(folder.File("none.wav").c_str());
    EXPECT_FALSE(into.AppendAudioFrom(missing));
    // Fewer than a hundred frames are copied without a word of progress.
    const std::string few = folder.File("few.wav");
    {
        kvAudioFile out(few.c_str());
        ASSERT_TRUE(out.CreateAudio(kvLib::kvAudioKindWave, 2, 44100, 0x1002));
        kvLib::kvAudioBuffer block = Sine(300, 2, 44100);
        // Only the first 50 of the block's 300 frames are written.
        ASSERT_EQ(out.WriteFrames(block, 50), 50);
        ASSERT_TRUE(out.CloseAudio());
    }
    int calls = 0;
    kvAudioFile grown(folder.File("take.wav").c_str()), small(few.c_str());
    ASSERT_TRUE(grown.OpenAudio());
    // The count is read and not assumed, because the append that was stopped above may have left
    // some of its frames in the file. The file is closed again before it is appended to.
    const int32_t before = grown.FrameCount();
    ASSERT_TRUE(grown.CloseAudio());
    EXPECT_TRUE(grown.AppendAudioFrom(
        small,
        [](int, void* user) {
            ++*static_cast<int*>(user);
            return 1;
        },
        &calls));
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(grown.OpenAudio());
    EXPECT_EQ(grown.FrameCount(), before + 50);
}

TEST_F(kvAudioFileTest, AFileWhoseSamplesAreNotItsLastBytesIsNotOpenedForAppending) {
    const std::string path = folder.File("listed.wav");
    {
        kvAudioFile out(path.c_str());
        ASSERT_TRUE(out.CreateAudio(kvLib::kvAudioKindWave, 1, 44100, 0x1002));
        ASSERT_EQ(out.WriteFrames(Sine(10, 1, 44100)), 10);
        ASSERT_TRUE(out.CloseAudio());
    }
    // A chunk after the samples (as editors add a LIST chunk), the RIFF size grown to hold it.
    kvLib::kvFile raw(path.c_str());
    ASSERT_TRUE(raw.OpenReadWrite());
    const int32_t size = raw.GetSize();
    ASSERT_TRUE(raw.SeekEnd());
    // The 8-byte chunk header gives a body of 4 bytes, the list type INFO, so the chunk is 12
    // bytes long and holds no entries.
    const uint8_t list[12] = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    ASSERT_EQ(raw.Write(list, 12), 12);
    // The RIFF size leaves out the first 8 bytes of the file. Here 46 + 10 * 2 = 66 bytes grow to
    // 78, and the field says 70.
    const uint32_t riffSize = uint32_t(size + 12 - 8);
    const uint8_t le[4] = {uint8_t(riffSize), uint8_t(riffSize >> 8), uint8_t(riffSize >> 16), uint8_t(riffSize >> 24)};
    ASSERT_TRUE(raw.SeekAbsolute(4));
    ASSERT_EQ(raw.Write(le, 4), 4);
    raw.Close();
    kvAudioFile file(path.c_str());
    // Appended frames would have to go where the LIST chunk now stands, so opening for writing is
    // refused. The same object can still open the file for reading.
    EXPECT_FALSE(file.OpenAudioReadWrite());
    ASSERT_TRUE(file.OpenAudio());
    EXPECT_EQ(file.FrameCount(), 10) << "the file is left as it was";
}
