// Compiling read programs into MIDI, checked with an independent reader.
#include "beatsmith/tests/CompilerTestSupport.h"
#include "beatsmith/tests/MidiCheck.h"
#include "beatsmith/core/SongCompiler.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// compile() reads the text, which must hold no errors, lets adjust change a copy of the settings,
// and writes the compiled bytes to test.mid in the test's own temporary folder, overwriting it on
// each call; the result is read back and must be format 0 with 480 ticks per beat.
class SongCompilerTest : public testing::Test {
protected:
    // Reads the text, lets `adjust` change the settings, compiles and reads the result back.
    MidiFileRead compile(const std::string& text, const std::function<void(DrumSettings&)>& adjust = {},
                         const SongParts& parts = {})
    {
        std::vector<Diagnostic> errors;
        const DrumProgram program = readText(text, errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : formatDiagnostic(errors.front()));
        DrumSettings settings = program.settings;
        if (adjust)
            adjust(settings);
        const std::vector<std::uint8_t> bytes = compileSong(program, settings, parts, "test.drum");
        const QString path = m_folder.filePath(QStringLiteral("test.mid"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        file.close();
        MidiFileRead read = readMidiFile(path);
        EXPECT_TRUE(read.ok) << read.error.toStdString();
        EXPECT_EQ(read.type, 0);
        EXPECT_EQ(read.ticksPerBeat, 480);
        return read;
    }

    // Sorted by tick and then by key, so notes sharing a tick compare in a fixed order whatever
    // order the file wrote them in.
    static std::vector<MidiNote> sortedNotes(const MidiFileRead& read)
    {
        std::vector<MidiNote> notes = read.notes();
        std::sort(notes.begin(), notes.end(), [](const MidiNote& a, const MidiNote& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.note < b.note;
        });
        return notes;
    }

    QTemporaryDir m_folder;
};

std::vector<qint64> startTicks(const std::vector<MidiNote>& notes)
{
    std::vector<qint64> ticks;
    for (const MidiNote& note : notes)
        ticks.push_back(note.tick);
    return ticks;
}
} // namespace

TEST_F(SongCompilerTest, VoicesVolumesAndRestsBecomeDrumNotes)
{
    // Voice A = 40, B = 35, C = 42; "4" and "40" are rests, "48>" has no voice.
    const MidiFileRead read = compile("RAW [r]=48,45>B,4,40,48>,42>A+C,29>C\n[r]\n");
    // With 120 ticks for type 4: "48" sounds at 0, "45>B" at 120, the rests "4" and "40" fill
    // 240–479, "48>" sounds nothing at 480, "42>A+C" plays keys 40 and 42 at 600 at volume 2 → 28,
    // and "29>C" is type 2 (240 ticks) at volume 9 → 127 from 720.
    EXPECT_EQ(sortedNotes(read),
              (std::vector<MidiNote>{
                  {0, 40, 113, 120}, {120, 35, 71, 120}, {600, 40, 28, 120}, {600, 42, 28, 120}, {720, 42, 127, 240}}));
    // One program change on channel 10, with program 0.
    const std::vector<MidiEvent> program = read.eventsOfType(QStringLiteral("program_change"));
    ASSERT_EQ(program.size(), 1u);
    EXPECT_EQ(program[0].channel, 9);
    EXPECT_EQ(program[0].program, 0);
}

TEST_F(SongCompilerTest, VolumesRiseEvenlyTo127)
{
    const MidiFileRead read = compile("RAW [r]=41,42,43,44,45,46,47,48,49\n[r]\n");
    std::vector<int> velocities;
    for (const MidiNote& note : sortedNotes(read))
        velocities.push_back(note.velocity);
    // Volume v gives v × 127 / 9 rounded: 5 gives 70.6 → 71, and 9 gives exactly 127.
    EXPECT_EQ(velocities, (std::vector<int>{14, 28, 42, 56, 71, 85, 99, 113, 127}));
}

TEST_F(SongCompilerTest, NoteTypesLastTheirTicks)
{
    const MidiFileRead read = compile("SET ATICKS=10;SET BTICKS=20;SET CTICKS=30;SET DTICKS=45;SET ETICKS=50;"
                                      "SET FTICKS=960\n"
                                      "RAW [r]=19,29,39,49,59,69,79,89,99,A9,B9,C9,D9,E9,F9,19\n[r]\n");
    // Types 1 to 9 have fixed lengths (type 8 is 96 ticks); types A to F take the SET ATICKS …
    // FTICKS values; the closing "19" adds a sixteenth start, and only the first 15 lengths are
    // checked.
    const std::vector<qint64> lengths{480, 240, 160, 120, 80, 60, 40, 96, 72, 10, 20, 30, 45, 50, 960};
    std::vector<qint64> expected{0};
    for (const qint64 length : lengths)
        expected.push_back(expected.back() + length);
    const std::vector<MidiNote> notes = sortedNotes(read);
    EXPECT_EQ(startTicks(notes), expected);
    for (std::size_t i = 0; i < lengths.size(); ++i)
        EXPECT_EQ(notes[i].length, lengths[i]) << "note type " << i + 1;
}

TEST_F(SongCompilerTest, TempoChangesAtEachRepeat)
{
    const MidiFileRead read = compile("SET TEMPO=100;SET REPEATS=3;SET TEMPOCHANGE=10\n"
                                      "RAW [a]=18,18;RAW [b]=28,28\n[a] [b]\n");
    // One repeat: two quarters and two eighths, 1440 ticks.
    EXPECT_EQ(read.tempos(), (std::vector<std::pair<qint64, int>>{{0, 100}, {1440, 110}, {2880, 120}}));
    // Four notes in each of the three repeats.
    EXPECT_EQ(read.notes().size(), 12u);
    const std::vector<MidiEvent> ends = read.eventsOfType(QStringLiteral("end_of_track"));
    ASSERT_EQ(ends.size(), 1u);
    // The track ends at the end of the third repeat, 3 × 1440 = 4320 ticks.
    EXPECT_EQ(ends[0].tick, 3 * 1440);
}

TEST_F(SongCompilerTest, IntroOnceAndTransitionsBetweenRepeats)
{
    ExtraPattern intro;
    intro.notes = {PackedNote::from({1, 9, false, 3})}; // a quarter of voices A and B
    intro.voices = DrumVoices{49, 36, 42, 46, 50, 45};  // its own drums: crash and bass
    ExtraPattern transition;
    transition.notes = {PackedNote::from({2, 5, false, 4}), PackedNote::from({2, 5, false, 4})};
    const MidiFileRead read = compile("SET REPEATS=3\nRAW [r]=18\n[r]\n", {}, {&intro, &transition});
    // The intro plays once at 0 on its own drums (voices 3 = A + B → 49 and 36, volume 9 → 127);
    // each repeat of [r] plays key 40 for 480 ticks; the transition's two eighths on voice C, key
    // 42 of the song's drums, come only between repeats, at 960 and 1920, never after the last.
    EXPECT_EQ(sortedNotes(read), (std::vector<MidiNote>{{0, 36, 127, 480},
                                                        {0, 49, 127, 480},
                                                        {480, 40, 113, 480},
                                                        {960, 42, 71, 240},
                                                        {1200, 42, 71, 240},
                                                        {1440, 40, 113, 480},
                                                        {1920, 42, 71, 240},
                                                        {2160, 42, 71, 240},
                                                        {2400, 40, 113, 480}}));
}

TEST_F(SongCompilerTest, BeatAndBarClicksFollowTheTimeSignature)
{
    const std::string rests = "RAW [r]=10,10,10,10,10,10\n[r]\n"; // six quarter rests
    auto clicks = [&](const std::string& settings) {
        std::vector<std::pair<qint64, int>> result;
        for (const MidiNote& note : sortedNotes(compile(settings + "\n" + rests)))
            result.emplace_back(note.tick, note.note);
        return result;
    };
    using Clicks = std::vector<std::pair<qint64, int>>;
    // With both clicks, key 76 marks the first beat of each bar and 77 every other beat; with bars
    // only, just the 76s at 0 and 1440; with beats only, 77 on every beat.
    EXPECT_EQ(clicks("SET TIMESIG=3/4;SET PLAYBEAT=YES;SET PLAYBAR=YES"),
              (Clicks{{0, 76}, {480, 77}, {960, 77}, {1440, 76}, {1920, 77}, {2400, 77}}));
    EXPECT_EQ(clicks("SET TIMESIG=3/4;SET PLAYBAR=YES"), (Clicks{{0, 76}, {1440, 76}}));
    EXPECT_EQ(clicks("SET TIMESIG=4/4;SET PLAYBEAT=YES"),
              (Clicks{{0, 77}, {480, 77}, {960, 77}, {1440, 77}, {1920, 77}, {2400, 77}}));
    // Eighth-note beats: 12 of them in six quarters, a bar every six.
    const Clicks eighths = clicks("SET TIMESIG=6/8;SET PLAYBEAT=YES;SET PLAYBAR=YES");
    // In 6/8 a beat is an eighth, 240 ticks, so the 2880 ticks hold 12 beats, and beat 6 at 1440
    // starts the second bar.
    ASSERT_EQ(eighths.size(), 12u);
    EXPECT_EQ(eighths[1], (std::pair<qint64, int>{240, 77}));
    EXPECT_EQ(eighths[6], (std::pair<qint64, int>{1440, 76}));
    const std::vector<MidiEvent> signature =
        compile("SET TIMESIG=6/8\n" + rests).eventsOfType(QStringLiteral("time_signature"));
    ASSERT_EQ(signature.size(), 1u);
    EXPECT_EQ(signature[0].numerator, 6);
    EXPECT_EQ(signature[0].denominator, 8);
    // An empty TIMESIG writes no time signature event.
    EXPECT_TRUE(compile("SET TIMESIG=\n" + rests).eventsOfType(QStringLiteral("time_signature")).empty());
}

TEST_F(SongCompilerTest, AClickOnTheDrumOfANoteSoundsOnce)
{
    // Voice A is the beat click's drum: the click and the note share a stroke.
    const MidiFileRead read = compile("SET TRACKVOICES(1)=77;SET PLAYBEAT=YES\nRAW [r]=14,28\n[r]\n");
    // At 480 the beat click on key 77 falls on the note "28" of voice A, and only the note, volume
    // 8 → 113 for 240 ticks, sounds.
    EXPECT_EQ(sortedNotes(read), (std::vector<MidiNote>{{0, 77, 80, 480}, {480, 77, 113, 240}}));
}

TEST_F(SongCompilerTest, AFlamLeadsItsStrokeWithASofterGraceNote)
{
    const MidiFileRead read = compile("RAW [r]=48,48X>A+B\n[r]\n");
    // The stroke at 120 plays A and B at 113; each gets a grace note 30 ticks before it at about
    // half that velocity, 57, and the first note, due to last until 240, ends at 90.
    EXPECT_EQ(sortedNotes(read),
              (std::vector<MidiNote>{
                  {0, 40, 113, 90}, {90, 35, 57, 30}, {90, 40, 57, 30}, {120, 35, 113, 120}, {120, 40, 113, 120}}))
        << "the first note is cut where the grace note of its drum starts";
}

// A grace note leads its stroke by 30 ticks or by half of the note before it; where nothing comes
// before, or flamRelease is off, the grace note takes the beat and the stroke is moved 30 ticks
// later with 90 ticks left; a flammed rest makes no sound.
TEST_F(SongCompilerTest, FlamPlacements)
{
    // The song's first note has no room before it: its grace note takes the beat.
    EXPECT_EQ(sortedNotes(compile("RAW [r]=48X\n[r]\n")), (std::vector<MidiNote>{{0, 40, 57, 30}, {30, 40, 113, 90}}));
    // After a 32nd triplet (40 ticks) the grace note leads by half of it.
    EXPECT_EQ(startTicks(sortedNotes(compile("RAW [r]=78,48X\n[r]\n"))), (std::vector<qint64>{0, 20, 40}));
    // Without "flamrelease" every grace note takes the beat.
    EXPECT_EQ(sortedNotes(compile("RAW [r]=48,48X\n[r]\n", [](DrumSettings& s) { s.flamRelease = false; })),
              (std::vector<MidiNote>{{0, 40, 113, 120}, {120, 40, 57, 30}, {150, 40, 113, 90}}));
    // A flammed rest stays silent.
    EXPECT_TRUE(compile("RAW [r]=40X\n[r]\n").notes().empty());
}

TEST_F(SongCompilerTest, WithoutReleasePatternNotesSoundBriefly)
{
    const MidiFileRead read = compile("RAW [r]=18,78\n[r]\n", [](DrumSettings& s) { s.releasePattern = false; });
    // Both notes sound for 30 ticks, the quarter "18" at 0 as well as the type 7 note "78" at 480.
    EXPECT_EQ(sortedNotes(read), (std::vector<MidiNote>{{0, 40, 113, 30}, {480, 40, 113, 30}}));
}

TEST_F(SongCompilerTest, TwoVoicesOnOneDrumSoundOnce)
{
    const MidiFileRead read = compile("SET TRACKVOICES(1)=38,38\nRAW [r]=48>A+B\n[r]\n");
    // Voices A and B both map to key 38, so the stroke gives one note, not two overlapping ones.
    EXPECT_EQ(sortedNotes(read), (std::vector<MidiNote>{{0, 38, 113, 120}}));
}

TEST(SongCompiler, TempoRangeOverTheRepeats)
{
    DrumSettings settings;
    settings.tempo = 20;
    settings.repeats = 3;
    settings.tempoChange = -8;
    // Tempo 20 falling by 8 per repeat gives 20, 12 and 4 over three repeats; 4 is the lowest
    // tempo a SET TEMPO accepts.
    EXPECT_EQ(tempoRangeProblem(settings), "") << "a last tempo of 4 is still a MIDI tempo";
    settings.tempoChange = -9;
    // With -9 the tempos are 20, 11 and 2, so the third repeat is out of range.
    EXPECT_NE(tempoRangeProblem(settings).find("the tempo reaches 2 at repeat 3"), std::string::npos);
    settings.tempo = 990;
    settings.tempoChange = 5;
    // 990, 995, 1000: the third repeat passes 999.
    EXPECT_NE(tempoRangeProblem(settings).find("reaches 1000"), std::string::npos);
}

TEST(SongCompiler, PatternGridShowsEachNote)
{
    std::vector<Diagnostic> errors;
    const DrumProgram program = readText("RAW [beat]=48X,40,24>B+C\n[beat]\n", errors);
    // The lengths 120 + 120 + 240 give 480 ticks; rows appear only for voices A, B and C, which
    // the notes use, with the volume where a voice sounds and "." elsewhere, the rest "40"
    // included.
    EXPECT_EQ(patternGrid("beat", program.rudiments[0].notes, program.settings), "[beat] 3 notes, 480 ticks\n"
                                                                                 "type     4 4 2\n"
                                                                                 "flam     X . .\n"
                                                                                 "A 40     8 . .\n"
                                                                                 "B 35     . . 4\n"
                                                                                 "C 42     . . 4\n");
}

TEST_F(SongCompilerTest, ALongSilenceKeepsTheNotesAfterItInPlace)
{
    // 10,000 rests of 30,720 ticks: the note after them is due at tick
    // 307,200,000, past the 28 bits of one delta time.
    std::string rests = "SET FTICKS=30720\nRAW [silence]=F0";
    for (int i = 1; i < 10000; ++i)
        rests += ",F0";
    const MidiFileRead read = compile(rests + "\nRAW [hit]=18\n[silence] [hit] [hit]\n");
    // 10,000 × 30,720 = 307,200,000 ticks, past 2^28 − 1 = 268,435,455, the most that a four-byte
    // MIDI delta time holds; the two hits must still start at their exact ticks, 480 apart.
    EXPECT_EQ(startTicks(sortedNotes(read)), (std::vector<qint64>{307'200'000, 307'200'480}));
    const std::vector<MidiEvent> ends = read.eventsOfType(QStringLiteral("end_of_track"));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].tick, 307'200'960);
}

// Events whose gap to the one before is near or past the longest delta time,
// read back by an independent reader at their exact ticks.
TEST_F(SongCompilerTest, DeltaTimesPastTwentyEightBitsAreBridged)
{
    // Gaps just at, past and several times the longest delta time, plus 127 (the largest one-byte
    // delta) and 0, which puts a note on at the same tick as the note off before it.
    const std::vector<std::uint64_t> gaps{
        kMaxDeltaTicks, kMaxDeltaTicks + 1, 2 * kMaxDeltaTicks, 2 * kMaxDeltaTicks + 7, 127, 0, 5 * kMaxDeltaTicks + 3};
    MidiBytesSink sink;
    MidiTrack track(sink);
    std::vector<qint64> expected;
    std::uint64_t tick = 0;
    for (const std::uint64_t gap : gaps) {
        tick += gap;
        track.note(tick, 40, 100);
        track.note(tick + 1, 40, 0);
        expected.push_back(static_cast<qint64>(tick));
        // Each note lasts one tick, so the next gap counts from its note off.
        tick += 1;
    }
    // finish() must succeed at the tick of the last note off.
    ASSERT_TRUE(track.finish(tick));
    const QString path = m_folder.filePath(QStringLiteral("gaps.mid"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(sink.bytes.data()), static_cast<qint64>(sink.bytes.size()));
    file.close();
    const MidiFileRead read = readMidiFile(path);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(startTicks(read.notes()), expected);
    for (const MidiNote& note : read.notes())
        EXPECT_EQ(note.length, 1);
}

namespace {
// Counts what reaches it and refuses everything after `accepted` appends.
class RefusingSink : public MidiSink {
public:
    // Counts every append offered, refused ones included, so a test can tell how many came after a
    // refusal.
    explicit RefusingSink(int accepted) : m_accepted(accepted) { }
    bool append(const std::uint8_t*, std::size_t size) override
    {
        ++appends;
        bytes += size;
        // The first `accepted` appends succeed; every later one fails.
        return appends <= m_accepted;
    }
    // Every overwrite is accepted, so only appends can fail.
    bool overwrite(std::size_t, const std::uint8_t*, std::size_t) override { return true; }
    int appends = 0;
    std::size_t bytes = 0;

private:
    int m_accepted;
};

DrumProgram programOf(const std::string& text)
{
    std::vector<Diagnostic> errors;
    DrumProgram program = readText(text, errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : formatDiagnostic(errors.front()));
    return program;
}
} // namespace

TEST(SongCompiler, AWriteErrorStopsTheCompileAtOnce)
{
    // 10,000 notes played 10,000 times over 99 repeats: hours of work, were
    // the song computed to its end after the first refused write.
    std::string text = "SET REPEATS=99\nRAW [r]=48";
    for (int i = 1; i < 10000; ++i)
        text += ",48";
    text += "\n";
    for (int i = 0; i < 10000; ++i)
        text += "[r] ";
    // 10,000 plays of a 10,000-note rudiment over 99 repeats.
    const DrumProgram program = programOf(text + "\n");
    for (const int accepted : {0, 3}) {
        RefusingSink sink(accepted);
        EXPECT_EQ(compileSong(program, program.settings, {}, "huge.drum", sink), TrackFailure::SinkRefused);
        // Exactly one refused append, the one after the `accepted` ones, reaches the sink.
        EXPECT_EQ(sink.appends, accepted + 1) << "nothing more is offered after the refusal";
    }
}

TEST(MidiTrack, ATrackLongerThanItsMostIsRefused)
{
    // Writes `notes` one-byte-delta notes; returns the finished track's length.
    auto write = [](MidiSink& sink, std::uint64_t maxLength, int notes, TrackFailure& failure) {
        // The track may hold at most maxLength bytes.
        MidiTrack track(sink, maxLength);
        for (int i = 0; i < notes; ++i)
            track.note(static_cast<std::uint64_t>(i), 40, 100);
        const bool finished = track.finish(static_cast<std::uint64_t>(notes));
        failure = track.failure();
        // finish() succeeds exactly when the track records no failure.
        EXPECT_EQ(finished, failure == TrackFailure::None);
    };
    for (const int notes : {10, 30000}) { // within one buffer, and over several
        MidiBytesSink measured;
        TrackFailure failure = TrackFailure::None;
        write(measured, kMaxChunkLength, notes, failure);
        ASSERT_EQ(failure, TrackFailure::None);
        // The 22 bytes are the 14-byte MThd header chunk and the 8-byte MTrk chunk header, leaving
        // only the track's own bytes.
        const std::uint64_t length = measured.bytes.size() - 22;
        for (const auto& [maxLength, expected] :
             {std::pair{length, TrackFailure::None}, std::pair{length - 1, TrackFailure::TooLong}}) {
            MidiBytesSink sink;
            write(sink, maxLength, notes, failure);
            EXPECT_EQ(failure, expected) << notes << " notes, at most " << maxLength;
            // Even when refused, the sink never holds more than the headers and maxLength bytes.
            EXPECT_LE(sink.bytes.size(), 22 + maxLength) << "nothing past the most is written";
        }
    }
}

// The size worked out before writing is never less than what is written, and
// not much more for ordinary songs.
struct SizeCase {
    // name labels the case when printed, text is a whole program, and withParts adds an intro and
    // a transition.
    const char* name;
    std::string text;
    bool withParts;
};

// A rudiment of `count` tokens.
std::string repeated(const std::string& token, int count)
{
    // For example, repeated("F0", 3) gives "F0,F0,F0".
    std::string line = token;
    for (int i = 1; i < count; ++i)
        line += "," + token;
    return line;
}

void PrintTo(const SizeCase& item, std::ostream* out)
{
    *out << item.name;
}

class SongSizes : public testing::TestWithParam<SizeCase> { };

TEST_P(SongSizes, BoundWhatIsWritten)
{
    const DrumProgram program = programOf(GetParam().text);
    ExtraPattern intro;
    // The intro has a flammed note on all six voices (bits 1 to 32, 63) and its own drums; the
    // transition has a flammed note of type F and a rest.
    intro.notes = {PackedNote::from({1, 9, true, 63}), PackedNote::from({2, 5, false, 3})};
    intro.voices = DrumVoices{49, 36, 42, 46, 50, 45};
    ExtraPattern transition;
    transition.notes = {PackedNote::from({15, 5, true, 4}), PackedNote::from({4, 0, false, 1})};
    const SongParts parts = GetParam().withParts ? SongParts{&intro, &transition} : SongParts{};
    // The long file name is passed to the compile too, so the bound must cover it.
    const std::size_t written =
        compileSong(program, program.settings, parts, "a-name-of-some-length-for-the-track.drum").size();
    const SongSize size = songSize(program, program.settings, parts);
    EXPECT_GE(size.maxBytes, written);
    // songSize must bound the written size from above and stay within half of it plus 300 bytes:
    // for 1000 written bytes, between 1000 and 1800.
    EXPECT_LE(size.maxBytes, written * 3 / 2 + 300) << "written: " << written;
}

// The cases cover flams on all six voices, clicks with a 32nd-note beat, 20,000 long rests over
// nine repeats whose gaps need bridging, one-tick notes, and a song of rests only.
INSTANTIATE_TEST_SUITE_P(
    Songs, SongSizes,
    testing::Values(SizeCase{"builder", kBuilderTestFile.constData(), false},
                    SizeCase{"partsAndRepeats", kBuilderTestFile.constData(), true},
                    SizeCase{"sixVoicesFlammed",
                             "SET REPEATS=5\nRAW [r]=48X>A+B+C+D+E+F,78X>A+B+C+D+E+F,18X\n[r] [r]\n", true},
                    SizeCase{"clicksIn32ndBeats",
                             "SET TIMESIG=7/32;SET PLAYBEAT=YES;SET PLAYBAR=YES;SET FTICKS=30720\n"
                             "RAW [r]=F5,40,F0\n[r]\n",
                             false},
                    SizeCase{"longRestsAndBridges",
                             "SET FTICKS=30720;SET REPEATS=9;SET TEMPOCHANGE=1\nRAW [rest]=" + repeated("F0", 20000)
                                 + "\nRAW [hit]=A9\n[rest] [hit]\n",
                             false},
                    SizeCase{"shortNotes", "SET ATICKS=1\nRAW [r]=A9,A9X,A9>B,19\n[r]\n", false},
                    SizeCase{"onlyRests", "RAW [r]=10,10,40\n[r]\n", false}));
