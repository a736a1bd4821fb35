#pragma once
// The built-in playback: a FluidSynth synthesizer with a sound font, a song
// given as Standard MIDI File bytes in memory, and an audio output. No
// widget code: the windows drive it and poll it.
//
// Use:
//   Playback playback(options);                  // cheap: no font, no output, no FluidSynth yet
//                                                   (its library is opened by the first load or output)
//   playback.loadSoundFont(findSoundFont(soundFontSetting(), systemSoundFontFolders()).path);
//     -> soundFontLoaded() or soundFontFailed(message), later, on this object's thread;
//        loading runs on a thread of its own (FluidR3_GM takes about a tenth of a second)
//   playback.openOutput();                       // "" or the one message to show
//   playback.openOutputAsync();                  // the same on a thread of its own:
//     -> outputOpened("" or the message), later, on this object's thread
//   playback.setSong(midiBytes);                 // "" or why the bytes cannot be played
//   playback.setNextSong(midiBytes);             // an edited loop, heard from the next pass
//   playback.setLoop(Loop::Song) / setLoopRange(startTick, endTick) / setLoop(Loop::None)
//   playback.play(); pause(); stop(); seek(tick);
//   playback.position()  -> the tick that sounds (within the pass when looping), for a playhead
//   playback.timing()    -> the song's ticks, seconds and bars (SongTiming)
//   playback.state()     -> Stopped (also after the song's end), Playing, Paused
// Without an open output the same synthesizer renders offline:
//   renderS16(frames) / renderFloat(frames) / renderSongS16() (to the song's end, as
//   `fluidsynth -F` renders a file), or renderSong(sink) in chunks to a file; an
//   offline user on a thread without an event loop loads its font with loadSoundFontNow().
//
// The synthesizer runs on the audio output's thread; every call here takes
// the lock that thread takes for each period, for a few microseconds.
#include "playback/SongTiming.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct _fluid_midi_event_t;
struct FluidLibrary;

struct PlaybackOptions {
    int sampleRate = 44100;
    int periodSize = 256; // frames of one audio period: the output's latency step
    int periods = 2;
    double gain = 0.2; // FluidSynth's own default
    // Reverb on, with FluidSynth's default room; chorus off, which only
    // blurs drums. Both always set, never left to a configuration file.
    bool reverb = true;
    double reverbRoomSize = 0.2;
    double reverbDamping = 0.0;
    double reverbWidth = 0.5;
    double reverbLevel = 0.9;
    bool chorus = false;
    // The audio drivers to try, in order; empty: defaultAudioDrivers().
    QStringList drivers;
    QString device; // the driver's device ("hw:1", a PulseAudio sink); "": its default
    // The FluidSynth library to open on first use; "": the one built against.
    QByteArray fluidSynthLibrary;
};

// PipeWire, PulseAudio, ALSA: what a Debian desktop has, best first.
QStringList defaultAudioDrivers();

class Playback : public QObject {
    Q_OBJECT

public:
    enum class State { Stopped, Playing, Paused };
    enum class Loop { None, Song, Range };

    explicit Playback(const PlaybackOptions& options = {}, QObject* parent = nullptr);
    ~Playback() override;

    // Starts loading the font on a thread of its own; a later call wins over
    // one still loading. What plays stops when the new font is in place.
    void loadSoundFont(const QString& path);
    // Loads the font on the calling thread (no signal): "" when it is in
    // place, else the message soundFontFailed would carry.
    QString loadSoundFontNow(const QString& path);
    bool isLoading() const { return m_loading; }
    bool hasSoundFont() const;
    QString soundFontPath() const { return m_fontPath; }

    // Opens the first audio driver of the options that opens; "" when one
    // did (or one is open), else one message naming what was tried.
    QString openOutput();
    // The same on a thread of its own (a sound server that does not answer
    // must not hang a window): answers with outputOpened(message) on this
    // object's thread, "" when an output is open. A call while one is being
    // opened gets that one's answer.
    void openOutputAsync();
    bool isOpeningOutput() const { return m_opening; }
    void closeOutput();
    bool hasOutput() const { return m_driver != nullptr; }
    QString outputDriver() const { return m_driverName; }

    // The song to play, from the start; what played stops. "" when it can be
    // played, else why not (the song is then empty).
    QString setSong(const QByteArray& midi);
    SongTiming timing() const;   // of the song that plays now
    QByteArray song() const;     // the bytes of that song
    QByteArray nextSong() const; // the one waiting for the pass's end; empty when none waits

    // While a loop plays: the song to play from the next pass on, the one
    // that plays going on to its pass's end. A range loop then loops the
    // new song's ticks from `loopStart` to `loopEnd` (-1: its end), from
    // `loopStart`. Otherwise as setSong (the loop range then is as set).
    QString setNextSong(const QByteArray& midi, std::int64_t loopStart = 0, std::int64_t loopEnd = -1);

    // The loop: none, the whole song, or the ticks from `startTick` up to
    // (not including) `endTick`. Takes effect at once, also while playing.
    void setLoop(Loop loop);
    void setLoopRange(std::int64_t startTick, std::int64_t endTick);
    Loop loop() const { return m_loop; }

    // Play starts from the position (the start, a seek's place, where Pause
    // left it); false without a font or a song.
    bool play();
    void pause();
    void stop(); // back to the start; sounding notes are released
    void seek(std::int64_t tick);
    State state() const;
    std::int64_t position() const;

    // Offline rendering, interleaved stereo at the options' rate, of what
    // plays now (nothing while an output is open: that renders instead).
    std::vector<std::int16_t> renderS16(std::size_t frames);
    std::vector<float> renderFloat(std::size_t frames);
    // Plays the song from its start to its end and renders every frame on
    // the way, in blocks of 64 frames, as FluidSynth's file renderer does;
    // at most `maxFrames`. Needs no output; Loop::None only.
    std::vector<std::int16_t> renderSongS16(std::size_t maxFrames);
    // The same render handed on in chunks of `chunkFrames` (a multiple of 64;
    // the last may be shorter), so that a long song never sits in memory
    // whole. `sink` gets interleaved stereo samples and returns false to
    // stop; renderSong then returns false.
    using SongChunkSink = std::function<bool(const std::int16_t* samples, std::size_t frames)>;
    bool renderSong(const SongChunkSink& sink, std::size_t maxFrames, std::size_t chunkFrames = 4096);

Q_SIGNALS:
    void soundFontLoaded(const QString& path);
    void soundFontFailed(const QString& message);
    void outputOpened(const QString& message);

private:
    struct Fluid;
    struct OpenedOutput;
    // FluidSynth's functions and this object's settings, made on first use:
    // nullptr and why not when the library cannot be opened.
    const FluidLibrary* fluid(QString& error);
    static int renderPeriod(void* data, int length, int effectCount, float* effects[], int outputCount,
                            float* outputs[]);
    static int playerTick(void* data, int tick);
    static int playerEvent(void* data, _fluid_midi_event_t* event);
    // Opens the first driver that opens: "" and `opened` set, else the message.
    QString openDriver(void*& opened, QString& driverName);
    void finishLoad(int generation, const QString& path, void* synth, const QString& message);
    void makePlayer(std::int64_t startTick); // the rest under the lock
    void deletePlayer();
    State stateLocked() const;
    // Renders in the synthesizer's blocks, starting the next song between two.
    template <typename Render>
    void renderBlocks(int frames, Render render);
    void startNextSong();
    std::int64_t positionLocked() const;

    PlaybackOptions m_options;
    std::unique_ptr<Fluid> m_fluid;
    mutable std::mutex m_lock; // the synthesizer and the player
    void* m_driver = nullptr;
    QString m_driverName;
    std::thread m_loader;
    std::thread m_opener;
    bool m_opening = false;
    std::shared_ptr<OpenedOutput> m_opened; // what the opening thread opened, until taken
    std::atomic<bool> m_loading{false};
    int m_loadGeneration = 0;
    QString m_fontPath;
    QByteArray m_song;
    SongTiming m_timing;
    Loop m_loop = Loop::None;
    std::atomic<std::int64_t> m_loopStart{0};
    std::atomic<std::int64_t> m_loopEnd{0};
    std::atomic<bool> m_rangeLoop{false};
    QByteArray m_nextSong;
    SongTiming m_nextTiming;
    std::int64_t m_nextLoopStart = 0;
    std::int64_t m_nextLoopEnd = -1;
    std::atomic<bool> m_nextPending{false}; // a next song waits for the pass's end
    std::atomic<bool> m_passEnded{false};   // and the pass has ended
    State m_state = State::Stopped;
    std::int64_t m_position = 0;  // while not playing
    std::int64_t m_seekTick = -1; // a seek while playing that the player has yet to make
};
