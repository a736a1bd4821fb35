#include "playback/Playback.h"

#include "support/NativePath.h"
#include "support/base/WholeFile.h"

#include "playback/FluidLibrary.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSignalBlocker>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {
// A synthesizer made on the loading thread, deleted unless taken.
struct LoadedSynth {
    const FluidLibrary* api = nullptr;
    fluid_synth_t* synth = nullptr;
    ~LoadedSynth()
    {
        if (synth)
            api->delete_fluid_synth(synth);
    }
};

// FluidSynth's block: its player moves on only between blocks.
constexpr int kBlockFrames = 64;

// A synthesizer with the font of `path` in `loaded`; "" or why not.
QString loadSynth(const FluidLibrary& api, fluid_settings_t* settings, const QString& path, LoadedSynth& loaded)
{
    std::string reason;
    // Only a regular file: a pipe of that name would hang the loader.
    const int fd = openRegularFile(encodeNativePath(path).toStdString(), O_RDONLY, reason);
    if (fd < 0)
        return QStringLiteral("The sound font %1 cannot be read: %2.").arg(path, QString::fromStdString(reason));
    ::close(fd);
    loaded.api = &api;
    loaded.synth = api.new_fluid_synth(settings);
    if (!loaded.synth)
        return QStringLiteral("The synthesizer could not be started.");
    if (api.fluid_synth_sfload(loaded.synth, encodeNativePath(path).constData(), 1) == FLUID_FAILED)
        return QStringLiteral("The sound font %1 could not be loaded: it is no SoundFont file (.sf2 or .sf3) or it "
                              "is damaged.")
            .arg(path);
    return {};
}

void collectOption(void* data, const char*, const char* option)
{
    static_cast<QStringList*>(data)->append(QString::fromUtf8(option));
}
} // namespace

struct Playback::Fluid {
    std::once_flag opening;
    std::unique_ptr<const FluidLibrary> api; // set once opened; the rest only with it
    QString error;                           // why the library could not be opened
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
};

QStringList defaultAudioDrivers()
{
    return {QStringLiteral("pipewire"), QStringLiteral("pulseaudio"), QStringLiteral("alsa")};
}

Playback::Playback(const PlaybackOptions& options, QObject* parent)
    : QObject(parent), m_options(options), m_fluid(std::make_unique<Fluid>())
{
    if (m_options.drivers.isEmpty())
        m_options.drivers = defaultAudioDrivers();
}

// On the first thread that needs the synthesizer (a font's loader, an
// output's opener, or the caller's own); the others wait for it.
const FluidLibrary* Playback::fluid(QString& error)
{
    std::call_once(m_fluid->opening, [this] {
        m_fluid->api = FluidLibrary::open(
            m_fluid->error, m_options.fluidSynthLibrary.isEmpty() ? nullptr : m_options.fluidSynthLibrary.constData());
        if (!m_fluid->api)
            return;
        const FluidLibrary& api = *m_fluid->api;
        fluid_settings_t* settings = api.new_fluid_settings();
        m_fluid->settings = settings;
        api.fluid_settings_setnum(settings, "synth.sample-rate", m_options.sampleRate);
        api.fluid_settings_setnum(settings, "synth.gain", m_options.gain);
        api.fluid_settings_setint(settings, "synth.reverb.active", m_options.reverb ? 1 : 0);
        api.fluid_settings_setnum(settings, "synth.reverb.room-size", m_options.reverbRoomSize);
        api.fluid_settings_setnum(settings, "synth.reverb.damp", m_options.reverbDamping);
        api.fluid_settings_setnum(settings, "synth.reverb.width", m_options.reverbWidth);
        api.fluid_settings_setnum(settings, "synth.reverb.level", m_options.reverbLevel);
        api.fluid_settings_setint(settings, "synth.chorus.active", m_options.chorus ? 1 : 0);
        api.fluid_settings_setint(settings, "audio.period-size", m_options.periodSize);
        api.fluid_settings_setint(settings, "audio.periods", std::max(2, m_options.periods));
        // A loop's next pass must not cut the notes still ringing from the last.
        api.fluid_settings_setint(settings, "player.reset-synth", 0);
        api.fluid_settings_setstr(settings, "player.timing-source", "sample");
    });
    error = m_fluid->error;
    return m_fluid->api.get();
}

Playback::~Playback()
{
    if (m_loader.joinable())
        m_loader.join();
    closeOutput(); // also one the opening thread opened: it renders into this object
    // A font loaded but not yet taken is deleted now, while the settings it
    // was made with are still there (not later with this object's events).
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    {
        std::lock_guard lock(m_lock);
        deletePlayer();
    }
    if (!m_fluid->api)
        return; // nothing was ever made
    if (m_fluid->synth)
        m_fluid->api->delete_fluid_synth(m_fluid->synth);
    m_fluid->api->delete_fluid_settings(m_fluid->settings);
}

void Playback::loadSoundFont(const QString& path)
{
    if (m_loader.joinable())
        m_loader.join(); // the one before is dropped when it reports
    const int generation = ++m_loadGeneration;
    m_loading = true;
    m_loader = std::thread([this, path, generation] {
        auto loaded = std::make_shared<LoadedSynth>();
        QString message;
        if (const FluidLibrary* api = fluid(message))
            message = loadSynth(*api, m_fluid->settings, path, *loaded);
        // Reported on the object's thread; dropped with the object.
        QMetaObject::invokeMethod(
            this,
            [this, generation, path, loaded, message] {
                void* synth = message.isEmpty() ? std::exchange(loaded->synth, nullptr) : nullptr;
                finishLoad(generation, path, synth, message);
            },
            Qt::QueuedConnection);
    });
}

QString Playback::loadSoundFontNow(const QString& path)
{
    if (m_loader.joinable())
        m_loader.join();
    ++m_loadGeneration; // a load still to report is dropped
    m_loading = true;
    LoadedSynth loaded;
    QString message;
    if (const FluidLibrary* api = fluid(message))
        message = loadSynth(*api, m_fluid->settings, path, loaded);
    if (!message.isEmpty()) {
        m_loading = false;
        return message;
    }
    const int generation = m_loadGeneration;
    const QSignalBlocker quiet(this);
    finishLoad(generation, path, std::exchange(loaded.synth, nullptr), QString());
    return {};
}

void Playback::finishLoad(int generation, const QString& path, void* synth, const QString& message)
{
    if (generation != m_loadGeneration) { // a later load is on its way
        if (synth)
            m_fluid->api->delete_fluid_synth(static_cast<fluid_synth_t*>(synth));
        return;
    }
    m_loading = false;
    if (!synth) {
        Q_EMIT soundFontFailed(message);
        return;
    }
    fluid_synth_t* old = nullptr;
    {
        std::lock_guard lock(m_lock);
        deletePlayer();
        old = std::exchange(m_fluid->synth, static_cast<fluid_synth_t*>(synth));
        m_state = State::Stopped;
        m_position = 0;
    }
    if (old)
        m_fluid->api->delete_fluid_synth(old);
    m_fontPath = path;
    Q_EMIT soundFontLoaded(path);
}

bool Playback::hasSoundFont() const
{
    std::lock_guard lock(m_lock);
    return m_fluid->synth != nullptr;
}

// A driver opened on the opening thread, closed unless taken.
struct Playback::OpenedOutput {
    const FluidLibrary* api = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    QString name;
    QString message;
    void close()
    {
        if (driver)
            api->delete_fluid_audio_driver(std::exchange(driver, nullptr));
    }
    ~OpenedOutput() { close(); }
};

QString Playback::openOutput()
{
    if (m_driver)
        return {};
    if (m_opener.joinable())
        m_opener.join(); // its answer still comes, and finds this one open
    if (m_opened && m_opened->driver) {
        m_driver = std::exchange(m_opened->driver, nullptr);
        m_driverName = m_opened->name;
        return {};
    }
    void* opened = nullptr;
    QString name;
    const QString message = openDriver(opened, name);
    if (opened) {
        m_driver = opened;
        m_driverName = name;
    }
    return message;
}

void Playback::openOutputAsync()
{
    if (m_opening)
        return; // the one under way answers
    if (m_driver) {
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT outputOpened(QString()); }, Qt::QueuedConnection);
        return;
    }
    if (m_opener.joinable())
        m_opener.join();
    m_opening = true;
    auto opened = std::make_shared<OpenedOutput>();
    m_opened = opened;
    m_opener = std::thread([this, opened] {
        void* driver = nullptr;
        opened->message = openDriver(driver, opened->name);
        opened->api = m_fluid->api.get();
        opened->driver = static_cast<fluid_audio_driver_t*>(driver);
        // Reported on the object's thread; dropped (and closed) with the object.
        QMetaObject::invokeMethod(
            this,
            [this, opened] {
                m_opening = false;
                m_opened.reset();
                if (opened->driver && !m_driver) {
                    m_driver = std::exchange(opened->driver, nullptr);
                    m_driverName = opened->name;
                }
                Q_EMIT outputOpened(m_driver ? QString() : opened->message);
            },
            Qt::QueuedConnection);
    });
}

// Runs on the caller's thread or the opening thread, never on both at once.
QString Playback::openDriver(void*& opened, QString& driverName)
{
    QString error;
    if (!fluid(error))
        return error;
    QStringList available;
    m_fluid->api->fluid_settings_foreach_option(m_fluid->settings, "audio.driver", &available, collectOption);
    QStringList tried;
    for (const QString& driver : m_options.drivers) {
        if (!available.contains(driver)) {
            tried << QStringLiteral("%1 (not in this FluidSynth)").arg(driver);
            continue;
        }
        const QByteArray name = driver.toUtf8();
        m_fluid->api->fluid_settings_setstr(m_fluid->settings, "audio.driver", name.constData());
        const QByteArray deviceKey = "audio." + name + ".device";
        if (!m_options.device.isEmpty()
            && m_fluid->api->fluid_settings_get_type(m_fluid->settings, deviceKey.constData()) == FLUID_STR_TYPE)
            m_fluid->api->fluid_settings_setstr(m_fluid->settings, deviceKey.constData(),
                                                m_options.device.toUtf8().constData());
        if (fluid_audio_driver_t* driverOpened =
                m_fluid->api->new_fluid_audio_driver2(m_fluid->settings, renderPeriod, this)) {
            opened = driverOpened;
            driverName = driver;
            return {};
        }
        tried << driver;
    }
    return QStringLiteral("No audio output could be opened (tried %1), so nothing can be played here. Check "
                          "that a sound card is there and the sound system runs, or choose another audio output "
                          "in the preferences.")
        .arg(tried.join(QStringLiteral(", ")));
}

void Playback::closeOutput()
{
    if (m_opener.joinable())
        m_opener.join();
    if (m_opened && m_opened->driver) { // opened, its answer not yet taken: the opening is undone
        m_opened->close();
        m_opened->message = QStringLiteral("The audio output was closed.");
    }
    if (!m_driver)
        return;
    // Deleting joins the driver's thread, which may wait on the lock.
    m_fluid->api->delete_fluid_audio_driver(static_cast<fluid_audio_driver_t*>(m_driver));
    m_driver = nullptr;
    m_driverName.clear();
}

int Playback::renderPeriod(void* data, int length, int effectCount, float* effects[], int outputCount, float* outputs[])
{
    auto* self = static_cast<Playback*>(data);
    std::lock_guard lock(self->m_lock);
    if (!self->m_fluid->synth)
        return FLUID_OK; // the buffers come zeroed: silence
    int result = FLUID_OK;
    self->renderBlocks(length, [&](int at, int frames) {
        float* out[8];
        float* fx[8];
        const int outs = std::min(outputCount, 8);
        for (int i = 0; i < outs; ++i)
            out[i] = outputs[i] + at;
        if (effectCount == 0 && outs >= 2) {
            // Effects mixed into the two dry channels.
            float* mixed[4] = {out[0], out[1], out[0], out[1]};
            result = self->m_fluid->api->fluid_synth_process(self->m_fluid->synth, frames, 4, mixed, outs, out);
            return;
        }
        const int fxs = std::min(effectCount, 8);
        for (int i = 0; i < fxs; ++i)
            fx[i] = effects[i] + at;
        result = self->m_fluid->api->fluid_synth_process(self->m_fluid->synth, frames, fxs, fx, outs, out);
    });
    return result;
}

template <typename Render>
void Playback::renderBlocks(int frames, Render render)
{
    if (!m_nextPending) { // the usual case: the whole period at once
        render(0, frames);
        return;
    }
    for (int at = 0; at < frames; at += kBlockFrames) {
        if (m_passEnded)
            startNextSong();
        render(at, std::min(kBlockFrames, frames - at));
    }
}

// Between two blocks, right after the pass that ended (the lock is held).
void Playback::startNextSong()
{
    m_passEnded = false;
    m_nextPending = false;
    m_song = std::exchange(m_nextSong, {});
    m_timing = std::move(m_nextTiming);
    const std::int64_t length = m_timing.lengthTicks();
    if (m_loop == Loop::Song) {
        m_loopStart = 0;
        m_loopEnd = std::max<std::int64_t>(length, 1);
    } else {
        const std::int64_t start = std::clamp<std::int64_t>(m_nextLoopStart, 0, length);
        m_loopStart = start;
        m_loopEnd = m_nextLoopEnd < 0
                        ? std::max<std::int64_t>(length, start + 1)
                        : std::clamp<std::int64_t>(m_nextLoopEnd, start + 1, std::max<std::int64_t>(length, start + 1));
    }
    makePlayer(m_loopStart);
    m_fluid->api->fluid_player_play(m_fluid->player);
}

// On the audio thread, within the player's step (the lock is held).
int Playback::playerTick(void* data, int tick)
{
    auto* self = static_cast<Playback*>(data);
    self->m_seekTick = -1; // a seek asked for is made before the tick is told
    if (self->m_rangeLoop && tick >= self->m_loopEnd && self->m_nextPending)
        self->m_passEnded = true; // the next song starts after this block
    else if (self->m_rangeLoop && tick >= self->m_loopEnd)
        self->m_fluid->api->fluid_player_seek(self->m_fluid->player, static_cast<int>(self->m_loopStart));
    else if (self->m_rangeLoop && tick < self->m_loopStart) // the song's own loop came round
        self->m_fluid->api->fluid_player_seek(self->m_fluid->player, static_cast<int>(self->m_loopStart));
    return FLUID_OK;
}

// Every event the player sends. Outside a loop range no note starts: the
// jump back comes one block after the tick that passed the range's end.
int Playback::playerEvent(void* data, _fluid_midi_event_t* event)
{
    auto* self = static_cast<Playback*>(data);
    if (self->m_rangeLoop && self->m_fluid->api->fluid_midi_event_get_type(event) == 0x90
        && self->m_fluid->api->fluid_midi_event_get_velocity(event) > 0) {
        const int tick = self->m_fluid->api->fluid_player_get_current_tick(self->m_fluid->player);
        if (tick >= self->m_loopEnd || tick < self->m_loopStart)
            return FLUID_OK;
    }
    return self->m_fluid->api->fluid_synth_handle_midi_event(self->m_fluid->synth, event);
}

void Playback::makePlayer(std::int64_t startTick)
{
    deletePlayer();
    fluid_player_t* player = m_fluid->api->new_fluid_player(m_fluid->synth);
    m_fluid->api->fluid_player_set_playback_callback(player, playerEvent, this);
    m_fluid->api->fluid_player_set_tick_callback(player, playerTick, this);
    m_fluid->api->fluid_player_add_mem(player, m_song.constData(), static_cast<std::size_t>(m_song.size()));
    m_fluid->api->fluid_player_set_loop(player, m_rangeLoop ? -1 : 0);
    m_fluid->player = player;
    if (startTick > 0 && m_fluid->api->fluid_player_seek(player, static_cast<int>(startTick)) == FLUID_OK)
        m_seekTick = startTick;
}

void Playback::deletePlayer()
{
    if (!m_fluid->player)
        return;
    m_fluid->api->delete_fluid_player(m_fluid->player);
    m_fluid->player = nullptr;
    m_seekTick = -1;
    // What the player started is let go, ringing out as a released key does.
    if (m_fluid->synth)
        m_fluid->api->fluid_synth_all_notes_off(m_fluid->synth, -1);
}

QString Playback::setSong(const QByteArray& midi)
{
    SongTiming timing = SongTiming::read(std::string_view(midi.constData(), std::size_t(midi.size())));
    std::lock_guard lock(m_lock);
    deletePlayer();
    m_state = State::Stopped;
    m_position = 0;
    if (!timing.isValid()) {
        m_song.clear();
        m_timing = SongTiming();
        return QStringLiteral("The song cannot be played: %1.").arg(QString::fromStdString(timing.error()));
    }
    m_song = midi;
    m_timing = std::move(timing);
    m_nextPending = false;
    m_passEnded = false;
    m_nextSong.clear();
    if (m_loop == Loop::Song)
        m_loopEnd = std::max<std::int64_t>(m_timing.lengthTicks(), 1);
    return {};
}

QByteArray Playback::song() const
{
    const std::lock_guard lock(m_lock);
    return m_song;
}

QByteArray Playback::nextSong() const
{
    const std::lock_guard lock(m_lock);
    return m_nextPending ? m_nextSong : QByteArray();
}

SongTiming Playback::timing() const
{
    std::lock_guard lock(m_lock);
    return m_timing;
}

QString Playback::setNextSong(const QByteArray& midi, std::int64_t loopStart, std::int64_t loopEnd)
{
    {
        std::lock_guard lock(m_lock);
        if (stateLocked() == State::Playing && m_rangeLoop) {
            SongTiming timing = SongTiming::read(std::string_view(midi.constData(), std::size_t(midi.size())));
            if (!timing.isValid())
                return QStringLiteral("The song cannot be played: %1.").arg(QString::fromStdString(timing.error()));
            m_nextSong = midi;
            m_nextTiming = std::move(timing);
            m_nextLoopStart = loopStart;
            m_nextLoopEnd = loopEnd;
            m_passEnded = false;
            m_nextPending = true;
            return {};
        }
    }
    return setSong(midi);
}

void Playback::setLoop(Loop loop)
{
    if (loop == Loop::Range) {
        setLoopRange(m_loopStart, m_loopEnd);
        return;
    }
    if (loop == Loop::Song) {
        setLoopRange(0, m_timing.lengthTicks());
        std::lock_guard lock(m_lock);
        m_loop = Loop::Song;
        return;
    }
    std::lock_guard lock(m_lock);
    m_loop = loop;
    m_rangeLoop = false;
    if (m_fluid->player)
        m_fluid->api->fluid_player_set_loop(m_fluid->player, 0);
}

// FluidSynth's player ends a song only when its last notes have rung out,
// and its own loop starts the next pass only then: a loop is a jump back at
// the range's end instead, with the player's loop as a fallback for a song
// that ends in silence before the jump is made.
void Playback::setLoopRange(std::int64_t startTick, std::int64_t endTick)
{
    std::lock_guard lock(m_lock);
    const std::int64_t length = m_timing.lengthTicks();
    startTick = std::clamp<std::int64_t>(startTick, 0, length);
    endTick = std::clamp<std::int64_t>(endTick, startTick + 1, std::max<std::int64_t>(length, startTick + 1));
    m_loopStart = startTick;
    m_loopEnd = endTick;
    m_loop = Loop::Range;
    m_rangeLoop = true;
    if (m_fluid->player)
        m_fluid->api->fluid_player_set_loop(m_fluid->player, -1);
}

bool Playback::play()
{
    std::lock_guard lock(m_lock);
    if (!m_fluid->synth || m_song.isEmpty())
        return false;
    const State state = stateLocked();
    if (state == State::Playing)
        return true;
    // Paused too: a new player at the place, whatever the old one still
    // holds (its own seek to where it stopped would win over the user's).
    makePlayer(m_position);
    m_fluid->api->fluid_player_play(m_fluid->player);
    m_state = State::Playing;
    return true;
}

void Playback::pause()
{
    std::lock_guard lock(m_lock);
    if (stateLocked() != State::Playing)
        return;
    m_position = positionLocked();
    // Stopping releases the notes and keeps the place to go on from.
    m_fluid->api->fluid_player_stop(m_fluid->player);
    m_state = State::Paused;
}

void Playback::stop()
{
    std::lock_guard lock(m_lock);
    if (m_nextPending) { // what was to come next is what plays now
        m_song = std::exchange(m_nextSong, {});
        m_timing = std::move(m_nextTiming);
        m_nextPending = false;
        m_passEnded = false;
    }
    deletePlayer();
    m_state = State::Stopped;
    m_position = 0;
}

void Playback::seek(std::int64_t tick)
{
    std::lock_guard lock(m_lock);
    tick = std::clamp<std::int64_t>(tick, 0, m_timing.lengthTicks());
    // Stopped or paused, only the place is kept: Play starts a player there.
    if (stateLocked() == State::Playing && m_fluid->player) {
        if (m_fluid->api->fluid_player_seek(m_fluid->player, static_cast<int>(tick)) != FLUID_OK)
            return;        // another seek is under way
        m_seekTick = tick; // until the player has made it
    }
    m_position = tick;
}

Playback::State Playback::state() const
{
    std::lock_guard lock(m_lock);
    return stateLocked();
}

Playback::State Playback::stateLocked() const
{
    // A song that played to its end stands stopped, also while its last
    // notes ring out.
    if (m_state == State::Playing
        && (!m_fluid->player || m_fluid->api->fluid_player_get_status(m_fluid->player) != FLUID_PLAYER_PLAYING
            || (!m_rangeLoop
                && m_fluid->api->fluid_player_get_current_tick(m_fluid->player) >= m_timing.lengthTicks())))
        return State::Stopped;
    return m_state;
}

std::int64_t Playback::position() const
{
    std::lock_guard lock(m_lock);
    return positionLocked();
}

std::int64_t Playback::positionLocked() const
{
    const State state = stateLocked();
    if (state == State::Stopped && m_state == State::Playing)
        return 0; // played to its end
    if (state != State::Playing)
        return m_position;
    // A seek the player has not made yet is where it plays from.
    std::int64_t tick =
        m_seekTick >= 0 ? m_seekTick : std::max(0, m_fluid->api->fluid_player_get_current_tick(m_fluid->player));
    // The jump back waits for the next block: the playhead does not.
    if (m_rangeLoop && (tick >= m_loopEnd || tick < m_loopStart))
        tick = m_loopStart;
    return std::min(tick, m_timing.lengthTicks());
}

std::vector<std::int16_t> Playback::renderS16(std::size_t frames)
{
    std::vector<std::int16_t> samples(frames * 2);
    std::lock_guard lock(m_lock);
    if (m_driver || !m_fluid->synth || frames == 0)
        return samples;
    renderBlocks(static_cast<int>(frames), [&](int at, int count) {
        std::int16_t* out = samples.data() + 2 * at;
        m_fluid->api->fluid_synth_write_s16(m_fluid->synth, count, out, 0, 2, out, 1, 2);
    });
    return samples;
}

std::vector<float> Playback::renderFloat(std::size_t frames)
{
    std::vector<float> samples(frames * 2);
    std::lock_guard lock(m_lock);
    if (m_driver || !m_fluid->synth || frames == 0)
        return samples;
    renderBlocks(static_cast<int>(frames), [&](int at, int count) {
        float* out = samples.data() + 2 * at;
        m_fluid->api->fluid_synth_write_float(m_fluid->synth, count, out, 0, 2, out, 1, 2);
    });
    return samples;
}

std::vector<std::int16_t> Playback::renderSongS16(std::size_t maxFrames)
{
    std::vector<std::int16_t> samples;
    renderSong(
        [&samples](const std::int16_t* chunk, std::size_t frames) {
            samples.insert(samples.end(), chunk, chunk + 2 * frames);
            return true;
        },
        maxFrames);
    return samples;
}

bool Playback::renderSong(const SongChunkSink& sink, std::size_t maxFrames, std::size_t chunkFrames)
{
    chunkFrames = std::max<std::size_t>(kBlockFrames, chunkFrames / kBlockFrames * kBlockFrames);
    std::vector<std::int16_t> chunk(2 * chunkFrames);
    std::lock_guard lock(m_lock);
    if (m_driver || !m_fluid->synth || m_song.isEmpty() || m_loop != Loop::None)
        return true;
    makePlayer(0);
    m_fluid->api->fluid_player_play(m_fluid->player);
    m_state = State::Playing;
    bool going = true;
    std::size_t rendered = 0;
    while (going && rendered < maxFrames
           && m_fluid->api->fluid_player_get_status(m_fluid->player) == FLUID_PLAYER_PLAYING) {
        // Block by block: the player moves on only between blocks, as in
        // FluidSynth's file renderer.
        std::size_t filled = 0;
        while (filled < chunkFrames && m_fluid->api->fluid_player_get_status(m_fluid->player) == FLUID_PLAYER_PLAYING) {
            std::int16_t* out = chunk.data() + 2 * filled;
            m_fluid->api->fluid_synth_write_s16(m_fluid->synth, kBlockFrames, out, 0, 2, out, 1, 2);
            filled += kBlockFrames;
        }
        const std::size_t frames = std::min(filled, maxFrames - rendered);
        rendered += frames;
        if (frames > 0)
            going = sink(chunk.data(), frames);
    }
    deletePlayer();
    m_state = State::Stopped;
    m_position = 0;
    return going;
}
